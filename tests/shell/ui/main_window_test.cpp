#include "shell/ui/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <cstdlib>

#include "feed/terminal_echo.h"
#include "shell/ui/information_window_view.h"
#include "shell/ui/terminal_window.h"
#include "support/fake_program_platform.h"
#include "support/marking_translator.h"
#include "support/qt/qt_input.h"
#include "support/qt/qt_wait.h"

namespace lumatafel {
namespace {

// The menu `title` on the window's menu bar, and its item `text`, as the operator finds them.
QAction* Menu(const MainWindow& window, const char* title) {
  for (QAction* top : window.menuBar()->actions())
    if (top->menu() && top->text() == QString::fromUtf8(title)) return top;
  return nullptr;
}

QAction* MenuItem(const MainWindow& window, const char* title, const char* text) {
  if (QAction* menu = Menu(window, title))
    for (QAction* item : menu->menu()->actions())
      if (item->text() == QString::fromUtf8(text)) return item;
  return nullptr;
}

// The main window of a started program on fakes.
struct ProgramWindow : ::testing::Test {
  testing::FakeProgramPlatform platform;
  MainWindow window;
  Program program{platform.Platform(), window, platform.Command()};

  void SetUp() override {
    window.Attach(&program);
    ASSERT_TRUE(program.Main());
  }
};

TEST(MainWindow, StatusPanelsCarryTheirTextsAndTooltips) {
  MainWindow window;
  EXPECT_EQ(window.windowTitle(), "Anzeige");
  struct Expected {
    StatusPanel panel;
    const char* text;
    const char* tooltip;
  };
  const Expected expected[] = {
      {StatusPanel::Status, "Status:", "Zustand der Schnittstelle"},
      {StatusPanel::Settings, "Einstellungen:", "Einstellungen des Kommunikationsanschlusses"},
      {StatusPanel::IP, "", "Zustand der Netzwerkverbindung"},
      {StatusPanel::ConnectTime, "", "Laufdauer des aktuellen Rennens"},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(window.panelLabel(e.panel)->text(), QString::fromUtf8(e.text));
    EXPECT_EQ(window.panelLabel(e.panel)->toolTip(), QString::fromUtf8(e.tooltip));
  }
  window.show();
  window.SetPanelVisible(StatusPanel::Settings, false);
  SetStatus(window, StatusPanel::Settings, "  COM3 9600,n,8,1 ");
  EXPECT_TRUE(window.panelLabel(StatusPanel::Settings)->isVisible());
  EXPECT_EQ(window.panelLabel(StatusPanel::Settings)->text(), "  COM3 9600,n,8,1");
  SetStatus(window, StatusPanel::IP,
            "Verbindung zu 127.0.0.1 \xFC"
            "ber Port 5151");
  EXPECT_EQ(window.panelLabel(StatusPanel::IP)->text(), QString::fromUtf8("  Verbindung zu 127.0.0.1 über Port 5151"));
}

TEST(MainWindow, TerminalShowsTheFeedInBlueAndClosingOnlyHidesIt) {
  MainWindow window;
  TerminalWindow* terminal = window.terminal();
  bool closedReported = false;
  terminal->OnClosed([&] {
    closedReported = true;
    terminal->hide();
  });
  window.ShowTerminal(true);
  TerminalEcho echo;
  window.TerminalTextChanged(echo, echo.ShowData("%A;1;M\xFCller\r\n%B\r"));
  window.TerminalTextChanged(echo, echo.ShowData("%C\r"));
  EXPECT_EQ(terminal->Text(), QString::fromUtf8("%A;1;Müller\n%B\n%C\n"));

  QApplication::processEvents();
  const QImage shot = terminal->grab().toImage();
  int blue = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.blue() > 150 && c.red() < 100 && c.green() < 100) ++blue;
    }
  EXPECT_GT(blue, 20) << "the received text is drawn in blue";

  terminal->close();
  EXPECT_TRUE(closedReported);
  EXPECT_FALSE(terminal->isVisible());
  EXPECT_EQ(terminal->Text(), QString::fromUtf8("%A;1;Müller\n%B\n%C\n")) << "hidden, not cleared";
}

