#include "platform/profile_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// A file as users bring them from older installations: LF line ends, names in every case,
// repeated keys and sections, comments, loose text, quotes and stray blanks.
constexpr const char* kMessyFile =
    "; Einstellungen\n"
    "orphan=vor jeder Sektion\n"
    "[Allgemein]\n"
    "  Blinkintervall = 750 \n"
    "blinkintervall=100\n"
    "PitStop=\"  Box  \"\n"
    "OutOfRace='Out!'\n"
    "Einzeln=\"\n"
    "Gemischt=\"abc'\n"
    "; Kommentar=kein Eintrag\n"
    "nur ein Text\n"
    "\n"
    "[ Pfade ]\n"
    "Datenverzeichnis=/daten/\n"
    "\n"
    "[alt]\n"
    "x=1\n"
    "[allgemein]\n"
    "Blinkintervall=999\n"
    "Sprache=Deutsch\n"
    "[Leer]\n"
    "\n"
    "; Ende\n";

TEST(ProfileFile, ReadsAMessyFileLikeWindows) {
  ProfileFile profile;
  profile.Parse(kMessyFile);

  EXPECT_EQ(profile.Read("ALLGEMEIN", "BLINKINTERVALL", "-"), "750");  // first key of the first section
  EXPECT_EQ(profile.Read("Allgemein", "PitStop", "-"), "  Box  ");     // quotes go, blanks inside stay
  EXPECT_EQ(profile.Read("Allgemein", "OutOfRace", "-"), "Out!");
  EXPECT_EQ(profile.Read("Allgemein", "Einzeln", "-"), "\"");       // one quote alone is no pair
  EXPECT_EQ(profile.Read("Allgemein", "Gemischt", "-"), "\"abc'");  // different quotes are no pair
  EXPECT_EQ(profile.Find("Allgemein", "; Kommentar"), std::nullopt);
  EXPECT_EQ(profile.Find("Allgemein", "nur ein Text"), std::nullopt);
  EXPECT_EQ(profile.Find("Allgemein", "Sprache"), std::nullopt);  // lives in the second "allgemein"
  EXPECT_EQ(profile.Find("", "orphan"), std::nullopt);
  EXPECT_EQ(profile.Read(" pfade ", " Datenverzeichnis ", "-"), "/daten/");
  EXPECT_EQ(profile.Read("Pfade", "Datenverzeichnis", "-", 3), "/da");
  EXPECT_EQ(profile.Read("Pfade", "Flagge", "kein"), "kein");
  EXPECT_EQ(profile.Read("Fehlt", "Flagge", "kein"), "kein");

  EXPECT_EQ(profile.Sections(), (std::vector<std::string>{"Allgemein", "Pfade", "alt", "Leer"}));
  EXPECT_EQ(profile.Keys("allgemein"),
            (std::vector<std::string>{"Blinkintervall", "PitStop", "OutOfRace", "Einzeln", "Gemischt"}));
  EXPECT_TRUE(profile.HasSection("LEER"));
  EXPECT_FALSE(profile.HasSection("Sprache"));
  EXPECT_TRUE(profile.Keys("Leer").empty());
}

TEST(ProfileFile, WritesChangeOnlyTheirLinesAndKeepEverythingElse) {
  ProfileFile profile;
  profile.Parse(kMessyFile);

  profile.Write("allgemein", "PITSTOP", "Box");   // existing key: file's spelling kept
  profile.Write("Allgemein", "Neu", "1");         // after the last entry, before comment and text
  profile.Write("PFADE", "Flagge", "/flaggen/");  // before the section's closing blank line
  profile.Write("Leer", "Schluessel",
                "\xFC"
                "ber");                              // section without entries: right after its header
  profile.Write("Neue Sektion", "a", "b");           // new section at the end, no blank line added
  profile.DeleteKey("Allgemein", "blinkintervall");  // every copy, in both "allgemein" sections
  profile.DeleteKey("Allgemein", "gibt es nicht");
  profile.DeleteSection("ALT");
  profile.DeleteSection("gibt es nicht");

  EXPECT_EQ(profile.Text(),
            "; Einstellungen\r\n"
            "orphan=vor jeder Sektion\r\n"
            "[Allgemein]\r\n"
            "PitStop=Box\r\n"
            "OutOfRace='Out!'\r\n"
            "Einzeln=\"\r\n"
            "Gemischt=\"abc'\r\n"
            "Neu=1\r\n"
            "; Kommentar=kein Eintrag\r\n"
            "nur ein Text\r\n"
            "\r\n"
            "[ Pfade ]\r\n"
            "Datenverzeichnis=/daten/\r\n"
            "Flagge=/flaggen/\r\n"
            "\r\n"
            "[allgemein]\r\n"
            "Sprache=Deutsch\r\n"
            "[Leer]\r\n"
            "Schluessel=\xFC"
            "ber\r\n"
            "\r\n"
            "; Ende\r\n"
            "[Neue Sektion]\r\n"
            "a=b\r\n");
  EXPECT_EQ(profile.Find("Allgemein", "Blinkintervall"), std::nullopt);
  EXPECT_EQ(profile.Read("allgemein", "Sprache", "-"), "-");

  // What is written reads back the same after a trip through the text.
  ProfileFile reread;
  reread.Parse(profile.Text());
  EXPECT_EQ(reread.Text(), profile.Text());
  EXPECT_EQ(reread.Read("Neue Sektion", "A", "-"), "b");
}

