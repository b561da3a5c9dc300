#include "platform/profile_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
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

}  // namespace
}  // namespace lumatafel
