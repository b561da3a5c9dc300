/*
 * Main window: shows the last decoded line and its count, a progress bar, one page-switch bar per
 * screen, the command buttons and four status panels, and runs the dialogs the program asks for.
 * Attach hands over the Program; ShowCommands builds menus and buttons from Commands and
 * subscribes, so every command change re-runs FollowCommands, which sets each placed item's
 * visibility, text, enabled state, tooltip and check mark. Clicks go through Run to
 * Commands::Execute. Each dialog method builds a view over the given model with the current
 * translator, German before commands are shown, and runs it modally.
 */
#include "shell/ui/main_window.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "feed/terminal_echo.h"
#include "platform/product.h"
#include "platform/qt/qt_text.h"
#include "platform/translator.h"
#include "shell/ui/general_settings_dialog_view.h"
#include "shell/ui/information_window_view.h"
#include "shell/ui/board_settings_dialog_view.h"
#include "shell/ui/language_dialog_view.h"
#include "shell/ui/folder_chooser_view.h"
#include "shell/ui/screen_arrangement_dialog.h"
#include "shell/ui/small_dialogs_view.h"
#include "shell/ui/start_screen_dialog_view.h"
#include "shell/ui/terminal_window.h"

namespace lumatafel {
namespace {
constexpr StatusPanel kPanels[] = {StatusPanel::Status, StatusPanel::Settings, StatusPanel::IP,
                                   StatusPanel::ConnectTime};
// Indexed by size_t(panel), so the names must follow the numeric values of StatusPanel.
constexpr const char* kPanelNames[] = {"Status", "Settings", "IP", "ConnectTime"};
constexpr const char* kCaption = "Anzeige";
constexpr const char* kLastLineTip = "Zuletzt empfangene Zeile der Zeitnahme";
// The tooltip of a page-switch bar reads these two around the screen number.
constexpr const char* kPageBarTipBefore = " Hier wird angezeigt wie lange es noch zum weiterschalten von Bildschirm ";
constexpr const char* kPageBarTipAfter = " dauert ";
constexpr int kPageBarTwips = 120;
// The first bar sits this far below the frame's top, and the frame reaches this far below the last.
constexpr int kPageBarsTopTwips = 60;
constexpr int kPageBarsBottomTwips = 135;

// Rounds the logical DPI of the widget's screen, or of the primary screen when it has none, to the
// nearest whole number (95.6 gives 96); 96 when there is no screen at all.
int Dpi(const QWidget* widget) {
  const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
  return screen ? int(screen->logicalDotsPerInch() + 0.5) : 96;
}
}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("frmMain");
  setWindowTitle(ToQString(kCaption));
  setWindowIcon(InputIcon(false));

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  m_lineCount = new QLabel(central);
  m_lastLine = new QLabel(central);
  m_lastLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_lastLine->setToolTip(ToQString(kLastLineTip));
  m_progress = new QProgressBar(central);
  m_progress->setRange(0, 100);
  // Stays hidden until ShowProgress gets a percentage of zero or more.
  m_progress->hide();
  m_buttonRow = new QHBoxLayout();
  m_buttonRow->addStretch();
  m_pageBarsFrame = new QFrame(central);
  m_pageBarsFrame->setObjectName("Weiterschalten");
  auto* bars = new QVBoxLayout(m_pageBarsFrame);
  // Each bar is a pixel short of its step for the gap below it; the last one's gap goes to the margin.
  bars->setContentsMargins(0, TwipsToPixels(kPageBarsTopTwips, Dpi(this)), 0,
                           TwipsToPixels(kPageBarsBottomTwips, Dpi(this)) + 1);
  bars->setSpacing(1);
  for (size_t screen = 0; screen < m_pageBars.size(); ++screen) {
    auto* bar = new QProgressBar(m_pageBarsFrame);
    bar->setObjectName(QStringLiteral("ProgressBar%1").arg(screen + 1));
    bar->setTextVisible(false);
    bar->setFixedHeight(TwipsToPixels(kPageBarTwips, Dpi(this)) - 1);
    // A range of 0 to 1 at value 0 shows an empty bar until SetPageProgress sets the real range.
    bar->setRange(0, 1);
    bar->setValue(0);
    bar->hide();
    bars->addWidget(bar);
    m_pageBars[screen] = bar;
  }
  m_pageBarsFrame->hide();
  // German tooltips until Translate replaces them.
  PageBarTips(GermanTexts());
  layout->addWidget(m_lineCount);
  layout->addWidget(m_lastLine);
  layout->addWidget(m_progress);
  layout->addWidget(m_pageBarsFrame);
  layout->addStretch();
  layout->addLayout(m_buttonRow);
  setCentralWidget(central);

