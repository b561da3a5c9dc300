#include "feed/result_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "feed/key_log.h"
#include "feed/race_state.h"
#include "platform/hi_perf_timer.h"
#include "support/fake_outputs.h"
#include "support/recording_panels.h"
#include "support/temp_dir.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RecordingPanels;
using testing::TempDir;
using testing::VirtualClock;
using testing::WriteBytes;

const fs::path kGoldenFolder = fs::path(__FILE__).parent_path().parent_path() / "data" / "results";

struct Entry {
  std::string surname, firstName;
  std::array<std::string, 5> extra;
  int16_t resultClass = 1;
  std::string startNumber;
  int16_t laps = 0;
  int32_t totalTime = 0, bestLap = 0;
  int16_t bestLapNumber = 0;
  double regularityValue = -1;
  int32_t regularityReference = -1;
  std::vector<int32_t> lapTimes;  ///< from lap 0
};

/// A result list as the result records leave it: tables for entries 0..count, at least 0..3.
void SetResult(RaceState& s, int16_t kind, const std::string& title, int16_t green, int16_t yellow,
               const std::vector<Entry>& entries) {
  const size_t size = std::max<size_t>(entries.size(), 3) + 1;
  s.resultKind = kind;
  s.resultTitle = title;
  s.resultCount = int16_t(entries.size());
  s.resultGreen = green;
  s.resultYellow = yellow;
  s.resultText.assign(size, {});
  s.resultLaps.assign(size, {});
  for (auto& laps : s.resultLaps) laps.lapTime.assign(5001, 0);
  s.resultClass.assign(size, 0);
  for (size_t j = 1; j <= entries.size(); ++j) {
    const Entry& e = entries[j - 1];
    s.resultText[j] = {e.startNumber, e.surname, e.firstName, e.extra};
    CompetitorLaps& laps = s.resultLaps[j];
    laps.laps = e.laps;
    laps.totalTime = e.totalTime;
    laps.bestLap = e.bestLap;
    laps.bestLapNumber = e.bestLapNumber;
    laps.regularityValue = e.regularityValue;
    laps.regularityReference = e.regularityReference;
    std::copy(e.lapTimes.begin(), e.lapTimes.end(), laps.lapTime.begin());
    s.resultClass[j] = e.resultClass;
  }
}

// clang-format off
// Entries: surname, first name, extra fields, class, start number, laps, total time, best lap, its lap,
// penalty points, target time, lap times from lap 0.
void SetTraining(RaceState& s) {
  SetResult(s, 3, "Freies Training Gruppe 2", 0, 0, {
      {"M\xFCller", "J\xFCrgen", {"Kart Team N\xFCrnberg"}, 1, "7", 3, 185432, 61012, 2, -1, -1,
       {4500, 62010, 61012, 62410}},
      {"Wei\xDF", "Anna-Lena", {}, 1, "12A", 2, 124900, 61950, 2, -1, -1, {3120, 62950, 61950}},
      {"? Transponder 4711", "", {}, 1, "99", 0, 0, 0, 0, -1, -1, {}}});
}

void SetRaceWithClasses(RaceState& s) {
  SetResult(s, 4, "Gro\xDFglockner Cup Finale", 2, 1, {
      {"Schmidt", "Thomas", {"GER", "Racing \xD6", "", "", "Rookie"}, 2, "3", 4, 245678, 60123, 3, -1, -1,
       {0, 61500, 62055, 60123, 62000}},
      {"Muster", "Max \"Mad\"", {}, 1, "21", 4, 247001, 60890, 2, -1, -1, {0, 62111, 60890, 61900, 62100}},
      {"\xD8stergaard", "Lars", {"SWE"}, 2, "8", 3, 190000, 62500, 1, -1, -1, {0, 62500, 63500, 64000}},
      {"Keller", "Eva", {}, 1, "5", 0, 0, 0, 0, -1, -1, {}}});
}

void SetRegularity(RaceState& s) {
  SetResult(s, 9, "Gleichm\xE4\xDFigkeit Lauf 2", 0, 0, {
      {"Bauer", "Karl", {}, 1, "14", 2, 130000, 64900, 2, 0.25, 65000, {1200, 65100, 64900}},
      {"Lang", "Petra", {}, 1, "2", 2, 131500, 65200, 1, 12.5, 65000, {0, 65200, 66300}},
      {"Roth", "Udo", {}, 1, "30", 1, 70000, 70000, 1, 3, 68000, {0, 70000}}});
}
// clang-format on

struct ResultFileTest : ::testing::Test {
  ResultFileTest() {
    clock.SetNow(now);
    fs::create_directories(dir / "daily");
    keyLog.SetDailyFolder((dir / "daily").string() + "/");
    keyLog.Enable();
  }
  std::string dataFolder() const { return dir.path().string() + "/"; }
  bool Write() { return WriteResultFile(state, dataFolder(), now, ',', panels, keyLog); }

