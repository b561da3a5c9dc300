/*
 * Tests FolderSettingsStore, which keeps one INI-style file per application name in a folder, and
 * the helpers around it. Writes are checked byte for byte on disk, with bracketed sections and CR
 * LF line ends. Reads are checked for matching names regardless of case, for noticing files
 * changed by others, and for falling back to the given default. Failure cases check that a refused
 * or failing write leaves the file and the directory as they were and reports a reason. Later
 * tests cover change announcements, run-time values that override stored ones, and how
 * ResolveSettingsFolder picks a folder.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/setting_descriptor.h"
#include "support/temp_dir.h"
#include "support/time_limit.h"

namespace lumatafel {
namespace {

using namespace std::chrono_literals;
using testing::ReadBytes;
using testing::ExitCodeWithin;
using testing::TempDir;
using testing::WriteBytes;

TEST(FolderSettingsStore, WritesLandOnDiskAtOnceAndReadBack) {
  TempDir dir;
  const auto folder = dir / "a" / "b" / "lumatafel";  // missing levels are created by the first write
  FolderSettingsStore store(folder);
  // With no file yet, Read returns the default passed as its last argument.
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "Blinkintervall", "500"), "500");
  EXPECT_FALSE(std::filesystem::exists(folder));  // reading alone creates nothing

  std::string error;
  // Passing &error puts a failed write's reason into the assertion message; both keys go into one
  // file because the application name is the same.
  ASSERT_TRUE(store.Write("Lumatafel", "Allgemein", "Blinkintervall", "750", &error)) << error;
  ASSERT_TRUE(store.Write("Lumatafel", "Einstellungen", "COM-Anschlu\xDF", "3", &error)) << error;
  EXPECT_EQ(store.FileFor("Lumatafel"), folder / "Lumatafel.ini");
  // Sections appear in the order first written, each key under its own section, and every line
  // ends in CR LF.
  EXPECT_EQ(ReadBytes(folder / "Lumatafel.ini"),
            "[Allgemein]\r\nBlinkintervall=750\r\n[Einstellungen]\r\nCOM-Anschlu\xDF=3\r\n");
  // Section and key names match regardless of case, while the file keeps the spelling that was
  // written.
  EXPECT_EQ(store.Read("Lumatafel", "allgemein", "BLINKINTERVALL", "500"), "750");

  // A fresh store on the same folder must read the file from disk, so nothing here depends on the
  // first store's memory.
  FolderSettingsStore later(folder);
  EXPECT_EQ(later.Read("Lumatafel", "Einstellungen", "COM-Anschlu\xDF", "0"), "3");
  EXPECT_EQ(later.Keys("Lumatafel", "Allgemein"), (std::vector<std::string>{"Blinkintervall"}));
}

TEST(FolderSettingsStore, SeesAFileEditedBehindItsBack) {
  TempDir dir;
  FolderSettingsStore store(dir.path());
  ASSERT_TRUE(store.Write("Lumatafel", "Allgemein", "Blinkintervall", "750"));
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "Blinkintervall", "500"), "750");
  const auto file = store.FileFor("Lumatafel");

  // The rewritten file uses LF line ends and has a different length, so the store has to notice
  // the change and read it again.
  WriteBytes(file, "[Allgemein]\nBlinkintervall=1000\n");  // another size
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "Blinkintervall", "500"), "1000");

  // Same size, same file: only the modification time tells.
  const auto stamp = std::filesystem::last_write_time(file);
  WriteBytes(file, "[Allgemein]\nBlinkintervall=2000\n");
  // A rewrite within the same second can leave the timestamp unchanged, so it is moved 2 seconds
  // ahead to make the modification time differ.
  std::filesystem::last_write_time(file, stamp + std::chrono::seconds(2));
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "Blinkintervall", "500"), "2000");

  // A write builds on the edited file, not on an old copy.
  WriteBytes(file, "[Allgemein]\nOT=T\n");
  ASSERT_TRUE(store.Write("Lumatafel", "Allgemein", "Schieben", "F"));
  // The edited key survives, and the whole file comes back with CR LF ends.
  EXPECT_EQ(ReadBytes(file), "[Allgemein]\r\nOT=T\r\nSchieben=F\r\n");

  std::filesystem::remove(file);
  // Once the file is gone, the default is returned rather than a remembered value.
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "OT", "F"), "F");
}

TEST(FolderSettingsStore, EachApplicationHasItsOwnFile) {
  TempDir dir;
  FolderSettingsStore store(dir.path());
  ASSERT_TRUE(store.Write("Lumatafel", "UM", "Tag", "1"));
  ASSERT_TRUE(store.Write("OnlineUpdate", "UM", "Tag", "2"));
  EXPECT_EQ(store.Read("Lumatafel", "UM", "Tag", "-"), "1");
  EXPECT_EQ(store.Read("OnlineUpdate", "UM", "Tag", "-"), "2");
  // Each file is named after the application, with .ini appended, in the store's folder.
  EXPECT_EQ(ReadBytes(dir / "Lumatafel.ini"), "[UM]\r\nTag=1\r\n");
  EXPECT_EQ(ReadBytes(dir / "OnlineUpdate.ini"), "[UM]\r\nTag=2\r\n");
}

TEST(FolderSettingsStore, AFolderThatIsAFileRefusesWrites) {
  TempDir dir;
  WriteBytes(dir / "kein-ordner", "x");
  // The parent of the store folder is an ordinary file, so the folder can never be created.
  FolderSettingsStore store(dir / "kein-ordner" / "lumatafel");
  std::string error;
  EXPECT_FALSE(store.Write("Lumatafel", "Allgemein", "OT", "T", &error));
  EXPECT_FALSE(error.empty());
  // The refused value is not kept in memory either, and the blocking file keeps its content.
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "OT", "F"), "F");
  EXPECT_EQ(ReadBytes(dir / "kein-ordner"), "x");
}

TEST(FolderSettingsStore, AnUnreadableFileIsNotOverwritten) {
  TempDir dir;
  std::filesystem::create_directory(dir / "Lumatafel.ini");  // exists, but cannot be read as a file
  // A file inside the directory shows afterwards that nothing was removed or replaced.
  WriteBytes(dir / "Lumatafel.ini" / "inhalt", "bleibt");
  FolderSettingsStore store(dir.path());
  std::string error;
  EXPECT_FALSE(store.Write("Lumatafel", "Allgemein", "OT", "T", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadBytes(dir / "Lumatafel.ini" / "inhalt"), "bleibt");
}

// Lets writes beyond `bytes` fail with EFBIG, as a full disk would, even for root.
class FileSizeLimit {
 public:
  // Only the soft limit changes, and the hard limit stays, so the destructor can raise it back.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    // With SIGXFSZ ignored, an oversized write returns EFBIG instead of ending the test process.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The old limit is restored before the old SIGXFSZ handler, so no write can meet the low limit
  // while the signal could still end the process.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
  }

 private:
  rlimit m_old{};
  void (*m_oldHandler)(int) = nullptr;
};

TEST(FolderSettingsStore, AFailedWriteLosesNothingAndIsNotRemembered) {
  TempDir dir;
  FolderSettingsStore store(dir.path());
  ASSERT_TRUE(store.Write("Lumatafel", "Allgemein", "Blinkintervall", "750"));
  const std::string before = ReadBytes(dir / "Lumatafel.ini");

  std::string error;
  {
    // The first write leaves 33 bytes on disk, so the limit is 43 bytes. The new line needs 17 +
    // 100 + 2 = 119 more, so the write must fail part way.
    FileSizeLimit limit(before.size() + 10);
    EXPECT_FALSE(store.Write("Lumatafel", "Allgemein", "Speedbezeichnung", std::string(100, 'x'), &error));
  }
  EXPECT_EQ(error, std::strerror(EFBIG));
  EXPECT_EQ(ReadBytes(dir / "Lumatafel.ini"), before);
  // The failed value is not remembered, and the earlier value still reads.
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "Speedbezeichnung", "-"), "-");
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "Blinkintervall", "500"), "750");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary file left

  // The limit was lifted at the closing brace, so the same key can now be written.
  ASSERT_TRUE(store.Write("Lumatafel", "Allgemein", "Speedbezeichnung", "km/h", &error)) << error;
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "Speedbezeichnung", "-"), "km/h");
}

// Settings a careless or unlucky user left in place of the file: read as the defaults, the reason
// told, and never written over. Each case first runs in a child process with a time limit.
TEST(FolderSettingsStore, SettingsThatAreNoRegularFileReadAsDefaultsAndAreNeverWrittenOver) {
  namespace fs = std::filesystem;
  const std::string tooLarge = std::string(std::strerror(EFBIG)) + " (more than 8 MB)";
  struct Case {
    const char* what;
    void (*make)(const fs::path& file);
    std::string reason;
  } cases[] = {
      {"a link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
       "not a regular file"},
      {"a FIFO", [](const fs::path& file) { ::mkfifo(file.c_str(), 0644); }, "not a regular file"},
      {"a file over the limit",
       [](const fs::path& file) {
         WriteBytes(file, "[Allgemein]\r\nOT=T\r\n");
         // The file is one byte over kMaxProfileFileBytes, and resize_file pads it with zero
         // bytes.
         fs::resize_file(file, kMaxProfileFileBytes + 1);
       },
       tooLarge},
  };
  for (const Case& c : cases) {
    // Each assertion message names the case of this iteration.
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir / "Lumatafel.ini";
    c.make(file);
    // symlink_status describes the link itself, not what it points to.
    const fs::file_status before = fs::symlink_status(file);
    // Read and Write first run in a child, so that a store that blocks on the FIFO or reads
    // /dev/zero without end cannot hang the test; the child must exit with 0 within 5 seconds.
    ASSERT_EQ(ExitCodeWithin(5s,
                               [&] {
                                 FolderSettingsStore store(dir.path());
                                 store.Read("Lumatafel", "Allgemein", "OT", "F");
                                 store.Write("Lumatafel", "Allgemein", "OT", "F");
                                 return 0;
                               }),
              0)
        << "did not end within its time limit";

    FolderSettingsStore store(dir.path());
    EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "OT", "F"), "F");
    // ReadError puts the file path and a colon before the reason.
    EXPECT_EQ(store.ReadError("Lumatafel"), file.string() + ": " + c.reason);
    std::string error;
    EXPECT_FALSE(store.Write("Lumatafel", "Allgemein", "OT", "T", &error));
    // Write's error holds the reason alone, without the path.
    EXPECT_EQ(error, c.reason);
    // The type, the link target and the size show that the object was left exactly as it was made.
    EXPECT_EQ(fs::symlink_status(file).type(), before.type());
    if (fs::is_symlink(file)) {
      EXPECT_EQ(fs::read_symlink(file), "/dev/zero");
    } else if (fs::is_regular_file(file)) {
      EXPECT_EQ(fs::file_size(file), kMaxProfileFileBytes + 1);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
  }
  TempDir fine;
  EXPECT_EQ(FolderSettingsStore(fine.path()).ReadError("Lumatafel"), "") << "no settings yet is no error";
}

// A settings file shared through a link, saved by a Linux editor as UTF-8: a write goes through
// the link, in UTF-8 with the byte order mark it had.
TEST(FolderSettingsStore, ALinkedUtf8FileIsWrittenThroughInItsEncoding) {
  namespace fs = std::filesystem;
  TempDir dir;
  fs::create_directories(dir / "geteilt");
  fs::create_directories(dir / "config");
  WriteBytes(dir / "geteilt" / "Lumatafel.ini", "\xEF\xBB\xBF[Allgemein]\r\nPitStop=Boxengasse \xC3\xBC\r\n");
  // The link target is relative and is resolved from the config folder.
  fs::create_symlink("../geteilt/Lumatafel.ini", dir / "config" / "Lumatafel.ini");
  FolderSettingsStore store(dir / "config");
  // The value is handed out in the store's single-byte form, so the two UTF-8 bytes come back as
  // one.
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "PitStop", ""), "Boxengasse \xFC");
  std::string error;
  ASSERT_TRUE(store.Write("Lumatafel", "Allgemein", "OutOfRace", "Ausf\xE4ll", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "config" / "Lumatafel.ini"));
  // The file keeps its byte order mark and gets the new value as UTF-8, while the link stays a
  // link.
  EXPECT_EQ(ReadBytes(dir / "geteilt" / "Lumatafel.ini"),
            "\xEF\xBB\xBF[Allgemein]\r\nPitStop=Boxengasse \xC3\xBC\r\nOutOfRace=Ausf\xC3\xA4ll\r\n");
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "OutOfRace", ""), "Ausf\xE4ll");
}

// Sets or unsets environment variables for one test and puts the old values back.
class EnvironmentGuard {
 public:
  explicit EnvironmentGuard(std::vector<std::string> names) {
    for (auto& name : names) {
      const char* value = std::getenv(name.c_str());
      // Each name's value is saved before anything changes it, or nullopt when the variable is
      // unset.
      m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~EnvironmentGuard() {
    // Every saved value is put back, and names that were unset are unset again.
    for (const auto& [name, value] : m_saved) Set(name, value);
  }
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Every listener hears of every value written and every run-time value, with the names as they were
// given; a write that fails is not announced; an ended subscription hears nothing more, even when it
// ends itself or another one while being told.
TEST(SettingsStoreChanges, AreAnnouncedToEveryListenerUntilItsSubscriptionEnds) {
  TempDir dir;
  FolderSettingsStore store(dir / "settings");
  struct Heard {
    std::string section, key;
    bool runTime;
    bool operator==(const Heard&) const = default;
  };
  std::vector<Heard> first, second;
  // This is declared before the first subscription so that the first listener can end it.
  SettingsSubscription secondSubscription;
  SettingsSubscription firstSubscription = store.Subscribe([&](const SettingChange& change) {
    first.push_back({std::string(change.section), std::string(change.key), change.runTime});
    // The first listener, told first, ends the second subscription while the announcement is still
    // going on.
    if (change.key == "stop") secondSubscription.Reset();
  });
  secondSubscription = store.Subscribe([&](const SettingChange& change) {
    second.push_back({std::string(change.section), std::string(change.key), change.runTime});
  });

  constexpr settings::IntSetting kBlink{"Allgemein", "Blinkintervall", 500, settings::IntWidth::Bits32, 0, 1000};
  ASSERT_TRUE(settings::WriteInt(store, kBlink, 750));
  store.SetRunTimeValue("Lumatafel", "Allgemein", "OT", "T");
  store.ClearRunTimeValue("Lumatafel", "Allgemein", "OT");
  store.ClearRunTimeValue("Lumatafel", "Allgemein", "OT");  // none left: nothing changes
  // Setting the value and the first clear are both announced, each as a run-time change.
  const std::vector<Heard> expected{{"Allgemein", "Blinkintervall", false}, {"Allgemein", "OT", true},
                                    {"Allgemein", "OT", true}};
  EXPECT_EQ(first, expected);
  EXPECT_EQ(second, expected);

  ASSERT_TRUE(store.Write("Lumatafel", "x", "stop", "1"));
  ASSERT_TRUE(store.Write("Lumatafel", "x", "after", "1"));
  // The first listener heard stop and after, 3 + 2 = 5; the second was ended during stop and stays
  // at 3.
  EXPECT_EQ(first.size(), 5u);
  EXPECT_EQ(second.size(), 3u) << "ended by the first listener before its turn: told of nothing more";

  std::filesystem::remove_all(dir / "settings");
  // A file in place of the folder makes the next write fail.
  WriteBytes(dir / "settings", "a file where the folder should be");
  EXPECT_FALSE(settings::WriteInt(store, kBlink, 600));
  EXPECT_EQ(first.size(), 5u) << "a value that was not stored is no change";

  // Assigning an empty subscription ends the first one.
  firstSubscription = SettingsSubscription();
  store.SetRunTimeValue("Lumatafel", "Allgemein", "OT", "T");
  EXPECT_EQ(first.size(), 5u);
}

// A run-time value is what every typed reader reads, whatever is stored; the stored file never
// sees it, and storing the setting again keeps it in effect for the run.
TEST(SettingsStoreChanges, ARunTimeValueIsReadButNeverStoredNorUndoneByStoring) {
  TempDir dir;
  FolderSettingsStore store(dir.path());
  constexpr settings::FlagSetting kClock{"Allgemein", "Uhr", false};
  ASSERT_TRUE(settings::WriteFlag(store, kClock, true));
  const std::string stored = ReadBytes(store.FileFor("Lumatafel"));

  // The run-time value changes only what is read; the stored T stays in the file.
  settings::SetRunTimeFlag(store, kClock, false);
  EXPECT_FALSE(settings::ReadFlag(store, kClock));
  // ReadStoredFlag looks past the run-time value to what is stored.
  EXPECT_TRUE(settings::ReadStoredFlag(store, kClock));
  EXPECT_EQ(store.ReadInEffect("Lumatafel", "ALLGEMEIN", "uhr", ""), "F") << "names without case, as stored ones";
  EXPECT_EQ(ReadBytes(store.FileFor("Lumatafel")), stored);

  ASSERT_TRUE(settings::WriteFlag(store, kClock, true));  // a dialog stores the operator's choice
  // Storing true again leaves the file unchanged, and the run-time false still wins.
  EXPECT_FALSE(settings::ReadFlag(store, kClock));
  EXPECT_EQ(ReadBytes(store.FileFor("Lumatafel")), stored);

  store.ClearRunTimeValue("Lumatafel", "Allgemein", "Uhr");
  // Only clearing the run-time value lets the stored true show again.
  EXPECT_TRUE(settings::ReadFlag(store, kClock));
}

TEST(ResolveSettingsFolder, CommandLineThenOwnVariableThenXdgThenHome) {
  // All three variables are saved, so the settings below are undone when the test ends.
  EnvironmentGuard guard({"LUMATAFEL_CONFIG", "XDG_CONFIG_HOME", "HOME"});
  EnvironmentGuard::Set("LUMATAFEL_CONFIG", "/etc/lumatafel-test");
  EnvironmentGuard::Set("XDG_CONFIG_HOME", "/xdg");
  EnvironmentGuard::Set("HOME", "/home/rennleiter");

  // A non-empty command-line folder wins over every variable.
  EXPECT_EQ(ResolveSettingsFolder(std::string("/cfg")), "/cfg");
  // An empty command-line value counts as none.
  EXPECT_EQ(ResolveSettingsFolder(std::string("")), "/etc/lumatafel-test");
  EXPECT_EQ(ResolveSettingsFolder(std::nullopt), "/etc/lumatafel-test");
  // An empty LUMATAFEL_CONFIG is skipped like an unset one, and XDG_CONFIG_HOME gets lumatafel
  // appended.
  EnvironmentGuard::Set("LUMATAFEL_CONFIG", "");
  EXPECT_EQ(ResolveSettingsFolder(std::nullopt), "/xdg/lumatafel");
  EnvironmentGuard::Set("LUMATAFEL_CONFIG", std::nullopt);
  EXPECT_EQ(ResolveSettingsFolder(std::nullopt), "/xdg/lumatafel");
  EnvironmentGuard::Set("XDG_CONFIG_HOME", "relativ");  // not absolute: ignored
  // Without a usable XDG_CONFIG_HOME, the folder is HOME/.config/lumatafel.
  EXPECT_EQ(ResolveSettingsFolder(std::nullopt), "/home/rennleiter/.config/lumatafel");
  EnvironmentGuard::Set("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(ResolveSettingsFolder(std::nullopt), "/home/rennleiter/.config/lumatafel");
}

}  // namespace
}  // namespace lumatafel