  for (StatusPanel panel : kPanels) {
    auto* label = new QLabel(ToQString(std::string(InitialPanelText(panel))), this);
    label->setObjectName(kPanelNames[size_t(panel)]);
    label->setToolTip(ToQString(std::string(PanelTooltip(panel))));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Only the status panel stretches, taking the width the other three leave.
    statusBar()->addWidget(label, panel == StatusPanel::Status ? 1 : 0);
    m_panels[size_t(panel)] = label;
  }

  m_terminal = new TerminalWindow(this);
  m_terminal->OnClosed([this] {
    // m_program is null until Attach, so a terminal closed before then tells no one.
    if (m_program) m_program->TerminalClosed();
  });
  resize(420, 220);
  // Moves over the dialogs and screens count as well as those over this window.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

MainWindow::~MainWindow() = default;

// `program` must not be null: its commands are read at once.
void MainWindow::Attach(Program* program) {
  m_program = program;
  ShowCommands(program->commands());
}

void MainWindow::ShowCommands(Commands& commands) {
  m_commands = &commands;
  Translate(commands.translator());
  BuildEntries({CommandId::MenuBar, 0}, menuBar());
  for (const MenuEntry& entry : commands.Entries({CommandId::ButtonRow, 0})) {
    const CommandRef ref = entry.item;
    auto* button = new QPushButton(ToQString(commands.ButtonText(ref)), centralWidget());
    connect(button, &QPushButton::clicked, this, [this, ref] { Run(ref); });
    m_buttonRow->addWidget(button);
    m_buttons.emplace_back(ref, button);
  }
  m_subscription = commands.Subscribe([this](CommandRef) { FollowCommands(); });
  FollowCommands();
}

void MainWindow::Translate(const Translator& translator) {
  setWindowTitle(ToQString(translator.WindowText(kCaption)));
  m_lastLine->setToolTip(ToQString(translator.Translate(kToolTipTexts, kLastLineTip)));
  for (StatusPanel panel : kPanels) {
    QLabel* label = m_panels[size_t(panel)];
    // Only a panel that still shows its first text: one the program has written to says something else.
    const std::string initial(InitialPanelText(panel));
    // Holds the panel's first text in the language last applied; it starts empty and takes the
    // German text on the first call, so a second translation still recognises a panel showing the
    // first one's result.
    QString& shown = m_panelFirstTexts[size_t(panel)];
    if (shown.isEmpty()) shown = ToQString(initial);
    if (!initial.empty() && label->text() == shown) {
      shown = ToQString(translator.Text(initial));
      label->setText(shown);
    }
    label->setToolTip(ToQString(translator.Translate(kToolTipTexts, std::string(PanelTooltip(panel)))));
  }
  PageBarTips(translator);
  m_terminal->Translate(translator);
}

void MainWindow::PageBarTips(const Translator& translator) {
  const std::string before = translator.Translate(kToolTipTexts, kPageBarTipBefore);
  const std::string after = translator.Translate(kToolTipTexts, kPageBarTipAfter);
  // Screens are numbered from 1 in the tip: bar index 1 reads before + "2" + after.
  for (size_t screen = 0; screen < m_pageBars.size(); ++screen)
    m_pageBars[screen]->setToolTip(ToQString(before + std::to_string(screen + 1) + after));
}

// Walks the command tree under `parent` recursively and adds each entry to `widget`, recording
// every menu and action with its entry in m_placements for FollowCommands; separators are not
// recorded, so nothing updates them later.
void MainWindow::BuildEntries(CommandRef parent, QWidget* widget) {
  for (const MenuEntry& entry : m_commands->Entries(parent)) {
    if (entry.separator) {
      auto* separator = new QAction(widget);
      separator->setSeparator(true);
      widget->addAction(separator);
      continue;
    }
    const CommandRef ref = entry.item;
    switch (m_commands->Kind(ref.id)) {
      case CommandKind::Root:
        break;
      case CommandKind::Group:
        // A group adds no menu level: its entries go straight into the same widget.
        BuildEntries(ref, widget);
        break;
      case CommandKind::Menu: {
        auto* menu = new QMenu(ToQString(m_commands->Text(ref)), widget);
        menu->setToolTipsVisible(true);  // a command that comes later says so
        // Recorded like an action so FollowCommands can hide, disable or rename the whole submenu.
        widget->addAction(menu->menuAction());
        m_placements.push_back({entry, menu->menuAction()});
        BuildEntries(ref, menu);
        break;
      }
      case CommandKind::Action: {
        auto* action = new QAction(ToQString(m_commands->Text(ref)), widget);
        action->setCheckable(m_commands->Checkable(ref.id));
        if (const std::string& keys = m_commands->Shortcut(ref.id); !keys.empty())
          action->setShortcut(QKeySequence(ToQString(keys)));
        // `ref` is captured by value, so each action runs its own command and index.
        connect(action, &QAction::triggered, this, [this, ref] { Run(ref); });
        widget->addAction(action);
        m_placements.push_back({entry, action});
        break;
      }
    }
  }
}

void MainWindow::Run(CommandRef ref) {
  m_commands->Execute(ref.id, ref.index);
  // Qt flips a check mark on its own when clicked; the command's state says what it really is.
  FollowCommands();
}

void MainWindow::FollowCommands() {
  for (const Placement& p : m_placements) {
    const CommandRef ref = p.entry.item;
    const bool shown = m_commands->EntryShown(p.entry);
    p.action->setVisible(shown);
    // A text may depend on the state (the start screen items are numbered once there are several);
    // a hidden item still carries its state (the check mark of "Anschluß öffnen" is the input's).
    if (shown) p.action->setText(ToQString(m_commands->Text(ref)));
    p.action->setEnabled(m_commands->Enabled(ref));
    p.action->setToolTip(ToQString(m_commands->PendingTip(ref.id)));
    // Only checkable actions take a check mark; setChecked on the others would do nothing useful.
    if (p.action->isCheckable()) p.action->setChecked(m_commands->State(ref.id, ref.index).checked);
  }
  for (const auto& [ref, button] : m_buttons) {
    // Buttons use Shown(ref), menu items EntryShown(entry).
    button->setVisible(m_commands->Shown(ref));
    button->setEnabled(m_commands->Enabled(ref));
    button->setToolTip(ToQString(m_commands->PendingTip(ref.id)));
  }
}

// Returns the first button whose command id matches, whatever its index; nullptr when none does.
QPushButton* MainWindow::commandButton(CommandId id) const {
  for (const auto& [ref, button] : m_buttons)
    if (ref.id == id) return button;
  return nullptr;
}

// Screens beyond `paging` count as not paging: {false, true} shows the second bar and the frame,
// an empty vector hides every bar and the frame.
void MainWindow::SetPagingScreens(const std::vector<bool>& paging) {
  bool any = false;
  for (size_t screen = 0; screen < m_pageBars.size(); ++screen) {
    const bool shown = screen < paging.size() && paging[screen];
    m_pageBars[screen]->setVisible(shown);
    any = any || shown;
  }
  m_pageBarsFrame->setVisible(any);
}

// A maximum below 1 becomes 1 and the value is clamped into range: maximum 0 with value 5 gives a
// full bar at 1 of 1. An unknown screen is ignored.
void MainWindow::SetPageProgress(int screen, int maximum, int value) {
  QProgressBar* bar = pageBar(screen);
  if (!bar) return;
  bar->setRange(0, std::max(1, maximum));
  bar->setValue(std::clamp(value, 0, std::max(1, maximum)));
}

QProgressBar* MainWindow::pageBar(int screen) const {
  return screen >= 0 && screen < int(m_pageBars.size()) ? m_pageBars[size_t(screen)] : nullptr;
}

void MainWindow::SetPanelText(StatusPanel panel, const std::string& text) {
  m_panels[size_t(panel)]->setText(ToQString(text));
}

void MainWindow::SetPanelVisible(StatusPanel panel, bool visible) {
  m_panels[size_t(panel)]->setVisible(visible);
}

void MainWindow::SetCaption(const std::string& caption) {
  setWindowTitle(ToQString(caption));
}

void MainWindow::ShowMainWindow() {
  show();
  raise();
}

void MainWindow::SetOnTop(bool onTop) {
  const bool wasVisible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  setWindowFlag(Qt::WindowDoesNotAcceptFocus, false);
  if (wasVisible) {
    // Changing the flags hides the window; show it again without taking the focus.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    showNormal();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
  }
}

void MainWindow::SetInputOpen(bool open) {
  setWindowIcon(InputIcon(open));
}

// A small scoreboard: a dark face with one lamp, green while the timing input is open, red while it
// is closed, so the task bar tells the operator at a glance.
QIcon MainWindow::InputIcon(bool open) {
  QIcon icon;
  // Three sizes let the window system choose one for the title bar and the task bar; at 48 pixels
  // a unit is 3 pixels.
  for (int size : {16, 32, 48}) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = size / 16.0;
    painter.setPen(QPen(QColor(20, 20, 20), unit));
    painter.setBrush(QColor(48, 52, 60));
    painter.drawRoundedRect(QRectF(0.5 * unit, 2.5 * unit, 15 * unit, 11 * unit), 2 * unit, 2 * unit);
    painter.setPen(Qt::NoPen);
    painter.setBrush(open ? QColor(40, 200, 60) : QColor(220, 40, 40));
    painter.drawEllipse(QPointF(8 * unit, 8 * unit), 4 * unit, 4 * unit);
    painter.end();
    icon.addPixmap(picture);
  }
  return icon;
}

