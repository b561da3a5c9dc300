// The headless replay tool as a user runs it: a receive log in, the decoded lines out.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using ToolRun = testing::CommandResult;

ToolRun RunTool(const std::string& args) {
  return testing::RunCommand(std::string(LUMATAFEL_REPLAY_TOOL) + " " + args + " 2>&1");
}

TEST(ReplayTool, PrintsEveryDecodedLineAsWindows1252) {
  const std::string data = std::string(LUMATAFEL_SOURCE_DIR) + "/tests/data/";
  const ToolRun run = RunTool("--lines " + data + "framing.log");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, testing::ReadBytes(data + "framing.lines"));
}

TEST(ReplayTool, TellsWhatIsWrong) {
  const ToolRun missing = RunTool("/nonexistent/TempLog.log");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.out.find("No such file or directory"), std::string::npos) << missing.out;
  const ToolRun unknown = RunTool("--bogus x.log");
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.out.find("unknown option --bogus"), std::string::npos);
  const ToolRun help = RunTool("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--lines"), std::string::npos);
}

// Settings folders a careless or unlucky user may give to --config. Each run ends within its time
// limit (`timeout` ends one that hangs, with 124) and says what is wrong; a huge folder of sections
// is read in one pass, where it once took longer than any limit.
TEST(ReplayTool, SettingsFoldersThatOnceHungOrCrashedEndWithinTheirTimeLimit) {
  namespace fs = std::filesystem;
  testing::TempDir dir;
  const std::string log = std::string(LUMATAFEL_SOURCE_DIR) + "/tests/data/framing.log";
  fs::copy_file(std::string(LUMATAFEL_SOURCE_DIR) + "/data/default-cs.ini", dir / "Layout.ini");
  ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0644), 0);
  std::string many;
  for (int i = 0; i < 100000; ++i)
    many += "[Sektion " + std::to_string(i) + "]\r\nSchluessel=" + std::to_string(i) + "\r\n";

  struct Case {
    const char* what;
    std::string settings;  // empty: Lumatafel.ini is a link to /dev/zero
    int exitCode;
    const char* says;
  } cases[] = {
      {"a layout that is a FIFO", "[Bildschirm 1]\r\nEinstellung=" + (dir / "fifo.ini").string() + "\r\n", 1,
       "fifo.ini: not a regular file"},
      {"settings linked to /dev/zero", "", 1, "Lumatafel.ini: not a regular file"},
      {"a layout named in another case", "[Bildschirm 1]\r\nEinstellung=" + (dir / "LAYOUT.INI").string() + "\r\n", 0,
       ""},
      {"100000 sections", many + "[Bildschirm 1]\r\nEinstellung=" + (dir / "layout.ini").string() + "\r\n", 0, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path config = dir / ("config" + std::to_string(++n));
    fs::create_directories(config);
    if (c.settings.empty()) {
      fs::create_symlink("/dev/zero", config / "Lumatafel.ini");
    } else {
      testing::WriteBytes(config / "Lumatafel.ini", c.settings);
    }
    const fs::path png = dir / ("bild" + std::to_string(n) + ".png");
    const ToolRun run = testing::RunCommand("timeout 120 " + std::string(LUMATAFEL_REPLAY_TOOL) + " --png " +
                                            png.string() + " --config " + config.string() +
                                            " --now '2024-05-01 10:00:00' --settle 0 " + log + " 2>&1");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    EXPECT_EQ(fs::exists(png), c.exitCode == 0);
  }
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.ini"));
}

}  // namespace
}  // namespace lumatafel
