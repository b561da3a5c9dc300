// The start screen and the clock window as Qt draws them: the shipped logo read and letterboxed, the
// clock, the footer and a running ticker where the start screen puts them, the black cover over all,
// and the clock window's glyphs of a countdown.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "platform/files.h"
#include "platform/qt/qt_cell_window.h"
#include "screens/start_screen.h"
#include "screens/ui/clock_window_view.h"
#include "support/fake_dialogs.h"
#include "support/fake_outputs.h"

namespace lumatafel {
namespace {

const std::filesystem::path kSource = LUMATAFEL_SOURCE_DIR;
constexpr Rgb kBackground = 0x402010;  // 0x00BBGGRR: dark blue
constexpr Rgb kText = 0x00FFFF;        // yellow

QRgb ToQRgb(Rgb colour) {
  return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

QRect Pixels(const TwipsRect& r) {
  const PixelRect p = ToPixelRect(r);
  return {p.left, p.top, p.width, p.height};
}

int CountNear(const QImage& image, const QRect& area, QRgb colour) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40 &&
          std::abs(qBlue(p) - qBlue(colour)) < 40)
        ++count;
    }
  return count;
}

// Saved where LUMATAFEL_TEST_PICTURES points, to look at.
void SaveForViewing(const QImage& image, const char* name) {
  const QByteArray dir = qgetenv("LUMATAFEL_TEST_PICTURES");
  if (!dir.isEmpty()) {
    EXPECT_TRUE(image.save(QString::fromLocal8Bit(dir) + "/" + name, "PNG"));
  }
}

TEST(StartScreenRendering, LogoClockFooterAndTickerLandWhereTheStartScreenPutsThem) {
  testing::FeedTestbed tb;
  DisplaySettings display;
  display.tickerPixelsPerStep = 4;
  StartScreenContext ctx{tb.loop, tb.state, tb.shell, tb.stopwatch, display};
  ScreenSettings settings;
  settings.Breite = 1280;
  settings.Hoehe = 720;
  settings.Hintergrundfarbe = int32_t(kBackground);
  settings.Schriftfarbe = int32_t(kText);
  settings.SchriftFett = true;
  settings.UhrzeitZeigen = true;
  settings.UhrzeitTransparent = true;
  settings.Fusszeile =
      "Willkommen beim Gro\xDF"
      "en Preis";
  settings.StartLogo = PathToAnsi(kSource / "data" / "startbild.gif");

  QtCellWindowFactory windows;
  frmBlank screen(ctx, windows.CreateWindow("Startbildschirm 1"), 0);
  screen.Form_Init(settings);
  const CellScene& scene = screen.Scene();

  // The shipped logo is read: 960 x 540 fills 1280 x 720 exactly.
  const std::optional<PixelSize> logo = screen.Window().ImageSize(scene.At(screen.Logo()).imagePath);
  ASSERT_TRUE(logo.has_value());
  EXPECT_EQ(logo->width, 960);
  EXPECT_EQ(logo->height, 540);
  EXPECT_EQ(scene.At(screen.Logo()).imageRect, (TwipsRect{0, 0, 1280 * 15, 720 * 15}));

  QImage image = RenderScene(scene, QSize(1280, 720));
  SaveForViewing(image, "start_screen_footer.png");
  const QRect clock = Pixels(scene.At(screen.TransparentClock()).rect);
  const QRect strip = Pixels(scene.At(screen.Footer()).rect);
  EXPECT_GT(CountNear(image, clock, ToQRgb(kText)), 500) << "the clock's digits over the logo";
  EXPECT_GT(CountNear(image, strip, ToQRgb(kText)), 500) << "the footer";

  // A message scrolls over the footer on the start screen's background.
  screen.StartMessage("Start Finale Rotax Senior um 14:30 Uhr");
  screen.SetMeldungOK(true);
  for (int i = 0; i < 60; ++i) screen.TickerStep();
  image = RenderScene(scene, QSize(1280, 720));
  SaveForViewing(image, "start_screen.png");
  EXPECT_GT(CountNear(image, strip, ToQRgb(kBackground)), strip.width() * strip.height() / 2)
      << "the strip is the ticker's, not the logo's";
  EXPECT_GT(CountNear(image, strip, ToQRgb(kText)), 500) << "the message";

  // Black over all.
  screen.SetCover(true);
  image = RenderScene(scene, QSize(1280, 720));
  EXPECT_EQ(CountNear(image, image.rect(), qRgb(0, 0, 0)), 1280 * 720);
}

TEST(StartScreenRendering, TheClockWindowCountsDown) {
  testing::ScriptedDialogs dialogs;
  QtClockWindowFactory factory(dialogs);
  std::unique_ptr<ClockWindowHost> host = factory.CreateClockWindow();
  auto& view = dynamic_cast<ClockWindowView&>(*host);
  host->Place(false, PixelRect{0, 0, 1280, 720}, 1, 0);
  host->SetText(ClockWindowCountdownText(185));
  const QImage image = view.RenderToImage();
  SaveForViewing(image, "clock_window.png");
  EXPECT_EQ(image.width(), 1280);
  EXPECT_EQ(view.State().Text(), " 3:05");
  // Yellow glyphs: the "3", the colon, the "0" and the "5"; the first place stays blank.
  const double scale = view.State().Geometry().scale;
  const QRect first(1, 1, int(200 * scale), image.height() - 2);
  EXPECT_EQ(CountNear(image, first, qRgb(255, 255, 0)), 0);
  EXPECT_GT(CountNear(image, image.rect(), qRgb(255, 255, 0)), 10000);
}

}  // namespace
}  // namespace lumatafel
