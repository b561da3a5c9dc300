/*
 * Builds the screen arrangement window around a ScreenArrangement model: a painted desktop
 * picture, four sliders, one button per monitor, an on-top box and the clock-window options. Most
 * controls write their change into the model and then call Refresh, which reads every value,
 * range, label and enabled state back from the model and blocks signals so that rewriting the
 * controls does not reach the model again. Drags in the picture go through the model's Press, Drag
 * and Release, and each drag step calls Refresh through the picture's callback. done saves the
 * dialog's place on every close and calls Accept only for OK.
 */
#include "shell/ui/screen_arrangement_dialog.h"
#include "shell/ui/dialog_placement.h"

#include <functional>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QToolTip>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"

namespace lumatafel {

namespace {

// The picture area before it takes the desktop's proportion.
constexpr int kPictureWidth = 420;
// The picture's starting fixed size; FitPicture receives it and returns the size that is actually
// used.
constexpr int kPictureHeight = 300;

// Copies the model's rectangle field by field with no scaling, because the model already gives it
// in picture coordinates.
QRectF ToQt(const PictureRect& r) {
  return QRectF(r.left, r.top, r.width, r.height);
}

// Large digits centred in a rectangle.
void DrawNumber(QPainter& p, const QRectF& rect, const QString& text, const QColor& colour) {
  // Empty labels and rectangles under 4 pixels high get no digits.
  if (text.isEmpty() || rect.height() < 4) return;
  QFont font = p.font();
  font.setBold(true);
  // The digits are half the rectangle's shorter side, with a minimum of 6 pixels: an 80×50
  // rectangle gets 25-pixel digits, and a 10×8 one gets 4, which is raised to 6.
  font.setPixelSize(std::max(6, int(std::min(rect.height(), rect.width()) * 0.5)));
  p.setFont(font);
  p.setPen(colour);
  p.drawText(rect, Qt::AlignCenter, text);
}

}  // namespace

/// The scaled desktop: the monitors in grey with their numbers, output screen 1 in colour with its
/// number and, while the clock window is used, its preview.
class DesktopPicture : public QWidget {
 public:
  // The picture keeps references to the model and the translator, so both must outlive it;
  // `changed` runs after every drag step so the dialog can bring its sliders in line.
  DesktopPicture(ScreenArrangement& model, const Translator& translator, std::function<void()> changed, QWidget* parent)
      : QWidget(parent), m_model(model), m_translator(translator), m_changed(std::move(changed)) {
    setObjectName("picDesktop");
    // Without mouse tracking, move events arrive only while a button is held, so mouseMoveEvent
    // runs only during a press; it still asks the model whether a drag is in progress.
    setMouseTracking(false);
  }

 protected:
  // The paint order puts screen 1 over the monitors, so it stays visible where they overlap, and
  // puts the clock preview over screen 1; the preview always shows the sample text "12:12".
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    for (int i = 0; i < m_model.MonitorCount(); ++i) {
      const QRectF r = ToQt(m_model.ToPicture(m_model.Monitor(i)));
      p.fillRect(r, QColor(0xC0, 0xC0, 0xC0));
      p.setPen(QColor(0x40, 0x40, 0x40));
      // The -1 adjustment keeps the one-pixel outline inside the filled area instead of one pixel
      // past its right and bottom edges.
      p.drawRect(r.adjusted(0, 0, -1, -1));
      DrawNumber(p, r, ToQString(m_model.MonitorLabel(i)), QColor(0x60, 0x60, 0x60));
    }
    const QRectF screen = ToQt(m_model.ScreenInPicture());
    p.fillRect(screen, QColor(0x67, 0x9B, 0xFF));
    p.setPen(QColor(0x00, 0x30, 0x80));
    p.drawRect(screen.adjusted(0, 0, -1, -1));
    DrawNumber(p, screen, "1", Qt::white);
    if (const std::optional<ClockPreview> preview = m_model.Preview()) {
      const QRectF r = ToQt(preview->rect);
      p.fillRect(r, Qt::black);
      QFont font = p.font();
      font.setBold(true);
      // The point size from the model is raised to at least 1 before it is used.
      font.setPointSizeF(std::max(1.0, preview->fontPoints));
      p.setFont(font);
      p.setPen(QColor(0xFF, 0x40, 0x20));
      p.drawText(r, Qt::AlignCenter, "12:12");
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    // Only a left press inside screen 1's rectangle starts anything; the model's Press takes the
    // modifier keys and returns the pointer to show for the drag it starts.
    if (event->button() != Qt::LeftButton || !ToQt(m_model.ScreenInPicture()).contains(event->position())) return;
    const DragPointer pointer = m_model.Press(event->position().x(), event->position().y(), Keys(event));
    setCursor(pointer == DragPointer::SizeAll ? Qt::SizeAllCursor : Qt::CrossCursor);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // Each drag step changes the model and then calls the dialog's Refresh, so the sliders follow
    // the drag.
    if (!m_model.Dragging()) return;
    m_model.Drag(event->position().x(), event->position().y(), Keys(event));
    m_changed();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Only the left button ends a drag, and only while the model reports one; unsetCursor returns
    // the widget to its default pointer.
    if (event->button() != Qt::LeftButton || !m_model.Dragging()) return;
    m_model.Release();
    unsetCursor();
  }
  bool event(QEvent* event) override {
    // The tip appears only while the pointer is over screen 1 and any tip is hidden elsewhere;
    // returning true marks the event handled, so the base class shows no tooltip of its own.
    if (event->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(event);
      if (ToQt(m_model.ScreenInPicture()).contains(help->pos()))
        QToolTip::showText(help->globalPos(), ToQString(ScreenArrangement::SelectedScreenTip(m_translator)), this);
      else
        QToolTip::hideText();
      return true;
    }
    return QWidget::event(event);
  }