TEST_F(ProgramWindow, MenusAndButtonsFollowTheCommandsOfTheProgram) {
  // Run by id, the command's check mark shows in its menu.
  QAction* onTop = MenuItem(window, "&Ansicht", "On Top");
  ASSERT_NE(onTop, nullptr);
  EXPECT_FALSE(onTop->isChecked());
  ASSERT_TRUE(program.commands().Execute(CommandId::OnTop));
  EXPECT_TRUE(onTop->isChecked());
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);

  // Chosen from the menu, the command runs; closing the terminal takes the check mark away.
  QAction* terminal = MenuItem(window, "&Ansicht", "&Terminal-Fenster");
  ASSERT_NE(terminal, nullptr);
  terminal->trigger();
  EXPECT_TRUE(terminal->isChecked());
  EXPECT_TRUE(window.terminal()->isVisible());
  window.terminal()->close();
  EXPECT_FALSE(terminal->isChecked());

  // The hidden "Anschluß öffnen" carries the input's state; what the program cannot do yet shows
  // disabled.
  QAction* openInput = MenuItem(window, "&Programm", "Anschluß öffnen");
  ASSERT_NE(openInput, nullptr);
  EXPECT_FALSE(openInput->isVisible());
  EXPECT_TRUE(openInput->isChecked());
  EXPECT_FALSE(MenuItem(window, "&Programm", "Logdatei einlesen")->isVisible()) << "diagnostic mode only";
  EXPECT_TRUE(MenuItem(window, "&Einstellungen", "Allgemein")->isVisible());
  EXPECT_FALSE(MenuItem(window, "&Einstellungen", "Allgemein")->isEnabled());
  EXPECT_TRUE(Menu(window, "&Einstellungen")->isVisible());
  EXPECT_TRUE(Menu(window, "&Programm")->isVisible());

  // The buttons are commands too: "Renndaten" checks its menu item.
  QPushButton* raceData = window.commandButton(CommandId::RaceData);
  ASSERT_NE(raceData, nullptr);
  EXPECT_EQ(raceData->text(), "Renndaten");
  EXPECT_TRUE(raceData->isVisibleTo(&window));
  EXPECT_TRUE(window.commandButton(CommandId::ShowStartScreen)->isEnabled());
  raceData->click();
  EXPECT_TRUE(MenuItem(window, "&Ansicht", "&Renndaten")->isChecked());
  EXPECT_TRUE(platform.screenWindows.created[0]->IsVisible());

  // "Programm Beenden" asks; no keeps the program running.
  QPushButton* quit = window.commandButton(CommandId::Quit);
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->text(), "Programm Beenden");
  platform.dialogs.answers = {Answer::No};
  quit->click();
  EXPECT_EQ(platform.dialogs.calls.back().text, " Programm wirklich beenden ?");
  EXPECT_FALSE(program.ended());
}

