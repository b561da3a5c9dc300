// The feed engine on whole recorded feeds: every receive log in tests/data/feeds/ is replayed by the
// headless replay tool, and the race state it ends with and the result files it writes must equal
// the golden files beside the log byte for byte. The golden files were checked value by value
// against the record rules; tests/data/feeds/regenerate.sh rewrites them for a deliberate change.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

namespace fs = std::filesystem;

const fs::path kFeedFolder = fs::path(LUMATAFEL_SOURCE_DIR) / "tests" / "data" / "feeds";
constexpr const char* kStart = "2026-05-16 14:00:00";

std::vector<std::string> FeedNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(kFeedFolder, ec))
    if (entry.path().extension() == ".log") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the replay tool inside `workDir` (so that nothing it might write lands elsewhere) in the C
// locale, the locale the golden files were made in.
ToolRun RunTool(const fs::path& workDir, const std::string& args) {
  const fs::path errFile = workDir / "stderr.txt";
  const std::string command = "cd " + Quoted(workDir) + " && LC_ALL=C " + std::string(LUMATAFEL_REPLAY_TOOL) + " " +
                              args + " 2>" + Quoted(errFile);
  const testing::CommandResult result = testing::RunCommand(command);
  ToolRun run;
  run.exitCode = result.exitCode;
  run.out = result.out;
  run.err = testing::ReadBytes(errFile);
  fs::remove(errFile);
  return run;
}

// The first line where two texts differ, as "line N: expected ... / got ...", or "" when they are
// equal: a whole state in the failure message would bury the one value that moved.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  for (size_t line = 1, begin = 0;; ++line) {
    const size_t endExpected = expected.find('\n', begin);
    const size_t endActual = actual.find('\n', begin);
    const std::string a = begin <= expected.size() ? expected.substr(begin, endExpected - begin) : "(end)";
    const std::string b = begin <= actual.size() ? actual.substr(begin, endActual - begin) : "(end)";
    if (a != b || endExpected != endActual || endExpected == std::string::npos)
      return "line " + std::to_string(line) + ": expected \"" + a + "\" / got \"" + b + "\"" +
             (a == b ? " (the texts end differently)" : "");
    begin = endExpected + 1;
  }
}

// Result files below a folder ("erg_" + title + ".txt"), by their path relative to it.
std::map<std::string, std::string> ResultFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
    if (entry.is_regular_file() && entry.path().filename().string().rfind("erg_", 0) == 0)
      files[fs::relative(entry.path(), folder).generic_string()] = testing::ReadBytes(entry.path());
  return files;
}

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < bytes.size()) {
    const size_t end = bytes.find("\r\n", begin);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(begin));  // no CR LF at the end: reported by the caller
      break;
    }
    lines.push_back(bytes.substr(begin, end - begin));
    begin = end + 2;
  }
  return lines;
}

class FeedFixture : public ::testing::TestWithParam<std::string> {
 protected:
  fs::path Log() const { return kFeedFolder / (GetParam() + ".log"); }
};

TEST_P(FeedFixture, ReplayGivesTheGoldenStateAndResultFiles) {
  const std::string goldenState = testing::ReadBytes(kFeedFolder / (GetParam() + ".state.json"));
  ASSERT_FALSE(goldenState.empty()) << "no golden state for " << GetParam() << " (run regenerate.sh)";

  testing::TempDir work;
  const fs::path data = work / "data";
  fs::create_directory(data);
  const ToolRun run =
      RunTool(work.path(), Quoted(Log()) + " --state-json --quiet --now '" + kStart + "' --data " + Quoted(data));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(FirstDifference(goldenState, run.out), "") << GetParam() << ".state.json";

  const auto golden = ResultFiles(kFeedFolder / (GetParam() + ".results"));
  const auto written = ResultFiles(data);
  std::vector<std::string> goldenNames, writtenNames;
  for (const auto& [name, bytes] : golden) goldenNames.push_back(name);
  for (const auto& [name, bytes] : written) writtenNames.push_back(name);
  ASSERT_EQ(writtenNames, goldenNames);
  for (const auto& [name, bytes] : golden)
    EXPECT_EQ(FirstDifference(bytes, written.at(name)), "") << GetParam() << ".results/" << name;
}

// The fixtures are receive logs as the timing program sends them; a fixture saved by an editor that
// changed its line ends or its code page would no longer test what it claims to.
TEST_P(FeedFixture, IsARecordedReceiveLog) {
  const std::string bytes = testing::ReadBytes(Log());
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  const std::vector<std::string> lines = Lines(bytes);
  EXPECT_GE(lines.size(), 30u);
  EXPECT_LE(lines.size(), 300u);
  bool nonAscii = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    ASSERT_FALSE(line.empty()) << "line " << i + 1;
    EXPECT_TRUE(line[0] == '%' || line[0] == '!') << "line " << i + 1 << ": " << line;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "line " << i + 1 << " has a bare CR or LF";
    for (unsigned char c : line) nonAscii |= c >= 0x80;
  }
  // Umlauts as single Windows-1252 bytes: the UTF-8 forms of "ä", "ö", "ü", "ß" never occur.
  EXPECT_TRUE(nonAscii);
  EXPECT_EQ(bytes.find("\xC3\xA4"), std::string::npos);
  EXPECT_EQ(bytes.find("\xC3\xB6"), std::string::npos);
  EXPECT_EQ(bytes.find("\xC3\xBC"), std::string::npos);
  EXPECT_EQ(bytes.find("\xC3\x9F"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Feeds, FeedFixture, ::testing::ValuesIn(FeedNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(FeedFixtures, CoverEveryRunKindAndBothTimeUnits) {
  // The set the golden tests rely on; a fixture that is removed must be replaced, not dropped.
  const std::vector<std::string> names = FeedNames();
  for (const char* name : {"championship", "hundredths", "race", "regularity", "training"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << ".log is missing";
}

}  // namespace
}  // namespace lumatafel
