// Language files: which files are offered, the lookup with its fallbacks and the files it writes, the
// language at start, the language dialog and the menu's change of language.
#include "shell/languages.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/memory_settings_store.h"
#include "platform/profile_file.h"
#include "platform/setting_descriptor.h"
#include "shell/setting_descriptors.h"
#include "support/fake_dialogs.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::ReadBytes;
using testing::ScriptedDialogs;
using testing::TempDir;
using testing::WriteBytes;

std::vector<std::string> Names(const std::vector<LanguageFile>& files) {
  std::vector<std::string> names;
  for (const LanguageFile& file : files) names.push_back(file.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FindLanguageFiles, OffersFilesNamedLanguageDotLngInAnyCase) {
  TempDir dir;
  for (const char* name : {"English.lng", "Francais.LNG", "Dansk.Lng", "English.old.lng", "English.lng-neu",
                           "English.lng-alt", "notes.txt", ".lng", "lng"})
    WriteBytes(dir / name, "[Main]\n");
  std::filesystem::create_directory(dir / "Folder.lng");
  // A name the file system holds in UTF-8 is shown in the program's own code page.
  WriteBytes(dir / "Espa\xC3\xB1ol.lng", "");
  EXPECT_EQ(Names(FindLanguageFiles(dir.path())),
            (std::vector<std::string>{"Dansk", "English", "Espa\xF1ol", "Francais"}));
  EXPECT_TRUE(FindLanguageFiles(dir / "missing").empty());
}

class LanguagesTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return m_dir / "English.lng"; }
  std::filesystem::path Old() const { return m_dir / "English.lng-alt"; }
  std::filesystem::path Collected() const { return m_dir / "English.lng-neu"; }
  void UseEnglish(std::string_view bytes) {
    WriteBytes(File(), bytes);
    m_languages.Discover(m_dir.path());
    m_languages.SetCurrent(m_languages.IndexOf("english"));
    ASSERT_EQ(m_languages.Current(), 1);
  }
  static std::optional<std::string> Entry(const std::filesystem::path& path, std::string_view section,
                                          std::string_view key) {
    ProfileFile profile;
    profile.Load(path);
    return profile.Find(section, key);
  }

  TempDir m_dir;
  Languages m_languages;
};

TEST_F(LanguagesTest, LooksUpTheSectionThenTheOldFileThenTheFallbackSectionsThenCollectsTheText) {
  WriteBytes(Old(),
             "[Alt]\r\nSchlie\xDF"
             "en=Close\r\nBeenden=Leave\r\n");
  UseEnglish(
      "[Allgemein]\r\nletzte Runde=last lap\r\nZieleinlauf=*\r\nL=L  \r\nnoch # Runden=   \r\n"
      "[Main]\r\nBeenden=Quit\r\n"
      "[ToolTip]\r\nHilfe=Help\r\n");
  struct Case {
    const char* section;
    const char* german;
    const char* shown;
    const char* storedInSection;  // what the language file holds for it afterwards in that section
  };
  const Case cases[] = {
      {"Allgemein", "letzte Runde", "last lap", "last lap"},  // section hit
      {"Allgemein", "Zieleinlauf", "", "*"},                  // "*" shows nothing
      {"Allgemein", "L", "L", "L"},                           // right-trimmed
      {"Main", "Beenden", "Quit", "Quit"},                    // the section wins over the old file
      {"Main",
       "Schlie\xDF"
       "en",
       "Close", "Close"},                                                // moved from the old file
      {"Main", "letzte Runde", "last lap", "last lap"},                  // fallback "Allgemein", copied into "Main"
      {"Allgemein", "Hilfe", "Help", "Help"},                            // fallback "ToolTip"
      {"Allgemein", "noch # Runden", "noch # Runden", "noch # Runden"},  // blank: not translated, collected
      {"Main", "Uhrzeit", "Uhrzeit", "Uhrzeit"},                         // nowhere: collected
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.german);
    EXPECT_EQ(m_languages.Translate(c.section, c.german), c.shown);
    EXPECT_EQ(Entry(File(), c.section, c.german), c.storedInSection);
    // The second lookup gives the same from the language file.
    EXPECT_EQ(m_languages.Translate(c.section, c.german), c.shown);
  }
  // Moved texts leave the old file; missing ones are collected under the section asked for.
  EXPECT_FALSE(Entry(Old(), "Alt",
                     "Schlie\xDF"
                     "en"));
  EXPECT_EQ(Entry(Old(), "Alt", "Beenden"), "Leave");
  EXPECT_EQ(Entry(Collected(), "Main", "Uhrzeit"), "Uhrzeit");
  EXPECT_EQ(Entry(Collected(), "Allgemein", "noch # Runden"), "noch # Runden");
  EXPECT_FALSE(Entry(Collected(), "Main", "Beenden"));
  EXPECT_FALSE(Entry(Collected(), "Main", "letzte Runde"));

  // What was written is read back by the next run.
  Languages next;
  next.Discover(m_dir.path());
  next.SetCurrent(1);
  EXPECT_EQ(next.WindowText("Schlie\xDF"
                            "en"),
            "Close");
  EXPECT_EQ(next.WindowText("Uhrzeit"), "Uhrzeit");
  EXPECT_EQ(ReadBytes(Collected()).find("Uhrzeit=Uhrzeit"), ReadBytes(Collected()).rfind("Uhrzeit=Uhrzeit"));
}

