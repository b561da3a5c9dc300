/*
 * Tests the console form of the program's windows and boxes, which print to a temporary stream
 * that Written reads back. RunSummary builds the one-line run text from a RaceState and a clock
 * text. ConsoleWindows prints a panel or input change only when it differs from the last one, and
 * prints the run line from the followed state at most once a second. HeadlessDialogs answers every
 * box with its default, and a posted box is answered from the loop. The last test runs the whole
 * Program with no screen platform.
 */
#include "shell/console_windows.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "feed/race_state.h"
#include "shell/window_position.h"
#include "support/fake_program_platform.h"

namespace lumatafel {
namespace {

using namespace testing;

/// Everything written to a temporary stream so far.
std::string Written(std::FILE* out) {
  // Pending writes are pushed out and the stream is rewound, so every call rereads everything
  // written since the stream was opened, not just what came after the previous call.
  std::fflush(out);
  std::string text;
  std::rewind(out);
  char buffer[4096];
  // Reads in blocks of up to 4096 bytes until fread returns 0 at the end of the stream.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
  return text;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  // The search starts again one byte after each match, so overlapping matches count: "aa" is found
  // twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

struct ConsoleWindowsTest : ::testing::Test {
  // The fixture owns the stream, and a stream from tmpfile is removed when it is closed.
  ~ConsoleWindowsTest() override { std::fclose(out); }
  std::FILE* out = std::tmpfile();
  VirtualEventLoop loop;
};

TEST(RunSummary, NamesTheRunItsLeaderAndWhatIsLeft) {
  RaceState state;
  // With no title, the summary stays empty whatever clock text is passed.
  EXPECT_EQ(RunSummary(state, ""), "") << "no run announced yet";
  state.runTitle = "Gro\337er Preis";
  state.runKind = RunKind::Race;
  EXPECT_EQ(RunSummary(state, ""), "Gro\337er Preis | race | leader: -");
  state.competitorText.resize(8);
  state.competitorText[7] = {"12", "J\344ger", "Bj\366rn", {}};
  // Position 1 holds the leader, here competitor 7, whose first three texts are joined with
  // blanks. The empty fourth text adds nothing.
  state.competitorAtPosition = {0, 7};
  state.lapsToGo = 3;
  // The leading blanks of the clock text are dropped before it is appended.
  EXPECT_EQ(RunSummary(state, "  3 Laps"),
            "Gro\337er Preis | race | leader: 12 J\344ger Bj\366rn | laps to go: 3 | 3 Laps");
  // A position that names no competitor (a feed that sent nonsense) shows no leader.
  state.competitorAtPosition = {0, 40};
  // A negative lapsToGo leaves out the laps part.
  state.lapsToGo = -1;
  state.runKind = RunKind::Training;
  EXPECT_EQ(RunSummary(state, "  Laufdauer: 0:12"), "Gro\337er Preis | training | leader: - | Laufdauer: 0:12");
}

TEST_F(ConsoleWindowsTest, PanelsPrintOnChangeAndTheRunLineAtMostOnceASecond) {
  ConsoleWindows windows(loop, out);
  RaceState state;
  // The state is followed by reference, so the title and kind set later still reach the run line.
  windows.Follow(state);
  SetStatus(windows, StatusPanel::Status, "Verbunden");
  // The same status text a second time prints nothing, and the second SetInputOpen(true) prints
  // nothing either.
  SetStatus(windows, StatusPanel::Status, "Verbunden");
  windows.SetInputOpen(true);
  windows.SetInputOpen(true);
  windows.SetInputOpen(false);
  state.runTitle = "Lauf 1";
  state.runKind = RunKind::Race;
  // The clock panel changes five times a second: the run line follows once a second, and only when
  // it changed.
  for (int tick = 0; tick < 50; ++tick) {
    // Ticks come every 200 ms, and tick / 20 gives 0 for the first four seconds, 1 for the next
    // four and 2 for the last two. So the 50 ticks yield exactly three distinct run lines.
    SetStatus(windows, StatusPanel::ConnectTime, "Laufdauer: 0:0" + std::to_string(tick / 20));
    loop.advance(200);
  }
  // Five more quiet seconds add no line because the run text has not changed.
  loop.advance(5000);
  EXPECT_EQ(Written(out),
            "Status: Verbunden\n"
            "input: open\n"
            "input: closed\n"
            "run: Lauf 1 | race | leader: - | Laufdauer: 0:00\n"
            "run: Lauf 1 | race | leader: - | Laufdauer: 0:01\n"
            "run: Lauf 1 | race | leader: - | Laufdauer: 0:02\n");
}

TEST_F(ConsoleWindowsTest, BoxesArePrintedAndAnsweredWithTheirDefaultAtOnce) {
  HeadlessDialogs dialogs(loop, out);
  EXPECT_EQ(dialogs.Ask("Programm wirklich beenden", "Anzeigeprogramm", Buttons::YesNo, MessageIcon::Question),
            Answer::No);
  EXPECT_EQ(dialogs.Ask("Weiter?", "T", Buttons::RetryCancel, MessageIcon::Question), Answer::Cancel);
  bool closed = false;
  dialogs.MessageLater("Gro\337anzeige: COM9 fehlt", "Gro\337anzeige", MessageIcon::Warning, [&] { closed = true; });
  EXPECT_FALSE(closed) << "a posted box is answered from the loop, never inside its caller";
  // A zero advance runs the work the loop already holds, and this answers the posted box.
  loop.advance(0);
  EXPECT_TRUE(closed);
  EXPECT_EQ(Written(out),
            "question (default answer): Anzeigeprogramm: Programm wirklich beenden\n"
            "question (default answer): T: Weiter?\n"
            "message: Gro\303\237anzeige: Gro\303\237anzeige: COM9 fehlt\n");
}

// The whole program without a screen platform: it starts, decodes a race, and ends in order; the
// stored place of the main window comes back unchanged.
struct ProgramWithoutScreens : ConsoleWindowsTest, FakeProgramPlatform {};

TEST_F(ProgramWithoutScreens, RunsARaceAndKeepsTheStoredWindowPlaces) {
  WindowPositionRecord placed;
  placed.topTwips = 1200;
  placed.leftTwips = 30000;
  ASSERT_TRUE(SaveWindowPosition(store, "frmMain", placed));
  // The fixture has two loops, and the windows must run on the fake platform's loop, the one the
  // program drives.
  ConsoleWindows windows(FakeProgramPlatform::loop, out);
  ProgramPlatform platform = Platform();
  platform.screens = nullptr;
  Program program(platform, windows, Command());
  windows.Follow(program.raceState());
  ASSERT_TRUE(program.Main());
  EXPECT_TRUE(program.outputScreens().empty());
  EXPECT_TRUE(screenWindows.created.empty());
  program.ShowRaceData();  // nothing to show: no fault either

  ASSERT_TRUE(program.StartReplay(std::filesystem::path(LUMATAFEL_SOURCE_DIR) / "tests/data/feeds/race.log"));
  // Five seconds of loop time allow at most about six run lines.
  FakeProgramPlatform::loop.advance(5000);
  EXPECT_GT(program.linesDecoded(), 100u);
  program.RequestEnd();
  program.Prog_Ende();
  const std::string shown = Written(out);
  EXPECT_NE(shown.find("input: open\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("replay started\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" | race | leader: "), std::string::npos) << shown;
  EXPECT_LE(Count(shown, "\nrun: "), 6u) << "at most one run line a second: " << shown;
  // ReadWindowPosition is given 0, 0 for an entry that is missing, so reading 1200 and 30000 shows
  // the stored record was kept.
  const WindowPositionRecord kept = ReadWindowPosition(store, "frmMain", 0, 0);
  EXPECT_EQ(kept.topTwips, 1200);
  EXPECT_EQ(kept.leftTwips, 30000) << "no screen to keep it on: it is not moved";
}

}  // namespace
}  // namespace lumatafel