void MainWindow::MinimiseMainWindow() {
  setWindowState(windowState() | Qt::WindowMinimized);
}

bool MainWindow::OpenDocument(const std::filesystem::path& path) {
  // The path's native bytes are decoded into a QString for the file URL; the result is whether the
  // desktop accepted opening it.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path.string()))));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The moves reach each window before any of its widgets; widgets without mouse tracking never see them.
  if (event->type() == QEvent::MouseMove && watched->isWindowType() && m_program) m_program->SetTimerMM();
  // The event is never consumed: every window still gets its moves.
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::SetReceiveLogOpen(bool) {
  // The receive log's menu entries follow their commands.
}

void MainWindow::ShowTerminal(bool show) {
  m_terminal->setVisible(show);
  if (show) m_terminal->raise();
}

void MainWindow::TerminalTextChanged(const TerminalEcho& echo, bool replaced) {
  m_terminal->ShowText(echo, replaced);
}

// Only "frmTermFenster" means the terminal; every other form name, known or not, means this
// window.
QWidget* MainWindow::FormWidget(std::string_view form) {
  if (form == "frmTermFenster") return m_terminal;
  return this;
}

WindowPositionRecord MainWindow::GetPlacement(std::string_view form) {
  QWidget* w = FormWidget(form);
  const int dpi = Dpi(w);
  WindowPositionRecord record;
  record.state = w->isMinimized() ? kWindowMinimised : w->isMaximized() ? kWindowMaximised : kWindowNormal;
  // A maximised window stores its normal geometry; its state field says it is maximised.
  const QRect frame = w->isMaximized() ? w->normalGeometry() : w->frameGeometry();
  record.topTwips = PixelsToTwips(frame.top(), dpi);
  record.leftTwips = PixelsToTwips(frame.left(), dpi);
  record.heightTwips = PixelsToTwips(frame.height(), dpi);
  record.widthTwips = PixelsToTwips(frame.width(), dpi);
  record.hasSize = true;
  return record;
}

void MainWindow::SetPlacement(std::string_view form, const WindowPositionRecord& record) {
  QWidget* w = FormWidget(form);
  const int dpi = Dpi(w);
  // Back to normal first so move and resize set the normal geometry; the maximised state is put
  // back at the end.
  if (w->isMaximized() || w->isMinimized()) w->showNormal();
  w->move(TwipsToPixels(record.leftTwips, dpi), TwipsToPixels(record.topTwips, dpi));
  if (record.hasSize && record.widthTwips > 0 && record.heightTwips > 0) {
    // The record holds the outer size; resize() takes the inner one.
    const QSize border = w->frameGeometry().size() - w->geometry().size();
    w->resize(TwipsToPixels(record.widthTwips, dpi) - border.width(),
              TwipsToPixels(record.heightTwips, dpi) - border.height());
  }
  if (StateToRestore(record) == RestoredState::Maximised) w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

std::pair<int, int> MainWindow::PrimaryScreenTwips() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the answer is that of a 1920 by 1080 one.
  if (!screen) return {PixelsToTwips(1920), PixelsToTwips(1080)};
  const int dpi = int(screen->logicalDotsPerInch() + 0.5);
  return {PixelsToTwips(screen->geometry().width(), dpi), PixelsToTwips(screen->geometry().height(), dpi)};
}

void MainWindow::ShowProgress(int percent) {
  // A negative percentage hides the bar; anything else shows it with that value.
  m_progress->setVisible(percent >= 0);
  if (percent >= 0) m_progress->setValue(percent);
}

void MainWindow::LineDecoded(const std::string& line) {
  // Repainting per line would cost more than decoding it; the labels show the newest state only.
  m_lastLine->setText(ToQString(line).left(120));
  const Translator& texts = m_commands ? m_commands->translator() : GermanTexts();
  // Counts from the program when one is attached, otherwise from the window's own counter, giving
  // text such as "42 Zeilen empfangen" in the current language.
  m_lineCount->setText(QString::number(m_program ? m_program->linesDecoded() : ++m_shownCount) +
                       ToQString(" " + texts.Text("Zeilen empfangen")));
}

bool MainWindow::ArrangeScreens(ScreenArrangement& arrangement) {
  // The dialog lives on the stack; true only when it ends with Accepted.
  ScreenArrangementDialog dialog(arrangement, m_commands ? m_commands->translator() : GermanTexts(), this);
  return dialog.exec() == QDialog::Accepted;
}

bool MainWindow::EditGeneralSettings(GeneralSettingsDialog& dialog) {
  GeneralSettingsDialogView view(dialog, m_commands ? m_commands->translator() : GermanTexts(), this);
  return view.exec() == QDialog::Accepted;
}

bool MainWindow::EditBoardSettings(BoardSettingsDialog& model) {
  BoardSettingsDialogView dialog(model, m_commands ? m_commands->translator() : GermanTexts(), this);
  return dialog.exec() == QDialog::Accepted;
}

bool MainWindow::EditStartScreen(StartScreenDialog& dialog) {
  StartScreenDialogView view(dialog, m_commands ? m_commands->translator() : GermanTexts(), this);
  return view.exec() == QDialog::Accepted;
}

void MainWindow::ChooseAddress(AddressDialog& dialog) {
  // A dialog already closed is not shown again.
  if (dialog.Closed()) return;
  AddressDialogView view(dialog, m_commands ? m_commands->translator() : GermanTexts(), this);
  view.exec();
}

void MainWindow::ChooseLanguage(LanguageDialog& dialog) {
  // The language dialog takes its texts from its model, not from the translator.
  LanguageDialogView view(dialog, this);
  view.exec();
}

void MainWindow::TranslateWindows() {
  if (!m_commands) return;
  Translate(m_commands->translator());
  for (const auto& [ref, button] : m_buttons) button->setText(ToQString(m_commands->ButtonText(ref)));
  FollowCommands();
}

void MainWindow::ChooseFolder(FolderChooser& chooser) {
  ChooseFolderWith(chooser, this);
}

void MainWindow::ShowInformation(InformationWindow& window, bool modal) {
  // Any earlier window goes first, so at most one is shown.
  CloseInformation();
  m_information = new InformationWindowView(window, this);
  if (modal) {
    // Modal: exec() waits for the window to close, then it is deleted at once.
    m_information->exec();
    CloseInformation();
    return;
  }
  // Closed by the operator, it goes at once; the program's close comes here too.
  connect(m_information, &QDialog::finished, m_information, &QObject::deleteLater);
  m_information->ShowInFront();
}

InformationWindowView* MainWindow::information() const {
  return m_information.data();
}

void MainWindow::CloseInformation() {
  // Deleted here, not later: the program that owns what it shows may be gone by then.
  delete m_information.data();
}

void MainWindow::SetBusy(bool busy) {
  // The guard keeps override cursors paired: two calls with true push one cursor, and one call
  // with false restores it.
  if (busy == m_busy) return;
  m_busy = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void MainWindow::Quit(int exitCode) {
  // Set before close() so closeEvent accepts instead of asking the operator.
  m_quitting = true;
  CloseInformation();
  SetBusy(false);
  m_terminal->hide();
  close();
  QApplication::exit(exitCode);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing goes through unasked while quitting or before a program is attached.
  if (m_quitting || !m_program) {
    event->accept();
    return;
  }
  // The close box asks first; Prog_Ende closes the window when the answer is yes.
  event->ignore();
  m_program->AskToQuit();
}

}  // namespace lumatafel
