// The screen arrangement dialog offscreen: clicks and slider moves reach the stored settings on OK,
// "Abbrechen" stores nothing, every text passes the language lookup. With two real screens (the
// offscreen platform configured with two), monitors are numbered by the grid search and a screen
// placed on monitor 2 lands on that screen.
#include "shell/ui/screen_arrangement_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/memory_settings_store.h"
#include "platform/qt/qt_cell_window.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_monitors.h"
#include "platform/qt/qt_text.h"
#include "shell/engine.h"
#include "shell/ui/main_window.h"
#include "support/fake_dialogs.h"
#include "support/fake_outputs.h"
#include "support/fake_program_platform.h"
#include "support/marking_translator.h"
#include "support/qt/qt_input.h"
#include "support/recording_panels.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

using testing::Click;
using testing::SendMouse;

// These tests drive the screen arrangement dialog with synthetic clicks, key presses and mouse
// drags, then read back what reached the store. The fixture subscribes to its MemorySettingsStore,
// so each test sees exactly which section/key pairs were written and when. Model builds a
// ScreenArrangement over two side-by-side monitors, and each test wraps it in a dialog that is
// shown but never executed. The main-window test drives the modal dialog from timers. The
// two-screen test re-runs this binary under a two-screen offscreen Qt so that real QScreens back
// the monitors.
const std::filesystem::path kSource = LUMATAFEL_SOURCE_DIR;
const MonitorRect kLeft{0, 0, 1920, 1080};
// Starts where the left monitor's 1920 pixels end, so the two sit side by side with their tops
// aligned and different sizes.
const MonitorRect kRight{1920, 0, 1280, 1024};

struct ArrangementDialog : ::testing::Test {
  MemorySettingsStore store;
  // Filled by the subscription below, so a test can tell whether anything was written before OK
  // and exactly what Cancel writes.
  std::set<std::string> written;  // "section/key"
  // Declared after store, so the store already exists when Subscribe runs in this member
  // initializer.
  SettingsSubscription recorder = store.Subscribe(
      [this](const SettingChange& c) { written.insert(std::string(c.section) + "/" + std::string(c.key)); });

  // Every model starts with output screen 1 at 100,50 sized 800x600 on the left monitor, with race
  // data on top; the two arguments preset the clock window options.
  ScreenArrangement Model(int bigDisplay = 0, int bigDisplayH = 0) {
    ArrangementInput input{store, {kLeft, kRight}, kLeft, {}, {}};
    input.outputScreen.PositionLinks = 100, input.outputScreen.PositionOben = 50;
    input.outputScreen.Breite = 800, input.outputScreen.Hoehe = 600;
    input.bigDisplay = bigDisplay;
    input.bigDisplayH = bigDisplayH;
    input.raceDataOnTop = true;
    return ScreenArrangement(input);
  }
  std::string Stored(std::string_view section, std::string_view key) {
    return store.Read(settings::kAppName, section, key, "<none>");
  }
};

// The dialog shown (not waited for), laid out as the operator sees it.
void Show(QWidget& dialog) {
  dialog.show();
  // Handles the pending show and layout events so sizes, cursors and grabs reflect the visible
  // dialog.
  QApplication::processEvents();
}

