#include "shell/ui/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>

#include "feed/terminal_echo.h"
#include "shell/ui/terminal_window.h"

namespace lumatafel {
namespace {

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

}  // namespace
}  // namespace lumatafel
