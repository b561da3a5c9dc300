// The start screens and the clock window in the whole program on fakes and the virtual loop: in
// front from the start, covering an output screen that rebuilds itself, stepping aside for the race
// data, black on the operator's command, and the clock window of a countdown.

#include "shell/start_screens.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "screens/race_data_screen.h"
#include "shell/setting_descriptors.h"
#include "shell/window_position.h"
#include "support/fake_program_platform.h"
#include "support/no_windows.h"

namespace lumatafel::testing {
namespace {

const std::filesystem::path kSource = LUMATAFEL_SOURCE_DIR;

class FakeClockWindows;

class FakeClockWindow : public ClockWindowHost {
 public:
  explicit FakeClockWindow(FakeClockWindows& owner) : m_owner(owner) {}
  ~FakeClockWindow() override;
  void Place(bool eightCharacters, const PixelRect& screen, int place, int halfSize) override {
    geometry = PlaceClockWindow(eightCharacters, screen, place, halfSize);
  }
  void SetText(std::string_view text) override {
    if (texts.empty() || texts.back() != text) texts.emplace_back(text);
  }
  void Show() override { shown = true; }
  void SetClosed(std::function<void(const PixelRect&)> closed) override { m_closed = std::move(closed); }
  /// The operator answers "Yes" to "Display ausschalten".
  void CloseByOperator() { m_closed(geometry.rect); }

  ClockWindowGeometry geometry;
  std::vector<std::string> texts;
  bool shown = false;

 private:
  FakeClockWindows& m_owner;
  std::function<void(const PixelRect&)> m_closed;
};

class FakeClockWindows : public ClockWindowFactory {
 public:
  std::unique_ptr<ClockWindowHost> CreateClockWindow() override {
    auto window = std::make_unique<FakeClockWindow>(*this);
    open = window.get();
    ++created;
    return window;
  }
  FakeClockWindow* open = nullptr;
  int created = 0;
};

FakeClockWindow::~FakeClockWindow() {
  if (m_owner.open == this) m_owner.open = nullptr;
}

struct StartScreensFixture : ::testing::Test {
  FakeProgramPlatform platform;
  FakeClockWindows clockWindows;
  NoWindows windows;
  std::unique_ptr<Program> program;

  void Start() {
    platform.screens.clockWindows = &clockWindows;
    program = std::make_unique<Program>(platform.Platform(), windows, platform.Command());
    ASSERT_TRUE(program->Main());
  }

  frmRenndaten& Output() { return *program->outputScreens().at(0); }
  frmBlank& StartScreen() { return program->engine().startScreens()->At(0); }
  bool Flagged() { return program->engine().startScreens()->Showing(0); }
  bool CoverShown() { return StartScreen().Scene().At(StartScreen().Cover()).visible; }

