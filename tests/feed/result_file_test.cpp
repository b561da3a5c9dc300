/*
 * Tests how a result list is turned into a file. ResultFileText renders a RaceState result list as
 * text, ResultFileName and ResultFolder choose where it goes, and WriteResultFile and
 * WriteResultFileAt write it, moving an earlier file of the same name aside. The helpers fill the
 * state's result tables as the result records would, and the byte-for-byte cases compare each
 * written file with a golden file from the source tree. When a write fails, the tests expect a
 * report on the Status panel and in the key log, with the text kept in unwrittenResultFiles. A
 * later write or ResultFileRetry, on its timer or at Finish, then writes the kept text once the
 * folder can be made. Searches for a free name run in a child under a time limit, so a search that
 * never ends fails the test instead of hanging it.
 */
#include "feed/result_file.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "feed/key_log.h"
#include "feed/race_state.h"
#include "platform/hi_perf_timer.h"
#include "support/fake_outputs.h"
#include "support/recording_panels.h"
#include "support/temp_dir.h"
#include "support/time_limit.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

namespace fs = std::filesystem;
using testing::ExitCodeWithin;
using testing::ReadBytes;
using testing::RecordingPanels;
using testing::TempDir;
using testing::VirtualClock;
using testing::WriteBytes;

// Built from the LUMATAFEL_SOURCE_DIR macro, so the golden files are read from the source tree
// wherever the test binary runs.
const fs::path kGoldenFolder = fs::path(LUMATAFEL_SOURCE_DIR) / "tests" / "data" / "results";

// One competitor as the test data gives it; SetResult copies its fields into the state's text, lap
// and class tables.
struct Entry {
  std::string surname, firstName;
  std::array<std::string, 5> extra;
  int16_t resultClass = 1;
  std::string startNumber;
  int16_t laps = 0;
  int32_t totalTime = 0, bestLap = 0;
  int16_t bestLapNumber = 0;
  // Every non-regularity entry below passes -1 in both regularity fields; only SetRegularity gives
  // real penalty points and target times.
  double regularityValue = -1;
  int32_t regularityReference = -1;
  std::vector<int32_t> lapTimes;  ///< from lap 0
};

/// A result list as the result records leave it: tables for entries 0..count, at least 0..3.
void SetResult(RaceState& s, int16_t kind, const std::string& title, int16_t green, int16_t yellow,
               const std::vector<Entry>& entries) {
  // Sizes the tables to at least 4 rows, with row 0 spare: 3 entries give 4 rows and 4 entries
  // give 5, so rows 1..count and 1..3 are always valid.
  const size_t size = std::max<size_t>(entries.size(), 3) + 1;
  s.resultKind = RunKind(kind);
  s.resultTitle = title;
  s.resultCount = int16_t(entries.size());
  s.resultGreen = green;
  s.resultYellow = yellow;
  s.resultText.assign(size, {});
  s.resultLaps.assign(size, {});
  // 5001 slots hold laps 0..5000, the highest lap the writer emits; the lap-limit test relies on
  // slot 5000 existing.
  for (auto& laps : s.resultLaps) laps.lapTime.assign(5001, 0);
  s.resultClass.assign(size, 0);
  // Entries are 1-based in the tables; row 0 stays empty, and a write fills its laps with the
  // highest lap count.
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
    // Only the given lap times are copied; the remaining slots of the 5001 stay 0.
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

// Kind 4 with green 2 and yellow 1; the entries sit in two classes, use up to five extra fields
// and include a first name with embedded quotes, so the golden also covers a quote inside a field.
void SetRaceWithClasses(RaceState& s) {
  SetResult(s, 4, "Gro\xDFglockner Cup Finale", 2, 1, {
      {"Schmidt", "Thomas", {"GER", "Racing \xD6", "", "", "Rookie"}, 2, "3", 4, 245678, 60123, 3, -1, -1,
       {0, 61500, 62055, 60123, 62000}},
      {"Muster", "Max \"Mad\"", {}, 1, "21", 4, 247001, 60890, 2, -1, -1, {0, 62111, 60890, 61900, 62100}},
      {"\xD8stergaard", "Lars", {"SWE"}, 2, "8", 3, 190000, 62500, 1, -1, -1, {0, 62500, 63500, 64000}},
      {"Keller", "Eva", {}, 1, "5", 0, 0, 0, 0, -1, -1, {}}});
}

// Kind 9 is the only fixture with regularity values; 0.25 and 12.5 make the decimal separator
// visible in the output.
void SetRegularity(RaceState& s) {
  SetResult(s, 9, "Gleichm\xE4\xDFigkeit Lauf 2", 0, 0, {
      {"Bauer", "Karl", {}, 1, "14", 2, 130000, 64900, 2, 0.25, 65000, {1200, 65100, 64900}},
      {"Lang", "Petra", {}, 1, "2", 2, 131500, 65200, 1, 12.5, 65000, {0, 65200, 66300}},
      {"Roth", "Udo", {}, 1, "30", 1, 70000, 70000, 1, 3, 68000, {0, 70000}}});
}
// clang-format on

struct ResultFileTest : ::testing::Test {
  // Sets the clock and creates and enables the daily key-log folder before any test writes, so
  // key-log lines land in daily/ under the fixed day's file name.
  ResultFileTest() {
    clock.SetNow(now);
    fs::create_directories(dir / "daily");
    keyLog.SetDailyFolder((dir / "daily").string() + "/");
    keyLog.Enable();
  }
  std::string dataFolder() const { return dir.path().string() + "/"; }
  // Fixes the decimal separator to a comma regardless of locale, unlike the feed overload tested
  // at the end.
  bool Write() { return WriteResultFile(state, dataFolder(), now, ',', panels, keyLog); }

  // Every fixture write uses this fixed time, so all result folders here are named after its day.
  const LocalDateTime now{2024, 5, 1, 14, 30, 0, 0};
  TempDir dir;
  VirtualClock clock;
  clsGSHiPerfTimer stopwatch{clock};
  RaceState state;
  // Declared after clock, stopwatch and state, which it takes, so those are constructed first.
  KeyLog keyLog{clock, stopwatch, state};
  RecordingPanels panels;
};

// Each case refills the state and writes into the same day folder; the three titles differ, so
// nothing is moved aside between cases.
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
    // The most laps are 3 for training, 4 for the race (two entries tie) and 2 for regularity; the
    // writer stores this in the spare row 0.
    EXPECT_EQ(state.resultLaps[0].laps, c.mostLaps) << "entry 0 carries the highest laps for the screens";
  }
  // A successful write leaves the Status panel at its bare label and keeps nothing for a retry.
  EXPECT_EQ(panels.text(StatusPanel::Status), "Status:") << "nothing to report";
  EXPECT_TRUE(state.unwrittenResultFiles.empty());
}