  const LocalDateTime now{2024, 5, 1, 14, 30, 0, 0};
  TempDir dir;
  VirtualClock clock;
  clsGSHiPerfTimer stopwatch{clock};
  RaceState state;
  KeyLog keyLog{clock, stopwatch, state};
  RecordingPanels panels;
};

TEST_F(ResultFileTest, WritesTheListByteForByte) {
  struct Case {
    const char* what;
    void (*set)(RaceState&);
    const char* fileName;
    const char* golden;
    int16_t mostLaps;
  };
  const Case cases[] = {
      {"training", SetTraining, "erg_Freies_Training_Gruppe_2.txt", "training.txt", 3},
      {"race with classes", SetRaceWithClasses, "erg_Grossglockner_Cup_Finale.txt", "race_classes.txt", 4},
      {"regularity run", SetRegularity, "erg_Gleichmaessigkeit_Lauf_2.txt", "regularity.txt", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(state);
    ASSERT_TRUE(Write());
    const fs::path written = dir / "2024.05.01" / c.fileName;
    ASSERT_TRUE(fs::exists(written));
    const std::string golden = ReadBytes(kGoldenFolder / c.golden);
    ASSERT_FALSE(golden.empty()) << kGoldenFolder / c.golden;
    EXPECT_EQ(ReadBytes(written), golden);
    EXPECT_EQ(state.resultLaps[0].laps, c.mostLaps) << "entry 0 carries the highest laps for the screens";
  }
  EXPECT_EQ(panels.text(StatusPanel::Status), "Status:") << "nothing to report";
  EXPECT_TRUE(state.unwrittenResultFiles.empty());
}

TEST_F(ResultFileTest, EmptyListIsThreeLines) {
  SetTraining(state);
  state.resultCount = 0;
  state.resultGreen = 1;
  state.resultLaps[0].laps = 77;
  EXPECT_EQ(ResultFileText(state, ','),
            "ERGV3 3\r\n\"Freies Training Gruppe 2\";\"Laufname\"\r\n\"0\";\"1\";\"0\";\"Anzahl Gr\xFCn Gelb\"\r\n");
  EXPECT_EQ(state.resultLaps[0].laps, 77) << "without entries entry 0 is left alone";
}

TEST_F(ResultFileTest, LapTimesStopAtLap5000AndNothingIsReadBeyondTheTables) {
  SetTraining(state);
  state.resultLaps[1].laps = 5003;
  state.resultLaps[1].SetLapTime(5000, 61000);
  state.resultLaps[2].lapTime.clear();  // a record whose lap times were never allocated
  state.resultLaps[3].laps = -2;
  const std::string text = ResultFileText(state, ',');

  std::vector<std::string> lines;
  for (size_t from = 0, to; (to = text.find("\r\n", from)) != std::string::npos; from = to + 2)
    lines.push_back(text.substr(from, to - from));
  ASSERT_EQ(lines.size(), 7u);
  const std::string& first = lines[4];
  EXPECT_EQ(std::count(first.begin(), first.end(), ';'), 15 + 5001) << "lap times of laps 0..5000";
  EXPECT_TRUE(first.ends_with(";\"0\";\"61000\""));
  EXPECT_TRUE(lines[5].ends_with("\"-1\";\"-1\";\"0\";\"0\";\"0\"")) << lines[5];
  EXPECT_TRUE(lines[6].ends_with("\"-1\";\"-1\"")) << "negative laps: no lap times: " << lines[6];
  EXPECT_EQ(state.resultLaps[0].laps, 5003);

  // A count beyond the tables writes the missing entries empty instead of reading past them.
  state.resultCount = 5;
  const std::string longer = ResultFileText(state, ',');
  EXPECT_NE(
      longer.find(
          "\r\n\"5\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"0\";\"\";\"0\";\"0\";\"0\";\"0\";\"0\";\"0\";\"0\"\r\n"),
      std::string::npos);
}

TEST_F(ResultFileTest, SameTitleTheSameDayMovesEarlierFilesAside) {
  for (int16_t green = 1; green <= 3; ++green) {
    SetRaceWithClasses(state);
    state.resultGreen = green;  // tells the three lists apart
    ASSERT_TRUE(Write());
  }
  const fs::path folder = dir / "2024.05.01";
  auto greenOf = [](const std::string& text) { return text.substr(text.find("\r\n\"4\";\"") + 7, 1); };
  EXPECT_EQ(greenOf(ReadBytes(folder / "erg_Grossglockner_Cup_Finale.txt")), "3");
  EXPECT_EQ(greenOf(ReadBytes(folder / "erg_Grossglockner_Cup_Finale_x1.txt")), "1");
  EXPECT_EQ(greenOf(ReadBytes(folder / "erg_Grossglockner_Cup_Finale_x2.txt")), "2");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 3);
}