TEST(ProfileFile, LineEndsAndEmptyProfiles) {
  ProfileFile profile;
  profile.Parse("[A]\rk=1\r\n[B]\nk=2");  // lone CR, CR LF, LF and no end at all
  EXPECT_EQ(profile.Read("A", "k", "-"), "1");
  EXPECT_EQ(profile.Read("B", "k", "-"), "2");
  EXPECT_EQ(profile.Text(), "[A]\r\nk=1\r\n[B]\r\nk=2\r\n");

  ProfileFile empty;
  EXPECT_EQ(empty.Text(), "");
  EXPECT_TRUE(empty.Sections().empty());
  empty.Write("S", "k", "v");
  EXPECT_EQ(empty.Text(), "[S]\r\nk=v\r\n");

  ProfileFile bytes;  // no code page conversion: 1252 bytes stay bytes, names compare without case
  bytes.Parse(
      "[\xDC"
      "bersicht]\r\nGr\xD6\xDF"
      "e=\xE4\x80\r\n");
  EXPECT_EQ(bytes.Read("\xFC"
                       "BERSICHT",
                       "gr\xF6\xDF"
                       "E",
                       "-"),
            "\xE4\x80");
}

TEST(ProfileFile, LineBreaksInsideAValueCannotPlantKeysOrSections) {
  ProfileFile profile;
  profile.Write("A", "k", "x\r\n[Fremd]\nk=1");
  ProfileFile reread;
  reread.Parse(profile.Text());
  EXPECT_FALSE(reread.HasSection("Fremd"));
  EXPECT_EQ(reread.Read("A", "k", "-"), "x  [Fremd] k=1");
}