 private:
  // Packs the modifiers into DragKeys in the order Ctrl, Shift, Alt.
  static DragKeys Keys(const QMouseEvent* event) {
    const Qt::KeyboardModifiers m = event->modifiers();
    return {m.testFlag(Qt::ControlModifier), m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::AltModifier)};
  }

  ScreenArrangement& m_model;
  const Translator& m_translator;
  std::function<void()> m_changed;
};

// Builds the picture, the sliders, the right column and OK/Cancel, then fits the picture, places
// the dialog and calls Refresh; m_opened is set last.
ScreenArrangementDialog::ScreenArrangementDialog(ScreenArrangement& model, const Translator& translator,
                                                 QWidget* parent)
    : QDialog(parent), m_model(model), m_translator(translator) {
  setObjectName(ToQString(kArrangementForm));
  setWindowTitle(ToQString(model.Caption(translator)));
  // Looks up a German window text through the translator.
  const auto text = [&translator](const char* german) { return ToQString(translator.WindowText(german)); };

  auto* frame = new QGroupBox(ToQString(model.FrameCaption(translator)), this);
  auto* frameLayout = new QGridLayout(frame);
  m_picture = new DesktopPicture(
      model, translator, [this] { Refresh(); }, frame);
  frameLayout->addWidget(m_picture, 0, 0, 1, 2);

  // The place sliders under the picture, the size sliders in their own frame.
  static constexpr Slider kOrder[] = {Slider::Links, Slider::Oben, Slider::Breite, Slider::Hoehe};
  // kOrder sets the build order: Links and Oben go into the grid under the picture, Breite and
  // Hoehe into the size frame. kNames, m_sliders and m_sliderLabels are indexed by the Slider
  // value, not by kOrder's position, so kNames must follow the enum's order.
  static constexpr const char* kNames[] = {"sldBreite", "sldHoehe", "sldLinks", "sldOben"};
  m_sizeFrame = new QGroupBox(text("sichtbare Bildschirmgr\xF6\xDF"
                                   "e"),
                              frame);
  auto* sizeLayout = new QGridLayout(m_sizeFrame);
  auto* placeLayout = new QGridLayout();
  for (const Slider which : kOrder) {
    const bool size = which == Slider::Breite || which == Slider::Hoehe;
    QWidget* owner = size ? static_cast<QWidget*>(m_sizeFrame) : frame;
    auto* label = new QLabel(owner);
    label->setMinimumWidth(90);
    auto* slider = new QSlider(Qt::Horizontal, owner);
    slider->setObjectName(kNames[size_t(which)]);
    slider->setSingleStep(1);
    QGridLayout* layout = size ? sizeLayout : placeLayout;
    const int row = layout->rowCount();
    layout->addWidget(label, row, 0);
    layout->addWidget(slider, row, 1);
    // valueChanged also fires when a value is set in code; Refresh blocks it, and SliderMoved
    // drops any value that arrives before the dialog is built.
    connect(slider, &QSlider::valueChanged, this, [this, which](int value) { SliderMoved(which, value); });
    m_sliders[size_t(which)] = slider;
    m_sliderLabels[size_t(which)] = label;
  }
  m_keepAspect = new QCheckBox(text("Seitenverh\xE4ltnis beibehalten"), m_sizeFrame);
  sizeLayout->addWidget(m_keepAspect, sizeLayout->rowCount(), 0, 1, 2);
  // clicked fires only for the operator's click, never for setChecked, so Refresh can set the box
  // without a round trip to the model.
  connect(m_keepAspect, &QCheckBox::clicked, this, [this](bool on) {
    m_model.SetKeepAspect(on);
    Refresh();
  });
  // Whether the size frame is visible is decided once, here, and Refresh does not change it.
  m_sizeFrame->setVisible(model.SizeSlidersShown());
  frameLayout->addLayout(placeLayout, 1, 0, 1, 2);
  frameLayout->addWidget(m_sizeFrame, 2, 0, 1, 2);

  // Right column: "Bildschirm 1", the monitor buttons, "immer im Vordergrund", the clock window.
  auto* side = new QVBoxLayout();
  auto* screenButton = new QPushButton(text("Bildschirm 1"), this);
  screenButton->setObjectName("cmdBildschirm1");
  side->addWidget(screenButton);
  auto* buttons = new QGridLayout();
  const std::vector<MonitorButton> monitorButtons = model.MonitorButtons(translator);
  for (size_t i = 0; i < monitorButtons.size(); ++i) {
    const MonitorButton& b = monitorButtons[i];
    auto* button = new QPushButton(ToQString(b.caption), this);
    button->setObjectName(QString("cmdMonitor%1").arg(i + 1));
    // A height of 0 or less leaves the layout's default height; the model also sets each button's
    // grid row and column.
    if (b.heightTwips > 0) button->setFixedHeight(TwipsToPixels(b.heightTwips));
    buttons->addWidget(button, b.row, b.column);
    // The button's index from 0 is the monitor number passed to UseMonitor.
    connect(button, &QPushButton::clicked, this, [this, i] {
      m_model.UseMonitor(int(i));
      Refresh();
    });
    m_monitorButtons.push_back(button);
  }
  side->addLayout(buttons);
  m_onTop = new QCheckBox(text("immer im Vordergrund"), this);
  m_onTop->setChecked(model.onTop());
  // On-top goes straight to the model with no Refresh; nothing that Refresh shows depends on it.
  connect(m_onTop, &QCheckBox::clicked, this, [this](bool on) { m_model.SetOnTop(on); });
  side->addWidget(m_onTop);
  side->addStretch();

  auto* clock = new QGroupBox(text("Stoppuhr"), this);
  auto* clockLayout = new QGridLayout(clock);
  // A place's index, 0 to 3, is both the value passed to SetClockPlace and the index Refresh uses
  // to pick the radio button, so ClockPlace must stay within 0..3.
  static constexpr const char* kPlaces[] = {"aus", "oben", "mitte", "unten"};
  for (int place = 0; place < 4; ++place) {
    auto* option = new QRadioButton(text(kPlaces[place]), clock);
    clockLayout->addWidget(option, place, 0);
    // toggled fires for the button that turns on and for the one that turns off, also when Refresh
    // checks a button in code; the `on` test lets only the button that turns on reach the model.
    connect(option, &QRadioButton::toggled, this, [this, place](bool on) {
      if (!on) return;
      m_model.SetClockPlace(place);
      Refresh();
    });
    m_clockPlaces[size_t(place)] = option;
  }
  m_halfWidth = new QCheckBox(text("halbe Breite"), clock);
  m_clockLeft = new QCheckBox(text("links"), clock);
  m_clockRight = new QCheckBox(text("rechts"), clock);
  clockLayout->addWidget(m_halfWidth, 0, 1);
  clockLayout->addWidget(m_clockLeft, 1, 1);
  clockLayout->addWidget(m_clockRight, 2, 1);
  // Connects a box's click to its setter and then Refresh; setChecked in Refresh emits no clicked,
  // so it never re-enters here.
  const auto follow = [this](QCheckBox* box, std::function<void(bool)> set) {
    connect(box, &QCheckBox::clicked, this, [this, set = std::move(set)](bool on) {
      set(on);
      Refresh();
    });
  };
  follow(m_halfWidth, [this](bool on) { m_model.SetHalfWidth(on); });
  follow(m_clockLeft, [this](bool on) { m_model.SetClockLeft(on); });
  follow(m_clockRight, [this](bool on) { m_model.SetClockRight(on); });
  side->addWidget(clock);

  m_ok = new QPushButton(text("OK"), this);
  m_ok->setObjectName("cmdOK");
  m_ok->setDefault(true);
  m_cancel = new QPushButton(text("Abbrechen"), this);
  m_cancel->setObjectName("cmdAbbrechen");
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* okRow = new QHBoxLayout();
  okRow->addWidget(m_ok);
  okRow->addWidget(m_cancel);
  side->addLayout(okRow);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(frame, 1);
  layout->addLayout(side);
  // The fixed-size constraint makes the dialog take its layout's size hint, so the operator cannot
  // resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The picture takes the desktop's proportion; a dialog that grows wider than the primary screen is
  // narrowed to it at the screen's left edge.
  m_picture->setFixedSize(kPictureWidth, kPictureHeight);
  // The picture's default size is set first so that sizeHint().width() measures the whole dialog
  // at that size; FitPicture uses it to decide the picture's size and whether the dialog must move
  // to the screen's left edge.
  const PictureFit fit = model.FitPicture(kPictureWidth, kPictureHeight, sizeHint().width());
  // The width is kept at least 1 pixel; the height is used as it comes.
  m_picture->setFixedSize(std::max(1, fit.pictureWidth), fit.pictureHeight);

  const WindowPositionRecord placed = PlaceDialog(*this, parent, model.place());
  // When the dialog was too wide, x becomes 0 and the top from PlaceDialog is kept.
  if (fit.dialogAtLeftEdge) move(0, TwipsToPixels(placed.topTwips));

  // Refresh runs before m_opened is set, so slider signals that arrive while the dialog is built
  // are ignored.
  Refresh();
  m_opened = true;
}

