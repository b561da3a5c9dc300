// The information window offscreen: its texts, centred on the screen, the status and waiting lines
// following the program, the clock running only while the start screen shows the time, and closing on
// a click, a key or the loss of focus.
#include "shell/ui/information_window_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "feed/race_state.h"
#include "shell/general_settings.h"
#include "support/qt/qt_input.h"
#include "support/qt/qt_wait.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

using testing::Click;
using testing::Key;
using testing::WaitUntil;

// The virtual event loop provides the model's clock, so the test sets the time rather than waiting
// for it. The model reads the race state and the settings, which the tests change afterwards.
struct InformationWindowTest : ::testing::Test {
  VirtualEventLoop loop;
  RaceState state;
  GeneralSettings general;
  // loop is declared first, so it exists before the model takes its clock.
  InformationWindow model{{GermanTexts(), loop.GetClock(), state, general, LocalDateTime{2026, 12, 9}, false}};

  // Sets the virtual time before any view is made. The clock label shows it as hours, minutes and
  // seconds.
  void SetUp() override { loop.clock().SetNow({2026, 12, 14, 9, 30, 5, 0}); }
};

TEST_F(InformationWindowTest, ShowsTheProgramCentredAndFollowsTheStatusAndWaitingLines) {
  // The waiting text is set before the view exists, and the view shows it as soon as it is made.
  model.SetWaiting(kLoadingText);
  InformationWindowView view(model);
  view.ShowInFront();
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(view.nameLabel()->text(), "Lumatafel");
  EXPECT_EQ(view.versionLabel()->text(), "Version 0.1.0");
  EXPECT_EQ(view.buildDateLabel()->text(), "09.12.2026");
  EXPECT_EQ(view.webLabel()->text(), "Info's auf www.lumatafel.example");
  EXPECT_FALSE(view.makerLabel()->text().isEmpty());
  EXPECT_FALSE(view.logoLabel()->pixmap().isNull());
  EXPECT_EQ(view.waitingLabel()->text(), "Bitte Geduld, Programm wird geladen");
  EXPECT_EQ(view.statusLabel()->text(), "");
  EXPECT_EQ(view.clockLabel()->text(), "09:30:05");
  // The status line follows the model at once, without processing events.
  model.SMS(kMenusStatusText);
  EXPECT_EQ(view.statusLabel()->text(), QString::fromUtf8("Initialisiere Menüs"));
  model.SetWaiting(kEndingText);
  EXPECT_EQ(view.waitingLabel()->text(), "Programm wird beendet");
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The window counts as centred if its centre is within one pixel of the screen's centre.
  EXPECT_LE(std::abs(view.geometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(view.geometry().center().y() - screen.center().y()), 1);
  std::filesystem::create_directories("/tmp/splash");
  view.grab().save("/tmp/splash/information_window.png");
}

TEST_F(InformationWindowTest, TheBuildDateLineIsLeftOutWhenThereIsNone) {
  InformationWindow undated{{GermanTexts(), loop.GetClock(), state, general, LocalDateTime{2023, 6, 1}, false}};
  InformationWindowView view(undated);
  view.ShowInFront();
  // With this build date, the view hides the date line.
  EXPECT_FALSE(view.buildDateLabel()->isVisible());
}

TEST_F(InformationWindowTest, TheClockRunsOnTheTimingProgramsTimeOnlyWhileTheStartScreenShowsIt) {
  InformationWindowView view(model);
  view.ShowInFront();
  EXPECT_EQ(view.clockTimer()->interval(), 100);
  // Moves the virtual clock on by 2 s. The real processing that follows gives the 100 ms timer the
  // chance to fire.
  loop.RunFor(2000);
  testing::ProcessEventsFor(300);
  EXPECT_EQ(view.clockLabel()->text(), "09:30:05") << "kept while the time is not shown";
  general.startScreenShowsTime = true;
  // The offset counts in days, so 60/86400 is one minute. The virtual 09:30:07 becomes 09:31:07.
  state.clockOffset = 60.0 / 86400.0;
  EXPECT_TRUE(WaitUntil([&] { return view.clockLabel()->text() == "09:31:07"; }))
      << view.clockLabel()->text().toStdString();
}

TEST_F(InformationWindowTest, AClickAKeyOrTheLossOfFocusClosesIt) {
  const std::pair<const char*, std::function<void(InformationWindowView&, QWidget&)>> closers[] = {
      {"click", [](InformationWindowView& v, QWidget&) { Click(&v); }},
      {"click on a text", [](InformationWindowView& v, QWidget&) { Click(v.makerLabel()); }},
      {"key", [](InformationWindowView& v, QWidget&) { Key(&v, Qt::Key_A, "a"); }},
      {"focus",
       [](InformationWindowView&, QWidget& other) {
         other.activateWindow();
         WaitUntil([&] { return other.isActiveWindow(); });
       }},
  };
  // Each way of closing gets a fresh view and another shown window that can take the focus.
  for (const auto& [name, close] : closers) {
    QWidget other;
    other.show();
    InformationWindowView view(model);
    view.ShowInFront();
    // The view must be the active window first; otherwise a loss of focus could not be tested.
    ASSERT_TRUE(WaitUntil([&] { return view.isActiveWindow(); })) << name;
    close(view, other);
    EXPECT_FALSE(view.isVisible()) << name;
  }
}

TEST_F(InformationWindowTest, TheWindowLetsGoOfItsModelWhenItIsDestroyed) {
  {
    InformationWindowView view(model);
    view.ShowInFront();
  }
  model.SMS("after");  // would reach a destroyed window
  // The status still reaches the model after its window is gone.
  EXPECT_EQ(model.Status(), "after");
}

}  // namespace
}  // namespace lumatafel