TEST(ProfileFile, WriteSectionReplacesAllItsLines) {
  ProfileFile profile;
  profile.Parse("[A]\r\nalt=1\r\n; weg\r\n[B]\r\nb=2\r\n");
  profile.WriteSection("a", {"x=1", "; Notiz", "y = 2"});
  profile.WriteSection("C", {"z=3"});
  EXPECT_EQ(profile.Text(), "[A]\r\nx=1\r\n; Notiz\r\ny = 2\r\n[B]\r\nb=2\r\n[C]\r\nz=3\r\n");
  EXPECT_EQ(profile.Keys("A"), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(profile.Read("A", "y", "-"), "2");
  EXPECT_EQ(profile.Find("A", "alt"), std::nullopt);
}

// Layouts of several screen kinds share the section without a name, "[]". Lines above the first
// header belong to no section and are not it.
TEST(ProfileFile, TheNamelessSectionIsASectionOfItsOwn) {
  ProfileFile profile;
  profile.Parse("k=vor jeder Sektion\r\n[A]\r\nk=a\r\n[ ]\r\nk=leer\r\nk=zweiter\r\n[]\r\nk=dritter\r\n");
  EXPECT_EQ(profile.Read("", "k", "-"), "leer");
  EXPECT_EQ(profile.Sections(), (std::vector<std::string>{"A", ""}));

  profile.WriteSection("", {"k=neu"});
  EXPECT_EQ(profile.Text(), "k=vor jeder Sektion\r\n[A]\r\nk=a\r\n[ ]\r\nk=neu\r\n[]\r\nk=dritter\r\n");

  ProfileFile fresh;
  fresh.Parse("k=vor jeder Sektion\r\n");
  EXPECT_FALSE(fresh.HasSection(""));
  fresh.Write("", "k", "1");
  EXPECT_EQ(fresh.Text(), "k=vor jeder Sektion\r\n[]\r\nk=1\r\n");
}

TEST(ProfileFile, LoadAndSaveRealFiles) {
  TempDir dir;
  ProfileFile profile;
  std::string error;
  ASSERT_TRUE(profile.Load(dir / "fehlt.ini", &error));  // missing file: empty profile
  EXPECT_EQ(profile.Text(), "");

  WriteBytes(dir / "a.ini", kMessyFile);
  ::chmod((dir / "a.ini").c_str(), 0640);
  ASSERT_TRUE(profile.Load(dir / "a.ini", &error));
  EXPECT_EQ(profile.Read("Pfade", "Datenverzeichnis", "-"), "/daten/");
  profile.Write("Pfade", "Datenverzeichnis", "/neu/");
  ASSERT_TRUE(profile.Save(dir / "a.ini", &error)) << error;
  EXPECT_EQ(ReadBytes(dir / "a.ini"), profile.Text());
  EXPECT_EQ(std::filesystem::status(dir / "a.ini").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);  // the replaced file's mode is kept
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  std::filesystem::create_directory(dir / "ordner.ini");
  ProfileFile unreadable;
  EXPECT_FALSE(unreadable.Load(dir / "ordner.ini", &error));
  EXPECT_FALSE(error.empty());
}

TEST(ProfileFile, FailedAtomicWriteLeavesTheTargetAndNoTemporaryFile) {
  TempDir dir;
  std::string error;

  // The target is a directory: the rename fails after the temporary file was written.
  std::filesystem::create_directory(dir / "ziel.ini");
  WriteBytes(dir / "ziel.ini" / "inhalt", "bleibt");
  EXPECT_FALSE(WriteFileAtomically(dir / "ziel.ini", "[A]\r\nk=v\r\n", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "ziel.ini"));
  EXPECT_EQ(ReadBytes(dir / "ziel.ini" / "inhalt"), "bleibt");

  // The folder is a regular file: no temporary file can be made at all.
  WriteBytes(dir / "datei", "alt");
  error.clear();
  EXPECT_FALSE(WriteFileAtomically(dir / "datei" / "x.ini", "neu", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadBytes(dir / "datei"), "alt");

  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"datei", "ziel.ini"}));
}

// Files a Linux editor saved as UTF-8 are read as UTF-8 and written back as they came; a
// Windows-1252 file stays byte for byte. A line nobody changes keeps even characters 1252 lacks.
TEST(ProfileFile, UnderstandsUtf8AndWritesEachFileBackInItsOwnEncoding) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string utf8Lines =
      "[Daten Rennen]\r\n"
      "Anzeigen Pl\xC3\xA4tze=7\r\n"
      "Text Kopfzeile=Gro\xC3\x9F"
      "er Preis\r\n"
      "; \xC5\x81\xC3\xB3"
      "d\xC5\xBA\r\n";
  const std::string utf8Written =
      "[Daten Rennen]\r\n"
      "Anzeigen Pl\xC3\xA4tze=8\r\n"
      "Text Kopfzeile=Gro\xC3\x9F"
      "er Preis\r\n"
      "Neu=\xC3\xBC\r\n"
      "; \xC5\x81\xC3\xB3"
      "d\xC5\xBA\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    ProfileFile::Encoding encoding;
    std::string written;
  } cases[] = {
      {"UTF-8 with a byte order mark", bom + utf8Lines, ProfileFile::Encoding::kUtf8WithBom, bom + utf8Written},
      {"UTF-8 without one", utf8Lines, ProfileFile::Encoding::kUtf8, utf8Written},
      {"Windows-1252",
       "[Daten Rennen]\r\nAnzeigen Pl\xE4tze=7\r\nText Kopfzeile=Gro\xDF"
       "er Preis\r\n; \xA3\r\n",
       ProfileFile::Encoding::kAnsi,
       "[Daten Rennen]\r\nAnzeigen Pl\xE4tze=8\r\nText Kopfzeile=Gro\xDF"
       "er Preis\r\nNeu=\xFC\r\n; \xA3\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteBytes(dir / "layout.ini", c.bytes);
    ProfileFile profile;
    ASSERT_TRUE(profile.Load(dir / "layout.ini"));
    EXPECT_EQ(profile.TextEncoding(), c.encoding);
    EXPECT_EQ(profile.Text(), c.bytes) << "read and written unchanged";
    EXPECT_EQ(profile.Read("daten rennen", "ANZEIGEN PL\xC4TZE", "10"), "7");
    EXPECT_EQ(profile.Read("Daten Rennen", "Text Kopfzeile", ""),
              "Gro\xDF"
              "er Preis");
    EXPECT_EQ(profile.Keys("Daten Rennen"), (std::vector<std::string>{"Anzeigen Pl\xE4tze", "Text Kopfzeile"}));
    profile.Write("Daten Rennen", "Anzeigen Pl\xE4tze", "8");
    profile.Write("Daten Rennen", "Neu", "\xFC");
    ASSERT_TRUE(profile.Save(dir / "layout.ini"));
    EXPECT_EQ(ReadBytes(dir / "layout.ini"), c.written);
  }
}