TEST_F(ArrangementDialog, MonitorButtonAndSliderAreStoredOnOk) {
  ScreenArrangement model = Model();
  ScreenArrangementDialog dialog(model, GermanTexts());
  Show(dialog);
  EXPECT_EQ(dialog.windowTitle(), "Einstellungen Bildschirm");
  ASSERT_NE(dialog.monitorButton(1), nullptr);
  EXPECT_EQ(dialog.monitorButton(1)->text(), "Monitor 2 verwenden");
  EXPECT_EQ(dialog.monitorButton(2), nullptr);
  EXPECT_TRUE(dialog.onTopBox()->isChecked());

  Click(dialog.monitorButton(1));
  EXPECT_EQ(dialog.slider(Slider::Links)->value(), 1920);
  EXPECT_EQ(dialog.slider(Slider::Breite)->maximum(), 1280);
  // After choosing monitor 2, the sliders take that monitor's origin and extent: left 1920, width
  // up to 1280, height 1024.
  EXPECT_EQ(dialog.sliderLabel(Slider::Hoehe)->text(), QString::fromUtf8("Höhe 1024"));
  // The operator takes the width slider down a page (a tenth of 192 .. 1280) and leaves it there.
  dialog.slider(Slider::Breite)->setFocus();
  QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(dialog.slider(Slider::Breite), &pageDown);
  // The range is 1280 - 192 = 1088, a tenth of that is 108.8, and the step taken is 108, leaving
  // 1172.
  EXPECT_EQ(dialog.slider(Slider::Breite)->value(), 1280 - 108);
  EXPECT_EQ(dialog.sliderLabel(Slider::Breite)->text(), "Breite 1172");
  // Clears the preset "on top" box, which OK later stores as "F".
  Click(dialog.onTopBox());
  // Clicks and slider moves stay in the dialog until OK.
  EXPECT_TRUE(written.empty());

  Click(dialog.okButton());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Stored("Bildschirm 1", "Position links"), "1920");
  EXPECT_EQ(Stored("Bildschirm 1", "Breite"), "1172");
  // The key uses the single byte 0xF6, unlike the UTF-8 text of the label checked above.
  EXPECT_EQ(Stored("Bildschirm 1", "H\xF6he"), "1024");
  // The start position section receives the same left edge as the screen section.
  EXPECT_EQ(Stored("StartBildschirm 1", "Position links"), "1920");
  EXPECT_EQ(Stored("Allgemein", "Renndaten im Vordergrund"), "F");
  // Only the presence of the dialog's own place is checked, not its value.
  EXPECT_NE(Stored("FensterPosition", "PropBS"), "<none>");
}

TEST_F(ArrangementDialog, CancelStoresNothingButItsPlace) {
  ScreenArrangement model = Model();
  ScreenArrangementDialog dialog(model, GermanTexts());
  Show(dialog);
  Click(dialog.monitorButton(1));
  dialog.slider(Slider::Oben)->setValue(300);
  Click(dialog.cancelButton());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // Even a cancelled dialog stores its window place, but nothing from its controls.
  EXPECT_EQ(written, (std::set<std::string>{"FensterPosition/PropBS"}));
  EXPECT_FALSE(model.accepted());
}

TEST_F(ArrangementDialog, ClockWindowOptionsFollowTheirRules) {
  // With 2 and 3 preset, clock place 2 is selected and both half width and right are checked, as
  // the first expectations show.
  ScreenArrangement model = Model(2, 3);
  ScreenArrangementDialog dialog(model, GermanTexts());
  Show(dialog);
  EXPECT_TRUE(dialog.clockPlaceButton(2)->isChecked());
  EXPECT_TRUE(dialog.halfWidthBox()->isChecked());
  EXPECT_TRUE(dialog.rightBox()->isChecked());
  Click(dialog.leftBox());
  // Left and right exclude each other.
  EXPECT_FALSE(dialog.rightBox()->isChecked());

  Click(dialog.clockPlaceButton(0));
  // Place 0 both clears and disables the half-width and side choices.
  EXPECT_FALSE(dialog.halfWidthBox()->isChecked());
  EXPECT_FALSE(dialog.halfWidthBox()->isEnabled());
  EXPECT_FALSE(dialog.leftBox()->isEnabled());
  Click(dialog.clockPlaceButton(1));
  EXPECT_TRUE(dialog.halfWidthBox()->isEnabled());
  // Place 0 cleared this box, so this click toggles it from that state; the stored pair below
  // follows from these clicks.
  Click(dialog.halfWidthBox());
  Click(dialog.leftBox());
  Click(dialog.okButton());
  EXPECT_EQ(Stored("Allgemein", "BigDisplay"), "1");
  EXPECT_EQ(Stored("Allgemein", "BigDisplayH"), "2");
}