TEST_F(ResultFileTest, EmptyListIsThreeLines) {
  SetTraining(state);
  // The tables are still filled, so this shows the writer stops at the count and writes only the
  // title and count lines.
  state.resultCount = 0;
  state.resultGreen = 1;
  state.resultLaps[0].laps = 77;
  EXPECT_EQ(ResultFileText(state, ','),
            "ERGV3 3\r\n\"Freies Training Gruppe 2\";\"Laufname\"\r\n\"0\";\"1\";\"0\";\"Anzahl Gr\xFCn Gelb\"\r\n");
  EXPECT_EQ(state.resultLaps[0].laps, 77) << "without entries entry 0 is left alone";
}

TEST_F(ResultFileTest, LapTimesStopAtLap5000AndNothingIsReadBeyondTheTables) {
  SetTraining(state);
  // 5003 laps exceed the 5001-slot table; only laps 0..5000 may be written.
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
  // 16 fixed fields plus 5001 lap times make 5017 fields, so 5016 separators, written as 15 +
  // 5001.
  EXPECT_EQ(std::count(first.begin(), first.end(), ';'), 15 + 5001) << "lap times of laps 0..5000";
  EXPECT_TRUE(first.ends_with(";\"0\";\"61000\""));
  // Entry 2 claims 2 laps but has an empty lap table; laps 0..2 come out as 0 instead of being
  // read from the empty vector.
  EXPECT_TRUE(lines[5].ends_with("\"-1\";\"-1\";\"0\";\"0\";\"0\"")) << lines[5];
  EXPECT_TRUE(lines[6].ends_with("\"-1\";\"-1\"")) << "negative laps: no lap times: " << lines[6];
  // Row 0 takes the raw highest count, 5003, not the clipped 5000.
  EXPECT_EQ(state.resultLaps[0].laps, 5003);

  // A count beyond the tables writes the missing entries empty instead of reading past them.
  state.resultCount = 5;
  // The tables have rows 0..3, so entries 4 and 5 lie past them; entry 5's 17 fields come out as
  // empty strings or 0.
  const std::string longer = ResultFileText(state, ',');
  EXPECT_NE(
      longer.find(
          "\r\n\"5\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"0\";\"\";\"0\";\"0\";\"0\";\"0\";\"0\";\"0\";\"0\"\r\n"),
      std::string::npos);
}

