// Which output screens each notification reaches, what it calls on them, and what happens to the
// start screens afterwards.

#include "feed/notifications.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/fake_outputs.h"

namespace lumatafel::testing {
namespace {

using Calls = std::vector<std::string>;

// One screen per setting that some notification reads; index = position in this list.
enum Profile {
  kPlain,
  kScrollen,
  kNationsCup,
  kOnlyResults,
  kNoResults,
  kAdvance,
  kGrid,
  kGridOnlyResults,
  kChampionship,
  kHistory,
  kProfileCount
};

ScreenNotifyFlags FlagsOf(int profile) {
  ScreenNotifyFlags f;
  switch (profile) {
    case kScrollen:
      f.Scrollen = true;
      break;
    case kNationsCup:
      f.NationsCup = true;
      break;
    case kOnlyResults:
      f.NurErgebnisAnzeigen = true;
      break;
    case kNoResults:
      f.KeinErgebnisAnzeigen = true;
      break;
    case kAdvance:
      f.Weiterschalten = true;
      break;
    case kGrid:
      f.StartaufstellungAnzeigen = true;
      break;
    case kGridOnlyResults:
      f.StartaufstellungAnzeigen = true;
      f.NurErgebnisAnzeigen = true;
      break;
    case kChampionship:
      f.MeisterschaftAnzeigen = true;
      break;
    case kHistory:
      f.Meldungshistory = true;
      break;
    default:
      break;
  }
  return f;
}

// A testbed whose screen i has the settings of profile i, all covered by their start screens.
struct AllProfiles : FeedTestbed {
  AllProfiles() {
    // Screen 0 already exists in FeedTestbed, so it is reconfigured instead of added; AddScreen
    // then appends profiles 1 onward in enum order, which keeps each screen index equal to its
    // profile value. Putting every start screen in front first lets each check see which screens a
    // notification brings forward. The race state is sized for 10 competitors, and every
    // competitor number the cases pass is below that.
    screen(0).flags = FlagsOf(kPlain);
    for (int p = 1; p < kProfileCount; ++p) AddScreen(FlagsOf(p));
    for (auto& s : screenObjects) s->startScreenInFront = true;
    state.competitorCount = 10;
    ResetRaceState(state, 10, false);
  }
};

// Once expects a told screen to come in front of its start screen and exactly one StartScreensBack
// call on the shell. FlagsOnly expects the same per-screen change without that shell call.
// Untouched expects neither.
enum class Back { Once, FlagsOnly, Untouched };

// One row of the table-driven filter test. expected takes the profile so that a case can ask
// different calls of different screens, as ShowKind does for kHistory.
struct FilterCase {
  const char* name;
  std::function<void(FeedContext&)> notify;
  std::vector<int> told;                       // profiles that take the notification
  std::function<Calls(int profile)> expected;  // calls on a told screen
  Back back;
};

Calls Same(std::initializer_list<std::string> calls) {
  return Calls(calls);
}
// Returns every profile index in ascending order except the skipped ones; duplicates or
// out-of-range values in skipped change nothing. The test only checks membership, so the order
// does not matter.
std::vector<int> AllBut(std::initializer_list<int> skipped) {
  std::vector<int> told;
  for (int p = 0; p < kProfileCount; ++p) {
    if (std::find(skipped.begin(), skipped.end(), p) == skipped.end()) told.push_back(p);
  }
  return told;
}

// The receiver set shared by the row-level notifications. Forcing NotifyRow with true admits
// kScrollen as well, which is the only difference between the NotifyRow and NotifyRowForced cases.
const std::vector<int> kRowScreens = AllBut({kScrollen, kNationsCup, kOnlyResults, kGridOnlyResults});

// Example: NotifyFooters skips kOnlyResults and kGridOnlyResults, so 8 of the 10 screens must
// record exactly FussZeilenDarstellen(0) and leave their start screens behind, and the shell must
// record one StartScreensBack. The last field of each case picks which of the three start-screen
// outcomes applies.
const FilterCase kCases[] = {
    {"NotifyFooters", [](FeedContext& f) { NotifyFooters(f); }, AllBut({kOnlyResults, kGridOnlyResults}),
     [](int) { return Same({"FussZeilenDarstellen(0)"}); }, Back::Once},
    {"NotifyRow", [](FeedContext& f) { NotifyRow(f, 3); }, kRowScreens, [](int) { return Same({"ZeigeFahrer(3)"}); },
     Back::Once},
    {"NotifyRowForced", [](FeedContext& f) { NotifyRow(f, 3, true); },
     AllBut({kNationsCup, kOnlyResults, kGridOnlyResults}), [](int) { return Same({"ZeigeFahrer(3)"}); }, Back::Once},
    {"NotifyRows", [](FeedContext& f) { NotifyRows(f, 5, 2); }, kRowScreens,
     [](int) { return Same({"FahrerAnzeigen(5,2)"}); }, Back::Once},
    {"NotifyGaps", [](FeedContext& f) { NotifyGaps(f, 4); }, kRowScreens,
     [](int) { return Same({"DifferenzAnzeigen(4)"}); }, Back::Once},
    {"NotifyAll", [](FeedContext& f) { NotifyAll(f); }, kRowScreens, [](int) { return Same({"AlleAnzeigen"}); },
     Back::Once},
    {"NotifyPit", [](FeedContext& f) { NotifyPit(f, 7); }, AllBut({kOnlyResults, kGridOnlyResults}),
     [](int) { return Same({"PitStopZeigen(7)"}); }, Back::FlagsOnly},
    {"InitScreens", [](FeedContext& f) { InitScreens(f); }, AllBut({kNationsCup, kOnlyResults, kGridOnlyResults}),
     [](int) { return Same({"Renndaten_Init(1)"}); }, Back::Once},
    {"LapTimesOff", [](FeedContext& f) { LapTimesOff(f); }, AllBut({kScrollen, kNationsCup}),
     [](int) { return Same({"LaptimeAus"}); }, Back::Once},
    {"ArmAdvance",
     [](FeedContext& f) { ArmAdvance(f); },
     {kAdvance},
     [](int) { return Same({"WSset"}); },
     Back::Untouched},
    {"NotifyGrid",
     [](FeedContext& f) { NotifyGrid(f, "3"); },
     {kGrid},
     [](int) {
       // Calls compare as ordered vectors, so the grid screen must receive the row string in
       // SetStartReiheS before StartaufstellungDarstellen. kGridOnlyResults gets neither, because
       // only kGrid is listed.
       return Same({"SetStartReiheS(3)", "StartaufstellungDarstellen(3)"});
     },
     Back::Once},
    {"NotifyChampionship",
     [](FeedContext& f) { NotifyChampionship(f); },
     {kChampionship},
     [](int) { return Same({"MeisterschaftDarstellen"}); },
     Back::Once},
    {"NotifyResults", [](FeedContext& f) { NotifyResults(f, true); }, AllBut({kNoResults}),
     [](int) {
       // The screen is hidden around ErgebnisZeigen and shown again afterwards. Only kNoResults
       // refuses results, so both only-results profiles take this notification.
       return Same({"Hide", "ErgebnisZeigen(true)", "Show"});
     },
     Back::Once},
    {"ShowKind", [](FeedContext& f) { ShowKind(f, ScreenKind::DatenTraining); }, AllBut({kNationsCup, kOnlyResults, kGridOnlyResults}),
     [](int p) { return p == kHistory ? Same({"RennenZeigen(9)"}) : Same({"RennenZeigen(0)"}); }, Back::Once},
    {"MarkPassing", [](FeedContext& f) { MarkPassing(f, 4); }, AllBut({kNationsCup, kScrollen}),
     [](int) { return Same({"SetMarker(true)"}); }, Back::Once},
    {"StopResultTimers", [](FeedContext& f) { StopResultTimers(f); },
     AllBut({kNationsCup, kOnlyResults, kGridOnlyResults}), [](int) { return Same({"StopResultTimers"}); },
     Back::Untouched},
};

// A fresh AllProfiles bed per case keeps recorded calls and start-screen flags from leaking
// between cases. Untold screens must record nothing at all.
TEST(NotificationFilterTest, EachNotificationReachesExactlyTheScreensItsSettingsAdmit) {
  for (const FilterCase& c : kCases) {
    SCOPED_TRACE(c.name);
    AllProfiles bed;
    c.notify(bed.feed);
    for (int p = 0; p < kProfileCount; ++p) {
      SCOPED_TRACE("screen " + std::to_string(p));
      // expected(p) is evaluated only for told screens, so a case's lambda never has to cover the
      // others.
      const bool told = std::find(c.told.begin(), c.told.end(), p) != c.told.end();
      EXPECT_EQ(bed.screen(p).calls, told ? c.expected(p) : Calls{});
      // A told screen comes in front of its start screen, except for the two that leave them alone.
      EXPECT_EQ(bed.screen(p).startScreenInFront, !told || c.back == Back::Untouched);
    }
    // Counting only StartScreensBack lets the shell record other calls without failing a case;
    // std::count returns a signed difference type, held here in a long.
    const long backs = std::count(bed.shell.calls.begin(), bed.shell.calls.end(), "StartScreensBack");
    EXPECT_EQ(backs, c.back == Back::Once ? 1 : 0);
  }
}

// The notifications sent before the flag change only prepare the bed. ClearCalls drops whatever
// they recorded.
TEST(NotificationFilterTest, NoStartScreensBackWhenNoScreenWasTold) {
  FeedTestbed bed;  // one plain screen: no grid, no championship, no page advance
  NotifyGrid(bed.feed, "1");
  NotifyChampionship(bed.feed);
  NotifyRow(bed.feed, 1);
  bed.screen(0).flags.Scrollen = true;
  // From here on the single screen is scrolling and therefore outside kRowScreens. Neither row
  // notification may reach it, and with no told screen the shell must not record StartScreensBack
  // either.
  bed.ClearCalls();
  NotifyRow(bed.feed, 1);
  NotifyRows(bed.feed, 1, 3);
  EXPECT_TRUE(bed.screen(0).calls.empty());
  EXPECT_TRUE(bed.shell.calls.empty());
  EXPECT_TRUE(bed.bigDisplays.calls.empty());
}

// Screen 1 alone showing the championship gets MeisterschaftDarstellen while the big displays stay
// empty. The big displays build results only once screen 0 also has MeisterschaftAnzeigen.
TEST(NotificationFilterTest, ChampionshipPagesOnTheBigDisplaysOnlyWhenTheFirstScreenShowsIt) {
  FeedTestbed bed;
  bed.AddScreen().flags.MeisterschaftAnzeigen = true;
  NotifyChampionship(bed.feed);
  EXPECT_EQ(bed.screen(1).calls, Calls{"MeisterschaftDarstellen"});
  EXPECT_TRUE(bed.bigDisplays.calls.empty());

  bed.screen(0).flags.MeisterschaftAnzeigen = true;
  NotifyChampionship(bed.feed);
  EXPECT_EQ(bed.bigDisplays.calls, Calls{"GaBuildResults(0,true)"});
}

// Compared with the NotifyResults case in kCases, the trailing Show is missing and the screen
// stays invisible while the dialog is open.
TEST(NotificationFilterTest, ResultsStayHiddenWhileASettingsDialogIsOpen) {
  FeedTestbed bed;
  bed.shell.dialogOpen = true;
  NotifyResults(bed.feed, false);
  EXPECT_EQ(bed.screen(0).calls, (Calls{"Hide", "ErgebnisZeigen(false)"}));
  EXPECT_FALSE(bed.screen(0).visible);
}

// Three calls in a row: the second DatenRennen produces no further RennenZeigen(1) on screen 0, so
// a screen is switched only when its kind differs. The nations-cup screen is never switched.
TEST(ShowKindTest, SetsTheLayoutKindAndSwitchesOnlyScreensShowingAnotherKind) {
  FeedTestbed bed;
  RecordingScreen& history = bed.AddScreen();
  history.flags.Meldungshistory = true;
  RecordingScreen& nations = bed.AddScreen();
  nations.flags.NationsCup = true;

  ShowKind(bed.feed, ScreenKind::DatenTraining);
  ShowKind(bed.feed, ScreenKind::DatenRennen);
  ShowKind(bed.feed, ScreenKind::DatenRennen);
  EXPECT_EQ(bed.screen(0).calls, (Calls{"RennenZeigen(0)", "RennenZeigen(1)"}));
  // The message history is shown in kind 9 once and stays there whatever kind the run has.
  EXPECT_EQ(history.calls, Calls{"RennenZeigen(9)"});
  // After its single switch the history screen reports TickerUndMeldungen. Later ShowKind calls
  // leave it alone.
  EXPECT_EQ(history.rdSx(), ScreenKind::TickerUndMeldungen);
  EXPECT_TRUE(nations.calls.empty());
  EXPECT_EQ(bed.shell.layoutKind, ScreenKind::DatenRennen);

  // The layout kind follows even when no screen takes the switch.
  bed.screen(0).flags.NurErgebnisAnzeigen = true;
  history.flags.NurErgebnisAnzeigen = true;
  bed.ClearCalls();
  ShowKind(bed.feed, ScreenKind::DatenGleichmaessigkeit);
  EXPECT_EQ(bed.shell.calls, Calls{"SetCurrentLayoutKind(2)"});
}

// highlight is indexed [screen][competitor]. Screens 0 and 2 take the passing and get 255 in
// column 4, while the scrolling screen 1 stays 0, and so does the neighbouring column 3. The shell
// must see StartScreensBack before StartDisplayTimer.
TEST(MarkPassingTest, HighlightsTheRowOfEachToldScreenAndStartsTheDisplayTimer) {
  FeedTestbed bed;
  bed.AddScreen().flags.Scrollen = true;
  bed.AddScreen();
  bed.state.competitorCount = 6;
  ResetRaceState(bed.state, 6, false);

  MarkPassing(bed.feed, 4);
  EXPECT_EQ(bed.state.highlight[0][4], 255);
  EXPECT_EQ(bed.state.highlight[1][4], 0);
  EXPECT_EQ(bed.state.highlight[2][4], 255);
  EXPECT_EQ(bed.state.highlight[0][3], 0);
  EXPECT_TRUE(bed.screen(0).marker);
  EXPECT_FALSE(bed.screen(1).marker);
  EXPECT_EQ(bed.shell.calls, (Calls{"StartScreensBack", "StartDisplayTimer"}));

  // A number outside the highlight table marks the screens but writes nothing.
  const auto before = bed.state.highlight;
  MarkPassing(bed.feed, 99);
  MarkPassing(bed.feed, -1);
  EXPECT_EQ(bed.state.highlight, before);

  // The display timer starts even when every screen is excluded.
  for (auto& s : bed.screenObjects) s->flags.NationsCup = true;
  bed.ClearCalls();
  MarkPassing(bed.feed, 2);
  EXPECT_EQ(bed.shell.calls, Calls{"StartDisplayTimer"});
}

// --- ScreensToIdle and NewScreens ------------------------------------------------------------------

struct IdleCase {
  const char* name;
  ScreenNotifyFlags flags;
  bool timerWeiter;
  int rows;  // Zeilenzahl
  bool dialog, editor, hasStartScreen;
  Calls expected;
  bool startScreenShown;
};

ScreenNotifyFlags NoResults() {
  ScreenNotifyFlags f;
  f.KeinErgebnisAnzeigen = true;
  return f;
}
ScreenNotifyFlags OnlyResults() {
  ScreenNotifyFlags f;
  f.NurErgebnisAnzeigen = true;
  return f;
}

// With 12 ranked and 10 rows the field spans two pages, so the advance timer stops and results
// fade in; at 12 rows the field fits on one page and only the timer stops. Only-results screens
// and screens not paging record nothing. Under KeinErgebnisAnzeigen the start screen is shown only
// when no dialog or editor is open and a start screen exists.
TEST(ScreensToIdleTest, FadesInResultsOrBringsTheStartScreenInFront) {
  // rankedCount is 12 in every case.
  const IdleCase cases[] = {
      {"results fade in", {}, true, 10, false, false, true, {"StopTimerWeiter", "StartTimerErgEinblenden(0)"}, false},
      {"not paging", {}, false, 10, false, false, true, {}, false},
      {"only results", OnlyResults(), true, 10, false, false, true, {}, false},
      {"whole field on one page", {}, true, 12, false, false, true, {"StopTimerWeiter"}, false},
      {"no results: start screen", NoResults(), true, 10, false, false, true, {"StopTimerWeiter"}, true},
      {"no results, dialog open", NoResults(), true, 10, true, false, true, {"StopTimerWeiter"}, false},
      {"no results, editor open", NoResults(), true, 10, false, true, true, {"StopTimerWeiter"}, false},
      {"no results, no start screen", NoResults(), true, 10, false, false, false, {"StopTimerWeiter"}, false},
  };
  for (const IdleCase& c : cases) {
    SCOPED_TRACE(c.name);
    FeedTestbed bed;
    RecordingScreen& s = bed.screen(0);
    s.flags = c.flags;
    s.flags.Zeilenzahl = c.rows;
    s.timerWeiterRunning = c.timerWeiter;
    bed.shell.dialogOpen = c.dialog;
    bed.shell.layoutEditorOpen = c.editor;
    // The default testbed has a start screen for screen 0, which ShowStartScreen(0) brings up;
    // clearing the list takes it away.
    if (!c.hasStartScreen) bed.shell.startScreens.clear();
    bed.state.rankedCount = 12;

    ScreensToIdle(bed.feed);
    EXPECT_EQ(s.calls, c.expected);
    EXPECT_EQ(bed.shell.calls, c.startScreenShown ? Calls{"ShowStartScreen(0)"} : Calls{});
    EXPECT_EQ(s.startScreenInFront, c.startScreenShown);
  }
}

// ClearCalls runs each round, so the checks after the loop see only the last round, where the
// out-of-range RunKind(-1) still yields kind 1. The only-results screen is not rebuilt, and the
// history screen is only shown again.
TEST(NewScreensTest, RebuildsEachScreenForTheRunKind) {
  FeedTestbed bed;
  RecordingScreen& history = bed.AddScreen();
  history.flags.Meldungshistory = true;
  RecordingScreen& results = bed.AddScreen();
  results.flags.NurErgebnisAnzeigen = true;
  bed.state.runDataActive = true;
  bed.state.competitorCount = 8;

  const struct {
    int runKind;
    int kind;
  } kinds[] = {{3, 0}, {4, 1}, {9, 2}, {-1, 1}};
  for (const auto& k : kinds) {
    bed.state.runKind = RunKind(k.runKind);
    bed.ClearCalls();
    NewScreens(bed.feed);
    EXPECT_EQ(bed.screen(0).calls,
              (Calls{"Hide", "RennenZeigen(" + std::to_string(k.kind) + ")", "Renndaten_Init(1)", "Show"}));
  }
  EXPECT_EQ(history.calls, Calls{"Show"});
  EXPECT_TRUE(results.calls.empty());
  EXPECT_TRUE(bed.shell.calls.empty());
}

// The rebuild runs first. The screen is then hidden again for the idle path: with 8 ranked and 5
// rows the results fade in, and the advance timer is stopped once more.
TEST(NewScreensTest, WithoutRunDataTheStartScreenCoversTheOutputScreen) {
  FeedTestbed bed;
  bed.state.runKind = RunKind::Race;
  bed.state.runDataActive = false;
  bed.state.competitorCount = 8;
  bed.state.rankedCount = 8;
  RecordingScreen& s = bed.screen(0);
  s.timerWeiterRunning = true;
  s.flags.Zeilenzahl = 5;

  NewScreens(bed.feed);
  // Hidden for the start screen; the page advance ends (results fade in) and its timer stops.
  EXPECT_EQ(s.calls, (Calls{"Hide", "RennenZeigen(1)", "Renndaten_Init(1)", "Show", "Hide", "StopTimerWeiter",
                            "StartTimerErgEinblenden(0)", "StopTimerWeiter"}));
  EXPECT_EQ(bed.shell.calls, Calls{"ShowStartScreen(0)"});
  EXPECT_TRUE(s.startScreenInFront);
  EXPECT_FALSE(s.visible);
}

// A zero competitor count takes the no-run path while the open dialog suppresses Show and the
// start screen, so the screen ends hidden and still in front.
TEST(NewScreensTest, ADialogKeepsTheScreensHiddenAndTheStartScreenAway) {
  FeedTestbed bed;
  bed.state.runKind = RunKind::Training;
  bed.state.runDataActive = true;
  bed.state.competitorCount = 0;  // a run without competitors counts as no run
  bed.shell.dialogOpen = true;

  NewScreens(bed.feed);
  EXPECT_EQ(bed.screen(0).calls, (Calls{"Hide", "RennenZeigen(0)", "Renndaten_Init(1)", "StopTimerWeiter"}));
  EXPECT_TRUE(bed.shell.calls.empty());
  EXPECT_FALSE(bed.screen(0).startScreenInFront);
}

}  // namespace
}  // namespace lumatafel::testing