TEST_F(LanguagesTest, GermanLooksNothingUpAndWritesNothing) {
  UseEnglish("[Main]\r\nBeenden=Quit\r\n");
  m_languages.SetCurrent(0);
  EXPECT_EQ(m_languages.WindowText("Beenden"), "Beenden");
  EXPECT_EQ(m_languages.Text("Uhrzeit"), "Uhrzeit");
  EXPECT_EQ(ReadBytes(File()), "[Main]\r\nBeenden=Quit\r\n");
  EXPECT_FALSE(std::filesystem::exists(Collected()));
}

TEST_F(LanguagesTest, TextsALanguageFileCannotHoldAsOneKeyStillTranslate) {
  UseEnglish(
      "[Allgemein]\r\nVerbunden mit=Connected to\r\nSprache \xE4ndern in #=Change language to #\r\n"
      "\xC4nderung wird nach Neustart wirksam=Takes effect at the next start\r\n");
  // Blanks around the text stay around its translation; lines translate one by one.
  EXPECT_EQ(m_languages.Text("Verbunden mit "), "Connected to ");
  EXPECT_EQ(m_languages.Text("Sprache \xE4ndern in #\r\n\r\n\xC4nderung wird nach Neustart wirksam"),
            "Change language to #\r\n\r\nTakes effect at the next start");
  // A "=" would end the key early: such a text shows as it is and corrupts nothing.
  const std::string before = ReadBytes(File());
  EXPECT_EQ(m_languages.Text("a=b"), "a=b");
  EXPECT_EQ(m_languages.Text("[Main]"), "[Main]");
  EXPECT_EQ(m_languages.Text("  "), "  ");
  EXPECT_EQ(ReadBytes(File()), before);
}

TEST_F(LanguagesTest, AUtf8FileIsReadInTheProgramsCodePageAndStaysUtf8) {
  UseEnglish(
      "\xEF\xBB\xBF[Main]\nSchlie\xC3\x9F"
      "en=Schlie\xC3\x9F"
      "en (\xE2\x82\xAC)\n");
  EXPECT_EQ(m_languages.WindowText("Schlie\xDF"
                                   "en"),
            "Schlie\xDF"
            "en (\x80)");
  EXPECT_EQ(m_languages.WindowText("\xDC"
                                   "bernehmen"),
            "\xDC"
            "bernehmen");
  const std::string bytes = ReadBytes(File());
  EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_NE(bytes.find("\xC3\x9C"
                       "bernehmen=\xC3\x9C"
                       "bernehmen"),
            std::string::npos);
  // Without a byte order mark, multi-byte sequences tell UTF-8 apart from Windows-1252.
  WriteBytes(File(), "[Main]\nUhr=Clock \xC2\xB0\n");
  m_languages.SetCurrent(1);
  EXPECT_EQ(m_languages.WindowText("Uhr"), "Clock \xB0");
  // A Windows-1252 file stays byte for byte what it was, apart from the added lines.
  WriteBytes(File(), "[Main]\r\n; kept\r\nUhr=Clock \xB0\r\n");
  m_languages.SetCurrent(1);
  EXPECT_EQ(m_languages.WindowText("Uhr"), "Clock \xB0");
  EXPECT_EQ(m_languages.WindowText("T\xFCr"), "T\xFCr");
  EXPECT_EQ(ReadBytes(File()), "[Main]\r\n; kept\r\nUhr=Clock \xB0\r\nT\xFCr=T\xFCr\r\n");
}

TEST_F(LanguagesTest, AMissingFileStartsEmptyAndAnUnreadableOneIsNeverWrittenOver) {
  UseEnglish("");
  std::filesystem::remove(File());
  m_languages.SetCurrent(1);
  EXPECT_EQ(m_languages.WindowText("Beenden"), "Beenden");
  EXPECT_EQ(Entry(File(), "Main", "Beenden"), "Beenden");

  // A folder where the file should be cannot be read: German texts, and nothing replaces it.
  std::filesystem::remove(File());
  std::filesystem::create_directory(File());
  m_languages.SetCurrent(1);
  EXPECT_FALSE(m_languages.LoadError().empty());
  EXPECT_EQ(m_languages.WindowText("Beenden"), "Beenden");
  EXPECT_TRUE(std::filesystem::is_directory(File()));
}

