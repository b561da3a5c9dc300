// The feed decoder's line rules and the command records (">..."), driven through DecodeLine with
// lines as the timing program sends them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "feed/decoder.h"
#include "feed/input_pipeline.h"
#include "support/fake_outputs.h"

namespace lumatafel::testing {
namespace {

// Compares whole strings, so "ZeigeFahrer(2)" does not match a recorded "ZeigeFahrer(25)"; an
// empty list gives false.
bool Has(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Each test gets its own testbed and decoder, and `state` aliases `bed.state`. Members are built
// in declaration order, so `bed` must stay above `decoder` and `state`, which both reference it.
class CommandRecords : public ::testing::Test {
 protected:
  // A race with `n` competitors, as the timing program announces it: run header, then parameters.
  void Race(int n) {
    // The run header comes first; the parameter line after it carries the competitor count as its
    // third field, so Race(5) leaves competitorCount at 5.
    Decode("KV Rennen");
    Decode("L 600 0 " + std::to_string(n) + " 0 1 0 1.2 0");
    // Clears what the two setup lines told the outputs, so a test's assertions see only its own
    // lines.
    bed.ClearCalls();
  }
  void Decode(const std::string& line) { decoder.DecodeLine(line); }
  // The running order 1..n, in that order, by a clock record.
  void Rank(const std::vector<int>& order) {
    // For Race(5) and Rank({3, 1}) this builds "Z 100 0 4 2 5 + 3 1", after which position[3] is
    // 1. It reads competitorCount, so it belongs after Race.
    std::string line =
        "Z 100 0 4 " + std::to_string(order.size()) + " " + std::to_string(bed.state.competitorCount) + " +";
    for (int c : order) line += " " + std::to_string(c);
    Decode(line);
    bed.ClearCalls();
  }
  // Returns a reference to the first screen's recorded calls, so later decodes show up in it.
  std::vector<std::string>& screenCalls() { return bed.screen(0).calls; }

  FeedTestbed bed;
  FeedDecoder decoder{bed.feed};
  RaceState& state = bed.state;
};

// --- Line rules ----------------------------------------------------------------------------------------

TEST_F(CommandRecords, LineIsCutAtCarriageReturnAndComment) {
  struct Case {
    const char* line;
    // The expected text is the message part alone; the targets and seconds are fixed by the loop
    // below.
    const char* shown;  // the message text that reaches the shell, "" for none
  } const cases[] = {
      {">MELDUNGalle\\5\\Start frei\rGARBAGE", "Start frei"},
      {">MELDUNGalle\\5\\Start frei   \xA7 Kommentar", "Start frei"},
      {">MELDUNGalle\\5\\   \xA7 nur Kommentar", ""},  // the text is empty once the comment is gone
      {">MELDUNGalle\\5\\Start frei\xA7\rx", "Start frei"},
  };
  // The shell's calls pile up across decodes, so each case starts from a cleared list.
  for (const Case& c : cases) {
    bed.ClearCalls();
    Decode(c.line);
    // Builds the call as "ShowMessage(targets|text|seconds)", with targets "alle" and 5 seconds
    // taken from the case lines.
    const std::string expected = *c.shown ? std::string("ShowMessage(alle|") + c.shown + "|5)" : "";
    EXPECT_EQ(bed.shell.calls, expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected})
        << c.line;
  }
}

// The ranking from Rank({3, 1}) is set up first, so the checks at the end show that none of these
// lines disturbed it.
TEST_F(CommandRecords, EmptyAndInertLinesChangeNothing) {
  Race(5);
  Rank({3, 1});
  for (const char* line : {"", "B 1 2 3", "k 4711", "?what", "#", ">", ">UNKNOWN 1", ">MSX 1;2"}) {
    Decode(line);
    EXPECT_EQ(decoder.decoderDepth(), 0);
  }
  EXPECT_TRUE(screenCalls().empty());
  EXPECT_TRUE(bed.bigDisplays.calls.empty());
  EXPECT_TRUE(bed.shell.calls.empty());
  // Competitor 3 still holds the first place that Rank gave it.
  EXPECT_EQ(state.position[3], 1);
  EXPECT_EQ(state.competitorCount, 5);
}

// --- CLEARBOARD ------------------------------------------------------------------------------------------

TEST_F(CommandRecords, ClearBoardClearsTheOrderAndTheDisplays) {
  // Three of the five slots are ranked, and a reference position is set by hand, so the loop
  // checks ranked and unranked slots and all three tables.
  Race(5);
  Rank({4, 2, 5});
  state.referencePosition[2] = 2;
  Decode(">CLEARBOARD");
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(state.position[size_t(i)], 0) << i;
    EXPECT_EQ(state.competitorAtPosition[size_t(i)], 0) << i;
    EXPECT_EQ(state.referencePosition[size_t(i)], 0) << i;
  }
  EXPECT_TRUE(Has(screenCalls(), "Renndaten_Init(1)"));
  EXPECT_TRUE(Has(screenCalls(), "FussZeilenDarstellen(0)"));
  EXPECT_EQ(bed.bigDisplays.calls, std::vector<std::string>{"GaReset"});
}

// No clock record has ranked anyone here, so only the big displays are reset.
TEST_F(CommandRecords, ClearBoardWithoutRankingOnlyClearsTheDisplays) {
  Race(5);
  state.position[3] = 2;  // left over, but nobody is ranked
  Decode(">CLEARBOARD");
  EXPECT_EQ(state.position[3], 2);
  EXPECT_TRUE(screenCalls().empty());
  EXPECT_EQ(bed.bigDisplays.calls, std::vector<std::string>{"GaReset"});
}

// A trailing blank or an extra letter makes the keyword unknown: competitor 4 keeps first place
// from Rank({4, 2}).
TEST_F(CommandRecords, ClearBoardMustEndTheLine) {
  Race(5);
  Rank({4, 2});
  Decode(">CLEARBOARD ");
  Decode(">CLEARBOARDX");
  EXPECT_EQ(state.position[4], 1);
  EXPECT_TRUE(bed.bigDisplays.calls.empty());
}

// --- BESTLAP -----------------------------------------------------------------------------------------------

TEST_F(CommandRecords, BestLapFindsTheHolderByTime) {
  // Competitors 4 and 5 share the time, and the lower slot number is taken.
  Race(5);
  state.lapData[2].bestLap = 61234;
  state.lapData[4].bestLap = 60999;
  state.lapData[5].bestLap = 60999;  // the first match wins
  state.bestLapHolder = 2;
  state.bestLapTime = 61234;
  Decode(">BESTLAP 60999");
  EXPECT_EQ(state.bestLapHolder, 4);
  EXPECT_EQ(state.bestLapTime, 60999);
  EXPECT_EQ(state.previousBestLapHolder, 4);
  // The footer is drawn first, then the former holder's row, then the new holder's row.
  EXPECT_EQ(screenCalls(), (std::vector<std::string>{"FussZeilenDarstellen(0)", "ZeigeFahrer(2)", "ZeigeFahrer(4)"}));
}

// No competitor's best lap equals 59000, so holder and time stay at 2 and 61234.
TEST_F(CommandRecords, BestLapNobodyHoldsKeepsTheHolderButRedraws) {
  Race(5);
  state.lapData[2].bestLap = 61234;
  state.bestLapHolder = 2;
  state.bestLapTime = 61234;
  Decode(">BESTLAP 59000");
  EXPECT_EQ(state.bestLapHolder, 2);
  EXPECT_EQ(state.bestLapTime, 61234);
  EXPECT_EQ(screenCalls(), (std::vector<std::string>{"FussZeilenDarstellen(0)", "ZeigeFahrer(2)"}));
}

// --- MELDUNG -------------------------------------------------------------------------------------------------

TEST_F(CommandRecords, MessageNeedsTargetsSecondsAndText) {
  // A message reads targets, backslash, seconds, backslash, text. Each @ in the text is expected
  // to come out as a marker byte with a blank on each side.
  struct Case {
    const char* line;
    const char* call;  // "" for nothing shown
  } const cases[] = {
      {">MELDUNGalle\\10\\Gelb@Sektor 2", "ShowMessage(alle|Gelb \xD7 Sektor 2|10)"},
      {">MELDUNG1,3\\5\\Rennen @ 14 Uhr@", "ShowMessage(1,3|Rennen  \xD7  14 Uhr \xD7 |5)"},
      {">MELDUNGalle\\5\\a\\b", "ShowMessage(alle|a\\b|5)"},  // the text may hold backslashes
      {">MELDUNGalle\\0\\Gelb", ""},
      {">MELDUNGalle\\-3\\Gelb", ""},
      {">MELDUNGalle\\x\\Gelb", ""},
      {">MELDUNGalle\\10 Gelb", ""},
      {">MELDUNGalle 10 Gelb", ""},
      {">MELDUNG alle\\10\\Gelb", "ShowMessage( alle|Gelb|10)"},  // the targets begin right after the keyword
      {">MELDUNGalle\\10\\", ""},
  };
  // Rows with seconds of zero, negative or not a number, with a missing second backslash, or with
  // empty text show nothing.
  for (const Case& c : cases) {
    bed.ClearCalls();
    Decode(c.line);
    if (*c.call)
      EXPECT_EQ(bed.shell.calls, std::vector<std::string>{c.call}) << c.line;
    else
      EXPECT_TRUE(bed.shell.calls.empty()) << c.line;
  }
}

// --- Commands that only hand over ----------------------------------------------------------------------

TEST_F(CommandRecords, CommandsThatTellTheScreensAndDisplays) {
  struct Case {
    const char* line;
    std::vector<std::string> screen;
    std::vector<std::string> boards;
    std::vector<std::string> shell;
  };
  // STARTGRID passes its argument on, even an empty one. NEWSCREEN with run data also makes the
  // big displays show the order from place 0.
  const std::vector<Case> cases = {
      {">STARTGRID 3", {"SetStartReiheS(3)", "StartaufstellungDarstellen(3)"}, {}, {"StartScreensBack"}},
      {">STARTGRID", {"SetStartReiheS()", "StartaufstellungDarstellen()"}, {}, {"StartScreensBack"}},
      {">NEWSCREEN", {"Hide", "RennenZeigen(1)", "Renndaten_Init(1)", "Show"}, {"GaShowOrder(0)"}, {}},
      {">MSE", {"MeisterschaftDarstellen"}, {"GaBuildResults(0,true)"}, {"StartScreensBack"}},
      {">STOPSTOP", {}, {}, {"CloseCountdownWindow"}},
  };
  // Each command runs on its own testbed and decoder, with both layout flags set before the run
  // lines, so no command's effects reach the next case.
  for (const Case& c : cases) {
    FeedTestbed fresh;
    fresh.screen(0).flags.StartaufstellungAnzeigen = true;
    fresh.screen(0).flags.MeisterschaftAnzeigen = true;
    FeedDecoder local(fresh.feed);
    local.DecodeLine("KV Rennen");
    local.DecodeLine("L 600 0 5 0 1 0 1.2 0");
    fresh.ClearCalls();
    local.DecodeLine(c.line);
    EXPECT_EQ(fresh.screen(0).calls, c.screen) << c.line;
    EXPECT_EQ(fresh.bigDisplays.calls, c.boards) << c.line;
    EXPECT_EQ(fresh.shell.calls, c.shell) << c.line;
  }
}

// Without the run header and parameter lines there are no run data, so the big displays get no
// order; the screen is still initialised.
TEST_F(CommandRecords, NewScreenWithoutRunDataShowsNoOrder) {
  Decode(">NEWSCREEN");
  EXPECT_TRUE(bed.bigDisplays.calls.empty());
  EXPECT_TRUE(Has(screenCalls(), "Renndaten_Init(1)"));
}

// --- PIT, OUT, SG ------------------------------------------------------------------------------------------

TEST_F(CommandRecords, PitStopIsTimedWithTheLocalStopwatch) {
  Race(5);
  Rank({3});
  state.splitCount = 2;
  state.splitTime[0][3] = 23456;
  state.onTrack[3] = 1;
  bed.loop.advance(1000);  // a stamp of 0 would mean "no entry seen"
  bed.ClearCalls();        // the run clock has ticked meanwhile
  // A flag of -1 is a pit entry: competitor 3 leaves the track, its split time in slot 0 is
  // cleared, and its status becomes "PIT".
  Decode(">PIT -1 3 99999");
  EXPECT_TRUE(state.inPit[3]);
  EXPECT_FALSE(state.onTrack[3]);
  EXPECT_EQ(state.splitTime[0][3], 0);
  EXPECT_EQ(state.statusText[3], "PIT");
  EXPECT_EQ(screenCalls(), (std::vector<std::string>{"PitStopZeigen(3)", "FussZeilenDarstellen(0)"}));

  // The exit's duration is taken from the local loop clock: 20000 ms between entry and exit,
  // whatever times the record carries.
  bed.loop.advance(20000);
  bed.ClearCalls();
  Decode(">PIT 0 3 5");  // the times the timing program sends play no part
  EXPECT_FALSE(state.inPit[3]);
  EXPECT_TRUE(state.onTrack[3]);
  EXPECT_NEAR(state.pitStopDuration[3], 20000, 1);
  EXPECT_EQ(state.statusText[3], "S1");
  EXPECT_EQ(screenCalls(), (std::vector<std::string>{"PitStopZeigen(3)", "FussZeilenDarstellen(0)"}));

  // A second exit keeps the measured stop.
  bed.loop.advance(5000);
  // This exit follows no new entry, so the 5000 ms that passed since do not replace the measured
  // 20000.
  Decode(">PIT 0 3 5");
  EXPECT_NEAR(state.pitStopDuration[3], 20000, 1);
}

// Competitor 4 was never ranked and was taken out before entering the pit, so the exit keeps it
// off the track and keeps "OUT!".
TEST_F(CommandRecords, PitExitOfACompetitorOutOfTheRaceLeavesItOffTrack) {
  Race(5);
  Decode(">OUT-14");
  Decode(">PIT -1 4 0");
  bed.ClearCalls();
  Decode(">PIT 0 4 0");
  EXPECT_FALSE(state.inPit[4]);
  EXPECT_FALSE(state.onTrack[4]);
  EXPECT_EQ(state.statusText[4], "OUT!");
  // Not ranked: no pit cell, but the footer.
  EXPECT_EQ(screenCalls(), std::vector<std::string>{"FussZeilenDarstellen(0)"});
}

TEST_F(CommandRecords, PitWithCompetitorOutsideTheFieldIsIgnored) {
  Race(5);
  // In a field of 5, competitor 0, competitor 6, 499 and a missing number are all out of range.
  for (const char* line : {">PIT -1 0 0", ">PIT -1 6 0", ">PIT -1 499 0", ">PIT -1"}) Decode(line);
  // Checks every pit flag, slot 0 included.
  EXPECT_TRUE(std::none_of(state.inPit.begin(), state.inPit.end(), [](uint8_t f) { return f != 0; }));
  EXPECT_TRUE(screenCalls().empty());
}

TEST_F(CommandRecords, OutTakesCompetitorsOutAndBackIn) {
  Race(8);
  Rank({7, 2});
  state.onTrack[7] = 1;
  // "-1" followed directly by the number, so this takes competitor 7 out of the race.
  Decode(">OUT-17");
  EXPECT_TRUE(state.outOfRace[7]);
  EXPECT_FALSE(state.onTrack[7]);
  EXPECT_EQ(state.statusText[7], "OUT!");
  EXPECT_EQ(screenCalls(), std::vector<std::string>{"PitStopZeigen(7)"});

  // A flag other than -1 puts competitor 7 back on the track with status "S1".
  Decode(">OUT 07");
  EXPECT_FALSE(state.outOfRace[7]);
  EXPECT_TRUE(state.onTrack[7]);
  EXPECT_EQ(state.statusText[7], "S1");

  // Back in while in the pit lane: still in the pit.
  Decode(">PIT -1 2 0");
  // Competitor 2 entered the pit before going out, so coming back in leaves it off the track with
  // status "PIT".
  Decode(">OUT-12");
  Decode(">OUT 02");
  EXPECT_FALSE(state.outOfRace[2]);
  EXPECT_FALSE(state.onTrack[2]);
  EXPECT_EQ(state.statusText[2], "PIT");

  // Any flag but -1 puts the competitor back; numbers outside the field change nothing.
  Decode(">OUT-15");
  Decode(">OUT 15");
  EXPECT_FALSE(state.outOfRace[5]);
  // 9 lies outside a field of 8, and ">OUT-1" has no number, so neither changes slot 0.
  Decode(">OUT-19");
  Decode(">OUT-1");
  EXPECT_FALSE(state.outOfRace[0]);
}

TEST_F(CommandRecords, StopAndGoMark) {
  Race(5);
  // The number is followed by ';' or ',' and then 'S' to set the mark.
  Decode(">SG 3;S");
  Decode(">SG 4,S");
  EXPECT_TRUE(state.stopAndGo[3]);
  EXPECT_TRUE(state.stopAndGo[4]);
  // Anything other than 'S' after the separator clears the mark, even nothing at all.
  Decode(">SG 3;");
  Decode(">SG 4,X");
  EXPECT_FALSE(state.stopAndGo[3]);
  EXPECT_FALSE(state.stopAndGo[4]);
  Decode(">SG ;S");
  // A missing number and 9, in a field of 5, are ignored, and no redraw follows either way.
  Decode(">SG 9;S");
  EXPECT_FALSE(state.stopAndGo[0]);
  EXPECT_TRUE(screenCalls().empty());
}

// --- Championship ------------------------------------------------------------------------------------------

TEST_F(CommandRecords, ChampionshipHeaderAndRows) {
  // The stale heading shows that the MSS record clears the result headings.
  state.resultHeadings = {"alt"};
  // Fields: competitor count 3, race count 2, title, class count 2, class names. Tables get count
  // + 1 entries, and each points row gets race count + 1 entries.
  Decode(">MSS 3;2;Meisterschaft 2024;2;Senioren;Junioren");
  EXPECT_EQ(state.championshipCount, 3);
  EXPECT_EQ(state.championshipRaceCount, 2);
  EXPECT_EQ(state.championshipTitle, "Meisterschaft 2024");
  EXPECT_TRUE(state.resultHeadings.empty());
  ASSERT_EQ(state.championshipText.size(), 4u);
  ASSERT_EQ(state.championshipPoints.size(), 4u);
  EXPECT_EQ(state.championshipPoints[1].size(), 3u);
  EXPECT_EQ(state.championshipRank[3].size(), 3u);
  EXPECT_EQ(state.classOf.size(), 4u);
  EXPECT_EQ(state.resultClass.size(), 4u);
  EXPECT_EQ(state.classCount, 2);
  EXPECT_EQ(state.className[2], "Junioren");

  // Fields: row, rank, start number, surname, first name, extra fields, points, class. A '~' in an
  // extra field becomes " / ".
  Decode(">MSD 1;1;12;Muster;Hans;Team~Nord;;;;;75;25;50;2");
  // The rank field is empty, so the rank is 0. It shares class 2 with row 1, so its class position
  // becomes 2 in order of arrival.
  Decode(">MSD 2;;7;Beispiel;Eva;;;;;;60;30;30;2");
  Decode(">MSD 3;3;9;Probe;Max;;;;;;40;20;20");
  EXPECT_EQ(state.championshipRank[1][0], 1);
  EXPECT_EQ(state.championshipRank[2][0], 0);
  EXPECT_EQ(state.championshipText[1].startNumber, "12");
  EXPECT_EQ(state.championshipText[1].surname, "Muster");
  EXPECT_EQ(state.championshipText[1].firstName, "Hans");
  EXPECT_EQ(state.championshipText[1].extraField[0], "Team / Nord");
  EXPECT_EQ(state.championshipPoints[1], (std::vector<float>{75, 25, 50}));
  EXPECT_EQ(state.championshipPoints[3], (std::vector<float>{40, 20, 20}));
  EXPECT_EQ(state.resultClass[1], 2);
  EXPECT_EQ(state.resultClassPosition[1], 1);
  EXPECT_EQ(state.resultClassPosition[2], 2);
  EXPECT_EQ(state.resultClass[3], 0);  // no class field
}

TEST_F(CommandRecords, ChampionshipRowsOutsideTheTableAreIgnored) {
  // Two rows are allowed, so rows 0, 3 and -1 are out of range.
  Decode(">MSS 2;1;Cup");
  const auto pointsBefore = state.championshipPoints;
  Decode(">MSD 0;1;1;A;B;;;;;;10;10");
  Decode(">MSD 3;1;1;A;B;;;;;;10;10");
  Decode(">MSD -1;1;1;A;B;;;;;;10;10");
  EXPECT_EQ(state.championshipPoints, pointsBefore);
  // A class number without a counter (counters cover 0..2 here) is not taken.
  Decode(">MSD 1;1;5;C;D;;;;;;10;10;7");
  EXPECT_EQ(state.championshipText[1].surname, "C");
  EXPECT_EQ(state.resultClass[1], 0);
  EXPECT_EQ(state.resultClassPosition[1], 0);
  // Too few point fields leave the rest at 0.
  Decode(">MSD 2;2;6;E;F;;;;;;10");
  EXPECT_EQ(state.championshipPoints[2], (std::vector<float>{10, 0}));
}

TEST_F(CommandRecords, ChampionshipLimitsItsSize) {
  Decode(">MSS 4;2;Cup");
  // A count of 3200 is refused: the count drops to 0, the class tables shrink to one entry, and
  // the title is not taken. The race count of 5 is still kept.
  Decode(">MSS 3200;5;Zu gross");
  EXPECT_EQ(state.championshipCount, 0);
  EXPECT_EQ(state.championshipRaceCount, 5);
  EXPECT_EQ(state.resultClass.size(), 1u);
  EXPECT_EQ(state.resultClassPosition.size(), 1u);
  EXPECT_EQ(decoder.state().classCounter.size(), 1u);
  EXPECT_NE(state.championshipTitle, "Zu gross");
  // Rows need a championship.
  Decode(">MSD 1;1;1;A;B;;;;;;1;2;3;4;5;6");
  EXPECT_EQ(state.championshipText[1].surname, "");

  // The reverse case: the count of 5 is kept, the race count of 3200 becomes 0, and each points
  // row holds a single value.
  Decode(">MSS 5;3200;Cup");
  EXPECT_EQ(state.championshipCount, 5);
  EXPECT_EQ(state.championshipRaceCount, 0);
  EXPECT_EQ(state.championshipPoints[5].size(), 1u);

  // More class names than the class tables hold: the first 120 are kept.
  std::string line = ">MSS 2;1;Cup;125";
  for (int k = 1; k <= 125; ++k) line += ";K" + std::to_string(k);
  Decode(line);
  EXPECT_EQ(state.classCount, 120);
  EXPECT_EQ(state.className[120], "K120");
}

// Race(30) gave classOf 31 entries. A championship of 5 would need only 6, so the larger table
// stays, along with its contents.
TEST_F(CommandRecords, ChampionshipHeaderKeepsLargerClassTables) {
  Race(30);
  state.classOf[12] = 3;
  Decode(">MSS 5;1;Cup");
  EXPECT_EQ(state.classOf.size(), 31u);
  EXPECT_EQ(state.classOf[12], 3);
}

// --- VERSION --------------------------------------------------------------------------------------------

TEST_F(CommandRecords, VersionWarnsOncePerRunOfTheProgram) {
  // The version is compared as text: "10.1" sorts below "5.8".
  struct Case {
    const char* version;
    bool warns;
  } const cases[] = {{"6.0", true},   {"5.81", true}, {"5.8", false}, {"5.7", false},
                     {"10.1", false}, {"", false},    {" 6.0", false}};  // the version begins right after the keyword
  // The warning is shown at most once per decoder state, so each case needs a new testbed and
  // decoder.
  for (const Case& c : cases) {
    FeedTestbed fresh;
    FeedDecoder local(fresh.feed);
    local.DecodeLine(std::string(">VERSION") + c.version);
    EXPECT_EQ(fresh.dialogs.calls.size(), c.warns ? 1u : 0u) << c.version;
    EXPECT_EQ(local.state().versionWarningShown, c.warns) << c.version;
    // Whatever came first, a newer version is warned about exactly once in the program run.
    local.DecodeLine(">VERSION7.0");
    local.DecodeLine(">VERSION9.9");
    ASSERT_EQ(fresh.dialogs.calls.size(), 1u) << c.version;
    EXPECT_EQ(fresh.dialogs.calls[0].text, "Versions-Konflikt\nBitte das Anzeigeprogramm aktualisieren");
    EXPECT_EQ(fresh.dialogs.calls[0].buttons, Buttons::Ok);
  }
}

// The notices met while decoding (a newer feed, a clock that cannot be set) never wait inside the
// decoder: the batch is decoded to its end, and the boxes are answered once the decode has returned.
TEST_F(CommandRecords, NoticesMetWhileDecodingAreAnsweredAfterTheDecodeReturned) {
  // Wraps the real decoder and counts a line only after the inner decode has returned. The count
  // seen in an answer callback therefore shows how far the batch had got.
  struct Counting : LineDecoder {
    explicit Counting(LineDecoder& inner) : inner(inner) {}
    void DecodeLine(const std::string& line) override {
      inner.DecodeLine(line);
      ++lines;
    }
    LineDecoder& inner;
    int lines = 0;
  } counting{decoder};
  InputPipeline pipeline{bed.loop, bed.state, counting};
  // Taking over the clock while the system clock fails to set makes the U record raise its error
  // notice.
  bed.settings.takeOverClock = true;
  bed.systemClock.succeed = false;
  bed.dialogs.AnswerFrom(bed.loop);
  // Any box still open inside the caller fails the test.
  bed.dialogs.whileOpen = [](const ScriptedDialogs::Call& call) {
    ADD_FAILURE() << "a box waited inside the caller: " << call.text;
  };
  struct Seen {
    std::string text;
    int decoderDepth;
    int linesDecoded;
  };
  std::vector<Seen> seen;
  bed.dialogs.whenAnswered = [&](const ScriptedDialogs::Call& call) {
    // Keeps only the first line of each notice, together with the nesting depth and the number of
    // lines decoded when it was answered.
    seen.push_back({call.text.substr(0, call.text.find('\n')), pipeline.decoderDepth(), counting.lines});
  };

  // One batch of three lines, each starting with % and ending in CR LF; a single input-timer
  // period decodes all of them.
  pipeline.AppendInput("%>VERSION9.9\r\n%U12:00:05 05/01/2024\r\n%KV Rennen\r\n");
  bed.loop.advance(InputPipeline::kInputTimerMs);
  ASSERT_EQ(seen.size(), 2u);
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.text);
    EXPECT_EQ(s.decoderDepth, 0);
    EXPECT_EQ(s.linesDecoded, 3) << "the decoder went on past the notice";
  }
  EXPECT_EQ(seen[0].text, "Versions-Konflikt");
  EXPECT_EQ(seen[1].text, "Fehler beim Uhrzeit Auswerten / Stellen");
  EXPECT_EQ(bed.dialogs.OpenPosted(), 0u);
  // What the records decided holds without waiting for anyone: warned once, the clock no longer taken.
  EXPECT_TRUE(decoder.state().versionWarningShown);
  EXPECT_FALSE(bed.settings.takeOverClock);
  // Neither line raises a box this time: the version warning has been shown once already, and
  // clock takeover was switched off, so the dialog count stays at 2.
  pipeline.AppendInput("%>VERSION9.9\r\n%U12:00:06 05/01/2024\r\n");
  bed.loop.advance(InputPipeline::kInputTimerMs);
  EXPECT_EQ(bed.dialogs.calls.size(), 2u);
}