// Every item of every menu and every button as the operator finds them at start, on the real
// program's commands: shown with its text, enabled when the program runs it, otherwise disabled with
// a tooltip saying it comes later, until a handler arrives.
TEST_F(ProgramWindow, EveryMenuItemAndButtonShowsAndWhatHasNoHandlerSaysItComesLater) {
  struct Item {
    const char* menu;  ///< empty for a button
    const char* text;
    bool runs;  ///< the program has its handler today
  };
  const Item shown[] = {
      {"&Programm", "&Beenden", true},
      {"&Ansicht", "&Renndaten", true},
      {"&Ansicht", "Bildschirm schwarz", true},
      {"&Ansicht", "&Terminal-Fenster", true},
      {"&Ansicht", "On Top", true},
      {"&Ansicht", "Meldung testen", true},
      {"&Einstellungen", "Generell", true},
      {"&Einstellungen", "Bildschirmanordnung", true},
      {"&Einstellungen", "Startbildschirm", true},
      {"&Einstellungen", "Großanzeigen", true},
      {"&Einstellungen", "Standardeinstellungen erstellen", true},
      {"&Einstellungen", "Einstellungen öffnen", true},
      {"&Einstellungen", "neue Einstellungen erzeugen", true},
      {"&Einstellungen", "Allgemein", false},
      {"&Einstellungen", "Daten Training", false},
      {"&Einstellungen", "Daten Rennen", false},
      {"&Einstellungen", "Ergebnis Training", false},
      {"&Einstellungen", "Ergebnis Rennen", false},
      {"&Einstellungen", "Startaufstellung", false},
      {"&Einstellungen", "Meisterschaft", false},
      {"&Info", "über diese &Software", true},
      {"&Info", "auf Update prüfen", false},
      {"", "Renndaten", true},
      {"", "Startbildschirm", true},
      {"", "Renndaten Testen", true},
      {"", "Programm Beenden", true},
  };
  auto button = [&](const char* text) -> QPushButton* {
    for (QPushButton* b : window.findChildren<QPushButton*>())
      if (b->text() == QString::fromUtf8(text)) return b;
    return nullptr;
  };
  const QString later = QString::fromUtf8("Noch nicht verfügbar");
  for (const Item& item : shown) {
    SCOPED_TRACE(std::string(item.menu) + " / " + item.text);
    if (*item.menu) {
      ASSERT_TRUE(Menu(window, item.menu) && Menu(window, item.menu)->isVisible());
      QAction* action = MenuItem(window, item.menu, item.text);
      ASSERT_NE(action, nullptr);
      EXPECT_TRUE(action->isVisible());
      EXPECT_EQ(action->isEnabled(), item.runs);
      EXPECT_EQ(action->toolTip(), item.runs ? action->text().remove('&') : later) << "no tooltip: Qt's the text";
    } else {
      QPushButton* b = button(item.text);
      ASSERT_NE(b, nullptr);
      EXPECT_TRUE(b->isVisibleTo(&window));
      EXPECT_EQ(b->isEnabled(), item.runs);
      EXPECT_EQ(b->toolTip(), item.runs ? QString() : later);
    }
  }
  // What shows in a menu is exactly the table: hidden, diagnostic and absent-screen items stay away.
  for (const char* menu : {"&Programm", "&Ansicht", "&Einstellungen", "&Info"}) {
    QStringList visible;
    for (QAction* action : Menu(window, menu)->menu()->actions())
      if (action->isVisible() && !action->isSeparator()) visible << action->text();
    QStringList expected;
    for (const Item& item : shown)
      if (std::string_view(item.menu) == menu) expected << QString::fromUtf8(item.text);
    EXPECT_EQ(visible, expected) << menu;
  }
  for (const char* hidden : {"Sprachauswahl", "&Bestzeiten löschen", "Bildschirm 1"})
    EXPECT_TRUE(!Menu(window, hidden) || !Menu(window, hidden)->isVisible()) << hidden;
  for (const char* hidden : {"Großanzeige löschen", "Präsentation starten", "Pid Info"})
    EXPECT_FALSE(button(hidden)->isVisibleTo(&window)) << hidden;

  // The operator sees that tooltip over the disabled item in its open menu.
  {
    window.show();
    QMenu* view = Menu(window, "&Einstellungen")->menu();
    view->popup(window.mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    const QPoint over = view->actionGeometry(MenuItem(window, "&Einstellungen", "Allgemein")).center();
    QHelpEvent hover(QEvent::ToolTip, over, view->mapToGlobal(over));
    QApplication::sendEvent(view, &hover);
    EXPECT_EQ(QToolTip::text(), later);
    QToolTip::hideText();
    view->hide();
  }

  // A handler arriving enables the item and its tooltip goes; a click then runs it.
  QAction* screenOptions = MenuItem(window, "&Einstellungen", "Allgemein");
  QPushButton* startScreen = button("Startbildschirm");
  int settingsOpened = 0, startScreens = 0;
  program.commands().SetHandler(CommandId::ScreenOptions, [&](int) { ++settingsOpened; });
  program.commands().SetHandler(CommandId::ShowStartScreen, [&](int) { ++startScreens; });
  EXPECT_TRUE(screenOptions->isEnabled());
  EXPECT_NE(screenOptions->toolTip(), later);
  EXPECT_TRUE(startScreen->isEnabled());
  EXPECT_EQ(startScreen->toolTip(), "");
  screenOptions->trigger();
  startScreen->click();
  EXPECT_EQ(settingsOpened, 1);
  EXPECT_EQ(startScreens, 1);

  // A disabled item is no dead click: it runs nothing.
  program.commands().SetEnabled(CommandId::ScreenOptions, false);
  EXPECT_FALSE(screenOptions->isEnabled());
  screenOptions->trigger();
  EXPECT_EQ(settingsOpened, 1);

  // The menu as the operator sees it: opened over the window, drawn offscreen. With
  // LUMATAFEL_PICTURES set, the picture is saved there to be looked at.
  window.show();
  QMenu* settings = Menu(window, "&Ansicht")->menu();
  const QRect bar = window.menuBar()->actionGeometry(Menu(window, "&Ansicht"));
  settings->popup(window.menuBar()->mapToGlobal(bar.bottomLeft()));
  QApplication::processEvents();
  ASSERT_TRUE(settings->isVisible());
  const QImage windowShot = window.grab().toImage();
  const QImage menuShot = settings->grab().toImage();
  const QPoint at = settings->pos() - window.geometry().topLeft() + window.pos() - window.frameGeometry().topLeft();
  QImage picture(std::max(windowShot.width(), at.x() + menuShot.width()),
                 std::max(windowShot.height(), at.y() + menuShot.height()), QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    painter.drawImage(0, 0, windowShot);
    painter.drawImage(at, menuShot);
  }
  // The open menu draws the texts of its enabled items dark (those that come later are grey).
  int dark = 0;
  for (int y = 0; y < menuShot.height(); ++y)
    for (int x = 0; x < menuShot.width(); ++x) dark += qGray(menuShot.pixel(x, y)) < 100 ? 1 : 0;
  EXPECT_GT(dark, 200) << "the menu's texts are drawn";
  if (const char* folder = std::getenv("LUMATAFEL_PICTURES")) {
    EXPECT_TRUE(picture.save(QString::fromLocal8Bit(folder) + "/main_window_menu.png", "PNG"));
  }
  settings->hide();
}

// With more output screens each has its menu, its "Allgemein" naming its layout file; with more start
// screens their items are numbered.
TEST_F(ProgramWindow, MenusFollowTheNumberOfScreens) {
  program.commands().ShowScreenMenus({"a.ini", "b.ini"});
  program.commands().ShowStartScreenItems(2);
  QAction* second = nullptr;
  for (QAction* item : Menu(window, "&Einstellungen")->menu()->actions())
    if (item->menu() && item->text() == "Bildschirm 2") second = item;
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->isVisible());
  QStringList items;
  for (QAction* item : second->menu()->actions())
    if (item->isVisible() && !item->isSeparator()) items << item->text();
  EXPECT_TRUE(items.contains("Allgemein - b.ini")) << items.join('|').toStdString();
  EXPECT_FALSE(MenuItem(window, "&Einstellungen", "Allgemein")->isVisible()) << "screen 1's items moved to its menu";
  EXPECT_TRUE(MenuItem(window, "&Einstellungen", "Startbildschirm 1")->isVisible());
  EXPECT_TRUE(MenuItem(window, "&Einstellungen", "Startbildschirm 2")->isVisible());
}

