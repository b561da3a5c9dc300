#pragma once
// The operator's console (frmMain): caption "Anzeige", menus, the status bar panels and the
// terminal window. It shows what the program tells it and passes the operator's commands on.

#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <array>
#include <vector>

#include "shell/program.h"

class QAction;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;

namespace lumatafel {

class InformationWindowView;
class TerminalWindow;

class MainWindow : public QMainWindow, public ProgramWindows {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;
  /// Connects the window to its program (set once, before the program's start routine) and builds
  /// the menus and buttons from the program's commands.
  void Attach(Program* program);
  /// Builds the menus and buttons from `commands`; they follow the commands' state from then on.
  void ShowCommands(Commands& commands);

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
  bool ArrangeScreens(ScreenArrangement& arrangement) override;
  bool EditGeneralSettings(GeneralSettingsDialog& dialog) override;
  bool EditBoardSettings(BoardSettingsDialog& dialog) override;
  bool EditStartScreen(StartScreenDialog& dialog) override;
  void ChooseAddress(AddressDialog& dialog) override;
  void ChooseLanguage(LanguageDialog& dialog) override;
  /// This window, its menus, buttons and the terminal window; dialogs take the lookup when they open.
  void TranslateWindows() override;
  void ChooseFolder(FolderChooser& chooser) override;
  void ShowInformation(InformationWindow& window, bool modal) override;
  void CloseInformation() override;
  void SetBusy(bool busy) override;

  /// The page-switch bars (frame "Weiterschalten"): the k-th shown bar 120 k + 60 twips below the
  /// frame's top, the frame 120 k + 195 twips high; hidden when no screen pages.
  void SetPagingScreens(const std::vector<bool>& paging) override;
  void SetPageProgress(int screen, int maximum, int value) override;
  void MinimiseMainWindow() override;
  /// Through the desktop's registered handler, never a command line.
  bool OpenDocument(const std::filesystem::path& path) override;

  /// The window icon while the input is open or closed, drawn here.
  static QIcon InputIcon(bool open);

  QLabel* panelLabel(StatusPanel panel) const { return m_panels[size_t(panel)]; }
  QWidget* pageBarsFrame() const { return m_pageBarsFrame; }
  /// The page-switch bar of an output screen; null for a screen out of range.
  QProgressBar* pageBar(int screen) const;
  /// The button of a command in the button row; null when it has none.
  QPushButton* commandButton(CommandId id) const;
  TerminalWindow* terminal() const { return m_terminal; }
  /// The information window while it is open; null otherwise.
  InformationWindowView* information() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  /// Mouse moves over any of the program's windows restart the mouse-move timer.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  /// Adds the entries of `parent` to `widget` (the menu bar or a menu); a group's entries go where the
  /// group sits.
  void BuildEntries(CommandRef parent, QWidget* widget);
  /// Caption, tooltips, the status panels' first texts and the terminal window through the lookup.
  void Translate(const Translator& translator);
  void PageBarTips(const Translator& translator);
  /// Brings every menu item and button in line with the commands' state.
  void FollowCommands();
  void Run(CommandRef ref);
  QWidget* FormWidget(std::string_view form);

  struct Placement {
    MenuEntry entry;
    QAction* action;  ///< a menu's own action for a menu
  };

  Program* m_program = nullptr;
  std::array<QLabel*, 4> m_panels{};
  std::array<QString, 4> m_panelFirstTexts;  ///< the first text each panel shows, in the language it was shown in
  QLabel* m_lastLine = nullptr;
  QLabel* m_lineCount = nullptr;
  QProgressBar* m_progress = nullptr;
  QHBoxLayout* m_buttonRow = nullptr;
  QWidget* m_pageBarsFrame = nullptr;
  std::array<QProgressBar*, kMaxScreenCopies> m_pageBars{};
  Commands* m_commands = nullptr;
  std::vector<Placement> m_placements;
  std::vector<std::pair<CommandRef, QPushButton*>> m_buttons;
  Commands::Subscription m_subscription;
  TerminalWindow* m_terminal = nullptr;
  QPointer<InformationWindowView> m_information;
  bool m_busy = false;
  bool m_quitting = false;
  uint64_t m_shownCount = 0;
};

}  // namespace lumatafel
