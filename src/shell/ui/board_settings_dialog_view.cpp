/*
 * Builds the scoreboard settings window from BoardSettingsDialog and keeps the two in step. Each
 * control's user signal hands the new value to the model and then calls Refresh, which rewrites
 * the controls from the model: frame visibility, port list, ranges, values, labels and messages.
 * m_refreshing blocks the slider handlers while Refresh sets values itself, so those changes never
 * go back into the model. OK passes through done, which asks the model to store. If storing fails,
 * done keeps the dialog open and shows the store's error; if it succeeds, done saves the dialog's
 * place.
 */
#include "shell/ui/board_settings_dialog_view.h"
#include "shell/ui/dialog_placement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"

namespace lumatafel {

namespace {

// A message next to a field: red, shown only while there is one.
QLabel* MessageLabel(QWidget* parent) {
  // The label starts hidden, and ShowMessage reveals it only for a non-empty text.
  auto* label = new QLabel(parent);
  label->setStyleSheet("color: #C00000;");
  label->hide();
  return label;
}

void ShowMessage(QLabel* label, const std::string& message) {
  label->setText(ToQString(message));
  label->setVisible(!message.empty());
}

}  // namespace

QString BoardSettingsDialogView::Window(const char* german) const {
  return ToQString(m_translator.WindowText(german));
}

BoardSettingsDialogView::BoardSettingsDialogView(BoardSettingsDialog& model, const Translator& translator,
                                                 QWidget* parent)
    : QDialog(parent), m_model(model), m_translator(translator) {
  setObjectName(ToQString(kBoardDialogForm));
  setWindowTitle(
      Window(" Einstellungen Gro\xDF"
             "anzeigen"));

  // The slot check boxes, one below the other.
  auto* slotColumn = new QVBoxLayout();
  // Only offered slots get a box. The other entries of m_slotBoxes stay null, and Refresh skips
  // them.
  for (const int slot : model.OfferedSlots()) {
    auto* box = new QCheckBox(ToQString(BoardSettingsDialog::SlotCaption(slot)), this);
    box->setObjectName(QString("chkGA%1").arg(slot + 1));
    // clicked fires only when the user clicks, not on setChecked, so Refresh's own setChecked
    // calls do not loop back here. Unticking the chosen slot still passes false on, and Refresh
    // then ticks whatever Slot() reports.
    connect(box, &QCheckBox::clicked, this, [this, slot](bool on) {
      m_model.SetSlotChecked(slot, on);
      Refresh();
    });
    slotColumn->addWidget(box);
    m_slotBoxes[size_t(slot)] = box;
  }
  slotColumn->addStretch(1);

  // A slider with its label above and its message beside it.
  const auto addRow = [this](QGridLayout* layout, QWidget* owner, BoardValue value, const char* name) {
    // Rows are indexed by BoardValue. Port and Baud use combo boxes and get no slider, and Refresh
    // tells them apart by their null slider.
    Row& row = m_rows[size_t(value)];
    row.label = new QLabel(owner);
    row.label->setMinimumWidth(130);  // room for the longest value ("Delay2000 msec", "ausblenden 600 sec")
    row.slider = new QSlider(Qt::Horizontal, owner);
    row.slider->setObjectName(name);
    row.slider->setMinimumWidth(180);
    row.message = MessageLabel(owner);
    // rowCount is the next free grid row, so each added row lands below the previous one.
    const int at = layout->rowCount();
    layout->addWidget(row.label, at, 0);
    layout->addWidget(row.slider, at, 1);
    layout->addWidget(row.message, at, 2);
    // valueChanged also fires for the setRange and setValue calls in Refresh, so the m_refreshing
    // check keeps those from reaching the model.
    connect(row.slider, &QSlider::valueChanged, this, [this, value](int number) {
      if (m_refreshing) return;
      m_model.SetValue(value, number);
      Refresh();
    });
  };
  const auto addOption = [this](QGridLayout* layout, QWidget* owner, BoardOption option, const char* name) {
    auto* box = new QCheckBox(owner);
    box->setObjectName(name);
    // The option box spans all three columns: label, slider and message.
    layout->addWidget(box, layout->rowCount(), 0, 1, 3);
    connect(box, &QCheckBox::clicked, this, [this, option](bool on) {
      m_model.SetOption(option, on);
      Refresh();
    });
    m_options[size_t(option)] = box;
  };

  // The chosen slot's settings.
  m_slotFrame = new QGroupBox(this);
  auto* slotLayout = new QGridLayout(m_slotFrame);
  m_portLabel = new QLabel(m_slotFrame);
  m_ports = new QComboBox(m_slotFrame);
  m_ports->setObjectName("cboPort");
  m_ports->setMinimumWidth(260);
  m_baudLabel = new QLabel(m_slotFrame);
  m_bauds = new QComboBox(m_slotFrame);
  m_bauds->setObjectName("cboBaud");
  // Each baud entry carries its rate as item data. Refresh finds the current rate with findData,
  // and a rate missing from kBaudRates gives -1, which leaves no entry selected.
  for (const int baud : kBaudRates) m_bauds->addItem(QString::number(baud), baud);
  Row& port = m_rows[size_t(BoardValue::Port)];
  Row& baud = m_rows[size_t(BoardValue::Baud)];
  // The comma joins two assignments. The Port and Baud rows get a label and a message but no
  // slider.
  port.label = m_portLabel, port.message = MessageLabel(m_slotFrame);
  baud.label = m_baudLabel, baud.message = MessageLabel(m_slotFrame);
  slotLayout->addWidget(m_portLabel, 0, 0);
  slotLayout->addWidget(m_ports, 0, 1);
  slotLayout->addWidget(port.message, 0, 2);
  slotLayout->addWidget(m_baudLabel, 1, 0);
  slotLayout->addWidget(m_bauds, 1, 1);
  slotLayout->addWidget(baud.message, 1, 2);
  // activated fires only on a user choice, so Refresh's clear, addItem and setCurrentIndex calls
  // do not feed back into the model.
  connect(m_ports, &QComboBox::activated, this, [this](int index) {
    // The item data holds the port number, not the list position.
    m_model.SetValue(BoardValue::Port, m_ports->itemData(index).toInt());
    Refresh();
  });
  connect(m_bauds, &QComboBox::activated, this, [this](int index) {
    m_model.SetValue(BoardValue::Baud, m_bauds->itemData(index).toInt());
    Refresh();
  });
  addRow(slotLayout, m_slotFrame, BoardValue::Lines, "sldZeilen");
  addRow(slotLayout, m_slotFrame, BoardValue::ScrollLines, "sldScrollzeilen");
  addRow(slotLayout, m_slotFrame, BoardValue::DisplayTime, "sldDarstellzeit");
  addOption(slotLayout, m_slotFrame, BoardOption::ScrollAlways, "chkImmer");
  addOption(slotLayout, m_slotFrame, BoardOption::LastLapOnly, "chkKLL");
  addOption(slotLayout, m_slotFrame, BoardOption::Difference, "chkKD");
  addOption(slotLayout, m_slotFrame, BoardOption::TotalTime, "chkKGZ");
  addOption(slotLayout, m_slotFrame, BoardOption::Deviation, "chkKGA");
  addOption(slotLayout, m_slotFrame, BoardOption::StartNumbersOnly, "chkLRP");
  addOption(slotLayout, m_slotFrame, BoardOption::Position, "chkPOS");
  addOption(slotLayout, m_slotFrame, BoardOption::Headline, "chkUeberschrift");
  addOption(slotLayout, m_slotFrame, BoardOption::Clock, "chkUhrzeit");
  addOption(slotLayout, m_slotFrame, BoardOption::Stopwatch, "chkStoppuhr");
  addRow(slotLayout, m_slotFrame, BoardValue::Brightness, "sldHelligkeit");
  addRow(slotLayout, m_slotFrame, BoardValue::Delay, "sldDelay");
  // An empty stretching row below the last one keeps the rows packed at the top.
  slotLayout->setRowStretch(slotLayout->rowCount(), 1);

  // The AMCA line texts.
  m_textFrame = new QGroupBox(Window("Texte Anzeigetafel AMCA  max 20 Zeichen"), this);
  auto* textLayout = new QGridLayout(m_textFrame);
  // Lines run from 1 to 12, and both arrays are indexed by line − 1.
  for (int line = 1; line <= 12; ++line) {
    auto* edit = new QLineEdit(ToQString(model.FixedText(line)), m_textFrame);
    edit->setObjectName(QString("txtTT%1").arg(line, 2, 10, QChar('0')));
    edit->setMinimumWidth(200);
    m_texts[size_t(line - 1)] = edit;
    m_textMessages[size_t(line - 1)] = MessageLabel(m_textFrame);
    textLayout->addWidget(new QLabel(QString::number(line), m_textFrame), line, 0);
    textLayout->addWidget(edit, line, 1);
    textLayout->addWidget(m_textMessages[size_t(line - 1)], line, 2);
    // Refresh never rewrites the fixed texts, so typing only updates the model and this one line's
    // message.
    connect(edit, &QLineEdit::textEdited, this, [this, line](const QString& text) {
      m_model.SetFixedText(line, FromQString(text));
      ShowMessage(m_textMessages[size_t(line - 1)], m_model.FixedTextMessage(line));
    });
  }

  // The result pages.
  m_resultFrame = new QGroupBox(Window("Ergebnisseiten"), this);
  auto* resultLayout = new QGridLayout(m_resultFrame);
  addRow(resultLayout, m_resultFrame, BoardValue::ResultPageSeconds, "sldWeiterschalten");
  addRow(resultLayout, m_resultFrame, BoardValue::ResultHideSeconds, "sldAusblenden");

  m_error = MessageLabel(this);
  m_error->setWordWrap(true);
  m_ok = new QPushButton(Window("OK"), this);
  m_ok->setObjectName("cmdOK");
  m_ok->setDefault(true);
  m_ok->setMinimumWidth(110);
  m_cancel = new QPushButton(Window("Abbrechen"), this);
  m_cancel->setObjectName("cmdAbbrechen");
  m_cancel->setMinimumWidth(110);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* right = new QVBoxLayout();
  right->addWidget(m_slotFrame);
  right->addWidget(m_resultFrame);
  auto* top = new QHBoxLayout();
  top->addLayout(slotColumn);
  top->addLayout(right);
  top->addWidget(m_textFrame, 0, Qt::AlignTop);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(m_error, 2);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  // With a fixed size constraint, the dialog shrinks and grows as Refresh hides and shows frames.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Refresh runs before PlaceDialog, so placement sees the size with only the frames the model
  // shows.
  Refresh();

  // On the operator's monitor, where it was last confirmed.
  PlaceDialog(*this, parent, model.place());
}

void BoardSettingsDialogView::Refresh() {
  m_refreshing = true;
  const int chosen = m_model.Slot();
  // Only the chosen slot's box ends up ticked, and every other offered box is unticked.
  for (int slot = 0; slot < board_slot::kCount; ++slot)
    if (QCheckBox* box = m_slotBoxes[size_t(slot)]) box->setChecked(slot == chosen);

  m_slotFrame->setVisible(m_model.SlotFrameShown());
  if (m_model.SlotFrameShown()) m_slotFrame->setTitle(ToQString(BoardSettingsDialog::SlotCaption(chosen)));
  m_textFrame->setVisible(m_model.FixedTextsShown());
  m_resultFrame->setVisible(m_model.ResultFrameShown());

  const PortChoice ports = m_model.Ports();
  // The port list is rebuilt on every Refresh, because the model supplies texts, numbers and the
  // selection each time.
  m_ports->clear();
  for (size_t i = 0; i < ports.texts.size(); ++i) m_ports->addItem(ToQString(ports.texts[i]), ports.numbers[i]);
  m_ports->setCurrentIndex(ports.selected);
  m_bauds->setCurrentIndex(m_bauds->findData(m_model.Value(BoardValue::Baud)));
  m_portLabel->setText(ToQString(m_model.Label(BoardValue::Port, m_translator)));
  m_baudLabel->setText(ToQString(m_model.Label(BoardValue::Baud, m_translator)));

  for (int v = 0; v < kBoardValueCount; ++v) {
    const auto value = BoardValue(v);
    const Row& row = m_rows[size_t(v)];
    // Messages are shown for every value, including Port and Baud, before the loop skips rows that
    // have no slider.
    ShowMessage(row.message, m_model.Message(value));
    if (!row.slider) continue;
    const bool shown = m_model.Shown(value);
    row.label->setVisible(shown);
    row.slider->setVisible(shown);
    if (!shown) continue;
    const ValueRange range = m_model.Range(value);
    // The range is set before the value, so the value is not clamped to the old range. The page
    // step is a tenth of the span and at least 1: 0..2000 gives 200, and 1..5 gives 1.
    row.slider->setRange(range.min, range.max);
    row.slider->setPageStep(std::max(1, (range.max - range.min) / 10));
    row.slider->setValue(m_model.Value(value));
    row.slider->setEnabled(m_model.Enabled(value));
    row.label->setText(ToQString(m_model.Label(value, m_translator)));
  }
  for (int o = 0; o < kBoardOptionCount; ++o) {
    const auto option = BoardOption(o);
    QCheckBox* box = m_options[size_t(o)];
    box->setVisible(m_model.Shown(option));
    box->setChecked(m_model.Option(option));
    box->setText(ToQString(m_model.OptionText(option, m_translator)));
  }
  m_refreshing = false;
}

void BoardSettingsDialogView::done(int result) {
  if (result == QDialog::Accepted) {
    // On a refusal, QDialog::done is not called, so exec() does not return and the entries stay.
    if (!m_model.Accept()) {
      // Nothing closes: the operator sees why and keeps what was entered.
      ShowMessage(m_error, m_model.storeError());
      return;
    }
    // The place is saved only after a successful store, and Cancel saves nothing.
    m_model.place().SaveIfMoved(DialogPlacement(*this));
  }
  QDialog::done(result);
}

}  // namespace lumatafel