// Layouts shared between screens or computers are links to one file: writing goes through to it.
TEST(WriteFileAtomically, WritesThroughSymbolicLinksAndTheLinksStay) {
  TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir / "geteilt");
  fs::create_directories(dir / "screen");
  WriteBytes(dir / "geteilt" / "layout.ini", "alt");
  ::chmod((dir / "geteilt" / "layout.ini").c_str(), 0640);
  fs::create_symlink("../geteilt/layout.ini", dir / "screen" / "relativ.ini");
  fs::create_symlink(dir / "geteilt" / "layout.ini", dir / "screen" / "absolut.ini");
  fs::create_symlink("relativ.ini", dir / "screen" / "kette.ini");
  fs::create_symlink("../geteilt/neu.ini", dir / "screen" / "verwaist.ini");

  struct Case {
    const char* link;
    const char* target;
  } cases[] = {
      {"screen/relativ.ini", "geteilt/layout.ini"},
      {"screen/absolut.ini", "geteilt/layout.ini"},
      {"screen/kette.ini", "geteilt/layout.ini"},  // a link to a link
      {"screen/verwaist.ini", "geteilt/neu.ini"},  // a link to no file yet: the file is made
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string bytes = std::string("[A]\r\nvon=") + c.link + "\r\n";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(dir / c.link, bytes, &error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / c.link));
    EXPECT_EQ(ReadBytes(dir / c.target), bytes);
  }
  EXPECT_EQ(fs::status(dir / "geteilt" / "layout.ini").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "geteilt"), {}), 2) << "no temporary file left";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "screen"), {}), 4);

  // Links that lead round in a circle lead nowhere: the write fails and makes nothing.
  fs::create_symlink("zwei.ini", dir / "eins.ini");
  fs::create_symlink("eins.ini", dir / "zwei.ini");
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(dir / "eins.ini", "x", &error));
  EXPECT_EQ(error, std::strerror(ELOOP));
  EXPECT_TRUE(fs::is_symlink(dir / "eins.ini"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 4);
}

// Lookups go through hash tables that must follow every edit: lines inserted in front of other
// sections, sections removed, one value replaced many times.
TEST(ProfileFile, LookupsFollowEditsOfALargeProfile) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "[S" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
  text += "[s5]\r\nk=zweite\r\nnur=hier\r\n";
  ProfileFile profile;
  profile.Parse(text);
  EXPECT_EQ(profile.Sections().size(), 2000u);
  EXPECT_EQ(profile.Read("s5", "k", "-"), "5");
  EXPECT_EQ(profile.Find("S5", "nur"), std::nullopt);

  profile.Write("S0", "neu", "0");  // every later line moves down by one
  EXPECT_EQ(profile.Read("S1999", "k", "-"), "1999");
  EXPECT_EQ(profile.Read("S0", "neu", "-"), "0");
  for (int i = 0; i < 100000; ++i) profile.Write("S1000", "k", std::to_string(i));
  EXPECT_EQ(profile.Read("S1000", "k", "-"), "99999");
  EXPECT_EQ(profile.Read("S999", "k", "-"), "999");
  profile.DeleteSection("s5");
  EXPECT_FALSE(profile.HasSection("S5"));
  EXPECT_EQ(profile.Read("S6", "k", "-"), "6");
  profile.Write("S5", "k", "neu");
  EXPECT_EQ(profile.Sections().back(), "S5");

  ProfileFile reread;
  reread.Parse(profile.Text());
  EXPECT_EQ(reread.Text(), profile.Text());
  EXPECT_EQ(reread.Sections(), profile.Sections());
  EXPECT_EQ(reread.Read("S1000", "k", "-"), "99999");
}

}  // namespace
}  // namespace lumatafel
