/*
 * Shows an AddressDialog model as a fixed-size window with one radio option per address, a
 * countdown label and a take button, and it closes only when the model says so. A timer calls
 * Refresh every 200 ms, which copies the selection, the countdown text and the button's text from
 * the model. Clicks go to the model's Select or Take, and the model's OnClosed callback accepts
 * the window.
 */
#include "shell/ui/small_dialogs_view.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"

namespace lumatafel {

namespace {
// The countdown on screen lags the model by at most this many milliseconds.
constexpr int kRefreshMs = 200;
}

AddressDialogView::AddressDialogView(AddressDialog& model, const Translator& translator, QWidget* parent)
    : QDialog(parent), m_model(model) {
  setWindowTitle(ToQString(model.Caption()));
  // There is no close box; closeEvent also refuses while the model is open, and the empty reject
  // stops Escape.
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  m_text = new QLabel(ToQString(model.Choice().text), this);
  m_text->setWordWrap(true);
  m_countdown = new QLabel(this);
  m_countdown->setAlignment(Qt::AlignRight | Qt::AlignTop);
  m_countdown->setMinimumWidth(24);
  head->addWidget(m_text, 1);
  head->addWidget(m_countdown);
  layout->addLayout(head);
  const std::vector<AddressOption>& options = model.Choice().options;
  for (size_t i = 0; i < options.size(); ++i) {
    // A caption line comes before an option only when its label is not empty.
    if (!options[i].label.empty()) layout->addWidget(new QLabel(ToQString(options[i].label), this));
    auto* option = new QRadioButton(ToQString(options[i].address), this);
    m_options.push_back(option);
    layout->addWidget(option);
    connect(option, &QRadioButton::clicked, this, [this, i] {
      m_model.Select(int(i));
      Refresh();
    });
  }
  m_asDefault = new QCheckBox(ToQString(translator.WindowText("k\xFCnftig als Standard \xFC"
                                                              "bernehmen")),
                              this);
  m_take = new QPushButton(this);
  m_take->setDefault(true);
  // Leaves room for two lines of text plus 12 pixels: with a 15-pixel font height the button is at
  // least 42 pixels high.
  m_take->setMinimumHeight(2 * m_take->fontMetrics().height() + 12);  // "IP übernehmen" and the address
  layout->addWidget(m_asDefault);
  layout->addWidget(m_take);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(m_take, &QPushButton::clicked, this, [this] { m_model.Take(m_asDefault->isChecked()); });
  // The destructor replaces this callback with an empty one, so the model cannot call into a
  // destroyed window.
  model.OnClosed([this] { accept(); });
  // The countdown ticks in the model; the window shows it.
  m_refresh = new QTimer(this);
  m_refresh->setInterval(kRefreshMs);
  connect(m_refresh, &QTimer::timeout, this, [this] { Refresh(); });
  m_refresh->start();
  Refresh();

  // The window is centred on its parent's screen, or on the primary screen when there is no
  // parent; with no screen at all it stays where Qt puts it.
  const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(sizeHint().width() / 2, sizeHint().height() / 2));
  }
}

AddressDialogView::~AddressDialogView() {
  m_model.OnClosed({});
}

void AddressDialogView::Refresh() {
  const int selected = m_model.Selected();
  // A selection out of range leaves the options as they are.
  if (selected >= 0 && size_t(selected) < m_options.size() && !m_options[size_t(selected)]->isChecked())
    m_options[size_t(selected)]->setChecked(true);
  m_countdown->setText(ToQString(m_model.CountdownText()));
  m_take->setText(ToQString(m_model.ButtonText()));
}

void AddressDialogView::closeEvent(QCloseEvent* event) {
  // The close goes through only once the model reports it has closed.
  if (m_model.Closed()) {
    event->accept();
    return;
  }
  event->ignore();
}

}  // namespace lumatafel
