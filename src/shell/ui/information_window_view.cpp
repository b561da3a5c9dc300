/*
 * Builds the frameless information window from an InformationWindow model: a drawn logo beside a
 * column of plain-text labels, all filled from the model in the constructor. Afterwards the
 * model's change callback rewrites the status and waiting lines, and a timer rewrites the clock
 * every kInformationClockMs while the model says the clock runs. The destructor clears that
 * callback. Mouse presses, key presses and losing activation after having had it all end the
 * dialog through reject().
 */
#include "shell/ui/information_window_view.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/product.h"
#include "platform/qt/qt_text.h"
#include "shell/ui/dialog_placement.h"

namespace lumatafel {
namespace {
constexpr int kLogoPixels = 112;
constexpr int kTextWidthPixels = 340;

// Appends a plain-text label to `layout`, its font `pointSizeDelta` points larger than the default
// and bold if asked; callers set the text.
QLabel* AddLine(QVBoxLayout* layout, QWidget* parent, int pointSizeDelta = 0, bool bold = false) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setPointSize(font.pointSize() + pointSizeDelta);
  font.setBold(bold);
  label->setFont(font);
  layout->addWidget(label);
  return label;
}
}  // namespace

InformationWindowView::InformationWindowView(InformationWindow& model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_model(model) {
  setObjectName("frmSplash");
  setWindowTitle(ToQString(kProductName));
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setLineWidth(2);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(16, 16, 16, 12);
  row->setSpacing(16);
  m_logo = new QLabel(frame);
  m_logo->setPixmap(Logo(kLogoPixels));
  m_logo->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  row->addWidget(m_logo);
  auto* texts = new QVBoxLayout;
  row->addLayout(texts, 1);

  // The name is written as a captioned control takes it ("&" doubled); with a buddy the label reads it
  // that way and shows every "&" once. All of them are doubled, so it has no shortcut.
  m_name = AddLine(texts, frame, 8, true);
  m_name->setTextFormat(Qt::AutoText);
  m_name->setText(ToQString(model.ProductName()));
  m_name->setBuddy(this);
  m_version = AddLine(texts, frame, 1);
  m_version->setText(ToQString(model.VersionText()));
  m_buildDate = AddLine(texts, frame);
  m_buildDate->setText(ToQString(model.BuildDateText()));
  // An empty build date hides its line, and the layout closes the gap.
  m_buildDate->setVisible(!model.BuildDateText().empty());
  texts->addSpacing(8);
  m_maker = AddLine(texts, frame);
  m_maker->setWordWrap(true);
  // The fixed width makes the maker's text wrap at 340 pixels instead of widening the window.
  m_maker->setFixedWidth(kTextWidthPixels);
  m_maker->setText(ToQString(model.MakerText()));
  m_web = AddLine(texts, frame);
  m_web->setText(ToQString(model.WebAddressLabel() + " " + model.WebAddress()));
  texts->addSpacing(8);
  m_status = AddLine(texts, frame);
  m_waiting = AddLine(texts, frame, 1, true);
  texts->addStretch(1);
  m_clock = AddLine(texts, frame, 4, true);
  m_clock->setAlignment(Qt::AlignRight);
  m_clock->setText(ToQString(model.ClockText()));

  m_clockTimer = new QTimer(this);
  m_clockTimer->setInterval(kInformationClockMs);
  connect(m_clockTimer, &QTimer::timeout, this, [this] { Tick(); });
  m_clockTimer->start();
  // The callback captures `this`; the destructor clears it before the window goes.
  model.OnChanged([this] { Refresh(); });
  Refresh();
  adjustSize();
  CentreDialog(*this, parent);
}

InformationWindowView::~InformationWindowView() {
  m_model.OnChanged(nullptr);
}

void InformationWindowView::ShowInFront() {
  show();
  raise();
  activateWindow();
  // The window system maps it and asks for its picture; the operator's input waits for the loop.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // repaint() paints at once instead of queueing an update, so the texts are on screen before the
  // caller goes on.
  repaint();
}

QPixmap InformationWindowView::Logo(int size) {
  QPixmap logo(size, size);
  logo.fill(Qt::transparent);
  QPainter painter(&logo);
  painter.setRenderHint(QPainter::Antialiasing);
  // Every coordinate is in sixteenths of `size`: at 112 pixels a unit is 7 pixels and the board
  // spans 98 by 70.
  const qreal unit = size / 16.0;
  // The board: dark, rounded, with three rows of lit lamps.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(24, 28, 36));
  painter.drawRoundedRect(QRectF(unit, 2 * unit, 14 * unit, 10 * unit), unit, unit);
  painter.setBrush(QColor(255, 190, 40));
  // Lamps where (row + col) % 4 == 3 stay dark: column 3 in row 0, column 2 in row 1, columns 1
  // and 5 in row 2, so 14 of 18 are lit.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 6; ++col)
      if ((row + col) % 4 != 3)
        painter.drawEllipse(QPointF((2.75 + 2.1 * col) * unit, (4 + 2.6 * row) * unit), 0.7 * unit, 0.7 * unit);
  // The chequered band under it.
  for (int col = 0; col < 14; ++col)
    for (int row = 0; row < 2; ++row) {
      painter.setBrush((col + row) % 2 ? Qt::white : QColor(24, 28, 36));
      painter.drawRect(QRectF((1 + col) * unit, (13 + row) * unit, unit, unit));
    }
  painter.setPen(QPen(QColor(24, 28, 36), unit / 8));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(unit, 13 * unit, 14 * unit, 2 * unit));
  return logo;
}

void InformationWindowView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  reject();
}

void InformationWindowView::keyPressEvent(QKeyEvent* event) {
  event->accept();
  reject();
}

void InformationWindowView::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Losing activation closes the window only after it was active once and while it is still shown.
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    m_hadFocus = true;
  } else if (m_hadFocus && isVisible()) {
    reject();
  }
}

void InformationWindowView::Refresh() {
  m_status->setText(ToQString(m_model.Status()));
  m_waiting->setText(ToQString(m_model.Waiting()));
}

// While ClockRuns() is false, the timer still fires, but the label keeps its last text.
void InformationWindowView::Tick() {
  if (m_model.ClockRuns()) m_clock->setText(ToQString(m_model.ClockText()));
}

}  // namespace lumatafel
