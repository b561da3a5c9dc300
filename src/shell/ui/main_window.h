#pragma once
// The operator's console (frmMain): caption "Anzeige", menus, the status bar panels and the
// terminal window. It shows what the program tells it and passes the operator's commands on.

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <array>

#include "shell/program.h"

class QAction;
class QPlainTextEdit;

namespace lumatafel {

class TerminalWindow;

class MainWindow : public QMainWindow, public ProgramWindows {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;
  /// Connects the window to its program (set once, before the program's start routine).
  void Attach(Program* program);

  // StatusPanels
  void SetPanelText(StatusPanel panel, const std::string& text) override;
  void SetPanelVisible(StatusPanel panel, bool visible) override;
  // ProgramWindows
  void SetCaption(const std::string& caption) override;
  void ShowMainWindow() override;
  void SetOnTop(bool onTop) override;
  void SetInputOpen(bool open) override;
  void SetReceiveLogOpen(bool open) override;
  void ShowTerminal(bool show) override;
  void TerminalTextChanged(const TerminalEcho& echo, bool replaced) override;
  WindowPositionRecord GetPlacement(std::string_view form) override;
  void SetPlacement(std::string_view form, const WindowPositionRecord& record) override;
  std::pair<int, int> PrimaryScreenTwips() override;
  void ShowProgress(int percent) override;
  void LineDecoded(const std::string& line) override;
  void Quit(int exitCode) override;

  QLabel* panelLabel(StatusPanel panel) const { return m_panels[size_t(panel)]; }
  TerminalWindow* terminal() const { return m_terminal; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  QWidget* FormWidget(std::string_view form);

  Program* m_program = nullptr;
  std::array<QLabel*, 4> m_panels{};
  QLabel* m_lastLine = nullptr;
  QLabel* m_lineCount = nullptr;
  QProgressBar* m_progress = nullptr;
  QAction* m_openInput = nullptr;
  QAction* m_terminalAction = nullptr;
  QAction* m_onTopAction = nullptr;
  QAction* m_replayAction = nullptr;
  TerminalWindow* m_terminal = nullptr;
  bool m_quitting = false;
  uint64_t m_shownCount = 0;
};

}  // namespace lumatafel
