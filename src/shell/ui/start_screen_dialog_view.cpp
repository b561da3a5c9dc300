/*
 * Edits the start screen settings held in a StartScreenDialog and shows them in a small live
 * preview. Each control writes its change to the model and calls Refresh, which reads every value
 * back into the controls, with checkbox signals blocked, and repaints the preview. The preview
 * paints from the model's values and from the logo image that this view loads; a timer repaints it
 * while the clock is shown. chooseColour and chooseFont wrap the Qt colour and font dialogs and
 * can be replaced, and OK goes through done, which keeps the dialog open with an error text when
 * the model's Accept fails.
 */
#include "shell/ui/start_screen_dialog_view.h"
#include "shell/ui/dialog_placement.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/files.h"
#include "platform/qt/qt_text.h"

namespace lumatafel {

namespace {
constexpr int kPreviewWidth = 320;
constexpr int kPreviewHeight = 240;
constexpr const char* kClockSample = "00:00:00";

// Colours are stored as integers with red in the low byte, green in the next and blue in the
// third: 0x0000FF is pure red and 0xFF0000 pure blue. ToBgr packs them back the same way and drops
// alpha.
QColor FromBgr(int32_t colour) {
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

int32_t ToBgr(const QColor& colour) {
  return int32_t(colour.red()) | (int32_t(colour.green()) << 8) | (int32_t(colour.blue()) << 16);
}

// Only the family and the bold flag are taken; FittedFont sets the size.
QFont FontOf(const ScreenSettings& s) {
  QFont font(ToQString(s.Schriftart));
  font.setBold(s.SchriftFett);
  return font;
}

// The font of the start screen's rule for `text` in a box `width` wide in a window `height` high.
QFont FittedFont(QFont font, const QString& text, double width, double height) {
  // FittingFontPixels tries sizes through the callback, which returns the text's width at that
  // pixel size; the callback changes the captured font, so the size it returns is set again
  // explicitly below. Sizes under 1 pixel become 1.
  const double pixels = FittingFontPixels(width, height, [&font, &text](double size) {
    font.setPixelSize(std::max(1, int(size)));
    return QFontMetricsF(font).horizontalAdvance(text);
  });
  font.setPixelSize(std::max(1, int(pixels)));
  return font;
}
}  // namespace

// The start screen in small: its proportion, background, letterboxed logo, the clock where the start
// screen shows it, and the footer near the bottom, in the dialog's font and colours.
class StartScreenPreview : public QWidget {
 public:
  // The preview keeps a reference to the view's m_logoImage, so a new image from LoadLogo shows at
  // the next paint without rewiring.
  StartScreenPreview(const StartScreenDialog& model, const QImage& logo, QWidget* parent)
      : QWidget(parent), m_model(model), m_logo(logo) {
    setFixedSize(kPreviewWidth, kPreviewHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const ScreenSettings& s = m_model.Values();
    // PreviewFrame fits the start screen's Breite:Hoehe proportion into the widget; everything
    // after is drawn relative to that frame and clipped to it.
    const PreviewRect f = PreviewFrame(width(), height(), s.Breite, s.Hoehe);
    const QRect frame(f.left, f.top, f.width, f.height);
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.fillRect(frame, FromBgr(s.Hintergrundfarbe));
    p.setClipRect(frame);
    // A logo is drawn only when the model has one and the file loaded; an image that failed to
    // load draws nothing.
    if (m_model.HasLogo() && !m_logo.isNull()) {
      const PreviewRect l = PreviewLogo({m_logo.width(), m_logo.height()}, f);
      p.drawImage(QRect(l.left, l.top, l.width, l.height), m_logo);
    }
    const QColor fore = FromBgr(s.Schriftfarbe);
    if (s.UhrzeitZeigen) {
      const QFont font = FittedFont(FontOf(s), kClockSample, f.width, f.height);
      p.setFont(font);
      const double w = QFontMetricsF(font).horizontalAdvance(kClockSample);
      // The clock box is as wide as the sample "00:00:00", centred, and starts 1/20 of the frame's
      // height from its top with a height of 1/10. In a 320×180 frame it starts 9 pixels down and
      // is 18 high. Measuring the sample keeps the box's width the same whatever the current
      // digits are.
      const QRectF clock(f.left + (f.width - w) / 2, f.top + f.height / 20.0, w, f.height / 10.0);
      // A clock that is not transparent gets a box in the background colour, which covers the logo
      // behind it.
      if (!s.UhrzeitTransparent) p.fillRect(clock, FromBgr(s.Hintergrundfarbe));
      p.setPen(fore);
      p.drawText(clock, Qt::AlignCenter,
                 ToQString(PreviewClockText(QTime::currentTime().msecsSinceStartOfDay() / 1000)));
    }
    if (!s.Fusszeile.empty()) {
      const QString footer = ToQString(s.Fusszeile);
      // The footer's band is as high as kPreviewFooterTwips at the bottom of the frame, with the
      // text at the band's top.
      const int band = TwipsToPixels(kPreviewFooterTwips);
      p.setFont(FittedFont(FontOf(s), footer, f.width, f.height));
      p.setPen(fore);
      p.drawText(QRect(f.left, f.top + f.height - band, f.width, band), Qt::AlignHCenter | Qt::AlignTop, footer);
    }
    // Clipping is turned off so the outline can be drawn; the -1 adjustment keeps it on the
    // frame's inner edge.
    p.setClipping(false);
    p.setPen(palette().windowText().color());
    p.drawRect(frame.adjusted(0, 0, -1, -1));
  }

 private:
  const StartScreenDialog& m_model;
  const QImage& m_logo;
};

StartScreenDialogView::StartScreenDialogView(StartScreenDialog& model, const Translator& translator, QWidget* parent)
    : QDialog(parent), m_model(model), m_translator(translator) {
  setWindowTitle(ToQString(model.Caption(translator)));
  const auto text = [&translator](const char* german) { return ToQString(translator.WindowText(german)); };
  // The colour dialog returns an invalid colour on cancel, which becomes nullopt; the font dialog
  // reports cancel through `ok`.
  chooseColour = [this](const QColor& initial, const QString& title) -> std::optional<QColor> {
    const QColor chosen = QColorDialog::getColor(initial, this, title);
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
  };
  chooseFont = [this](const QFont& initial, const QString& title) -> std::optional<QFont> {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, this, title);
    if (!ok) return std::nullopt;
    return chosen;
  };