// The page-switch bars: one per output screen, shown only for the screens that page, each saying
// which screen it counts for; the frame hides when no screen pages.
TEST(MainWindow, PageSwitchBarsShowForThePagingScreensOnly) {
  MainWindow window;
  window.show();
  EXPECT_FALSE(window.pageBarsFrame()->isVisible());
  EXPECT_EQ(window.pageBar(1)->toolTip(),
            " Hier wird angezeigt wie lange es noch zum weiterschalten von Bildschirm 2 dauert ");
  window.SetPagingScreens({true, false, true});
  EXPECT_TRUE(window.pageBarsFrame()->isVisible());
  EXPECT_TRUE(window.pageBar(0)->isVisible());
  EXPECT_FALSE(window.pageBar(1)->isVisible());
  EXPECT_TRUE(window.pageBar(2)->isVisible());
  EXPECT_FALSE(window.pageBar(3)->isVisible());
  EXPECT_EQ(window.pageBar(kMaxScreenCopies), nullptr);

  window.SetPageProgress(2, 120, 30);
  EXPECT_EQ(window.pageBar(2)->maximum(), 120);
  EXPECT_EQ(window.pageBar(2)->value(), 30);
  window.SetPageProgress(2, 120, 500);
  EXPECT_EQ(window.pageBar(2)->value(), 120) << "never beyond the end";
  window.SetPageProgress(2, 0, 0);
  EXPECT_EQ(window.pageBar(2)->value(), 0) << "stopped paging";
  window.SetPageProgress(9, 10, 5);  // no such screen: nothing happens

  // The k-th shown bar (from 0) sits 120 k + 60 twips below the frame's top; k bars make the frame
  // 120 k + 195 twips high.
  const int dpi = int(window.screen()->logicalDotsPerInch() + 0.5);
  QApplication::processEvents();
  EXPECT_EQ(window.pageBar(0)->y(), TwipsToPixels(60, dpi));
  EXPECT_EQ(window.pageBar(2)->y(), TwipsToPixels(120 + 60, dpi));
  EXPECT_EQ(window.pageBarsFrame()->height(), TwipsToPixels(2 * 120 + 195, dpi));

  window.SetPagingScreens({false, false, false});
  EXPECT_FALSE(window.pageBarsFrame()->isVisible());

  testing::MarkingTranslator texts;
  Commands commands(texts);
  MainWindow translated;
  translated.ShowCommands(commands);
  EXPECT_EQ(translated.pageBar(0)->toolTip(),
            "[ToolTip: Hier wird angezeigt wie lange es noch zum weiterschalten von Bildschirm ]1[ToolTip: dauert ]");
}