TEST_F(ResultFileTest, SameTitleTheSameDayMovesEarlierFilesAside) {
  // Three writes of one title on one day; green 1, 2 and 3 mark which write each file holds.
  for (int16_t green = 1; green <= 3; ++green) {
    SetRaceWithClasses(state);
    state.resultGreen = green;  // tells the three lists apart
    ASSERT_TRUE(Write());
  }
  const fs::path folder = dir / "2024.05.01";
  // The count line begins with "\r\n\"4\";\"", which is seven characters because there are four
  // entries, so the green count is the single character right after it.
  auto greenOf = [](const std::string& text) { return text.substr(text.find("\r\n\"4\";\"") + 7, 1); };
  // The newest list keeps the plain name, and earlier lists are numbered in the order they were
  // moved aside: the first write ends up at _x1.
  EXPECT_EQ(greenOf(ReadBytes(folder / "erg_Grossglockner_Cup_Finale.txt")), "3");
  EXPECT_EQ(greenOf(ReadBytes(folder / "erg_Grossglockner_Cup_Finale_x1.txt")), "1");
  EXPECT_EQ(greenOf(ReadBytes(folder / "erg_Grossglockner_Cup_Finale_x2.txt")), "2");
  // Exactly three entries remain, so no write left any extra file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 3);
}

TEST_F(ResultFileTest, TitleBecomesASafeFileName) {
  SetTraining(state);
  // The expected name shows ": ", "/" and " " each becoming one underscore, and the byte \xDF
  // becoming "ss".
  state.resultTitle = "Lauf 1: Finale/A \xDF";
  ASSERT_TRUE(Write());
  EXPECT_TRUE(fs::exists(dir / "2024.05.01" / "erg_Lauf_1_Finale_A_ss.txt"));
}

// A list's green count (second value of its third line) tells the lists of one title apart in the
// files they left.
std::string GreenOf(const std::string& text) {
  // Skips the title line to the start of the third line; the green count is the first quoted value
  // after ;" there. For "\"0\";\"1\";..." it returns "1".
  const size_t countLine = text.find("\r\n", text.find("\r\n") + 2) + 2;
  const size_t green = text.find(";\"", countLine) + 2;
  return text.substr(green, text.find('"', green) - green);
}

TEST_F(ResultFileTest, EveryListOfATitleIsWrittenUnderANameTheFileSystemTakes) {
  // Each case writes its lists in a child that must end in time: a search for a free name that takes
  // "name too long" for "name taken" never ends.
  struct Case {
    const char* what;
    std::string title;
    int lists;
    size_t partLength;  // of the title in the file name
  };
  // 4 + 241 + 4 gives 249 characters for both long titles, so the stem is 245 and its last
  // possible aside name, stem + "_x9999.txt", is 255; the 200-character title keeps all 200 bytes.
  const Case cases[] = {
      {"490 characters, sent twice", std::string(490, 'A'), 2, 241},
      {"300 x \"\xFC\", sent twice", std::string(300, '\xFC'), 2, 241},
      {"200 characters fit as they are", std::string(200, 'B'), 1, 200},
      {"short title, three lists", "Finale", 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data;
    const std::string dataFolder = data.path().string() + "/";
    // Only the child's exit code comes back: 0 once every list is written, 1 at the first failed
    // write; anything else, including no code within 20 s, fails the assertion.
    const std::optional<int> exit = ExitCodeWithin(std::chrono::seconds(20), [&] {
      for (int16_t list = 1; list <= c.lists; ++list) {
        SetTraining(state);
        state.resultTitle = c.title;
        // The green count is set to the list number so each file shows which write it holds.
        state.resultGreen = list;
        if (!WriteResultFile(state, dataFolder, now, ',', panels, keyLog)) return 1;
      }
      return 0;
    });
    ASSERT_EQ(exit, std::optional<int>(0)) << "the lists were not all written in time";

    // Calls ResultFileName directly, so the expectations follow the same shortening the writer
    // applied.
    const std::string name = ResultFileName(c.title);
    EXPECT_EQ(name.size(), 4 + c.partLength + 4) << name;
    const fs::path folder = data / "2024.05.01";
    EXPECT_EQ(GreenOf(ReadBytes(folder / name)), std::to_string(c.lists)) << "the plain name holds the newest";
    const std::string stem = name.substr(0, name.size() - 4);
    for (int earlier = 1; earlier < c.lists; ++earlier)
      EXPECT_EQ(GreenOf(ReadBytes(folder / (stem + "_x" + std::to_string(earlier) + ".txt"))), std::to_string(earlier));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), c.lists);
    // Even the last earlier list a day can have fits.
    EXPECT_LE((stem + "_x9999.txt").size(), size_t(NAME_MAX));
  }
}