TEST_F(ArrangementDialog, DraggingTheScreenMovesItCtrlResizesShiftDoesNothing) {
  ScreenArrangement model = Model();
  ScreenArrangementDialog dialog(model, GermanTexts());
  Show(dialog);
  QWidget* picture = dialog.picture();
  const double scale = model.Scale();
  const PictureRect r = model.ScreenInPicture();
  // The press point is the centre of the screen's rectangle in picture coordinates.
  const QPointF from(r.left + r.width / 2, r.top + r.height / 2);
  // Picture offsets are screen pixels times Scale(), so this drag means 200 by 100 screen pixels.
  const QPointF to = from + QPointF(200 * scale, 100 * scale);

  SendMouse(picture, QEvent::MouseButtonPress, from, Qt::ShiftModifier);
  SendMouse(picture, QEvent::MouseMove, to, Qt::ShiftModifier);
  SendMouse(picture, QEvent::MouseButtonRelease, to, Qt::ShiftModifier);
  // A Shift drag leaves the screen where Model put it.
  EXPECT_EQ(model.ScreenRect(), (MonitorRect{100, 50, 800, 600}));

  SendMouse(picture, QEvent::MouseButtonPress, from, Qt::NoModifier);
  EXPECT_EQ(picture->cursor().shape(), Qt::CrossCursor);
  SendMouse(picture, QEvent::MouseMove, to, Qt::NoModifier);
  SendMouse(picture, QEvent::MouseButtonRelease, to, Qt::NoModifier);
  // 100 + 200 = 300 and 50 + 100 = 150; the tolerance of 1 absorbs rounding through the scale.
  EXPECT_NEAR(dialog.slider(Slider::Links)->value(), 300, 1);
  EXPECT_NEAR(dialog.slider(Slider::Oben)->value(), 150, 1);

  const PictureRect moved = model.ScreenInPicture();
  const QPointF inside(moved.left + 5, moved.top + 5);
  SendMouse(picture, QEvent::MouseButtonPress, inside, Qt::ControlModifier);
  // Ctrl switches the drag from moving to resizing, shown by the cursor.
  EXPECT_EQ(picture->cursor().shape(), Qt::SizeAllCursor);
  SendMouse(picture, QEvent::MouseMove, inside + QPointF(100 * scale, 50 * scale), Qt::ControlModifier);
  SendMouse(picture, QEvent::MouseButtonRelease, inside, Qt::ControlModifier);
  // 800 + 100 = 900 and 600 + 50 = 650. The release is sent at the press point, yet the size
  // reached by the move is what remains.
  EXPECT_NEAR(dialog.slider(Slider::Breite)->value(), 900, 1);
  EXPECT_NEAR(dialog.slider(Slider::Hoehe)->value(), 650, 1);
}

TEST_F(ArrangementDialog, EveryTextPassesTheLanguageLookup) {
  ScreenArrangement model = Model(1);
  testing::MarkingTranslator texts;
  ScreenArrangementDialog dialog(model, texts);
  // The translator wraps each looked-up text in "[Main:...]", so any unwrapped text bypassed the
  // lookup.
  EXPECT_EQ(dialog.windowTitle(), "[Main:Einstellungen Bildschirm]");
  std::vector<QString> unmarked;
  for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
    if (!button->text().contains("[Main:")) unmarked.push_back(button->text());
  for (const QGroupBox* box : dialog.findChildren<QGroupBox*>())
    if (!box->title().contains("[Main:")) unmarked.push_back(box->title());
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    if (!label->text().contains("[Main:")) unmarked.push_back(label->text());
  // gtest evaluates the streamed message only on failure, so front() runs only when the list is
  // non-empty.
  EXPECT_TRUE(unmarked.empty()) << unmarked.front().toStdString();
}

// Saves the dialog as the operator sees it, for a look.
void SavePicture(QWidget& dialog, const char* name) {
  // Does nothing if the folder already exists, so repeated runs overwrite the images.
  std::filesystem::create_directories("/tmp/arrange");
  dialog.show();
  QApplication::processEvents();
  dialog.grab().save(QString("/tmp/arrange/") + name);
  dialog.hide();
}