// The window's own texts and those of its menus and buttons pass the lookup: window texts from
// "Main", tooltips from "ToolTip", the panels' runtime texts from "Allgemein".
TEST(MainWindow, WindowMenuAndPanelTextsPassTheLookup) {
  testing::MarkingTranslator texts;
  Commands commands(texts);
  MainWindow window;
  window.ShowCommands(commands);
  EXPECT_EQ(window.windowTitle(), "[Main:Anzeige]");
  EXPECT_EQ(window.panelLabel(StatusPanel::Status)->text(), "[Allgemein:Status:]");
  EXPECT_EQ(window.panelLabel(StatusPanel::Settings)->toolTip(),
            "[ToolTip:Einstellungen des Kommunikationsanschlusses]");
  EXPECT_EQ(window.panelLabel(StatusPanel::IP)->text(), "") << "an empty panel stays empty";
  EXPECT_EQ(window.terminal()->windowTitle(), "[Main:Terminal]");
  EXPECT_NE(Menu(window, "[Main:&Programm]"), nullptr);
  EXPECT_NE(MenuItem(window, "[Main:&Ansicht]", "[Main:&Terminal-Fenster]"), nullptr);
  QPushButton* quit = window.commandButton(CommandId::Quit);
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->text(), "[Main:Programm Beenden]");

  // The count of received lines: the caption passes, the number and the feed's line do not.
  window.LineDecoded("S E");
  QStringList labels;
  for (const QLabel* label : window.findChildren<QLabel*>()) labels << label->text();
  EXPECT_TRUE(labels.contains(QStringLiteral("1 [Allgemein:Zeilen empfangen]"))) << labels.join('|').toStdString();
  EXPECT_TRUE(labels.contains(QStringLiteral("S E")));
}

// The window's icon says whether the timing input is open: a green lamp while it is, a red one while
// it is closed.
TEST_F(ProgramWindow, TheIconShowsWhetherTheInputIsOpen) {
  auto lamp = [&] { return window.windowIcon().pixmap(32, 32).toImage().pixelColor(16, 16); };
  ASSERT_TRUE(program.input().IsOpen());
  EXPECT_GT(lamp().green(), 150);
  EXPECT_LT(lamp().red(), 100);
  platform.dialogs.answers = {Answer::Yes};
  program.ToggleInput();
  ASSERT_FALSE(program.input().IsOpen());
  EXPECT_GT(lamp().red(), 150);
  EXPECT_LT(lamp().green(), 100);
}

// A mouse move over the main window (as the window system delivers it, to the window before any
// widget) starts the mouse-move timer; it runs out five seconds later.
TEST_F(ProgramWindow, MouseMovesOverTheWindowStartTheMouseMoveTimer) {
  window.show();
  ASSERT_NE(window.windowHandle(), nullptr);
  EXPECT_FALSE(program.MouseMoveTimerRunning());
  QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), window.mapToGlobal(QPointF(10, 10)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(window.windowHandle(), &move);
  EXPECT_TRUE(program.MouseMoveTimerRunning());
  platform.loop.advance(kMouseMoveTimerMs);
  EXPECT_FALSE(program.MouseMoveTimerRunning());
}

// "Standardeinstellungen erstellen" gives output screen 1 the default layout, and "Renndaten Testen"
// fills it with its test pattern and brings the race data forward.
TEST_F(ProgramWindow, DefaultSettingsThenTestRaceDataShowTheTestPattern) {
  platform.dialogs.answers = {Answer::Yes};
  MenuItem(window, "&Einstellungen", "Standardeinstellungen erstellen")->trigger();
  EXPECT_TRUE(window.windowTitle().endsWith("default-tembrix.ini]")) << window.windowTitle().toStdString();
  frmRenndaten& screen = *program.outputScreens()[0];
  auto texts = [&] {
    std::string all;
    for (CellId id = 0; size_t(id) < screen.Scene().CellCount() * 2; ++id)
      if (screen.Scene().Exists(id) && !screen.Scene().At(id).text.empty()) all += screen.Scene().At(id).text + "|";
    return all;
  };
  const std::string before = texts();
  QPushButton* test = window.commandButton(CommandId::TestRaceData);
  ASSERT_NE(test, nullptr);
  test->click();
  EXPECT_EQ(screen.rdSx(), ScreenKind::DatenRennen);
  EXPECT_TRUE(platform.screenWindows.created[0]->IsVisible());
  EXPECT_TRUE(MenuItem(window, "&Ansicht", "&Renndaten")->isChecked());
  EXPECT_NE(texts(), before) << "the test rows are written: " << texts();
}

