/*
 * A Qt dialog over a GeneralSettingsDialog model, built as four tabs whose indexes match
 * GeneralTab. Each control writes the operator's change into the model at once. Where other
 * controls depend on that change, it calls Refresh, which reads every value, error, list, enabled
 * state and visibility back from the model. The builder helpers register widgets per GeneralField
 * in m_boxes, m_edits and m_errors, and Refresh updates only the fields that have one. Refresh
 * writes to widgets without their operator signals firing, so redrawing never writes back into the
 * model. done() lets the model check and store on OK, keeps the dialog open when that fails, and
 * saves the dialog's place when it closes.
 */
#include "shell/ui/general_settings_dialog_view.h"
#include "shell/ui/dialog_placement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"

namespace lumatafel {

namespace {

constexpr const char* kRowSlidingTip = " diese \xC4nderung wird erst nach Neustart des Programms aktiv! ";
constexpr const char* kTimeFormats[] = {"1/1000", "1/100", "1/10"};
constexpr int kFolderLineWidth = 360;

}  // namespace

// A left press and a left double-click each emit clicked, so a quick second click on the folder
// line also reaches the handler.
void ClickLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
}

// Every caption goes through the translator's window texts, using the German text as the key.
QString GeneralSettingsDialogView::WindowText(std::string_view german) const {
  return ToQString(m_translator.WindowText(std::string(german)));
}

// Registers the box under its field for Refresh. Only the operator's click writes to the model,
// since setChecked does not emit clicked. Refresh follows because other controls depend on flags,
// for example the forward lists on ForwardData.
QCheckBox* GeneralSettingsDialogView::FlagBox(GeneralField field, QWidget* parent) {
  auto* box = new QCheckBox(WindowText(ControlOf(field).caption), parent);
  connect(box, &QCheckBox::clicked, this, [this, field](bool on) {
    m_model.SetChecked(field, on);
    Refresh();
  });
  m_boxes[size_t(field)] = box;
  return box;
}

// Puts the caption in column 0, the edit in column 1 and the field's error label in column 2 of
// the given row. textEdited fires only on typing, not on setText, so Refresh filling the edit
// sends nothing back. Typing triggers no Refresh, so its error label changes only at the next
// Refresh.
QLineEdit* GeneralSettingsDialogView::TextField(GeneralField field, QGridLayout* layout, int row, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setMaximumWidth(120);
  layout->addWidget(new QLabel(WindowText(ControlOf(field).caption), parent), row, 0);
  layout->addWidget(edit, row, 1);
  layout->addWidget(ErrorLabel(field, parent), row, 2);
  connect(edit, &QLineEdit::textEdited, this,
          [this, field](const QString& text) { m_model.SetText(field, FromQString(text)); });
  m_edits[size_t(field)] = edit;
  return edit;
}

// Each entry carries its port number as item data, and choose receives that number, not the list
// index. The list is refilled on every Refresh.
QComboBox* GeneralSettingsDialogView::PortList(QWidget* parent, std::function<void(int)> choose) {
  auto* list = new QComboBox(parent);
  // A fixed width, not one that follows the entries when the list first shows: the dialog keeps one
  // size for all its tabs. The open list shows long port names whole.
  list->setMinimumContentsLength(30);
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  connect(list, &QComboBox::activated, this, [this, list, choose = std::move(choose)](int index) {
    choose(list->itemData(index).toInt());
    Refresh();
  });
  return list;
}

// Each entry carries its baud rate as item data, which is what the model receives for the given
// line field.
QComboBox* GeneralSettingsDialogView::BaudList(GeneralField line, QWidget* parent) {
  auto* list = new QComboBox(parent);
  for (const int baud : kBaudRates) list->addItem(QString::number(baud), baud);
  connect(list, &QComboBox::activated, this, [this, list, line](int index) {
    m_model.SetBaud(line, list->itemData(index).toInt());
    Refresh();
  });
  return list;
}

// Hidden until Refresh finds a message for its field; it wraps so long messages do not widen the
// dialog.
QLabel* GeneralSettingsDialogView::ErrorLabel(GeneralField field, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setStyleSheet("color: #C00000;");
  label->setWordWrap(true);
  label->hide();
  m_errors[size_t(field)] = label;
  return label;
}