TEST_F(ResultFileTest, TitleBecomesASafeFileName) {
  SetTraining(state);
  state.resultTitle = "Lauf 1: Finale/A \xDF";
  ASSERT_TRUE(Write());
  EXPECT_TRUE(fs::exists(dir / "2024.05.01" / "erg_Lauf_1_Finale_A_ss.txt"));
}

TEST(ResultFolder, FollowsTheTimingProgramsDate) {
  struct Case {
    LocalDateTime local;
    double offsetSeconds;
    const char* dataFolder;
    const char* folder;
  };
  const Case cases[] = {
      {{2024, 5, 1, 14, 30, 0, 0}, 0, "/data/", "/data/2024.05.01/"},
      {{2024, 12, 31, 23, 59, 0, 0}, 120, "/data/", "/data/2025.01.01/"},
      {{2024, 3, 1, 0, 0, 30, 0}, -60, "/data", "/data/2024.02.29/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResultFolder(c.dataFolder, c.local, c.offsetSeconds / 86400), c.folder) << c.folder;
}

TEST_F(ResultFileTest, NearMidnightTheResultFolderCanBeTheNextDay) {
  SetRegularity(state);
  state.clockOffset = 120.0 / 86400;
  ASSERT_TRUE(WriteResultFile(state, dataFolder(), {2024, 5, 1, 23, 59, 0, 0}, ',', panels, keyLog));
  EXPECT_TRUE(fs::exists(dir / "2024.05.02" / "erg_Gleichmaessigkeit_Lauf_2.txt"));
}

TEST_F(ResultFileTest, UnwritableResultIsReportedKeptAndWrittenLater) {
  WriteBytes(dir / "2024.05.01", "a file where the result folder belongs");
  SetTraining(state);
  EXPECT_FALSE(Write());

  EXPECT_NE(panels.text(StatusPanel::Status).find("Ergebnisdatei "), std::string::npos);
  EXPECT_NE(panels.text(StatusPanel::Status).find("erg_Freies_Training_Gruppe_2.txt nicht geschrieben"),
            std::string::npos)
      << panels.text(StatusPanel::Status);
  const std::string keyLines = ReadBytes(dir / "daily" / "Tasten240501.txt");
  EXPECT_TRUE(keyLines.starts_with("Ergebnisdatei\tnicht geschrieben: " + dataFolder() +
                                   "2024.05.01/erg_Freies_Training_Gruppe_2.txt: "))
      << keyLines;
  ASSERT_EQ(state.unwrittenResultFiles.size(), 1u);
  EXPECT_EQ(state.unwrittenResultFiles[0].text, ReadBytes(kGoldenFolder / "training.txt"));

  // The operator clears the way; the next result brings the kept one along.
  fs::remove(dir / "2024.05.01");
  SetRaceWithClasses(state);
  EXPECT_TRUE(Write());
  EXPECT_EQ(ReadBytes(dir / "2024.05.01" / "erg_Freies_Training_Gruppe_2.txt"),
            ReadBytes(kGoldenFolder / "training.txt"));
  EXPECT_EQ(ReadBytes(dir / "2024.05.01" / "erg_Grossglockner_Cup_Finale.txt"),
            ReadBytes(kGoldenFolder / "race_classes.txt"));
  EXPECT_TRUE(state.unwrittenResultFiles.empty());
}

TEST(WriteResultFileAt, MovesAsideToTheFirstFreeName) {
  TempDir dir;
  const std::string folder = dir.path().string() + "/";
  WriteBytes(dir / "erg_A.txt", "earlier");
  fs::create_directories(dir / "erg_A_x1.txt" / "inside");  // any entry takes a name, a folder too
  std::string error;
  ASSERT_TRUE(WriteResultFileAt(folder, "erg_A.txt", "newer", &error)) << error;
  EXPECT_EQ(ReadBytes(dir / "erg_A.txt"), "newer");
  EXPECT_EQ(ReadBytes(dir / "erg_A_x2.txt"), "earlier");

  // A result file that is itself a folder cannot be written; the folder stays as it is.
  fs::create_directories(dir / "erg_B.txt");
  EXPECT_FALSE(WriteResultFileAt(folder, "erg_B.txt", "text", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(dir / "erg_B.txt"));
}

TEST(WriteResultFile, FeedWritesToTheDataFolderWithTheLocalesDecimalSeparator) {
  testing::FeedTestbed bed;
  bed.loop.clock().SetNow({2024, 5, 1, 14, 30, 0, 0});
  SetRegularity(bed.state);
  ASSERT_TRUE(WriteResultFile(bed.feed));
  // The tests run in the C locale, which writes a decimal point.
  const std::string text = ReadBytes(bed.dir / "2024.05.01" / "erg_Gleichmaessigkeit_Lauf_2.txt");
  EXPECT_NE(text.find("\"2\";\"131500\";\"65200\";\"1\";\"12.5\";\"65000\""), std::string::npos) << text;
}

}  // namespace
}  // namespace lumatafel
