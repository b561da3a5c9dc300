#pragma once
// The digital clock window on Qt: a frameless window on top of all others that copies the glyphs of
// its text from the digit picture. Which glyph goes where, and where the window stands, is decided
// by ClockWindow; this only draws and follows the mouse.

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <string_view>

#include "platform/dialogs.h"
#include "platform/translator.h"
#include "screens/clock_window.h"

namespace lumatafel {

/// The digit picture drawn at start: the glyphs in a large bold font, light on black in their cells
/// (blank, 0..9, "L", "A", "P", "-", the colon, the empty narrow glyph), then combined with yellow so
/// light pixels turn yellow.
QImage MakeClockDigitPicture();

class ClockWindowView : public QWidget, public ClockWindowHost {
 public:
  /// `dialogs` asks before a double click closes the window, in the words of `translator`; both must
  /// outlive the window.
  explicit ClockWindowView(Dialogs& dialogs, const Translator& translator = GermanTexts());

  /// Places and sizes the window over output screen 1 (`screen`, pixels) for 8 or 5 characters;
  /// `place` and `halfSize` are "BigDisplay" and "BigDisplayH".
  void Place(bool eightCharacters, const PixelRect& screen, int place, int halfSize) override;
  /// Shows up to 8 characters (a time of day "HH:NN:SS" or a countdown text).
  void SetText(std::string_view text) override;
  /// Shows the seconds left of a countdown.
  void SetCountdown(int32_t seconds);
  void Show() override;
  void Hide() { hide(); }

  /// Told the window's place when it closes, so it can be stored.
  void SetClosed(std::function<void(const PixelRect&)> closed) override { m_closed = std::move(closed); }

  const ClockWindow& State() const { return m_state; }
  const QImage& DigitPicture() const { return m_picture; }
  /// The window as it is drawn, shown or not.
  QImage RenderToImage() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetOnTop(bool onTop);
  void Paint(QPainter& painter, const QRect& area) const;

  QImage m_picture;
  QColor m_background;  // the picture's pixel (0, 0)
  ClockWindow m_state;
  Dialogs& m_dialogs;
  const Translator& m_translator;
  std::function<void(const PixelRect&)> m_closed;
  QPoint m_dragOffset;
  bool m_asking = false;
};

/// Makes the clock windows of the program on Qt.
class QtClockWindowFactory : public ClockWindowFactory {
 public:
  /// `dialogs` asks before a double click closes a window; it must outlive the windows.
  explicit QtClockWindowFactory(Dialogs& dialogs) : m_dialogs(dialogs) {}
  /// The lookup of the windows' question; it must outlive the windows.
  void SetTranslator(const Translator& translator) { m_translator = &translator; }
  std::unique_ptr<ClockWindowHost> CreateClockWindow() override {
    return std::make_unique<ClockWindowView>(m_dialogs, *m_translator);
  }

 private:
  Dialogs& m_dialogs;
  const Translator* m_translator = &GermanTexts();
};

}  // namespace lumatafel