QPushButton* ScreenArrangementDialog::monitorButton(int index) const {
  // A negative index or one past the last button gives null.
  return index >= 0 && size_t(index) < m_monitorButtons.size() ? m_monitorButtons[size_t(index)] : nullptr;
}

QWidget* ScreenArrangementDialog::picture() const {
  return m_picture;
}

void ScreenArrangementDialog::SliderMoved(Slider which, int value) {
  // Values that arrive before the constructor has finished are dropped.
  if (!m_opened) return;
  m_model.SetSlider(which, value);
  Refresh();
}

void ScreenArrangementDialog::Refresh() {
  // Each slider's signals are blocked while its range and value are set. If the model reports a
  // maximum below the minimum, the range collapses to the minimum: min 100 and max 80 give
  // 100..100.
  for (const Slider which : {Slider::Breite, Slider::Hoehe, Slider::Links, Slider::Oben}) {
    QSlider* slider = m_sliders[size_t(which)];
    const QSignalBlocker quiet(slider);
    const SliderRange range = m_model.Range(which);
    slider->setRange(range.min, std::max(range.min, range.max));
    slider->setPageStep(range.Page());
    slider->setValue(m_model.Value(which));
    m_sliderLabels[size_t(which)]->setText(ToQString(m_model.Label(which, m_translator)));
  }
  {
    const QSignalBlocker quiet(m_keepAspect);
    m_keepAspect->setChecked(m_model.KeepAspect());
  }
  // The radio button is checked only when it differs, with its own signal blocked; the button that
  // turns off still emits toggled(false), which its handler ignores.
  QRadioButton* place = m_clockPlaces[size_t(m_model.ClockPlace())];
  if (!place->isChecked()) {
    const QSignalBlocker quiet(place);
    place->setChecked(true);
  }
  // These boxes are set without blockers because their handlers listen to clicked, which
  // setChecked does not emit.
  m_halfWidth->setChecked(m_model.HalfWidth());
  m_halfWidth->setEnabled(m_model.HalfWidthEnabled());
  m_clockLeft->setChecked(m_model.ClockLeft());
  m_clockRight->setChecked(m_model.ClockRight());
  m_clockLeft->setEnabled(m_model.SidesEnabled());
  m_clockRight->setEnabled(m_model.SidesEnabled());
  m_picture->update();
}

void ScreenArrangementDialog::done(int result) {
  // The dialog's place is saved for OK, Abbrechen and the close box alike, before QDialog::done
  // hides the dialog; only OK calls Accept.
  m_model.place().Save(DialogPlacement(*this));
  if (result == QDialog::Accepted) m_model.Accept();
  QDialog::done(result);
}

}  // namespace lumatafel