TEST(StartLanguage, TheDialogsDefaultComesBeforeTheMenusChoice) {
  const std::vector<std::string> offered{"Deutsch", "English", "Dansk"};
  struct Case {
    const char* name;
    std::vector<std::string> languages;
    const char* sprachauswahl;  // nullptr: not stored
    const char* sprache;
    const char* answer;  // what the dialog returns; nullptr: the dialog must not be asked
    int expected;
  };
  const Case cases[] = {
      {"no language file: German, no dialog", {"Deutsch"}, nullptr, nullptr, nullptr, 0},
      {"no language file, another language stored", {"Deutsch"}, "", "english", nullptr, 0},
      {"default from the dialog, any case", offered, "ENGLISH", "dansk", nullptr, 1},
      {"no default: the dialog's choice", offered, "", "english", "Dansk", 2},
      {"the dialog's German", offered, nullptr, "english", "Deutsch", 0},
      {"a stored default no longer there: the menu's choice", offered, "Suomi", "Dansk", nullptr, 2},
      {"neither names a language: German", offered, "Suomi", "Suomi", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySettingsStore store;
    if (c.sprachauswahl) settings::WriteText(store, settings::kSprachauswahl, c.sprachauswahl);
    if (c.sprache) settings::WriteText(store, settings::kSprache, c.sprache);
    bool asked = false;
    const int index = StartLanguage(c.languages, store, [&] {
      asked = true;
      return std::string(c.answer ? c.answer : "");
    });
    EXPECT_EQ(index, c.expected);
    EXPECT_EQ(asked, c.answer != nullptr);
  }
}

TEST(LanguageDialog, TakesAChosenLanguageAndStoresItAsDefaultOnlyWhenAsked) {
  for (bool asDefault : {true, false}) {
    MemorySettingsStore store;
    settings::WriteText(store, settings::kSprachauswahl, "Dansk");
    LanguageDialog dialog(store, {"Deutsch", "English"}, GermanTexts());
    EXPECT_EQ(dialog.Caption(), " Sprache ausw\xE4hlen ");
    EXPECT_EQ(dialog.Prompt(),
              "Es wurden mehrere Sprachdateien gefunden\nBitte die entsprechenden Sprache ausw\xE4hlen");
    EXPECT_FALSE(dialog.CanTake());
    EXPECT_EQ(dialog.ButtonText(),
              "Sprache \xFC"
              "bernehmen");
    EXPECT_FALSE(dialog.Take(asDefault));
    EXPECT_FALSE(dialog.Closed());
    dialog.Select(5);  // no such entry
    EXPECT_FALSE(dialog.CanTake());
    dialog.Select(1);
    EXPECT_EQ(dialog.ButtonText(),
              "English\nals Standardsprache \xFC"
              "bernehmen");
    EXPECT_EQ(dialog.Choice(), "");
    EXPECT_TRUE(dialog.Take(asDefault));
    EXPECT_TRUE(dialog.Closed());
    EXPECT_EQ(dialog.Choice(), "English");
    EXPECT_EQ(settings::ReadText(store, settings::kSprachauswahl), asDefault ? "English" : "");
  }
}

TEST_F(LanguagesTest, TheMenusChangeAsksInTheNewLanguageAndKeepsItOnlyOnYes) {
  UseEnglish("[Allgemein]\r\nSprache \xE4ndern in #=Change language to #\r\nSprachauswahl=Language\r\n");
  for (Answer answer : {Answer::No, Answer::Yes}) {
    m_languages.SetCurrent(0);
    MemorySettingsStore store;
    ScriptedDialogs dialogs;
    dialogs.answers.push_back(answer);
    const bool changed = AskLanguageChange(m_languages, 1, dialogs, store);
    EXPECT_EQ(changed, answer == Answer::Yes);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "Change language to English\n\n\xC4nderung wird nach Neustart wirksam");
    EXPECT_EQ(dialogs.calls[0].title, "Language");
    EXPECT_EQ(dialogs.calls[0].buttons, Buttons::YesNo);
    EXPECT_EQ(dialogs.calls[0].icon, MessageIcon::Question);
    EXPECT_EQ(m_languages.Current(), answer == Answer::Yes ? 1 : 0);
    EXPECT_EQ(settings::ReadText(store, settings::kSprache), answer == Answer::Yes ? "English" : "deutsch");
  }
}

}  // namespace
}  // namespace lumatafel