  /// The lines of a receive log of the timing program, as the decoder gets them.
  static std::vector<std::string> FeedLines(const std::filesystem::path& log) {
    std::ifstream in(log, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line.front() == '%') lines.push_back(line.substr(1));
    }
    return lines;
  }
};

TEST_F(StartScreensFixture, FromTheStartTheStartScreenStandsInFrontOfOutputScreenOne) {
  settings::WriteText(platform.store, settings::InSection(settings::kFusszeile, StartScreenSection(0)), "Willkommen");
  settings::WriteInt(platform.store, settings::InSection(settings::kBreite, StartScreenSection(0)), 1024);
  Start();
  ASSERT_EQ(program->engine().startScreens()->Count(), 1);
  const CellWindow& window = StartScreen().Window();
  EXPECT_TRUE(window.IsVisible());
  EXPECT_FALSE(Output().Window().IsVisible());
  EXPECT_TRUE(Flagged());
  EXPECT_TRUE(Output().startScreenInFront);
  // With one output screen the start screen takes its place, whatever its own section says.
  EXPECT_EQ(window.Geometry(), Output().Window().Geometry());
  EXPECT_EQ(StartScreen().Scene().At(StartScreen().Footer()).text, "Willkommen");
  EXPECT_FALSE(CoverShown());
}

TEST_F(StartScreensFixture, AnOutputScreenThatCoversItselfShowsItsStartScreenAndTheRaceDataSendItBack) {
  Start();
  Commands& commands = program->commands();
  ASSERT_TRUE(commands.Execute(CommandId::RaceData));
  EXPECT_TRUE(Output().Window().IsVisible());
  EXPECT_FALSE(StartScreen().IsVisible());
  EXPECT_FALSE(Flagged());

  // The race runs. "Startbildschirm" puts the start screen over the race data; the next passing
  // sends it back.
  const std::vector<std::string> lines = FeedLines(kSource / "tests/data/feeds/race.log");
  size_t next = 0;
  while (next < lines.size() && !lines[next].starts_with("Z ")) program->DecodeLine(lines[next++]);
  ASSERT_LT(next, lines.size());
  program->DecodeLine(lines[next++]);
  ASSERT_TRUE(commands.Execute(CommandId::ShowStartScreen));
  EXPECT_TRUE(StartScreen().IsVisible());
  EXPECT_TRUE(Flagged());
  while (next < lines.size() && !lines[next].starts_with("Q ")) program->DecodeLine(lines[next++]);
  program->DecodeLine(lines[next++]);
  EXPECT_FALSE(Flagged());
  EXPECT_FALSE(StartScreen().IsVisible());
  EXPECT_TRUE(Output().Window().IsVisible());

  // The result page of the finished race runs out ("Ergebnis ausblenden", 30 s): the output screen
  // covers itself with its start screen.
  while (next < lines.size()) program->DecodeLine(lines[next++]);
  ASSERT_TRUE(Output().ResultPageShown());
  platform.loop.advance(20000);
  EXPECT_TRUE(Output().Window().IsVisible());
  platform.loop.advance(20000);
  EXPECT_FALSE(Output().Window().IsVisible());
  EXPECT_TRUE(StartScreen().IsVisible());
  EXPECT_TRUE(Flagged());

  // "Renndaten" brings the race data back.
  ASSERT_TRUE(commands.Execute(CommandId::RaceData));
  EXPECT_TRUE(Output().Window().IsVisible());
  EXPECT_FALSE(StartScreen().IsVisible());
  EXPECT_FALSE(Flagged());

  // A training begins: the output screen rebuilds its layout behind its start screen and stays
  // there ("Renndaten im Vordergrund" is off).
  program->DecodeLine("Z 0 0 1 15 15");
  EXPECT_EQ(Output().rdSx(), ScreenKind::DatenTraining);
  EXPECT_FALSE(Output().Window().IsVisible());
  EXPECT_TRUE(StartScreen().IsVisible());
}

TEST_F(StartScreensFixture, BlackScreenCoversEveryStartScreenUnlessADialogIsOpen) {
  Start();
  Commands& commands = program->commands();
  ASSERT_TRUE(commands.Execute(CommandId::RaceData));

  program->display().dialogOpen = true;
  ASSERT_TRUE(commands.Execute(CommandId::BlackScreen));
  ASSERT_TRUE(commands.Execute(CommandId::ShowStartScreen));
  EXPECT_FALSE(StartScreen().IsVisible()) << "neither command acts while a dialog is open";
  program->display().dialogOpen = false;

  program->display().layoutEditorOpen = true;
  ASSERT_TRUE(commands.Execute(CommandId::BlackScreen));
  EXPECT_FALSE(StartScreen().IsVisible());
  program->display().layoutEditorOpen = false;

  ASSERT_TRUE(commands.Execute(CommandId::BlackScreen));
  EXPECT_TRUE(StartScreen().IsVisible());
  EXPECT_TRUE(CoverShown());
  EXPECT_TRUE(Flagged());

  // "Startbildschirm" shows the start screen itself again.
  ASSERT_TRUE(commands.Execute(CommandId::ShowStartScreen));
  EXPECT_TRUE(StartScreen().IsVisible());
  EXPECT_FALSE(CoverShown());
}

TEST_F(StartScreensFixture, TheClockWindowOpensForACountdownAndClosesWhenItStopsOrRunsOut) {
  settings::WriteInt(platform.store, settings::kBigDisplay, 3);
  Start();
  VirtualEventLoop& loop = platform.loop;

  program->DecodeLine(">STOPSTART 120");
  ASSERT_NE(clockWindows.open, nullptr);
  EXPECT_TRUE(clockWindows.open->shown);
  // Over output screen 1 (640 x 480 at 0, 0), for five characters, at its bottom.
  EXPECT_EQ(clockWindows.open->geometry, PlaceClockWindow(false, PixelRect{0, 0, 640, 480}, 3, 0));
  loop.advance(1000);
  EXPECT_EQ(clockWindows.open->texts, (std::vector<std::string>{"2:00", "1:59"}));
  program->DecodeLine(">STOPSTOP");
  EXPECT_EQ(clockWindows.open, nullptr);

  // A countdown that runs out closes it too.
  program->DecodeLine(">STOPSTART 2");
  ASSERT_NE(clockWindows.open, nullptr);
  loop.advance(3000);
  EXPECT_EQ(clockWindows.open, nullptr);
  EXPECT_FALSE(program->raceState().countdownRunning);

  // The operator closes it with a double click; the countdown runs on, without it.
  program->DecodeLine(">STOPSTART 60");
  ASSERT_NE(clockWindows.open, nullptr);
  const PixelRect place = clockWindows.open->geometry.rect;
  clockWindows.open->CloseByOperator();
  loop.advance(100);
  const WindowPositionRecord stored = ReadWindowPosition(platform.store, "frmBigDisplay", -1, -1);
  EXPECT_EQ(stored.topTwips, place.top * 15);
  EXPECT_EQ(stored.widthTwips, place.width * 15);
  EXPECT_EQ(clockWindows.open, nullptr);
  EXPECT_TRUE(program->raceState().countdownRunning);
  EXPECT_EQ(clockWindows.created, 3);

  // Without a place for it ("BigDisplay" 0) there is none.
  settings::WriteInt(platform.store, settings::kBigDisplay, 0);
  program->DecodeLine(">STOPSTART 60");
  EXPECT_EQ(clockWindows.created, 3);
}

}  // namespace
}  // namespace lumatafel::testing