// --- THS --------------------------------------------------------------------------------------------------

TEST_F(CommandRecords, TransponderValues) {
  Race(5);
  // Fields: competitor, hits, signal, low battery as T or F, then four extra values.
  Decode(">THS 3;12;80;T;1;2;3;4");
  EXPECT_EQ(state.transponderHits[3], 12);
  EXPECT_EQ(state.transponderSignal[3], 80);
  EXPECT_TRUE(state.transponderLowBattery[3]);
  EXPECT_EQ(state.transponderExtra, (std::array<int16_t, 4>{1, 2, 3, 4}));

  // With a signal of -1, the extras are not taken and the battery flag reads false even though T
  // was sent.
  Decode(">THS 3;5;-1;T;9;9;9;9");
  EXPECT_EQ(state.transponderHits[3], 5);
  EXPECT_EQ(state.transponderSignal[3], -1);
  EXPECT_FALSE(state.transponderLowBattery[3]);
  EXPECT_EQ(state.transponderExtra, (std::array<int16_t, 4>{1, 2, 3, 4}));

  // A single extra value is stored, and the other three are zeroed.
  Decode(">THS 3;5;10;F;5");
  EXPECT_FALSE(state.transponderLowBattery[3]);
  EXPECT_EQ(state.transponderExtra, (std::array<int16_t, 4>{5, 0, 0, 0}));

  // Competitors 0 and 6 lie outside a field of 5, so the extras keep their earlier values.
  Decode(">THS 0;9;9;T;7;7;7;7");
  Decode(">THS 6;9;9;T;7;7;7;7");
  EXPECT_EQ(state.transponderExtra, (std::array<int16_t, 4>{5, 0, 0, 0}));
  EXPECT_TRUE(screenCalls().empty());
}