// The information window shown for the program's work stays until the program or the operator closes it;
// the operator's own waits for the click; the start's goes before the main window takes over.
TEST_F(ProgramWindow, TheStartsWindowAndBusyPointerAreGoneOnceTheMainWindowTakesOver) {
  EXPECT_EQ(window.information(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Shown for the program's work, it stays until the program or the operator closes it.
  window.SetBusy(true);
  window.ShowInformation(program.information(), false);
  ASSERT_NE(window.information(), nullptr);
  EXPECT_TRUE(window.information()->isVisible());
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  window.CloseInformation();
  window.SetBusy(false);
  EXPECT_EQ(window.information(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Closed by a click, it goes by itself.
  window.ShowInformation(program.information(), false);
  testing::Click(window.information());
  EXPECT_TRUE(testing::WaitUntil([&] { return window.information() == nullptr; }));
}

TEST_F(ProgramWindow, TheOperatorsWindowWaitsForItsClick) {
  QTimer::singleShot(0, &window, [this] {
    ASSERT_NE(window.information(), nullptr);
    EXPECT_EQ(window.information()->waitingLabel()->text(), "");
    testing::Click(window.information());
  });
  ASSERT_TRUE(program.commands().Execute(CommandId::About));
  EXPECT_EQ(window.information(), nullptr);
  EXPECT_FALSE(program.display().dialogOpen);
}

}  // namespace
}  // namespace lumatafel
namespace lumatafel {
namespace {

// A language chosen before: the window starts in it, and a change from the menu "Sprachauswahl" shows
// the window's caption, menus and buttons in the new language at once.
TEST(MainWindow, SpeaksTheChosenLanguageAndFollowsAChangeAtOnce) {
  testing::FakeProgramPlatform platform;
  std::filesystem::create_directories(platform.dir / "home");
  testing::WriteBytes(platform.dir / "home" / "English.lng",
                      "[Main]\r\nAnzeige=Display\r\n&Programm=&Program\r\nSprachauswahl=Language\r\n"
                      "Programm Beenden=Quit program\r\nRenndaten=Race data\r\n[Allgemein]\r\nStatus:=State:\r\n");
  platform.store.Write("Lumatafel", "Allgemein", "Sprachauswahl", "English");
  MainWindow window;
  Program program{platform.Platform(), window, platform.Command()};
  window.Attach(&program);
  ASSERT_TRUE(program.Main());
  EXPECT_TRUE(window.windowTitle().startsWith("Display [")) << window.windowTitle().toStdString();
  EXPECT_NE(Menu(window, "&Program"), nullptr);
  EXPECT_EQ(window.commandButton(CommandId::Quit)->text(), "Quit program");
  EXPECT_EQ(window.panelLabel(StatusPanel::Status)->text(), "State:");
  QAction* german = MenuItem(window, "Language", "Deutsch");
  QAction* english = MenuItem(window, "Language", "English");
  ASSERT_NE(german, nullptr);
  ASSERT_NE(english, nullptr);
  EXPECT_TRUE(Menu(window, "Language")->isVisible());
  EXPECT_TRUE(english->isChecked());
  std::filesystem::create_directories("/tmp/language");
  window.grab().save("/tmp/language/main_window_en.png");

  platform.dialogs.answers = {Answer::Yes};
  german->trigger();
  EXPECT_TRUE(window.windowTitle().startsWith("Anzeige [")) << window.windowTitle().toStdString();
  EXPECT_NE(Menu(window, "&Programm"), nullptr);
  EXPECT_NE(Menu(window, "Sprachauswahl"), nullptr);
  EXPECT_EQ(window.commandButton(CommandId::Quit)->text(), "Programm Beenden");
  EXPECT_EQ(window.commandButton(CommandId::RaceData)->text(), "Renndaten");
  EXPECT_EQ(window.panelLabel(StatusPanel::Status)->text(), "Status:");
  EXPECT_TRUE(german->isChecked());
  EXPECT_FALSE(english->isChecked());
}

}  // namespace
}  // namespace lumatafel