  m_clock = new QCheckBox(text("Uhrzeit"), this);
  m_transparent = new QCheckBox(text("Transparent"), this);
  m_footer = new QLineEdit(ToQString(model.Values().Fusszeile), this);
  m_fontColour = new QPushButton(this);
  m_background = new QPushButton(this);
  m_backgroundLabel = new QLabel(this);
  m_font = new QPushButton(this);
  m_logo = new QCheckBox(text("Startlogo anzeigen"), this);
  m_takeColour = new QPushButton(text("Farbe \xFC"
                                      "bernehmen"),
                                 this);
  m_mouse = new QCheckBox(text("Maus anzeigen"), this);
  m_show = new QPushButton(text("Anzeigen"), this);
  m_ok = new QPushButton(text("OK"), this);
  m_cancel = new QPushButton(text("Abbrechen"), this);
  m_error = new QLabel(this);
  m_error->setWordWrap(true);
  m_error->setStyleSheet("color: #b00000");
  m_error->hide();
  m_ok->setDefault(true);
  // The two colour buttons are 60 pixels wide; Refresh gives them their colour through a style
  // sheet.
  for (QPushButton* swatch : {m_fontColour, m_background}) swatch->setFixedWidth(60);

  auto* controls = new QGridLayout;
  int row = 0;
  controls->addWidget(m_clock, row, 0);
  controls->addWidget(m_transparent, row++, 1);
  controls->addWidget(new QLabel(text("Fu\xDFzeile"), this), row, 0);
  controls->addWidget(m_footer, row++, 1);
  controls->addWidget(new QLabel(text("Schriftfarbe"), this), row, 0);
  controls->addWidget(m_fontColour, row++, 1, Qt::AlignLeft);
  controls->addWidget(m_backgroundLabel, row, 0);
  controls->addWidget(m_background, row++, 1, Qt::AlignLeft);
  controls->addWidget(new QLabel(text("Schriftart"), this), row, 0);
  controls->addWidget(m_font, row++, 1);
  controls->addWidget(m_logo, row, 0);
  controls->addWidget(m_takeColour, row++, 1, Qt::AlignLeft);
  controls->addWidget(m_mouse, row++, 0);
  // The stretch on the row after the last control keeps the controls at the top of the grid.
  controls->setRowStretch(row, 1);

  m_preview = new StartScreenPreview(model, m_logoImage, this);
  auto* top = new QHBoxLayout;
  top->addLayout(controls);
  top->addWidget(m_preview, 0, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_show);
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_error);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  m_clockTimer = new QTimer(this);
  m_clockTimer->setInterval(kPreviewClockMs);
  // The timer only repaints the preview; Refresh starts and stops it as the clock setting changes.
  connect(m_clockTimer, &QTimer::timeout, m_preview, qOverload<>(&QWidget::update));