GeneralSettingsDialogView::GeneralSettingsDialogView(GeneralSettingsDialog& model, const Translator& translator,
                                                     QWidget* parent)
    : QDialog(parent), m_model(model), m_translator(translator) {
  // The object name is the form name, which the settings store may use as the key of this form's
  // data.
  setObjectName(ToQString(kGeneralSettingsForm));
  setWindowTitle(WindowText(" Einstellungen"));
  m_tabs = new QTabWidget(this);

  // --- "Schnittstellen" ------------------------------------------------------------------------------
  auto* ports = new QWidget(m_tabs);
  auto* portsLayout = new QVBoxLayout(ports);
  auto* input = new QGroupBox(WindowText(ControlOf(GeneralField::InputPort).caption), ports);
  auto* inputLayout = new QGridLayout(input);
  // The input list passes the chosen port to SetInput; the forward list below uses SetForwardPort.
  m_inputPorts = PortList(input, [this](int port) { m_model.SetInput(port); });
  m_inputPorts->setObjectName("cboDateneingang");
  m_inputBaud = BaudList(GeneralField::InputLine, input);
  m_inputBaud->setObjectName("cboBaudEingang");
  inputLayout->addWidget(m_inputPorts, 0, 0, 1, 2);
  inputLayout->addWidget(new QLabel(WindowText(ControlOf(GeneralField::InputLine).caption), input), 1, 0);
  inputLayout->addWidget(m_inputBaud, 1, 1);
  inputLayout->setColumnStretch(1, 1);
  portsLayout->addWidget(input);

  auto* forward = new QGroupBox(WindowText("Datenausgabe"), ports);
  auto* forwardLayout = new QGridLayout(forward);
  forwardLayout->addWidget(FlagBox(GeneralField::ForwardData, forward), 0, 0, 1, 2);
  m_forwardPorts = PortList(forward, [this](int port) { m_model.SetForwardPort(port); });
  m_forwardPorts->setObjectName("cboAusgabe");
  m_forwardBaud = BaudList(GeneralField::ForwardLine, forward);
  m_forwardBaud->setObjectName("cboBaudAusgabe");
  forwardLayout->addWidget(new QLabel(WindowText(ControlOf(GeneralField::ForwardPort).caption), forward), 1, 0);
  forwardLayout->addWidget(m_forwardPorts, 1, 1);
  forwardLayout->addWidget(new QLabel(WindowText(ControlOf(GeneralField::ForwardLine).caption), forward), 2, 0);
  forwardLayout->addWidget(m_forwardBaud, 2, 1);
  // The forward port's error spans both columns under the lists.
  forwardLayout->addWidget(ErrorLabel(GeneralField::ForwardPort, forward), 3, 0, 1, 2);
  forwardLayout->setColumnStretch(1, 1);
  portsLayout->addWidget(forward);

  auto* server = new QWidget(ports);
  auto* serverLayout = new QGridLayout(server);
  serverLayout->setContentsMargins(0, 0, 0, 0);
  TextField(GeneralField::ServerPort, serverLayout, 0, server)->setObjectName("txtServerPort");
  serverLayout->setColumnStretch(2, 1);
  portsLayout->addWidget(server);
  portsLayout->addStretch(1);

  // --- "Allgemein" ---------------------------------------------------------------------------------
  auto* general = new QWidget(m_tabs);
  auto* generalLayout = new QGridLayout(general);
  QCheckBox* clock = FlagBox(GeneralField::TakeOverClock, general);
  // Enabled once from the model; Refresh does not change it afterwards.
  clock->setEnabled(model.ClockOffered());
  generalLayout->addWidget(clock, 0, 0, 1, 2);
  generalLayout->addWidget(FlagBox(GeneralField::SurnameUpperCase, general), 1, 0, 1, 2);

  auto* ticker = new QGroupBox(WindowText("Meldung"), general);
  auto* tickerLayout = new QGridLayout(ticker);
  m_tickerInterval = TextField(GeneralField::TickerInterval, tickerLayout, 0, ticker);
  m_tickerPixels = TextField(GeneralField::TickerPixels, tickerLayout, 1, ticker);
  tickerLayout->setColumnStretch(2, 1);
  generalLayout->addWidget(ticker, 2, 0, 1, 2);

  auto* blink = new QGroupBox(WindowText(ControlOf(GeneralField::BlinkInterval).caption), general);
  auto* blinkLayout = new QHBoxLayout(blink);
  m_blink = new QSlider(Qt::Horizontal, blink);
  m_blink->setObjectName("sldBlink");
  // Range 0 to 1000 in steps of 10. Any change, whether dragged, clicked or by keyboard, goes to
  // the model and updates the label next to it.
  m_blink->setRange(0, 1000);
  m_blink->setTickInterval(10);
  m_blink->setTickPosition(QSlider::TicksBelow);
  m_blink->setSingleStep(10);
  m_blink->setPageStep(100);
  m_blinkLabel = new QLabel(blink);
  m_blinkLabel->setMinimumWidth(80);
  blinkLayout->addWidget(m_blink, 1);
  blinkLayout->addWidget(m_blinkLabel);
  connect(m_blink, &QSlider::valueChanged, this, [this](int value) {
    m_model.SetNumber(GeneralField::BlinkInterval, value);
    m_blinkLabel->setText(ToQString(m_model.BlinkLabel()));
  });
  generalLayout->addWidget(blink, 3, 0, 1, 2);

  auto* times = new QGroupBox(WindowText(ControlOf(GeneralField::TimeFormat).caption), general);
  auto* timesLayout = new QHBoxLayout(times);
  // The button's index is the stored format number, 0 to 2, matching kTimeFormats. The buttons
  // share one group box and so exclude each other; only the button that turns on writes to the
  // model.
  for (int format = 0; format < 3; ++format) {
    auto* option = new QRadioButton(WindowText(kTimeFormats[format]), times);
    timesLayout->addWidget(option);
    connect(option, &QRadioButton::toggled, this, [this, format](bool on) {
      if (on) m_model.SetNumber(GeneralField::TimeFormat, format);
    });
    m_timeFormats[size_t(format)] = option;
  }
  generalLayout->addWidget(times, 4, 0, 1, 2);
  generalLayout->addWidget(FlagBox(GeneralField::RaceDataAtStart, general), 5, 0, 1, 2);
  generalLayout->addWidget(FlagBox(GeneralField::RunningNumber, general), 6, 0, 1, 2);
  QCheckBox* sliding = FlagBox(GeneralField::RowSliding, general);
  // The tooltip is looked up in the tooltip text table, not among the window texts.
  sliding->setToolTip(ToQString(translator.Translate(kToolTipTexts, kRowSlidingTip)));
  generalLayout->addWidget(sliding, 7, 0, 1, 2);

  // The texts the screens show for speeds and for competitors in the pits or out of the race.
  auto* texts = new QGroupBox(WindowText("Texte"), general);
  auto* textsLayout = new QGridLayout(texts);
  TextField(GeneralField::SpeedLabel, textsLayout, 0, texts)->setObjectName("txtSpeedbezeichnung");
  textsLayout->addWidget(FlagBox(GeneralField::SpeedDecimal, texts), 1, 0, 1, 3);
  TextField(GeneralField::PitStop, textsLayout, 2, texts)->setObjectName("txtPitStop");
  TextField(GeneralField::OutOfRace, textsLayout, 3, texts)->setObjectName("txtOutOfRace");
  textsLayout->setColumnStretch(2, 1);
  generalLayout->addWidget(texts, 8, 0, 1, 2);
  // The empty last row takes the spare height and keeps the groups at the top.
  generalLayout->setRowStretch(9, 1);

  // --- "Verzeichnisse" -------------------------------------------------------------------------------
  auto* folders = new QWidget(m_tabs);
  auto* foldersLayout = new QVBoxLayout(folders);
  auto* dataFrame = new QGroupBox(WindowText(ControlOf(GeneralField::DataFolder).caption), folders);
  auto* dataLayout = new QVBoxLayout(dataFrame);
  m_dataFolder = new ClickLabel(dataFrame);
  m_dataFolder->setObjectName("lblArbeitsverzeichnis");
  m_dataFolder->setFrameShape(QFrame::Panel);
  m_dataFolder->setFrameShadow(QFrame::Sunken);
  m_dataFolder->setMinimumWidth(kFolderLineWidth);
  m_dataFolder->setCursor(Qt::PointingHandCursor);
  dataLayout->addWidget(m_dataFolder);
  dataLayout->addWidget(ErrorLabel(GeneralField::DataFolder, dataFrame));
  connect(m_dataFolder, &ClickLabel::clicked, this, [this] {
    // Refreshes only when the model reports that a folder was chosen; a cancelled choice changes
    // nothing.
    if (m_model.ChooseDataFolder()) Refresh();
  });
  foldersLayout->addWidget(dataFrame);
  foldersLayout->addStretch(1);

  // --- "Zusatzfelder" --------------------------------------------------------------------------------
  auto* extra = new QWidget(m_tabs);
  auto* extraLayout = new QGridLayout(extra);
  // Five extra fields, each with its model title and a graphic box; the row index is the field's
  // index in the model.
  for (int i = 0; i < 5; ++i) {
    m_extraTitles[size_t(i)] = new QLabel(ToQString(model.ExtraFieldTitle(i)), extra);
    auto* box = new QCheckBox(WindowText(ControlOf(GeneralField::GraphicField).caption), extra);
    box->setObjectName(QString("chkGrafik%1").arg(i));
    connect(box, &QCheckBox::clicked, this, [this, i](bool on) {
      m_model.SetGraphic(i, on);
      Refresh();
    });
    m_graphic[size_t(i)] = box;
    extraLayout->addWidget(m_extraTitles[size_t(i)], i, 0);
    extraLayout->addWidget(box, i, 1);
  }
  // The flag folder group shows only while the model's FlagFolderShown is true, which Refresh
  // checks each time.
  m_flagLine = new QGroupBox(WindowText(ControlOf(GeneralField::FlagFolder).caption), extra);
  auto* flagLayout = new QVBoxLayout(m_flagLine);
  m_flagFolder = new ClickLabel(m_flagLine);
  m_flagFolder->setObjectName("lblFlagge");
  m_flagFolder->setFrameShape(QFrame::Panel);
  m_flagFolder->setFrameShadow(QFrame::Sunken);
  m_flagFolder->setMinimumWidth(kFolderLineWidth);
  m_flagFolder->setCursor(Qt::PointingHandCursor);
  flagLayout->addWidget(m_flagFolder);
  connect(m_flagFolder, &ClickLabel::clicked, this, [this] {
    if (m_model.ChooseFlagFolder()) Refresh();
  });
  extraLayout->addWidget(m_flagLine, 5, 0, 1, 2);
  extraLayout->setRowStretch(6, 1);
  extraLayout->setColumnStretch(0, 1);

  // In the order of GeneralTab: a tab's index is its GeneralTab.
  m_tabs->addTab(ports, WindowText(GeneralSettingsDialog::TabCaption(GeneralTab::Schnittstellen)));
  m_tabs->addTab(general, WindowText(GeneralSettingsDialog::TabCaption(GeneralTab::Allgemein)));
  m_tabs->addTab(folders, WindowText(GeneralSettingsDialog::TabCaption(GeneralTab::Verzeichnisse)));
  m_tabs->addTab(extra, WindowText(GeneralSettingsDialog::TabCaption(GeneralTab::Zusatzfelder)));
  // It opens on "Allgemein", with "auf Standard setzen" hidden until a tab is clicked.
  m_tabs->setCurrentIndex(int(model.CurrentTab()));
  // The model is told the selected tab, which can change whether "auf Standard setzen" shows.
  connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
    m_model.SelectTab(GeneralTab(index));
    Refresh();
  });

  // --- Buttons ---------------------------------------------------------------------------------------
  m_defaults = new QPushButton(WindowText("auf Standard setzen"), this);
  // The model resets its values, and Refresh redraws every control from them.
  connect(m_defaults, &QPushButton::clicked, this, [this] {
    m_model.SetDefaults();
    Refresh();
  });
  m_ok = new QPushButton(WindowText("OK"), this);
  m_ok->setObjectName("cmdOK");
  m_ok->setDefault(true);
  m_cancel = new QPushButton(WindowText("Abbrechen"), this);
  m_cancel->setObjectName("cmdAbbrechen");
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(m_defaults);
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs);
  layout->addLayout(buttons);
  // Every control is filled before the size is fixed and the dialog placed, so it is measured with
  // its real contents.
  Refresh();
  // The tab strip takes the size of its largest panel; the dialog keeps that size.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Only the position is taken from the stored place; the fixed size ignores any stored size.
  PlaceDialog(*this, parent, model.place());
}

