/*
 * Checks how the shell chooses, fills and checks its folders. The program folder comes from a
 * command-line value or the environment, and it is seeded from installed data without overwriting
 * anything. The tests also cover how folders and dated daily folders are made, how stored path
 * text converts to filesystem paths and back, and which program folders are flagged, both as
 * system locations and as left behind by an online update. Each test that touches the environment
 * or the disk works inside its own ScopedEnvironment or TempDir, so no test leaves state behind
 * for the next.
 */
#include "shell/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/settings_store.h"
#include "support/marking_translator.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

/// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  // Records a variable's value only the first time it is touched, so setting the same name twice
  // still restores the value from before the test; a null value unsets the variable instead of
  // setting it to empty.
  void Set(const char* name, const char* value) {
    if (!m_saved.count(name)) {
      const char* old = std::getenv(name);
      // An unset variable is kept as nullopt, apart from an empty string, so the destructor can
      // unset it rather than leave an empty value behind.
      m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Restores every recorded name, whether the test set or unset it; the third setenv argument
  // overwrites whatever value the test left.
  ~ScopedEnvironment() {
    for (const auto& [name, value] : m_saved) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  // Name to its value before the first Set; nullopt means the variable was not set then.
  std::map<std::string, std::optional<std::string>> m_saved;
};

// Precedence traced by the rows: a command-line folder wins, then LUMATAFEL_HOME, then
// XDG_DATA_HOME with lumatafel appended, then HOME with .local/share/lumatafel appended. The
// command-line value is normalised: a trailing slash is dropped and a .. step removes the step
// before it, so /srv/x/../lt gives /srv/lt.
TEST(Folders, ProgramFolderPrecedence) {
  struct Case {
    const char* commandLine;  // nullptr: not given
    const char* lumatafelHome;
    const char* xdgDataHome;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/srv/lt", "/a", "/b", "/c", "/srv/lt"},
      {"/srv/lt/", nullptr, nullptr, "/c", "/srv/lt"},
      {"/srv/x/../lt", nullptr, nullptr, "/c", "/srv/lt"},
      {nullptr, "/a", "/b", "/c", "/a"},
      {nullptr, "", "/b", "/c", "/b/lumatafel"},  // empty counts as unset
      {nullptr, nullptr, "/b", "/c", "/b/lumatafel"},
      {nullptr, nullptr, "rel", "/c", "/c/.local/share/lumatafel"},  // a relative XDG_DATA_HOME is ignored
      {nullptr, nullptr, nullptr, "/c", "/c/.local/share/lumatafel"},
  };
  for (const Case& c : cases) {
    // Labels a failing row with its expected folder, since the loop alone does not say which row
    // failed.
    SCOPED_TRACE(c.expected);
    // A fresh ScopedEnvironment per row restores the variables at the end of each pass, so one
    // row's values never reach the next.
    ScopedEnvironment env;
    env.Set("LUMATAFEL_HOME", c.lumatafelHome);
    env.Set("XDG_DATA_HOME", c.xdgDataHome);
    env.Set("HOME", c.home);
    // A null field becomes nullopt, the form in which ResolveProgramFolder sees no command-line
    // folder.
    const std::optional<std::string> commandLine =
        c.commandLine ? std::optional<std::string>(c.commandLine) : std::nullopt;
    EXPECT_EQ(ResolveProgramFolder(commandLine), fs::path(c.expected));
  }
}

// A relative command-line folder is joined to the current working directory, so somewhere/lt run
// from /work gives /work/somewhere/lt.
TEST(Folders, RelativeHomeBecomesAbsolute) {
  const fs::path folder = ResolveProgramFolder(std::string("somewhere/lt"));
  EXPECT_TRUE(folder.is_absolute());
  EXPECT_EQ(folder, fs::current_path() / "somewhere" / "lt");
}

// SeedProgramFolder copies each installed file, files in subfolders included, only where the
// program folder has no file of that name yet; an empty returned list means nothing failed.
TEST(Folders, SeedingCopiesOnlyMissingFiles) {
  TempDir dir;
  const fs::path installed = dir / "share";
  const fs::path program = dir / "user" / "lumatafel";
  fs::create_directories(installed / "sprachen");
  WriteBytes(installed / "default-cs.ini", "[installed]\r\n");
  WriteBytes(installed / "logo.png", "PNG");
  WriteBytes(installed / "sprachen" / "english.lng", "[lng]\r\n");
  fs::create_directories(program);
  WriteBytes(program / "default-cs.ini", "[mine]\r\n");

  EXPECT_TRUE(SeedProgramFolder(program, installed).empty());
  EXPECT_EQ(ReadBytes(program / "default-cs.ini"), "[mine]\r\n");  // the user's file stays
  EXPECT_EQ(ReadBytes(program / "logo.png"), "PNG");
  EXPECT_EQ(ReadBytes(program / "sprachen" / "english.lng"), "[lng]\r\n");

  // A second start changes nothing, even where the user emptied a file.
  WriteBytes(program / "logo.png", "");
  // Presence alone decides: the emptied logo.png counts as there, so the installed one is not
  // copied back.
  EXPECT_TRUE(SeedProgramFolder(program, installed).empty());
  EXPECT_EQ(ReadBytes(program / "logo.png"), "");

  // A new program folder is created with every level.
  const fs::path fresh = dir / "a" / "b" / "c";
  // Three missing levels below the temporary folder are all made before the copy.
  EXPECT_TRUE(SeedProgramFolder(fresh, installed).empty());
  EXPECT_EQ(ReadBytes(fresh / "default-cs.ini"), "[installed]\r\n");
}

// Failures come back as a list of messages, one per failure in these cases, rather than stopping
// the program.
TEST(Folders, SeedingReportsFailures) {
  TempDir dir;
  // No installed data: the folder is still made, and the missing source is reported.
  const std::vector<std::string> missing = SeedProgramFolder(dir / "p", dir / "nothing");
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_NE(missing[0].find("nothing"), std::string::npos);
  // The program folder is made before the source is read, so it exists even when seeding fails.
  EXPECT_TRUE(fs::is_directory(dir / "p"));

  // A program folder that cannot be made.
  WriteBytes(dir / "file", "x");
  fs::create_directories(dir / "share");
  // A regular file in the path stops the folder from being made, which also yields a single
  // message.
  EXPECT_EQ(SeedProgramFolder(dir / "file" / "p", dir / "share").size(), 1u);
}

// MakeFolder returns false and fills error on failure, and the message names the blocking path; an
// existing folder counts as success.
TEST(Folders, MakeFolderCreatesEveryLevel) {
  TempDir dir;
  std::string error;
  EXPECT_TRUE(MakeFolder(dir / "x" / "y" / "z", &error)) << error;
  EXPECT_TRUE(fs::is_directory(dir / "x" / "y" / "z"));
  EXPECT_TRUE(MakeFolder(dir / "x" / "y" / "z", &error)) << "an existing folder is fine";

  WriteBytes(dir / "plain", "x");
  EXPECT_FALSE(MakeFolder(dir / "plain" / "sub", &error));
  EXPECT_NE(error.find("plain"), std::string::npos) << error;
  EXPECT_FALSE(MakeFolder(dir / "plain", &error)) << "a file is no folder";
  // An empty path is refused too.
  EXPECT_FALSE(MakeFolder(fs::path(), &error));
}

// The date is written as year-month-day with zero-padded month and day, so 2024, 3, 7 gives
// 2024-03-07, and the result ends with a slash whether or not the base had one; the time of day
// plays no part.
TEST(Folders, DailyFolderName) {
  const LocalDateTime day{2024, 3, 7, 23, 59, 58, 0};
  EXPECT_EQ(DailyFolder("/srv/rennen/", day), "/srv/rennen/2024-03-07/");
  EXPECT_EQ(DailyFolder("/srv/rennen", day), "/srv/rennen/2024-03-07/");
  // An empty base becomes the root slash.
  EXPECT_EQ(WithTrailingSlash(""), "/");
  EXPECT_EQ(WithTrailingSlash("/a/"), "/a/");
}

// EnsureDataDirectory makes the data directory and the daily folder below it in one call.
TEST(Folders, DataDirectoryAndDailyFolderAreCreated) {
  TempDir dir;
  const LocalDateTime day{2025, 12, 31, 10, 0, 0, 0};
  const std::string data = (dir / "daten" / "rennen").string() + "/";
  std::string error;
  EXPECT_TRUE(EnsureDataDirectory(data, day, &error)) << error;
  EXPECT_TRUE(fs::is_directory(dir / "daten" / "rennen" / "2025-12-31"));

  // An umlaut in the stored (Windows-1252) path lands as UTF-8 on disk.
  EXPECT_TRUE(EnsureDataDirectory(dir.path().string() + "/L\xE4ufe/", day, &error)) << error;
  EXPECT_TRUE(fs::is_directory(dir / "L\xC3\xA4ufe" / "2025-12-31"));

  // A file where the data directory should be: no data directory.
  WriteBytes(dir / "blocked", "x");
  EXPECT_FALSE(EnsureDataDirectory((dir / "blocked").string() + "/", day, &error));
  EXPECT_FALSE(error.empty());
  // An empty data directory is refused as well.
  EXPECT_FALSE(EnsureDataDirectory("", day, &error));
}

// The two calls convert in opposite directions between the single-byte form kept in the settings
// and the form used on disk, so a round trip gives back the same bytes.
TEST(Folders, PathsAndProgramTextConvert) {
  EXPECT_EQ(AnsiToPath("/home/J\xFCrgen").string(), "/home/J\xC3\xBCrgen");
  EXPECT_EQ(PathToAnsi(fs::path("/home/J\xC3\xBCrgen")), "/home/J\xFCrgen");
}

// ProgramFolderConflict names the top-level system folder a program folder lies in, or the root
// itself, and gives nullopt for home, temporary, service and media locations. The path is
// normalised first, so /home/anna/../../usr/x is judged as /usr/x. Matching is by whole path
// steps, so /usrx is no /usr. /run conflicts while /run/media below it does not.
TEST(Folders, ProgramFolderConflicts) {
  struct Case {
    const char* folder;
    const char* conflict;  // nullptr: none
  };
  const Case cases[] = {
      {"/", "/"},
      {"/usr", "/usr"},
      {"/usr/share/lumatafel", "/usr"},
      {"/usr/local/lumatafel", "/usr"},
      {"/usr/bin/x", "/usr"},
      {"/bin/x", "/bin"},  // named as given, though /bin may be a link to /usr/bin
      {"/etc/lumatafel", "/etc"},
      {"/opt/lumatafel", "/opt"},
      {"/var/lib/lumatafel", "/var"},
      {"/run/user/1000/lt", "/run"},
      {"/proc/self", "/proc"},
      {"/home/anna/../../usr/x", "/usr"},
      {"/usrx/lumatafel", nullptr},
      {"/home/anna/.local/share/lumatafel", nullptr},
      {"/root/.local/share/lumatafel", nullptr},
      {"/tmp/lt", nullptr},
      {"/var/tmp/lt", nullptr},
      {"/srv/rennen", nullptr},
      {"/mnt/usb/lt", nullptr},
      {"/media/anna/STICK/lt", nullptr},
      {"/run/media/anna/STICK/lt", nullptr},
      {"/data/lt", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::optional<fs::path> v = ProgramFolderConflict(c.folder);
    if (c.conflict) {
      ASSERT_TRUE(v.has_value());
      EXPECT_EQ(*v, fs::path(c.conflict));
    } else {
      EXPECT_FALSE(v.has_value()) << *v;
    }
  }
}

// Symbolic links are resolved before the check: a link to /usr/share counts as /usr and one to /
// as the root, while a link to an ordinary folder gives no conflict.
TEST(Folders, ProgramFolderConflictsFollowLinks) {
  TempDir dir;
  fs::create_directories(dir / "real");
  fs::create_directory_symlink("/usr/share", dir / "into-usr");
  fs::create_directory_symlink("/", dir / "into-root");
  fs::create_directory_symlink(dir / "real", dir / "into-real");

  const std::optional<fs::path> usr = ProgramFolderConflict(dir / "into-usr" / "lumatafel");
  ASSERT_TRUE(usr.has_value());
  EXPECT_EQ(*usr, fs::path("/usr"));
  const std::optional<fs::path> root = ProgramFolderConflict(dir / "into-root");
  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(*root, fs::path("/"));
  EXPECT_FALSE(ProgramFolderConflict(dir / "into-real" / "lumatafel").has_value());
}

// The folder appears on its own line and again after the second fixed line, and the message ends
// with a suggested folder in the home directory.
TEST(Folders, ProgramFolderConflictMessage) {
  EXPECT_EQ(ProgramFolderConflictMessage("/usr"),
            "Bitte installieren Sie das Programm nicht im Ordner\n"
            "\n"
            "/usr\n"
            "\n"
            "oder einem Unterordner von /usr\n"
            "da es hier manchmal Probleme geben kann\n"
            "empfehlenswert w\xE4re z.B.\n"
            "~/Lumatafel");
  // Each fixed line passes the language lookup; the folders do not.
  EXPECT_EQ(ProgramFolderConflictMessage("/usr", testing::MarkingTranslator()),
            "[Allgemein:Bitte installieren Sie das Programm nicht im Ordner]\n"
            "\n"
            "/usr\n"
            "\n"
            "[Allgemein:oder einem Unterordner von] /usr\n"
            "[Allgemein:da es hier manchmal Probleme geben kann]\n"
            "[Allgemein:empfehlenswert w\xE4re z.B.]\n"
            "~/Lumatafel");
}

// A folder outside any update folder gives nullopt. Inside one, the operator is asked to copy the
// program to the folder stored under OnlineUpdate/Lumatafel/Verzeichnis, or when none is stored,
// to the folder in front of the onlineupdate step, kept with its trailing slash.
TEST(Folders, OnlineUpdateFolder) {
  TempDir dir;
  // Settings live in files under the temporary folder, so the Write below reaches a real file.
  FolderSettingsStore store(dir.path());
  const std::string expectedStart =
      "Das Programm sollte nach dem OnlineUpdate in das Ursprungsverzeichnis kopiert werden\n"
      "da ansonsten die Einstellungen und andere Dateien fehlen\n"
      "\n"
      "Bitte kopieren Sie das Programm nach ";

  EXPECT_FALSE(OnlineUpdateFolderMessage("/home/anna/.local/share/lumatafel", store).has_value());

  // No record of the updater: the folder in front of "onlineupdate", found in any case.
  std::optional<std::string> message = OnlineUpdateFolderMessage("/home/anna/OnlineUpdate/Lumatafel", store);
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(*message, expectedStart + "/home/anna/");

  // Once the updater's folder is recorded, it wins over the folder taken from the path.
  ASSERT_TRUE(store.Write("OnlineUpdate", "Lumatafel", "Verzeichnis", "/home/anna/rennen"));
  message = OnlineUpdateFolderMessage("/home/anna/ONLINEUPDATE/x", store);
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(*message, expectedStart + "/home/anna/rennen");
}

}  // namespace
}  // namespace lumatafel