  // toggled also fires for setChecked, so Refresh blocks each box's signals while it sets them.
  connect(m_clock, &QCheckBox::toggled, this, [this](bool on) {
    m_model.SetClock(on);
    Refresh();
  });
  connect(m_transparent, &QCheckBox::toggled, this, [this](bool on) {
    m_model.SetTransparent(on);
    Refresh();
  });
  // textEdited fires only for the operator's typing, never for text set in code.
  connect(m_footer, &QLineEdit::textEdited, this, [this](const QString& footer) {
    m_model.SetFooter(FromQString(footer));
    Refresh();
  });
  connect(m_fontColour, &QPushButton::clicked, this, [this] { ChooseColour(false); });
  connect(m_background, &QPushButton::clicked, this, [this] { ChooseColour(true); });
  connect(m_font, &QPushButton::clicked, this, [this, text] {
    if (const auto font = chooseFont(FontOf(m_model.Values()), text("Schriftart"))) {
      m_model.SetFont(FromQString(font->family()), font->bold());
      Refresh();
    }
  });
  // Ticking asks for the file; a cancelled choice leaves the box as it was.
  connect(m_logo, &QCheckBox::clicked, this, [this](bool on) {
    if (on)
      m_model.ChooseLogo(m_translator);
    else
      m_model.RemoveLogo();
    // The image is reloaded and Refresh sets the box from HasLogo whether or not the choice went
    // through.
    LoadLogo();
    Refresh();
  });
  connect(m_takeColour, &QPushButton::clicked, this, [this] {
    // The colour is taken from the pixel at (10, 10), and only when the image is more than 10
    // pixels in each direction; otherwise only Refresh runs.
    if (m_logoImage.width() > 10 && m_logoImage.height() > 10)
      m_model.TakeLogoColour(ToBgr(m_logoImage.pixelColor(10, 10)));
    Refresh();
  });
  // The mouse box has no Refresh, because nothing that Refresh shows depends on it.
  connect(m_mouse, &QCheckBox::toggled, this, [this](bool on) { m_model.SetMouse(on); });
  connect(m_show, &QPushButton::clicked, this, [this] { m_model.Show(); });
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The logo is loaded before the first Refresh so the first paint has the image.
  LoadLogo();
  Refresh();

  // On the operator's monitor: where it was left, else in the middle of the main window's screen.
  PlaceDialog(*this, parent, model.place());
}

QWidget* StartScreenDialogView::preview() const {
  return m_preview;
}

void StartScreenDialogView::LoadLogo() {
  // The path from the settings goes through AnsiToPath; without a logo, or when loading fails, the
  // image is null.
  m_logoImage =
      m_model.HasLogo() ? QImage(QString::fromStdString(AnsiToPath(m_model.Values().StartLogo).string())) : QImage();
}

void StartScreenDialogView::ChooseColour(bool background) {
  const ScreenSettings& s = m_model.Values();
  // The background colour dialog's title is the same model text as the background row's label.
  const QString title =
      ToQString(background ? m_model.BackgroundLabel(m_translator) : m_translator.WindowText("Schriftfarbe"));
  const auto chosen = chooseColour(FromBgr(background ? s.Hintergrundfarbe : s.Schriftfarbe), title);
  // A cancelled choice leaves the model untouched and skips Refresh.
  if (!chosen) return;
  if (background)
    m_model.SetBackground(ToBgr(*chosen));
  else
    m_model.SetFontColour(ToBgr(*chosen));
  Refresh();
}

void StartScreenDialogView::Refresh() {
  const ScreenSettings& s = m_model.Values();
  // The blocker stops toggled, so setting a box here does not call SetClock or the other setters
  // again.
  const auto set = [](QCheckBox* box, bool on) {
    const QSignalBlocker quiet(box);
    box->setChecked(on);
  };
  set(m_clock, s.UhrzeitZeigen);
  set(m_transparent, s.UhrzeitTransparent);
  set(m_logo, m_model.HasLogo());
  set(m_mouse, s.MausAnzeigen);
  m_transparent->setVisible(m_model.TransparentShown());
  m_backgroundLabel->setText(ToQString(m_model.BackgroundLabel(m_translator)));
  m_takeColour->setEnabled(m_model.TakeColourEnabled());
  // name() gives the colour as "#rrggbb" for the style sheet.
  for (auto [button, colour] : {std::pair{m_fontColour, s.Schriftfarbe}, std::pair{m_background, s.Hintergrundfarbe}})
    button->setStyleSheet(QString("background-color: %1").arg(FromBgr(colour).name()));
  // The font button shows the family, followed by the translated bold word when the font is bold.
  m_font->setText(ToQString(s.Schriftart) + (s.SchriftFett ? " " + ToQString(m_translator.WindowText("fett")) : ""));
  // The clock timer runs only while the clock is shown.
  if (s.UhrzeitZeigen && !m_clockTimer->isActive()) m_clockTimer->start();
  if (!s.UhrzeitZeigen) m_clockTimer->stop();
  m_preview->update();
}

// A store that could not keep the settings leaves the dialog open with the operator's values and says
// why; cancel and the close box only close.
void StartScreenDialogView::done(int result) {
  // OK reaches the model's Accept with the dialog's place; when it fails the error shows and the
  // dialog stays open with the timer still running. Cancel and the close box skip Accept.
  if (result == QDialog::Accepted && !m_model.Accept(DialogPlacement(*this))) {
    m_error->setText(ToQString(m_model.error()));
    m_error->show();
    return;
  }
  // The timer is stopped on every path that really closes the dialog.
  m_clockTimer->stop();
  QDialog::done(result);
}

}  // namespace lumatafel