TEST_F(ArrangementDialog, PictureOfTwoMonitors) {
  ScreenArrangement model = Model(1, 3);
  ScreenArrangementDialog dialog(model, GermanTexts());
  Show(dialog);
  Click(dialog.monitorButton(1));
  const QImage image = dialog.grab().toImage();
  // The second monitor, grey, lies right of the first in the picture; the screen now covers it.
  const PictureRect second = model.ToPicture(kRight);
  // The grab covers the whole dialog, so the point inside the second monitor's picture is mapped
  // from picture coordinates to dialog coordinates.
  const QPoint inSecond = dialog.picture()->mapTo(
      &dialog, QPoint(int(second.left + second.width / 2), int(second.top + second.height * 0.9)));
  // Only the colour balance at that point is checked: blue must outweigh red there.
  EXPECT_EQ(image.pixelColor(inSecond).blue() > image.pixelColor(inSecond).red(), true);
  SavePicture(dialog, "arrangement_dialog.png");
}

// "Bildschirmanordnung" from the main window opens the dialog modally; OK there moves output screen 1.
TEST(ArrangementCommand, TheMainWindowOpensTheDialogAndOkMovesTheScreen) {
  testing::FakeProgramPlatform platform;
  platform.monitors = FixedMonitors({kLeft, kRight});
  MainWindow window;
  Program program{platform.Platform(), window, platform.Command()};
  window.Attach(&program);
  ASSERT_TRUE(program.Main());
  bool flagWhileOpen = false;
  QString title;
  // Fires once an event loop runs, which happens while the command waits on the modal dialog; it
  // reads the open flag at that moment and presses OK on monitor 2.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<ScreenArrangementDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    flagWhileOpen = program.display().dialogOpen;
    title = dialog->windowTitle();
    Click(dialog->monitorButton(1));
    Click(dialog->okButton());
  });
  // A dialog the test did not find must not leave the test waiting.
  QTimer::singleShot(20000, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  ASSERT_TRUE(program.commands().Execute(CommandId::ScreenArrangement));
  EXPECT_EQ(title, "Einstellungen Bildschirm");
  EXPECT_TRUE(flagWhileOpen);
  EXPECT_FALSE(program.display().dialogOpen);
  // The expected rect is the right monitor in pixels times 15: 1920 * 15 = 28800 across, 1280 * 15
  // wide and 1024 * 15 high.
  EXPECT_EQ(platform.screenWindows.created[0]->Geometry(), (TwipsRect{1920 * 15, 0, 1280 * 15, 1024 * 15}));
  program.Prog_Ende();
}

// --- Two real screens -----------------------------------------------------------------------------

// The primary screen "A" stands right of "B": Qt lists A first, the grid search finds B first.
constexpr const char* kTwoScreens = R"({"screens": [
  {"name": "A", "x": 1920, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "dpr": 1},
  {"name": "B", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 1}]})";

// Output screen 1 built by the engine on Qt's windows and monitors.
struct QtScreen {
  explicit QtScreen(const std::filesystem::path& home) : home(home) {}
  std::filesystem::path home;  // the program folder with the shipped layout
  testing::VirtualEventLoop loop;
  testing::ScriptedDialogs dialogs;
  testing::RecordingPanels panels;
  testing::FakeSystemClockSetter clockSetter;
  QtCellWindowFactory windows;
  QtFonts fonts;
  QtMonitors monitors;
  // Built from the three members above it, which are initialized first because they are declared
  // first.
  ScreenPlatform screens{windows, fonts, monitors};
  // Declared last, so it is destroyed first, before the windows, fonts and monitors it was given.
  std::unique_ptr<Engine> engine;

