/*
 * Checks two text helpers: ReplaceFooterCodes, which swaps the codes in a footer line for race
 * values, and CountdownText, which formats countdown seconds. The fixture sets up one race with a
 * holder for each best. Each case copies that state and the settings, wraps the copies in a
 * FooterData, lets the case's change function edit any of the three, and compares the replaced
 * text. Every case starts from the fixture's values, so a change never carries over to the next
 * case.
 */
#include "screens/footer_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace lumatafel {
namespace {

// One run with a holder for every best: competitor 7 the best lap, 3 the best split at point 1 and
// sector 2, 5 leads the race and holds the best speed at trap 2.
class FooterCodesTest : public ::testing::Test {
 protected:
  FooterCodesTest() {
    // The reset comes first because the assignments below write into the state's per-competitor
    // and per-point tables.
    ResetRaceState(state, 20, false);
    state.competitorCount = 20;
    state.runKind = RunKind::Race;
    state.runLapCount = 20;
    Competitor(7, "7", "Muster", "Hans");
    Competitor(3, "33", "Klein", "Eva");
    Competitor(5, "5", "Lang", "Otto");
    // 83456 ms is shown as 1:23.456 in the expected texts.
    state.lapData[7].bestLap = 83456;
    state.lapData[7].bestLapNumber = 12;
    state.bestLapHolder = 7;
    state.splitTime[1][0] = 31234;
    state.bestSplitHolder[1] = 3;
    state.sectorTime[2][0] = 28500;
    state.bestSectorHolder[2] = 3;
    state.speed[1][0] = 1234;
    state.bestSpeedHolder[1] = 5;
    // One ranked place with competitor 5 at position 1 and 12 laps out of runLapCount 20 gives "12
    // / 20" for rn&.
    state.rankedCount = 1;
    state.competitorAtPosition[1] = 5;
    state.lapData[5].laps = 12;
    // Competitor 15 is active but 12 is not, so with start order "12,15" sr& lists only 12 as
    // pending.
    for (int c : {3, 5, 7, 15}) state.activeInRun[size_t(c)] = 1;
    // Three competitors on track give " 3 on the track ".
    for (int c : {3, 5, 7}) state.onTrack[size_t(c)] = 1;
    // The stop and go list shows start number texts, so 3 appears as "StNr.33".
    for (int c : {3, 7}) state.stopAndGo[size_t(c)] = 1;
    settings.speedUnitLabel = " km/h";
  }
  // Sets only the text fields that name codes print: the start number text, surname and first
  // name.
  void Competitor(int c, const std::string& number, const std::string& surname, const std::string& firstName) {
    CompetitorText& t = state.competitorText[size_t(c)];
    t.startNumber = number;
    t.surname = surname;
    t.firstName = firstName;
  }

