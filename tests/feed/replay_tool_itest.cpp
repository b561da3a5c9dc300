// The headless replay tool as a user runs it: a receive log in, the decoded lines out.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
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

}  // namespace
}  // namespace lumatafel