TEST(WriteResultFileAt, ASearchThatCannotGoOnIsReportedAndKeepsTheEarlierFile) {
  struct Case {
    const char* what;
    std::string name;
    int taken;  // earlier lists already moved aside, "_x1" onwards
    std::string error;
  };
  // A name written by an older version of this program, or given by a caller, can be too long for
  // an earlier list's name; and only so many earlier lists are looked for.
  const Case cases[] = {
      {"aside name too long", "erg_" + std::string(247, 'C') + ".txt", 0, std::strerror(ENAMETOOLONG)},
      {"every aside name taken", "erg_D.txt", 9999, "_x1 bis _x9999 sind belegt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string folder = dir.path().string() + "/";
    WriteBytes(dir / c.name, "earlier");
    // In the first case the name is 4 + 247 + 4 = 255 characters and its first aside name is 258,
    // so the move must fail with ENAMETOOLONG instead of counting as a taken name.
    const std::string stem = c.name.substr(0, c.name.size() - 4);
    // For the second case this makes 9999 empty aside files, leaving no free number.
    for (int n = 1; n <= c.taken; ++n) WriteBytes(dir / (stem + "_x" + std::to_string(n) + ".txt"), "");

    const fs::path errorFile = dir / "error.txt";
    const std::optional<int> exit = ExitCodeWithin(std::chrono::seconds(20), [&] {
      std::string error;
      // Runs in the child, so the error string is handed back to the test through error.txt.
      const bool written = WriteResultFileAt(folder, c.name, "newer", &error);
      WriteBytes(errorFile, error);
      return written ? 0 : 1;
    });
    ASSERT_EQ(exit, std::optional<int>(1)) << "the search did not end in time, or wrote anyway";
    EXPECT_NE(ReadBytes(errorFile).find(c.error), std::string::npos) << ReadBytes(errorFile);
    EXPECT_EQ(ReadBytes(dir / c.name), "earlier") << "an earlier file is never overwritten";
  }
}

TEST(ResultFileRetry, KeptFilesAreWrittenOnATimerOnceTheWayIsClear) {
  testing::FeedTestbed bed;
  ResultFileRetry retry(bed.loop, bed.feed);
  bed.keyLog.Enable();
  bed.loop.clock().SetNow({2024, 5, 1, 14, 30, 0, 0});
  const fs::path resultFolder = bed.dir / "2024.05.01";
  // A plain file at the result folder's path stops the folder from being made, so the write fails.
  WriteBytes(resultFolder, "a file where the result folder belongs");
  SetTraining(bed.state);
  EXPECT_FALSE(WriteResultFile(bed.feed));
  // The failed write alone arms the timer.
  EXPECT_TRUE(retry.IsActive());
  ASSERT_EQ(bed.state.unwrittenResultFiles.size(), 1u);
  EXPECT_FALSE(bed.state.unwrittenResultFiles[0].error.empty());

  // While the way is blocked every try fails again: the Status panel keeps saying so, the key log
  // does not fill up with it.
  bed.panels.SetPanelText(StatusPanel::Status, "Status:");
  // One interval runs one retry, which fails and reports on the Status panel.
  bed.loop.advance(ResultFileRetry::kIntervalMs);
  EXPECT_NE(bed.panels.text(StatusPanel::Status).find("erg_Freies_Training_Gruppe_2.txt nicht geschrieben"),
            std::string::npos)
      << bed.panels.text(StatusPanel::Status);
  const fs::path keyLogFile = bed.dir / "Tasten240501.txt";
  const std::string firstReport = ReadBytes(keyLogFile);
  // Three more failing retries leave the key log as it was after the first report.
  bed.loop.advance(3 * ResultFileRetry::kIntervalMs);
  EXPECT_EQ(ReadBytes(keyLogFile), firstReport);
  EXPECT_TRUE(retry.IsActive());

  // The operator clears the way: the next tick writes the file, says so and stops.
  fs::remove(resultFolder);
  bed.loop.advance(ResultFileRetry::kIntervalMs);
  // The kept text lands unchanged and matches the training golden.
  EXPECT_EQ(ReadBytes(resultFolder / "erg_Freies_Training_Gruppe_2.txt"), ReadBytes(kGoldenFolder / "training.txt"));
  EXPECT_TRUE(bed.state.unwrittenResultFiles.empty());
  EXPECT_FALSE(retry.IsActive());
  EXPECT_EQ(bed.panels.text(StatusPanel::Status),
            "  Ergebnisdatei " + bed.settings.dataFolder + "2024.05.01/erg_Freies_Training_Gruppe_2.txt geschrieben");
  EXPECT_NE(ReadBytes(keyLogFile).find("Ergebnisdatei\tgeschrieben: "), std::string::npos);
}

TEST(ResultFileRetry, TheOrderlyEndTriesOnceMore) {
  testing::FeedTestbed bed;
  ResultFileRetry retry(bed.loop, bed.feed);
  bed.loop.clock().SetNow({2024, 5, 1, 14, 30, 0, 0});
  WriteBytes(bed.dir / "2024.05.01", "blocked");
  SetRegularity(bed.state);
  EXPECT_FALSE(WriteResultFile(bed.feed));
  fs::remove(bed.dir / "2024.05.01");
  // Finish retries immediately without waiting for the timer, writes the file now that the way is
  // clear, and leaves the retry inactive.
  retry.Finish();
  EXPECT_FALSE(retry.IsActive());
  EXPECT_TRUE(fs::exists(bed.dir / "2024.05.01" / "erg_Gleichmaessigkeit_Lauf_2.txt"));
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
  // The offset is passed in days, as seconds / 86400: +120 s from 23:59 moves into the next day,
  // month and year, and -60 s from 30 s past midnight moves back a day; "/data" also gains its
  // missing slash.
  for (const Case& c : cases)
    EXPECT_EQ(ResultFolder(c.dataFolder, c.local, c.offsetSeconds / 86400), c.folder) << c.folder;
}

TEST_F(ResultFileTest, NearMidnightTheResultFolderCanBeTheNextDay) {
  SetRegularity(state);
  // 120 s as a fraction of a day; added to 23:59 it passes midnight, so the file belongs in the
  // next day's folder.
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
  // The key log is under daily/, as the fixture set up; its first line names the full path,
  // followed by the failure reason.
  const std::string keyLines = ReadBytes(dir / "daily" / "Tasten240501.txt");
  EXPECT_TRUE(keyLines.starts_with("Ergebnisdatei\tnicht geschrieben: " + dataFolder() +
                                   "2024.05.01/erg_Freies_Training_Gruppe_2.txt: "))
      << keyLines;
  ASSERT_EQ(state.unwrittenResultFiles.size(), 1u);
  // What is kept is the complete text exactly as it would have been written.
  EXPECT_EQ(state.unwrittenResultFiles[0].text, ReadBytes(kGoldenFolder / "training.txt"));

  // The operator clears the way; the next result brings the kept one along.
  fs::remove(dir / "2024.05.01");
  SetRaceWithClasses(state);
  // This one write stores the kept training list as well as the new race list and empties the kept
  // list.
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
  // On failure the error text is streamed to explain it.
  ASSERT_TRUE(WriteResultFileAt(folder, "erg_A.txt", "newer", &error)) << error;
  EXPECT_EQ(ReadBytes(dir / "erg_A.txt"), "newer");
  // _x1 is taken by the folder, so the earlier file moves to _x2.
  EXPECT_EQ(ReadBytes(dir / "erg_A_x2.txt"), "earlier");

  // A result file that is itself a folder cannot be written; the folder stays as it is.
  fs::create_directories(dir / "erg_B.txt");
  EXPECT_FALSE(WriteResultFileAt(folder, "erg_B.txt", "text", &error));
  EXPECT_FALSE(error.empty());
  // The folder at the target name is neither removed nor replaced.
  EXPECT_TRUE(fs::is_directory(dir / "erg_B.txt"));
}

TEST(WriteResultFile, FeedWritesToTheDataFolderWithTheLocalesDecimalSeparator) {
  testing::FeedTestbed bed;
  bed.loop.clock().SetNow({2024, 5, 1, 14, 30, 0, 0});
  SetRegularity(bed.state);
  ASSERT_TRUE(WriteResultFile(bed.feed));
  // The tests run in the C locale, which writes a decimal point.
  const std::string text = ReadBytes(bed.dir / "2024.05.01" / "erg_Gleichmaessigkeit_Lauf_2.txt");
  // Lang's line: 2 laps, total 131500, best lap 65200 on lap 1, penalty 12.5 written with a point,
  // target 65000.
  EXPECT_NE(text.find("\"2\";\"131500\";\"65200\";\"1\";\"12.5\";\"65000\""), std::string::npos) << text;
}

}  // namespace
}  // namespace lumatafel