  RaceState state;
  FeedSettings settings;
};

// One footer case: its label, the footer text with its codes, an edit applied to the copied state,
// settings or data, and the expected result.
struct CodeCase {
  const char* name;
  const char* footer;
  void (*change)(RaceState&, FeedSettings&, FooterData&);
  const char* shown;
};

// Leaves the fixture's values as they are.
void Nothing(RaceState&, FeedSettings&, FooterData&) {}

TEST_F(FooterCodesTest, ReplacesEveryCodeByItsValue) {
  const CodeCase cases[] = {
      {"pending starters and run time", "sr& Zeit: ld&", Nothing, "12 Zeit: 1:05"},
      {"no pending starter", "sr& Zeit: ld&", [](RaceState&, FeedSettings&, FooterData& d) { d.startOrder = "15"; },
       "Zeit: 1:05"},
      {"start order with semicolons skips numbers that are no competitors", "[sr&.]",
       [](RaceState&, FeedSettings&, FooterData& d) { d.startOrder = "12; 4;99;0;x"; }, "[12,4 ]"},
      {"run time before any clock record", "Zeit: ld&",
       [](RaceState&, FeedSettings&, FooterData& d) { d.runSeconds = 0; }, "Zeit: ----"},
      {"run time over an hour", "ld&", [](RaceState&, FeedSettings&, FooterData& d) { d.runSeconds = 3725; },
       "1:02:05"},
      {"best lap with name", "$rz&", Nothing, "*7:\xA0Muster, Hans 1:23.456"},
      {"best lap without name", "Best rz&", Nothing,
       "Best *7:\xA0"
       "1:23.456"},
      {"best lap with lap number", "rl&", Nothing,
       "*7:\xA0"
       "1:23.456 in Lap 12"},
      {"best lap with name and lap number", "$rl&!", Nothing, "*7:\xA0Muster, Hans 1:23.456 in Lap 12!"},
      {"lap number unknown", "rl&", [](RaceState& s, FeedSettings&, FooterData&) { s.lapData[7].bestLapNumber = 0; },
       "*7:\xA0"
       "1:23.456"},
      {"lap time format in tenths", "rz&", [](RaceState&, FeedSettings& f, FooterData&) { f.lapTimeFormat = 2; },
       "*7:\xA0"
       "1:23.5"},
      {"own number prefix and separator, underscores as no-break spaces", "rz&",
       [](RaceState&, FeedSettings&, FooterData& d) {
         // An underscore in the prefix or separator comes out as a no-break space, so "Nr_" shows
         // as "Nr\xA0".
         d.numberPrefix = "Nr_";
         d.numberSeparator = " - ";
       },
       "Nr\xA0"
       "7\xA0-\xA0"
       "1:23.456"},
      {"name format of the layout", "$rz&", [](RaceState&, FeedSettings&, FooterData& d) { d.darstellungName = 6; },
       "*7:\xA0H. Muster 1:23.456"},
      {"no best lap holder", "Best: rz&|rl&", [](RaceState& s, FeedSettings&, FooterData&) { s.bestLapHolder = 0; },
       "Best: |"},
      {"only the first occurrence", "rz& rz&", Nothing,
       "*7:\xA0"
       "1:23.456 rz&"},
      {"a dollar where no name is offered stays", "$ld&", Nothing, "$1:05"},
      {"leader's laps take the character after the code", "Runde rn&.", Nothing, "Runde 12 / 20"},
      {"leader's laps with name", "$rn& ", Nothing, "Lang, Otto 12 / 20"},
      {"leader's laps in a training stay a code", "rn&.",
       [](RaceState& s, FeedSettings&, FooterData&) { s.runKind = RunKind::Training; }, "rn&."},
      {"no leader", "<rn&.>", [](RaceState& s, FeedSettings&, FooterData&) { s.rankedCount = 0; }, "<>"},
      {"stop and go list", "sg&|", Nothing, " Stop&Go: StNr.33 StNr.7 "},
      {"no stop and go", "[sg&|]",
       [](RaceState& s, FeedSettings&, FooterData&) { s.stopAndGo[3] = s.stopAndGo[7] = 0; }, "[]"},
      {"on track", "ot&", Nothing, " 3 on the track "},
      {"nobody on track", "[ot&]", [](RaceState& s, FeedSettings&, FooterData&) { s.onTrack.assign(21, 0); }, "[]"},
      {"best speed", "ts2&", Nothing,
       "*5:\xA0"
       "123 km/h"},
      {"best speed with name", "$ts2&", Nothing, "*5:\xA0Lang, Otto 123 km/h"},
      {"speed trap without holder", "[ts1&]", Nothing, "[]"},
      {"best split time", "zz1&", Nothing,
       "*33:\xA0"
       "31.234"},
      {"best sector time with name", "$sz2&", Nothing, "*33:\xA0Klein, Eva 28.500"},
      {"sector without holder", "[sz1&][zz3&]", Nothing, "[][]"},
      {"codes in one line", "rz& sr& ld&", Nothing,
       "*7:\xA0"
       "1:23.456 12 1:05"},
      {"plain text", "Willkommen & viel Spa\xDF", Nothing, "Willkommen & viel Spa\xDF"},
  };
  for (const CodeCase& c : cases) {
    // Copies are needed because the change function writes into them and the next case must see
    // the fixture unchanged.
    RaceState s = state;
    FeedSettings f = settings;
    // The defaults behind most expected texts are number prefix "*", separator ": ", start order
    // "12,15" and 65 seconds run time, which shows as "1:05".
    FooterData data{s, f, 1, "*", ": ", "12,15", 65};
    // Runs after data is built so it can also edit the data's own fields. Edits to s and f are
    // seen through data, which was built on those copies.
    c.change(s, f, data);
    EXPECT_EQ(ReplaceFooterCodes(c.footer, data), c.shown) << c.name;
  }
}

TEST(CountdownText, ShowsMinutesAndSecondsWithoutLeadingZeros) {
  const struct {
    int32_t seconds;
    const char* shown;
  } cases[] = {{307, "5:07"}, {45, "45"}, {5, "5"}, {0, "0"}, {600, "10:00"}, {60, "1:00"}, {3725, "2:05"}};
  for (const auto& c : cases) EXPECT_EQ(CountdownText(c.seconds), c.shown) << c.seconds;
}

}  // namespace
}  // namespace lumatafel
