#include "shell/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include "feed/terminal_echo.h"
#include "platform/product.h"
#include "platform/qt/qt_text.h"
#include "shell/ui/terminal_window.h"

namespace lumatafel {
namespace {
constexpr StatusPanel kPanels[] = {StatusPanel::Status, StatusPanel::Settings, StatusPanel::IP,
                                   StatusPanel::ConnectTime};
constexpr const char* kPanelNames[] = {"Status", "Settings", "IP", "ConnectTime"};

int Dpi(const QWidget* widget) {
  const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
  return screen ? int(screen->logicalDotsPerInch() + 0.5) : 96;
}
}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("frmMain");
  setWindowTitle(QStringLiteral("Anzeige"));
  setWindowIcon(style()->standardIcon(QStyle::SP_MediaStop));

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  m_lineCount = new QLabel(central);
  m_lastLine = new QLabel(central);
  m_lastLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_lastLine->setToolTip(ToQString("Zuletzt empfangene Zeile der Zeitnahme"));
  m_progress = new QProgressBar(central);
  m_progress->setRange(0, 100);
  m_progress->hide();
  auto* quit = new QPushButton(QStringLiteral("Programm Beenden"), central);
  connect(quit, &QPushButton::clicked, this, [this] { close(); });
  layout->addWidget(m_lineCount);
  layout->addWidget(m_lastLine);
  layout->addWidget(m_progress);
  layout->addStretch();
  layout->addWidget(quit, 0, Qt::AlignRight);
  setCentralWidget(central);

  for (StatusPanel panel : kPanels) {
    auto* label = new QLabel(ToQString(std::string(InitialPanelText(panel))), this);
    label->setObjectName(kPanelNames[size_t(panel)]);
    label->setToolTip(ToQString(std::string(PanelTooltip(panel))));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addWidget(label, panel == StatusPanel::Status ? 1 : 0);
    m_panels[size_t(panel)] = label;
  }

  m_terminal = new TerminalWindow(this);
  m_terminal->OnClosed([this] {
    if (m_program) m_program->TerminalClosed();
  });
  BuildMenus();
  resize(420, 220);
}

MainWindow::~MainWindow() = default;

void MainWindow::Attach(Program* program) {
  m_program = program;
  m_replayAction->setVisible(program->commandLine().diagnostic);
}

void MainWindow::BuildMenus() {
  QMenu* programMenu = menuBar()->addMenu(QStringLiteral("&Programm"));
  // The input is opened once at start; the command stays reachable for the program only.
  m_openInput =
      programMenu->addAction(ToQString("Anschlu\xDF \xF6"
                                       "ffnen"));
  m_openInput->setCheckable(true);
  m_openInput->setVisible(false);
  connect(m_openInput, &QAction::triggered, this, [this] {
    m_openInput->setChecked(!m_openInput->isChecked());  // the program sets the real state
    if (m_program) m_program->ToggleInput();
  });
  m_replayAction = programMenu->addAction(QStringLiteral("Logdatei einlesen"));
  connect(m_replayAction, &QAction::triggered, this, [this] {
    if (m_program) m_program->ReplayLogFile();
  });
  programMenu->addSeparator();
  QAction* quit = programMenu->addAction(QStringLiteral("&Beenden"));
  connect(quit, &QAction::triggered, this, [this] { close(); });

  QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&Ansicht"));
  m_terminalAction = viewMenu->addAction(QStringLiteral("&Terminal-Fenster"));
  m_terminalAction->setCheckable(true);
  connect(m_terminalAction, &QAction::triggered, this, [this] {
    m_terminalAction->setChecked(m_terminal->isVisible());
    if (m_program) m_program->ToggleTerminal();
  });
  m_onTopAction = viewMenu->addAction(QStringLiteral("On Top"));
  m_onTopAction->setCheckable(true);
  connect(m_onTopAction, &QAction::triggered, this, [this](bool checked) {
    if (m_program) m_program->SetOnTop(checked);
  });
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
  m_onTopAction->setChecked(onTop);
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
  m_openInput->setChecked(open);
  setWindowIcon(style()->standardIcon(open ? QStyle::SP_MediaPlay : QStyle::SP_MediaStop));
}

void MainWindow::SetReceiveLogOpen(bool) {
  // The receive log's menu entries are hidden in this program; the log follows the input.
}

void MainWindow::ShowTerminal(bool show) {
  m_terminalAction->setChecked(show);
  m_terminal->setVisible(show);
  if (show) m_terminal->raise();
}

void MainWindow::TerminalTextChanged(const TerminalEcho& echo, bool replaced) {
  m_terminal->ShowText(echo, replaced);
}

QWidget* MainWindow::FormWidget(std::string_view form) {
  if (form == "frmTermFenster") return m_terminal;
  return this;
}

WindowPositionRecord MainWindow::GetPlacement(std::string_view form) {
  QWidget* w = FormWidget(form);
  const int dpi = Dpi(w);
  WindowPositionRecord record;
  record.state = w->isMinimized() ? kWindowMinimised : w->isMaximized() ? kWindowMaximised : kWindowNormal;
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
  if (!screen) return {PixelsToTwips(1920), PixelsToTwips(1080)};
  const int dpi = int(screen->logicalDotsPerInch() + 0.5);
  return {PixelsToTwips(screen->geometry().width(), dpi), PixelsToTwips(screen->geometry().height(), dpi)};
}

void MainWindow::ShowProgress(int percent) {
  m_progress->setVisible(percent >= 0);
  if (percent >= 0) m_progress->setValue(percent);
}

void MainWindow::LineDecoded(const std::string& line) {
  // Repainting per line would cost more than decoding it; the labels show the newest state only.
  m_lastLine->setText(ToQString(line).left(120));
  m_lineCount->setText(QString::number(m_program ? m_program->linesDecoded() : ++m_shownCount) +
                       QStringLiteral(" Zeilen empfangen"));
}

void MainWindow::Quit(int exitCode) {
  m_quitting = true;
  m_terminal->hide();
  close();
  QApplication::exit(exitCode);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (m_quitting || !m_program) {
    event->accept();
    return;
  }
  // The close box asks first; Prog_Ende closes the window when the answer is yes.
  event->ignore();
  m_program->AskToQuit();
}

}  // namespace lumatafel
