// The program binary as an operator starts it: options, settings folder, replay of a receive log,
// and the orderly end on SIGTERM.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::ReadBytes;
using testing::TempDir;

std::filesystem::path FindFile(const std::filesystem::path& folder, const std::string& prefix) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) return entry.path();
  return {};
}

// Waits up to ten seconds for the key log below `home` to hold `text`.
bool KeyLogShows(const std::filesystem::path& home, const std::string& text) {
  for (int i = 0; i < 200; ++i) {
    const auto keyLog = FindFile(home, "Tasten");
    if (!keyLog.empty() && ReadBytes(keyLog).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The program in a child process, offscreen, with the installed data from `dataFolder` when given.
class ProgramProcess : public testing::ChildProcess {
 public:
  explicit ProgramProcess(const std::vector<std::string>& args, const char* dataFolder = nullptr)
      : ChildProcess(Argv(args), Env(dataFolder)) {}

 private:
  static std::vector<std::string> Argv(const std::vector<std::string>& args) {
    ChooseGermanOnce(args);
    std::vector<std::string> argv{LUMATAFEL_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }
  // The shipped data hold a language file, so a first start would wait at the language dialog: these
  // programs start with the language chosen once for all, as an operator's installation has it.
  static void ChooseGermanOnce(const std::vector<std::string>& args) {
    for (size_t i = 0; i + 1 < args.size(); ++i) {
      if (args[i] != "--config") continue;
      const std::filesystem::path settings = std::filesystem::path(args[i + 1]) / "Lumatafel.ini";
      if (std::filesystem::exists(settings)) return;
      std::filesystem::create_directories(settings.parent_path());
      testing::WriteBytes(settings, "[Allgemein]\r\nSprachauswahl=Deutsch\r\n");
    }
  }
  static std::vector<std::pair<std::string, std::string>> Env(const char* dataFolder) {
    std::vector<std::pair<std::string, std::string>> env{{"QT_QPA_PLATFORM", "offscreen"}};
    if (dataFolder) env.emplace_back("LUMATAFEL_DATA", dataFolder);
    return env;
  }
};

TEST(ProgramBinary, ReplaysAtStartAndEndsInOrderOnSigterm) {
  TempDir dir;
  const std::string log = std::string(LUMATAFEL_SOURCE_DIR) + "/tests/data/framing.log";
  const std::string config = (dir / "config").string(), home = (dir / "home").string();
  ProgramProcess program({"--config", config, "--home", home, "--replay", log});
  ASSERT_TRUE(program.Started());
  // The replay ran: its run record reset the race state, which the key log notes.
  ASSERT_TRUE(KeyLogShows(dir / "home", "ReInit"));
  // A replay is not a reception: the receive log that start-up opened stays as it was.
  const std::filesystem::path receiveLog = FindFile(dir / "home", "TempLog-");
  ASSERT_FALSE(receiveLog.empty()) << "no receive log in " << home;
  EXPECT_EQ(ReadBytes(receiveLog), "");

  EXPECT_EQ(program.Terminate(10), 0);
  // The orderly end saved the main window's place and the terminal state.
  const std::string settings = ReadBytes(dir / "config" / "Lumatafel.ini");
  EXPECT_NE(settings.find("[FensterPosition]\r\nMain=0 "), std::string::npos) << settings;
  EXPECT_NE(settings.find("Terminal-Fenster offen=F\r\n"), std::string::npos) << settings;
  // A new program folder was seeded with the shipped data.
  EXPECT_EQ(ReadBytes(dir / "home" / "demo-training.log"),
            ReadBytes(std::string(LUMATAFEL_SOURCE_DIR) + "/data/demo-training.log"));
}

TEST(ProgramBinary, SigtermWhileAStartUpMessageWaitsEndsTheProgram) {
  TempDir dir;
  // Without the installed data the start shows a warning and waits for the operator.
  ProgramProcess program({"--config", (dir / "config").string(), "--home", (dir / "home").string()},
                         (dir / "no-installed-data").c_str());
  ASSERT_TRUE(program.Started());
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(program.Terminate(10), 0);
}

TEST(ProgramBinary, SigtermWhileAMessageWaitsDuringAReplayEndsInOrder) {
  TempDir dir;
  // A run record, then a feed version newer than this program: its message waits in the middle of a
  // replay step, with thousands of lines behind it.
  std::string log = "%K;3;Training\r\n%>VERSION9.9\r\n";
  for (int i = 1; i < 3000; ++i) log += "%A;" + std::to_string(i) + ";" + std::to_string(i) + "\r\n";
  testing::WriteBytes(dir / "replay.log", log);
  ProgramProcess program({"--config", (dir / "config").string(), "--home", (dir / "home").string(), "--replay",
                          (dir / "replay.log").string()});
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(KeyLogShows(dir / "home", "ReInit"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the message is up, its loop running
  EXPECT_EQ(program.Terminate(20), 0);
  EXPECT_NE(ReadBytes(dir / "config" / "Lumatafel.ini").find("Terminal-Fenster offen=F\r\n"), std::string::npos)
      << "the orderly end ran";
}

TEST(ProgramBinary, WritesOutputScreenOneAsDataOnSigusr1) {
  TempDir dir;
  const std::string log = std::string(LUMATAFEL_SOURCE_DIR) + "/tests/data/feeds/race.log";
  const std::filesystem::path dump = dir / "screen.json";
  ProgramProcess program({"--config", (dir / "config").string(), "--home", (dir / "home").string(), "--ip", "127.0.0.1",
                          "--replay", log, "--cells-json", dump.string()});
  ASSERT_TRUE(program.Started());
  // The signal is taken once the program has started (it has opened its receive log by then).
  for (int i = 0; i < 200 && FindFile(dir / "home", "TempLog-").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Asked again until the replayed race is on the screen; each answer replaces the file whole.
  std::string json;
  for (int i = 0; i < 100 && json.find("Vogt") == std::string::npos; ++i) {
    program.Signal(SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    json = ReadBytes(dump);
  }
  EXPECT_NE(json.find("\"screen\": {\n    \"number\": 1,"), std::string::npos) << json.substr(0, 300);
  EXPECT_NE(json.find("\"text\": \"Vogt,\u00A0J\u00F6rg\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "screen.json.tmp"));
  EXPECT_EQ(program.Terminate(10), 0);  // SIGUSR1 did not end it; SIGTERM still ends it in order
}

TEST(ProgramBinary, RejectsUnknownOptionsWithUsage) {
  const testing::CommandResult run = testing::RunCommand(std::string(LUMATAFEL_PROGRAM) + " --bogus 2>&1");
  const std::string& out = run.out;
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(out.find("unknown option: --bogus"), std::string::npos) << out;
  EXPECT_NE(out.find("--replay FILE"), std::string::npos);
}

}  // namespace
}  // namespace lumatafel
