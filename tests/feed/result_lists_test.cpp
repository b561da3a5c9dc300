// Result lists through the decoder: the live result built from final standings ("F") and the
// result list the timing program sends ("E"), checked on the result tables, the result file on disk
// and what the screens and big displays were told.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "feed/decoder.h"
#include "feed/race_state.h"
#include "feed/state_json.h"
#include "support/fake_outputs.h"
#include "support/temp_dir.h"

namespace lumatafel::testing {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;
using Calls = std::vector<std::string>;
namespace fs = std::filesystem;

// Linear search: true when the exact call text appears anywhere among the recorded calls, in any
// position.
bool Has(const Calls& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Splits on CRLF only. A final piece without a trailing CRLF is dropped, so every line of the
// result file must end in CRLF to be counted. Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // After each match, start moves past both separator characters, so the next search begins on the
  // following line.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Shared fixture for both kinds of list: a race state for 12 competitors in two classes, with the
// clock pinned so result files land in the "2024.05.01" folder.
class ResultLists : public ::testing::Test {
 protected:
  void SetUp() override {
    // The date fixed here is the folder name that ResultFile reads from.
    tb.loop.clock().SetNow({2024, 5, 1, 12, 0, 0, 0});
    ResetRaceState(s, 12, false);
    // The count is set again explicitly after the reset. The live-result end test relies on 12 to
    // tell "F 13" apart from a real competitor.
    s.competitorCount = 12;
    s.classCount = 2;
    s.className[1] = "Senioren";
    s.className[2] = "Junioren";
  }

  void Feed(const std::string& line) { decoder.DecodeLine(line); }
  DecoderState& Decoder() { return decoder.state(); }
  Calls& ScreenCalls() { return tb.screen(0).calls; }
  Calls& BoardCalls() { return tb.bigDisplays.calls; }
  /// The result file of a title as written today.
  std::string ResultFile(const std::string& name) { return ReadBytes(tb.dir / "2024.05.01" / name); }

  // Declaration order matters: tb is built first, because s refers into it and decoder is built
  // from tb.feed.
  FeedTestbed tb;
  RaceState& s = tb.state;
  FeedDecoder decoder{tb.feed};
};

// --- "F": the live result ------------------------------------------------------------------------------

// A race of 12 competitors in this running order; competitors 1 and 4 (positions 4 and 9) have
// no laps.
constexpr int kOrder[13] = {0, 7, 3, 12, 1, 5, 9, 2, 11, 4, 8, 6, 10};

// A race already in progress: every competitor is ranked, named and classed by number, and only
// the leader has lap times.
class LiveResult : public ResultLists {
 protected:
  void SetUp() override {
    ResultLists::SetUp();
    s.runKind = RunKind::Race;
    s.runTitle = "Finale A";
    s.rankedCount = 12;
    // These green and yellow values reappear in the header line of the built list and in the
    // file's third line.
    s.infoGreen = 2;
    s.infoYellow = 1;
    for (int p = 1; p <= 12; ++p) {
      const int c = kOrder[p];
      s.competitorAtPosition[p] = int16_t(c);
      s.position[c] = int16_t(p);
      s.evaluatedPosition[c] = int16_t(p);
      s.competitorText[c].startNumber = std::to_string(100 + c);
      s.competitorText[c].surname = "Fahrer" + std::to_string(c);
      s.competitorText[c].firstName = "Vorname" + std::to_string(c);
      // Odd numbers get class 2 and even numbers class 1. For example, 7 → 2 and 12 → 1.
      s.classOf[c] = int16_t(c % 2 + 1);
    }
    s.competitorText[7].extraField[0] = "Team Rot";
    CompetitorLaps& leader = s.lapData[7];
    // The leader's three lap times show up at the end of its result line and its file row.
    leader.SetLapTime(1, 61000);
    leader.SetLapTime(2, 60000);
    leader.SetLapTime(3, 60500);
  }

  /// The final standing of every competitor: 3 laps, total time growing with the position.
  void SendStandings() {
    // "F S" opens the standings. Each following "F" line gives competitor, position, laps and
    // total time.
    Feed("F S");
    for (int p = 1; p <= 12; ++p) {
      const int c = kOrder[p];
      const bool noLaps = c == 1 || c == 4;
      // Position p gets 180000 + p·1000. Competitor 3 is at position 2, so its total is 182000.
      Feed("F " + std::to_string(c) + " " + std::to_string(p) + " " +
           (noLaps ? "0 0" : "3 " + std::to_string(180000 + p * 1000)));
    }
  }
};

TEST_F(LiveResult, EndBuildsTheListOfCompetitorsWithLapsInRunningOrder) {
  s.lapData[7].bestLap = 60000;
  s.lapData[7].bestLapNumber = 2;
  SendStandings();
  // The count already reads 10 before "F E": the 12 ranked competitors minus the two sent with no
  // laps.
  EXPECT_EQ(s.resultCount, 10);
  EXPECT_EQ(s.resultTitle, "Finale A");
  EXPECT_EQ(s.lapData[3].laps, 3);
  EXPECT_EQ(s.lapData[3].totalTime, 182000);
  tb.ClearCalls();

  // "F E" ends the standings and turns them into the result tables, the list lines, the file and
  // the screen and board calls.
  Feed("F E");

  // kOrder with competitors 1 and 4 removed. Index 0 is unused.
  const int expected[] = {0, 7, 3, 12, 5, 9, 2, 11, 8, 6, 10};
  // One entry per counted competitor, plus the unused slot 0.
  ASSERT_EQ(s.resultText.size(), 11u);
  for (int j = 1; j <= 10; ++j) {
    SCOPED_TRACE(j);
    const int c = expected[j];
    EXPECT_EQ(s.resultText[j].surname, "Fahrer" + std::to_string(c));
    EXPECT_EQ(s.resultText[j].startNumber, std::to_string(100 + c));
    EXPECT_EQ(s.resultLaps[j].laps, 3);
    EXPECT_EQ(s.resultClass[j], c % 2 + 1);
    // Race entries carry -1 in both regularity fields.
    EXPECT_EQ(s.resultLaps[j].regularityValue, -1);
    EXPECT_EQ(s.resultLaps[j].regularityReference, -1);
  }
  // Class positions count in list order: classes 2, 2, 1, 2, 2, 1, 2, 1, 1, 1.
  const int classPositions[] = {0, 1, 2, 1, 3, 4, 2, 5, 3, 4, 5};
  // For example, entry 9 is competitor 6, the fourth class-1 entry in the list, so its class
  // position is 4.
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(s.resultClassPosition[j], classPositions[j]) << j;
  EXPECT_EQ(s.resultCount, 10);
  EXPECT_EQ(s.resultKind, RunKind::Race);
  EXPECT_EQ(s.resultGreen, 2);
  EXPECT_EQ(s.resultYellow, 1);
  // The header line carries run kind 4 (race), the count of 10 and the run title.
  EXPECT_EQ(s.resultLines[0], "E 0 4 10 0 0 Finale A");
  // The leader's line: position 1, start number 107, the backslash name block ending in class 2,
  // then 3 laps, total 181000, best lap 60000 from lap 2, and the three lap times.
  EXPECT_EQ(s.resultLines[1], R"(E 1 107 0 Fahrer7\Vorname7\Team Rot\\\\\2\ 0 3 181000 60000 2 0 61000 60000 60500)");

  // The live result is shown with false. A list received from the timing program is shown with
  // true.
  EXPECT_EQ(ScreenCalls(), (Calls{"Hide", "ErgebnisZeigen(false)", "Show"}));
  // The first argument is the result kind: 4 here, and 3 for a training list.
  EXPECT_EQ(BoardCalls(), Calls{"GaBuildResults(4,false)"});

  // The file name is "erg_" plus the title, with its space turned into an underscore.
  const std::vector<std::string> file = Lines(ResultFile("erg_Finale_A.txt"));
  ASSERT_EQ(file.size(), 14u);  // kind, title, count, headings, 10 entries
  EXPECT_EQ(file[0], "ERGV3 4");
  EXPECT_EQ(file[1], R"("Finale A";"Laufname")");
  // Count, green and yellow, followed by the heading text in the file's single-byte encoding.
  EXPECT_EQ(file[2], "\"10\";\"2\";\"1\";\"Anzahl Gr\xFCn Gelb\"");
  // Fields are quoted and separated by semicolons: position, surname, first name, five extra
  // fields, class, start number, laps and total.
  EXPECT_THAT(file[4], StartsWith(R"("1";"Fahrer7";"Vorname7";"Team Rot";"";"";"";"";"2";"107";"3";"181000";)"));
  EXPECT_THAT(file[4], EndsWith(R"(;"0";"61000";"60000";"60500")"));
  EXPECT_THAT(file[13], StartsWith(R"("10";"Fahrer10";)"));
}

// Two paths give the running number in place of the start number: start numbers hidden by the run,
// or the showRunningNumber setting.
TEST_F(LiveResult, RunningNumbersStandInForStartNumbersWhenAsked) {
  s.startNumbersShown = false;
  SendStandings();
  Feed("F E");
  // Competitor 7 leads, so its entry shows "7" rather than "107".
  EXPECT_EQ(s.resultText[1].startNumber, "7");
  // The line for the file keeps the start number as sent.
  EXPECT_EQ(s.resultLines[1].substr(0, 10), "E 1 107 0 ");

  // Re-running SetUp on the same testbed rebuilds the race state for the second half.
  SetUp();
  s.startNumbersShown = true;
  tb.settings.showRunningNumber = true;
  SendStandings();
  Feed("F E");
  // Entry 2 is competitor 3, so the running number "3" is shown.
  EXPECT_EQ(s.resultText[2].startNumber, "3");
}

// With no competitor counted, ending the list must leave the whole state unchanged, call no screen
// or board, and create no dated folder.
TEST_F(LiveResult, EndWithoutResultsBuildsNothing) {
  Feed("F S");
  Feed("F 7 1 0 0");
  EXPECT_EQ(s.resultCount, 0);
  tb.ClearCalls();
  // The JSON snapshot compares every field of the race state at once.
  const std::string before = RaceStateToJson(s);
  Feed("F E");
  Feed("F 13");  // a number above the competitor count ends the list too
  EXPECT_EQ(RaceStateToJson(s), before);
  EXPECT_TRUE(ScreenCalls().empty());
  EXPECT_TRUE(BoardCalls().empty());
  EXPECT_FALSE(fs::exists(tb.dir / "2024.05.01"));
}

// "F 13" is past competitorCount 12, so it finishes the list exactly as "F E" does.
TEST_F(LiveResult, CompetitorNumberAboveTheCountEndsTheList) {
  SendStandings();
  Feed("F 13");
  EXPECT_EQ(s.resultCount, 10);
  EXPECT_EQ(BoardCalls().back(), "GaBuildResults(4,false)");
}

TEST_F(LiveResult, ListIsAsLongAsTheCountEvenWithMoreCompetitors) {
  // A count of 2 takes the first two with laps; the tables keep room for 3 entries.
  Feed("F S");
  Feed("F 7 1 3 181000");
  Feed("F 3 2 3 182000");
  Feed("F E");
  EXPECT_EQ(s.resultCount, 2);
  ASSERT_EQ(s.resultText.size(), 4u);
  EXPECT_EQ(s.resultText[1].surname, "Fahrer7");
  EXPECT_EQ(s.resultText[2].surname, "Fahrer3");
  // The third entry exists but was never filled.
  EXPECT_EQ(s.resultText[3].surname, "");
  EXPECT_EQ(s.resultLines[0], "E 0 4 3 0 0 Finale A");
}

TEST_F(LiveResult, TrainingCountsBestLapsAndRegularityCountsPenaltyPoints) {
  // A case is counted when its fields show a result for that run kind. Training (3) needs a
  // nonzero best lap. Regularity (9) needs a penalty value of at least 0, and "1,5" is read with a
  // decimal comma. Race (4) needs laps.
  struct Case {
    int runKind;
    const char* fields;  // after competitor and position
    bool counts;
  };
  const Case cases[] = {
      {3, "2 60500", true},  // best lap number, best lap
      {3, "0 0", false},    {9, "1,5", true},      {9, "0", true},
      {9, "-1 ", false},    {4, "3 181000", true}, {4, "0 181000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.runKind) + " " + c.fields);
    // Each case starts from a fresh reset, so the previous case's count does not carry over.
    SetUp();
    s.runKind = RunKind(c.runKind);
    Feed("F S");
    Feed(std::string("F 7 1 ") + c.fields);
    EXPECT_EQ(s.resultCount, c.counts ? 1 : 0);
  }

  // The built training list takes competitors by their best lap.
  SetUp();
  s.runKind = RunKind::Training;
  Feed("F S");
  Feed("F 7 1 2 60500");
  Feed("F E");
  ASSERT_EQ(s.resultCount, 1);
  EXPECT_EQ(s.resultText[1].surname, "Fahrer7");
  EXPECT_EQ(s.resultLaps[1].bestLap, 60500);
  EXPECT_EQ(s.resultLaps[1].bestLapNumber, 2);
  // Kind 3 is training.
  EXPECT_EQ(BoardCalls().back(), "GaBuildResults(3,false)");
}

TEST_F(LiveResult, StandingMovesTheCompetitorInTheRunningOrder) {
  // Competitor 3 finishes first after all: the running order follows.
  Feed("F S");
  Feed("F 3 1 3 180500");
  // A standing rewrites position, evaluatedPosition and the slot table together, and shifts the
  // old leader 7 down to position 2.
  EXPECT_EQ(s.position[3], 1);
  EXPECT_EQ(s.evaluatedPosition[3], 1);
  EXPECT_EQ(s.competitorAtPosition[1], 3);
  EXPECT_EQ(s.competitorAtPosition[2], 7);
  EXPECT_EQ(s.position[7], 2);
}

TEST_F(LiveResult, UnwritableResultFileIsReported) {
  // The data folder is really a file, so the dated subfolder cannot be created under it.
  WriteBytes(tb.dir / "blocked", "a file, not a folder");
  tb.settings.dataFolder = (tb.dir / "blocked").string() + "/";
  SendStandings();
  Feed("F E");
  // rfind(…, 0) == 0 checks that the status text starts with the message.
  EXPECT_EQ(tb.panels.text(StatusPanel::Status).rfind("  Ergebnisdatei", 0), 0u);
  // The failed file is recorded in unwrittenResultFiles.
  ASSERT_EQ(s.unwrittenResultFiles.size(), 1u);
  // The screens show the result all the same.
  EXPECT_TRUE(Has(ScreenCalls(), "ErgebnisZeigen(false)"));
}

// --- "E": the result list of the timing program -------------------------------------------------------

const char* const kListHeader = R"(E 0 4 3 2 1 "Finale B" 14:05:00)";
// Entries of a received list. The third has no laps, a total of 0 and a best lap of 259200000,
// which the tests treat as the no-time mark.
const char* const kEntry1 = R"(E 1 12 77 Muster\Max\Team A\\\\\2\ 0 3 185000 61500 2 0 62000 61500 61500)";
const char* const kEntry2 = R"(E 2 7 78 Beispiel\Eva\\\\\\1\ 0 3 186000 61800 3 0 62200 62000 61800)";
const char* const kEntry3 = R"(E 3 9 79 Nolte\Jan\\\\\\2\ 0 0 0 259200000 0 0)";

// A received list is built line by line: the header, then the headings, then the entries, then "E
// X" to finish.
TEST_F(ResultLists, ReceivedListEndsInTheResultTablesAndTheFile) {
  Feed(kListHeader);
  EXPECT_EQ(s.resultKind, RunKind::Race);
  EXPECT_EQ(s.resultCount, 3);
  EXPECT_EQ(s.resultTitle, "Finale B");
  EXPECT_EQ(s.runStartTimeText, "14:05:00");
  EXPECT_EQ(s.infoGreen, 2);
  EXPECT_EQ(s.infoYellow, 1);
  EXPECT_EQ(s.resultLines[0], kListHeader);
  // The header sets this flag. "E X" clears it again.
  EXPECT_TRUE(Decoder().resultHeaderSeen);

  // "K" plus a number sets that heading, and slot 0 stays empty.
  Feed("E K1Wertung nach Zeit");
  Feed(kEntry1);
  Feed(kEntry2);
  Feed(kEntry3);
  EXPECT_EQ(s.resultHeadings, (std::vector<std::string>{"", "Wertung nach Zeit"}));
  EXPECT_EQ(s.resultLines[2], kEntry2);
  EXPECT_EQ(s.resultText[1].startNumber, "12");
  EXPECT_EQ(s.resultText[1].surname, "Muster");
  EXPECT_EQ(s.resultText[1].extraField[0], "Team A");
  EXPECT_EQ(s.resultClass[1], 2);
  EXPECT_EQ(s.resultClass[2], 1);
  // Class positions count per class as entries arrive: class 2, then class 1, then class 2 again,
  // giving 1, 1, 2.
  EXPECT_EQ(s.resultClassPosition[1], 1);
  EXPECT_EQ(s.resultClassPosition[2], 1);
  EXPECT_EQ(s.resultClassPosition[3], 2);
  const CompetitorLaps& first = s.resultLaps[1];
  EXPECT_EQ(first.laps, 3);
  EXPECT_EQ(first.totalTime, 185000);
  EXPECT_EQ(first.bestLap, 61500);
  EXPECT_EQ(first.bestLapNumber, 2);
  // Slot 0 of the lap times is unused, so three laps make a vector of size 4.
  EXPECT_EQ(first.lapTime, (std::vector<int32_t>{0, 62000, 61500, 61500}));
  tb.ClearCalls();

  s.infoGreen = 5;  // the end takes the info values as they are then
  Feed("E X 14:20:00");
  // The last entry has the timing program's mark for no time and drops out.
  EXPECT_EQ(s.resultCount, 2);
  // The end resets both the header flag and the per-class counters, ready for the next list.
  EXPECT_FALSE(Decoder().resultHeaderSeen);
  EXPECT_TRUE(Decoder().classCounter.empty());
  EXPECT_EQ(s.resultGreen, 5);
  // true marks a list received from the timing program.
  EXPECT_EQ(ScreenCalls(), (Calls{"Hide", "ErgebnisZeigen(true)", "Show"}));
  EXPECT_EQ(BoardCalls(), Calls{"GaBuildResults(4,false)"});

  const std::vector<std::string> file = Lines(ResultFile("erg_Finale_B.txt"));
  // Four header lines plus the two remaining entries.
  ASSERT_EQ(file.size(), 6u);
  EXPECT_EQ(file[0], "ERGV3 4");
  // The green count is 5 because the value at "E X" is used, not the one from the header.
  EXPECT_EQ(file[2], "\"2\";\"5\";\"1\";\"Anzahl Gr\xFCn Gelb\"");
  EXPECT_THAT(file[4], StartsWith(R"("1";"Muster";"Max";"Team A";"";"";"";"";"2";"12";"3";"185000";"61500";"2";)"));
  EXPECT_THAT(file[4], EndsWith(R"(;"0";"62000";"61500";"61500")"));
  EXPECT_THAT(file[5], StartsWith(R"("2";"Beispiel";"Eva";)"));
}

// Entry 2 always has no time, so the count depends on entry 3. A timed entry 3 keeps all 3
// entries. An untimed entry 3 drops both trailing entries, leaving 1. A total time alone counts as
// timed; a 60000 best lap alone, or a -1 best lap with laps and total, does not.
TEST_F(ResultLists, EndDropsOnlyTrailingEntriesWithoutTime) {
  struct Case {
    const char* what;
    const char* entry3;
    int count;
  };
  const Case cases[] = {
      {"72 hours", R"(E 3 9 79 Nolte\Jan\\\\\\2\ 0 3 190000 259200000 0 0 1 1 1)", 1},
      {"no laps and no total time", R"(E 3 9 79 Nolte\Jan\\\\\\2\ 0 0 0 60000 1 0)", 1},
      {"negative best lap", R"(E 3 9 79 Nolte\Jan\\\\\\2\ 0 3 190000 -1  1 0 1 1 1)", 1},
      {"total time only", R"(E 3 9 79 Nolte\Jan\\\\\\2\ 0 0 190000 0 0 0)", 3},
      {"with laps", R"(E 3 9 79 Nolte\Jan\\\\\\2\ 0 3 190000 62000 1 0 1 1 1)", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case feeds a fresh header, so counts from the previous case are cleared.
    Feed(kListHeader);
    Feed(kEntry1);
    // An entry without time stays when one with a time follows it.
    Feed(R"(E 2 7 78 Beispiel\Eva\\\\\\1\ 0 0 0 259200000 0 0)");
    Feed(c.entry3);
    Feed("E X 14:20:00");
    EXPECT_EQ(s.resultCount, c.count);
  }
}

TEST_F(ResultLists, HeadingsAreKeptUpToTheLastNumberReceived) {
  Feed(kListHeader);
  Feed("E K3Dritte");
  Feed("E K1Erste");
  // Receiving heading 1 after heading 3 cuts the list back to two slots.
  EXPECT_EQ(s.resultHeadings, (std::vector<std::string>{"", "Erste"}));

  // Without a list, headings are not taken; a new header clears them.
  Feed("E K2Zweite");
  // The list from the header above is still open, so heading 2 is taken and the vector grows to 3.
  EXPECT_EQ(s.resultHeadings.size(), 3u);
  Feed(kListHeader);
  EXPECT_TRUE(s.resultHeadings.empty());
  // With resultCount at 0, a heading line is ignored.
  s.resultCount = 0;
  Feed("E K2Zweite");
  EXPECT_TRUE(s.resultHeadings.empty());
}

// An entry arriving before any header resets the class counters and then counts itself.
TEST_F(ResultLists, EntryBeforeAnyHeaderCountsClassesFromZero) {
  // Tables of an earlier list, class counters left over from it.
  Feed(kListHeader);
  Feed(kEntry1);
  Decoder().resultHeaderSeen = false;
  // classCounter has one slot per class plus slot 0.
  Decoder().classCounter = {0, 7, 7};

  Feed(kEntry1);
  EXPECT_EQ(s.resultClassPosition[1], 1);
  EXPECT_TRUE(Decoder().resultHeaderSeen);
  // Competitor 12 in kEntry1 has class 2, so only that counter becomes 1.
  EXPECT_EQ(Decoder().classCounter, (std::vector<int16_t>{0, 0, 1}));
}

TEST_F(ResultLists, RegularityListCarriesPenaltyPointsAndTargetTime) {
  // Kind 9 is regularity. The quoted title holds non-ASCII bytes.
  Feed(
      "E 0 9 1 0 0 \"Gleichm\xE4\xDF"
      "igkeit\" 10:00:00");
  Feed(R"(E 1 12 77 Muster\Max\\\\\\1\ 2,5 60000 0 2 121000 60400 2 0 60600 60400)");
  EXPECT_EQ(s.resultKind, RunKind::Regularity);
  // The decimal comma in "2,5" is read as 2.5.
  EXPECT_DOUBLE_EQ(s.resultLaps[1].regularityValue, 2.5);
  EXPECT_EQ(s.resultLaps[1].regularityReference, 60000);
  EXPECT_EQ(s.resultLaps[1].laps, 2);
  EXPECT_EQ(s.resultLaps[1].lapTime, (std::vector<int32_t>{0, 60600, 60400}));
  Feed("E X 10:30:00");
  EXPECT_EQ(s.resultCount, 1);
  EXPECT_FALSE(ResultFile("erg_Gleichmaessigkeit.txt").empty());
}

// In hundredths mode the entry has no tag field, so the start number is followed directly by the
// name block.
TEST_F(ResultLists, HundredthsEntriesHaveNoTag) {
  s.hundredthsMode = true;
  s.timeUnitsPerSecond = 100;
  Feed(kListHeader);
  Feed(R"(E 1 12 Muster\Max\\\\\\1\ 0 3 18500 6150 2 0 6200 6150 6150)");
  EXPECT_EQ(s.resultText[1].surname, "Muster");
  EXPECT_EQ(s.resultLaps[1].totalTime, 18500);
}

TEST_F(ResultLists, IgnoredLinesAndNumbersOutsideTheList) {
  Feed(kListHeader);
  Feed(kEntry1);
  const std::string before = RaceStateToJson(s);
  tb.ClearCalls();
  // Each line is ignored: no "E " prefix, an unknown sub-record, position 4 beyond the count of 3,
  // and a negative position.
  for (const char* line : {"Ergebnisliste Finale B", "E Q 1 2 3", R"(E 4 5 80 Zu\Viel\\\\\\1\ 0 1 1 1 1 0 1)",
                           R"(E -1 5 80 Zu\Viel\\\\\\1\ 0 1 1 1 1 0 1)"}) {
    SCOPED_TRACE(line);
    Feed(line);
    EXPECT_EQ(RaceStateToJson(s), before);
  }
  EXPECT_TRUE(ScreenCalls().empty());
  EXPECT_TRUE(BoardCalls().empty());
}

// A header of another kind (7) leaves title, kind, count and entries as they were. It only zeroes
// the class counters.
TEST_F(ResultLists, HeaderOfAnotherKindKeepsTheListButStartsCountingClasses) {
  Feed(kListHeader);
  Feed(kEntry1);
  Feed(R"(E 0 7 5 0 0 "Anderes" 15:00:00)");
  EXPECT_EQ(s.resultKind, RunKind::Race);
  EXPECT_EQ(s.resultCount, 3);
  EXPECT_EQ(s.resultTitle, "Finale B");
  EXPECT_EQ(s.resultText[1].surname, "Muster");
  EXPECT_EQ(Decoder().classCounter, (std::vector<int16_t>{0, 0, 0}));
}

TEST_F(ResultLists, LapCountsFrom32000AreNotStored) {
  Feed(kListHeader);
  // A lap count of 32000 is rejected for both laps and best-lap number, while the total is still
  // stored.
  Feed(R"(E 1 12 77 Muster\Max\\\\\\1\ 0 32000 185000 61500 32000 0)");
  EXPECT_EQ(s.resultLaps[1].laps, 0);
  EXPECT_EQ(s.resultLaps[1].bestLapNumber, 0);
  EXPECT_EQ(s.resultLaps[1].totalTime, 185000);
  // The lap-time table keeps its full kMaxLap + 1 size.
  EXPECT_EQ(s.resultLaps[1].lapTime.size(), size_t(CompetitorLaps::kMaxLap + 1));

  Feed(R"(E 2 12 77 Muster\Max\\\\\\1\ 0 31999 185000 61500 31999 0)");
  EXPECT_EQ(s.resultLaps[2].laps, 31999);
  EXPECT_EQ(s.resultLaps[2].bestLapNumber, 31999);
}

// The standings raise the count to 5, but "E X" counts only the two filled entries.
TEST_F(ResultLists, CountFromStandingsBeyondTheTablesOfTheLastList) {
  // A list of 3 entries, then standings counting 5 competitors with laps: the end of the list
  // counts only the entries that exist.
  Feed(kListHeader);
  Feed(kEntry1);
  Feed(kEntry2);
  s.runKind = RunKind::Race;
  Feed("F S");
  // Positions are sent as 0 with 3 laps, so each line is counted.
  for (int c = 1; c <= 5; ++c) Feed("F " + std::to_string(c) + " 0 3 18000" + std::to_string(c));
  ASSERT_EQ(s.resultCount, 5);
  Feed("E X 14:20:00");
  EXPECT_EQ(s.resultCount, 2);
  // The title is empty here, so the file is "erg_.txt": four header lines plus two entries.
  EXPECT_EQ(Lines(ResultFile("erg_.txt")).size(), 6u);
}

}  // namespace
}  // namespace lumatafel::testing