  QtCellWindow& Open(SettingsStore& store) {
    engine = std::make_unique<Engine>(EnginePlatform{loop, dialogs, panels, store, clockSetter, &screens});
    engine->Begin();
    engine->LoadSettings(home, [] { return false; });
    // An empty string means the output screens were created without error.
    EXPECT_EQ(engine->CreateOutputScreens(), "");
    // A reference dynamic_cast throws std::bad_cast if the window is not a QtCellWindow.
    auto& window = dynamic_cast<QtCellWindow&>(engine->outputScreens().front()->Window());
    window.show();
    // Lets the window receive its geometry and screen before the caller checks them.
    QApplication::processEvents();
    return window;
  }
};

QString ScreenOf(const QWidget& window) {
  const QScreen* screen = QGuiApplication::screenAt(window.geometry().center());
  // "none" covers a window whose centre lies on no screen.
  return screen ? screen->name() : QString("none");
}

TEST(TwoScreens, MonitorsAreNumberedByTheSearchAndScreensLandOnThem) {
  // With fewer than two screens, the Qt layout cannot be checked in this process.
  if (QGuiApplication::screens().size() < 2) {
    // Run this test again in a program of its own whose offscreen platform has two screens.
    testing::TempDir dir;
    std::ofstream(dir / "screens.json") << kTwoScreens;
    // Linux-only: the running test binary re-executes itself.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const testing::CommandResult run =
        testing::RunCommand("QT_QPA_PLATFORM=offscreen:configfile=" + (dir / "screens.json").string() +
                            " timeout 120 " + self + " --gtest_filter=TwoScreens.* 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // A filter that matched no test would still exit with 0, so the single pass is checked as
    // well.
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out;
    return;
  }
  ASSERT_EQ(QGuiApplication::primaryScreen()->name(), "A");

  // Monitor 1 is the left one, found first, though Qt names the right one first and primary.
  QtMonitors monitors;
  // The list runs left to right, not in Qt's screen order.
  EXPECT_EQ(monitors.Rects(), (std::vector<MonitorRect>{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}}));

  // "Relativ" 3 (right half of monitor 1) lands on monitor 1.
  testing::TempDir dir;
  const std::filesystem::path home = dir / "home";
  std::filesystem::create_directories(home);
  // The engine loads its layout from this folder.
  std::filesystem::copy_file(kSource / "data" / "default-cs.ini", home / "default-cs.ini");
  MemorySettingsStore store;
  store.Write(settings::kAppName, "Bildschirm 1", "Relativ", "3");
  {
    // A scoped block, so this engine and its window are gone before the next one opens.
    QtScreen relative(home);
    QtCellWindow& window = relative.Open(store);
    // The right half of the 1920-pixel monitor: x from 960, 960 wide, full height 1080.
    EXPECT_EQ(window.geometry(), QRect(960, 0, 960, 1080));
    // B is the left screen in the configuration above.
    EXPECT_EQ(ScreenOf(window), "B");
  }

  // Placed with "Monitor 2 verwenden" in the dialog, the screen lands on monitor 2.
  {
    QtScreen before(home);
    before.Open(store);
    ScreenArrangement model(ArrangementInputFor(store, monitors, {1280 * 15, 1024 * 15},
                                                before.engine->screenConfig().Settings(0), 1,
                                                before.engine->generalSettings(), home));
    ScreenArrangementDialog dialog(model, GermanTexts());
    Show(dialog);
    EXPECT_EQ(dialog.monitorButton(1)->text(), "Monitor 2 verwenden");
    Click(dialog.monitorButton(1));
    SavePicture(dialog, "arrangement_dialog_two_screens.png");
    // OK writes the new place into the same store the next engine reads from.
    Click(dialog.okButton());
  }
  QtScreen placed(home);
  QtCellWindow& window = placed.Open(store);
  // The whole of monitor 2: origin 1920,0 and its full 1280x1024.
  EXPECT_EQ(window.geometry(), QRect(1920, 0, 1280, 1024));
  EXPECT_EQ(ScreenOf(window), "A");
  // Qt's own screen assignment agrees with the check by centre point.
  EXPECT_EQ(window.screen()->name(), "A");
}

}  // namespace
}  // namespace lumatafel