// --- Countdown -----------------------------------------------------------------------------------------

TEST_F(CommandRecords, CountdownStartPauseStop) {
  // The countdown end is the stopwatch time plus the duration, rounded to a whole number: 12.3 +
  // 90 gives 102.
  bed.loop.advance(12300);
  const double now = bed.stopwatch.pSplit();
  Decode(">STOPSTART 90");
  EXPECT_TRUE(state.countdownRunning);
  EXPECT_EQ(state.countdownEnd, int32_t(std::nearbyint(now + 90)));
  EXPECT_EQ(bed.shell.calls, std::vector<std::string>{"ShowCountdownWindow"});

  // STOPPAUSE counts only as the bare keyword; an argument, even a single trailing blank, leaves
  // the countdown running.
  Decode(">STOPPAUSE jetzt");
  Decode(">STOPPAUSE ");
  EXPECT_TRUE(state.countdownRunning);
  Decode(">STOPPAUSE");
  EXPECT_FALSE(state.countdownRunning);

  Decode(">STOPSTART 30");
  // STOPSTOP follows the same rule, so only the bare keyword stops the countdown and closes the
  // window.
  Decode(">STOPSTOP 1");
  EXPECT_TRUE(state.countdownRunning);
  bed.ClearCalls();
  Decode(">STOPSTOP");
  EXPECT_FALSE(state.countdownRunning);
  EXPECT_EQ(bed.shell.calls, std::vector<std::string>{"CloseCountdownWindow"});
}

}  // namespace
}  // namespace lumatafel::testing