void GeneralSettingsDialogView::Refresh() {
  // Fields without a box or an error label hold null in these arrays and are skipped.
  for (const GeneralControl& control : kGeneralControls) {
    if (QCheckBox* box = m_boxes[size_t(control.field)]) box->setChecked(m_model.Checked(control.field));
    if (QLabel* error = m_errors[size_t(control.field)]) {
      const std::string& text = m_model.Error(control.field);
      error->setText(ToQString(text));
      error->setVisible(!text.empty());
    }
  }
  // Every field index is visited. An edit is written only when its text differs, so its cursor and
  // undo history stay as they are.
  for (size_t field = 0; field < kGeneralFieldCount; ++field) {
    const QString value = ToQString(m_model.Value(GeneralField(field)));
    if (QLineEdit* edit = m_edits[field]; edit && edit->text() != value) edit->setText(value);
  }
  // Each list is cleared and rebuilt from the model, with signals blocked. A selected index of -1
  // leaves the list showing no entry.
  const auto fill = [](QComboBox* list, const PortChoice& choice) {
    const QSignalBlocker quiet(list);
    list->clear();
    for (size_t i = 0; i < choice.texts.size(); ++i) list->addItem(ToQString(choice.texts[i]), choice.numbers[i]);
    list->setCurrentIndex(choice.selected);
  };
  fill(m_inputPorts, m_model.InputChoice());
  fill(m_forwardPorts, m_model.ForwardChoice());
  const auto showBaud = [](QComboBox* list, int baud) {
    // A baud stored by hand that the list does not offer shows as it is.
    if (list->findData(baud) < 0 && baud > 0) list->addItem(QString::number(baud), baud);
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(list->findData(baud));
  };
  showBaud(m_inputBaud, m_model.Baud(GeneralField::InputLine));
  showBaud(m_forwardBaud, m_model.Baud(GeneralField::ForwardLine));
  const bool serialInput = !m_model.Checked(GeneralField::InputViaNetwork);
  const bool forwarding = m_model.Checked(GeneralField::ForwardData);
  // Passing the feed on through the input port itself uses the input's line.
  const bool throughInput =
      serialInput && m_model.Number(GeneralField::ForwardPort) == m_model.Number(GeneralField::InputPort);
  m_inputBaud->setEnabled(serialInput);
  m_forwardPorts->setEnabled(forwarding);
  m_forwardBaud->setEnabled(forwarding && !throughInput);
  {
    const QSignalBlocker quiet(m_blink);
    m_blink->setValue(m_model.Number(GeneralField::BlinkInterval));
  }
  m_blinkLabel->setText(ToQString(m_model.BlinkLabel()));
  // A stored format outside 0 to 2 is clamped for display: 5 shows the third button. The model
  // value itself is not changed.
  QRadioButton* format = m_timeFormats[size_t(std::clamp(m_model.Number(GeneralField::TimeFormat), 0, 2))];
  if (!format->isChecked()) {
    const QSignalBlocker quiet(format);
    // Checking this button unchecks the others in the group. Their toggled(false) signals are not
    // blocked, but they write nothing.
    format->setChecked(true);
  }
  m_dataFolder->setText(ToQString(m_model.Value(GeneralField::DataFolder)));
  // setChecked does not emit clicked, so SetGraphic is not called again.
  for (int i = 0; i < 5; ++i) m_graphic[size_t(i)]->setChecked(m_model.GraphicChecked(i));
  m_flagLine->setVisible(m_model.FlagFolderShown());
  m_flagFolder->setText(ToQString(m_model.Value(GeneralField::FlagFolder)));
  m_defaults->setVisible(m_model.DefaultsButtonShown());
}

void GeneralSettingsDialogView::done(int result) {
  // When Accept fails, the dialog stays open and returns before QDialog::done. Cancel always
  // closes.
  if (result == QDialog::Accepted && !m_model.Accept()) {
    // Something is wrong or could not be stored: the dialog stays with what the operator entered,
    // the messages next to their fields (a store failure has been shown in its box).
    Refresh();
    // Tabs are searched in order, so the first tab holding an error is shown. Errors on both
    // "Allgemein" and "Verzeichnisse" bring up "Allgemein". Changing the tab also tells the model
    // through currentChanged.
    for (int tab = 0; tab < kGeneralTabCount; ++tab) {
      for (const GeneralControl& control : kGeneralControls) {
        if (int(control.tab) == tab && !m_model.Error(control.field).empty()) {
          m_tabs->setCurrentIndex(tab);
          return;
        }
      }
    }
    return;
  }
  // The place is saved on Cancel and on a successful OK, just before the dialog closes.
  m_model.place().SaveIfMoved(DialogPlacement(*this));
  QDialog::done(result);
}

}  // namespace lumatafel
