#include "shell/ui/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include "feed/terminal_echo.h"
#include "shell/ui/terminal_window.h"
#include "support/fake_program_platform.h"
#include "support/marking_translator.h"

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

TEST(MainWindow, MenusAndButtonsFollowTheCommandsOfTheProgram) {
  testing::FakeProgramPlatform platform;
  MainWindow window;
  Program program(platform.Platform(), window, platform.Command());
  window.Attach(&program);
  ASSERT_TRUE(program.Main());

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

  // The hidden "Anschluß öffnen" carries the input's state; what the program cannot do yet is not
  // offered, and a menu with nothing to offer is not shown.
  QAction* openInput = MenuItem(window, "&Programm", "Anschluß öffnen");
  ASSERT_NE(openInput, nullptr);
  EXPECT_FALSE(openInput->isVisible());
  EXPECT_TRUE(openInput->isChecked());
  EXPECT_FALSE(MenuItem(window, "&Programm", "Logdatei einlesen")->isVisible()) << "diagnostic mode only";
  EXPECT_FALSE(MenuItem(window, "&Einstellungen", "Generell")->isVisible());
  EXPECT_FALSE(Menu(window, "&Einstellungen")->isVisible());
  EXPECT_TRUE(Menu(window, "&Programm")->isVisible());

  // The buttons are commands too: "Renndaten" checks its menu item.
  QPushButton* raceData = window.commandButton(CommandId::RaceData);
  ASSERT_NE(raceData, nullptr);
  EXPECT_EQ(raceData->text(), "Renndaten");
  EXPECT_TRUE(raceData->isVisibleTo(&window));
  EXPECT_FALSE(window.commandButton(CommandId::TestRaceData)->isVisibleTo(&window));
  raceData->click();
  EXPECT_TRUE(MenuItem(window, "&Ansicht", "&Renndaten")->isChecked());
  EXPECT_TRUE(platform.screenWindows.created[0]->IsVisible());

  // "Programm Beenden" asks; no keeps the program running.
  QPushButton* quit = window.commandButton(CommandId::Quit);
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->text(), "Programm Beenden");
  platform.dialogs.answers = {Answer::No};
  quit->click();
  EXPECT_EQ(platform.dialogs.calls.back().text, "Programm wirklich beenden");
  EXPECT_FALSE(program.ended());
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

}  // namespace
}  // namespace lumatafel
