// The screen arrangement dialog without its window: the desktop picture, the sliders and monitor
// buttons, dragging, the clock window's place, and what OK stores.
#include "shell/screen_arrangement.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/memory_settings_store.h"
#include "shell/setting_descriptors.h"

namespace lumatafel {
namespace {

// Serves both as the primary screen of every `Input` and as monitor 1 in most cases, so the slider
// ranges and scales below are worked out from 1920 x 1080.
const MonitorRect kFullHd{0, 0, 1920, 1080};

// Each test gets a fresh in-memory store. `written` collects every key changed in it as
// "section/key", so a test can check exactly which keys a dialog wrote.
struct Arrangement : ::testing::Test {
  MemorySettingsStore store;
  std::set<std::string> written;  // "section/key"
  // Declared after `store`, so the subscription is destroyed before the store it listens to.
  SettingsSubscription recorder = store.Subscribe(
      [this](const SettingChange& c) { written.insert(std::string(c.section) + "/" + std::string(c.key)); });

  // The output screen always starts at 100, 50 with size 800 x 600. The drag and preview cases
  // derive their numbers from that rectangle, e.g. 80 x 60 at 10, 5 at scale 0.1.
  ArrangementInput Input(std::vector<MonitorRect> monitors) {
    ArrangementInput input{store, std::move(monitors), kFullHd, {}, {}};
    // The comma operator sets two fields in one statement.
    input.outputScreen.PositionLinks = 100, input.outputScreen.PositionOben = 50;
    input.outputScreen.Breite = 800, input.outputScreen.Hoehe = 600;
    return input;
  }
  std::string Stored(std::string_view section, std::string_view key) {
    return store.Read(settings::kAppName, section, key, "<none>");
  }
  static MonitorRect Geometry(const ScreenArrangement& a) { return a.ScreenRect(); }
};

std::vector<std::string> Captions(const std::vector<MonitorButton>& buttons) {
  std::vector<std::string> captions;
  for (const MonitorButton& b : buttons) captions.push_back(b.caption);
  return captions;
}

// With one monitor, `MonitorLabel` gives no number; with several, labels count from 1, so index 1
// reads "2".
TEST_F(Arrangement, MonitorsInThePictureWithTheirNumbersAndButtons) {
  ScreenArrangement one(Input({kFullHd}));
  one.FitPicture(384, 216, 600);
  EXPECT_EQ(one.MonitorCount(), 1);
  EXPECT_EQ(one.MonitorLabel(0), "");  // one monitor: no number
  EXPECT_EQ(Captions(one.MonitorButtons(GermanTexts())), std::vector<std::string>{"Monitor 1 verwenden"});
  // The size sliders show for a 1920 x 1080 primary screen but not for a 640 x 480 one.
  EXPECT_TRUE(one.SizeSlidersShown());
  ArrangementInput small = Input({{0, 0, 640, 480}});
  small.primaryScreen = {0, 0, 640, 480};
  EXPECT_FALSE(ScreenArrangement(small).SizeSlidersShown());  // the frame "sichtbare Bildschirmgröße" is hidden

  // `heights` are the buttons' heights in twips, where 0 means as designed; `lastColumn` and
  // `lastRow` place the last button in the button grid.
  struct Case {
    int monitors;
    std::vector<std::string> captions;
    std::vector<int> heights;  // twips, 0 as designed
    int lastColumn, lastRow;
  };
  // Two monitors keep the long captions. From three on, the captions shorten to "M<n>" and the
  // heights drop to 370. Seven monitors still give only six buttons, the first two at 255, with
  // the last in column 1, row 2.
  const Case cases[] = {
      {2, {"Monitor 1 verwenden", "Monitor 2 verwenden"}, {0, 0}, 0, 1},
      {3, {"M1 verwenden", "M2 verwenden", "M3 verwenden"}, {370, 370, 370}, 0, 1},
      {4, {"M1 verwenden", "M2 verwenden", "M3 verwenden", "M4 verwenden"}, {370, 370, 370, 370}, 1, 1},
      {7,
       {"M1 verwenden", "M2 verwenden", "M3 verwenden", "M4 verwenden", "M5 verwenden", "M6 verwenden"},
       {255, 255, 0, 0, 0, 0},
       1,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.monitors);
    std::vector<MonitorRect> monitors;
    // The monitors lie side by side, each starting 1920 desktop pixels right of the one before.
    for (int i = 0; i < c.monitors; ++i) monitors.push_back({1920 * i, 0, 1920, 1080});
    ScreenArrangement a(Input(monitors));
    const std::vector<MonitorButton> buttons = a.MonitorButtons(GermanTexts());
    EXPECT_EQ(Captions(buttons), c.captions);
    std::vector<int> heights;
    for (const MonitorButton& b : buttons) heights.push_back(b.heightTwips);
    EXPECT_EQ(heights, c.heights);
    EXPECT_EQ(buttons.back().column, c.lastColumn);
    EXPECT_EQ(buttons.back().row, c.lastRow);
    EXPECT_EQ(a.MonitorLabel(1), "2");
  }
}

TEST_F(Arrangement, TheDesktopPictureTakesInMonitorsLeftOfAndAboveThePrimary) {
  ScreenArrangement a(Input({kFullHd, {-1280, -200, 1280, 1024}}));
  // The box runs from the left monitor's corner -1280, -200 to the primary's far corner 1920,
  // 1080: 1920 + 1280 = 3200 wide and 1080 + 200 = 1280 high.
  EXPECT_EQ(a.Box(), (MonitorRect{-1280, -200, 3200, 1280}));
  // The box is wider than the 4:3 picture: the picture widens to its proportion, and the dialog with it.
  const PictureFit fit = a.FitPicture(400, 300, 700);
  // The height sets the scale at 300 / 1280, so the width becomes 3200 * 300 / 1280 = 750. The
  // dialog grows by the same 350: 700 + 350 = 1050.
  EXPECT_EQ(fit.pictureWidth, 750);
  EXPECT_EQ(fit.dialogWidth, 1050);
  EXPECT_FALSE(fit.dialogAtLeftEdge);
  EXPECT_DOUBLE_EQ(a.Scale(), 300.0 / 1280);
  const PictureRect left = a.ToPicture(a.Monitor(1));
  EXPECT_DOUBLE_EQ(left.left, 0);
  EXPECT_DOUBLE_EQ(left.top, 0);
  const PictureRect main = a.ToPicture(a.Monitor(0));
  // The primary lies 1280 desktop pixels right of the box's left edge. The `1e-9` on the next
  // check allows for floating-point rounding.
  EXPECT_DOUBLE_EQ(main.left, 1280 * a.Scale());
  EXPECT_LE(main.left + main.width, fit.pictureWidth + 1e-9);
  // "Links" runs from the box's left edge to the primary's right edge. "Oben" runs from the box's
  // top to the primary's height less `kSmallestScreenSize`.
  EXPECT_EQ(a.Range(Slider::Links).min, -1280);
  EXPECT_EQ(a.Range(Slider::Links).max, 1920);
  EXPECT_EQ(a.Range(Slider::Oben).min, -200);
  EXPECT_EQ(a.Range(Slider::Oben).max, 1080 - kSmallestScreenSize);
  // The width and height maxima here equal the primary's size, 1920 and 1080.
  EXPECT_EQ(a.Range(Slider::Breite).max, 1920);
  EXPECT_EQ(a.Range(Slider::Hoehe).max, 1080);
  // A value below the range is clamped to its minimum, and the label shows the clamped value.
  a.SetSlider(Slider::Links, -5000);
  EXPECT_EQ(a.Value(Slider::Links), -1280);
  EXPECT_EQ(a.Label(Slider::Links, GermanTexts()), "links -1280");

  // A dialog that would grow wider than the primary screen is cut back to it at left 0.
  ScreenArrangement wide(Input({kFullHd, {1920, 0, 1920, 1080}, {3840, 0, 1920, 1080}}));
  // For the 5760 x 1080 box, height scaling would give a picture 5760 * 300 / 1080 = 1600 wide.
  // The dialog would then be 1000 + 1200 = 2200 wide, 280 more than the primary, so the picture
  // loses those 280 and becomes 1320 wide. The scale then follows the width: 1320 / 5760.
  const PictureFit cut = wide.FitPicture(400, 300, 1000);
  EXPECT_EQ(cut.dialogWidth, 1920);
  EXPECT_TRUE(cut.dialogAtLeftEdge);
  EXPECT_EQ(cut.pictureWidth, 1600 - (2200 - 1920));
  EXPECT_DOUBLE_EQ(wide.Scale(), 1320.0 / 5760);
}

TEST_F(Arrangement, MonitorButtonPutsTheScreenOnThatMonitor) {
  ArrangementInput input = Input({kFullHd, {1920, 0, 1280, 1024}});
  // The stored choice is on, yet after `UseMonitor` `KeepAspect` reads off, and the ratio comes
  // from monitor 1: 1024 / 1280.
  input.outputScreen.SeitenverhaeltnisBeibehalten = true;
  ScreenArrangement a(input);
  a.UseMonitor(1);
  EXPECT_EQ(Geometry(a), (MonitorRect{1920, 0, 1280, 1024}));
  // Width runs from 192 up to the chosen monitor's width. The height's maximum is that monitor's
  // height.
  EXPECT_EQ(a.Range(Slider::Breite).min, 192);
  EXPECT_EQ(a.Range(Slider::Breite).max, 1280);
  EXPECT_EQ(a.Range(Slider::Hoehe).max, 1024);
  EXPECT_FALSE(a.KeepAspect());
  EXPECT_DOUBLE_EQ(a.Ratio(), 1024.0 / 1280);
  EXPECT_EQ(a.Label(Slider::Breite, GermanTexts()), "Breite 1280");
  EXPECT_EQ(a.Label(Slider::Hoehe, GermanTexts()), "H\xF6he 1024");
}

TEST_F(Arrangement, KeepingTheAspectRatioRoundsHalvesToEven) {
  // Monitor 1 gives the ratio 0.75.
  ScreenArrangement a(Input({{0, 0, 1600, 1200}}));
  // The ratio is 1200 / 1600 = 0.75. 800 x 600 already matches it, so switching on leaves the
  // geometry as it was.
  a.SetKeepAspect(true);
  EXPECT_EQ(Geometry(a), (MonitorRect{100, 50, 800, 600}));
  struct Case {
    Slider slider;
    int value;
    int width, height;
  };
  // 802 * 0.75 = 601.5 goes up to the even 602, while 806 * 0.75 = 604.5 goes down to the even
  // 604. A set height drives the width: 301 / 0.75 = 401.33 gives 401.
  const Case cases[] = {
      {Slider::Breite, 800, 800, 600},    {Slider::Breite, 802, 802, 602},  // 601.5 -> 602
      {Slider::Breite, 806, 806, 604},                                      // 604.5 -> 604
      {Slider::Hoehe, 300, 400, 300},     {Slider::Hoehe, 301, 401, 301},   // 401.33
      {Slider::Breite, 1600, 1600, 1200},
  };
  // All cases run on the one object in table order, each starting from the geometry the last one
  // left.
  for (const Case& c : cases) {
    a.SetSlider(c.slider, c.value);
    EXPECT_EQ(a.Value(Slider::Breite), c.width) << c.value;
    EXPECT_EQ(a.Value(Slider::Hoehe), c.height) << c.value;
  }
  // Switched on, the height follows the width at once.
  ScreenArrangement b(Input({{0, 0, 1600, 1200}}));
  // With the ratio off, width and height move freely. Switching it on sets the height to 1000 *
  // 0.75 = 750.
  b.SetSlider(Slider::Breite, 1000);
  b.SetSlider(Slider::Hoehe, 300);
  b.SetKeepAspect(true);
  EXPECT_EQ(b.Value(Slider::Hoehe), 750);
}

TEST_F(Arrangement, DraggingMovesAndCtrlResizesOtherKeysDoNothing) {
  // Scale 0.1: ten desktop pixels to one picture pixel.
  struct Case {
    const char* what;
    DragKeys keys;
    bool keepAspect;
    double dx, dy;
    MonitorRect after;
    DragPointer pointer;
  };
  // The offsets are picture pixels, ten desktop pixels each. A move of 10, -3 gives 100 + 100 =
  // 200 and 50 - 30 = 20, and -100 would reach -900, which is held at 0. Ctrl with 20, 5 adds 200
  // x 50. With -70, the width of 100 is raised to the slider minimum 192. With the ratio 0.5625, a
  // width of 1000 gives 562.5, which rounds to the even 562. A growth of 20 x 120 lets the height
  // lead: 720 / 0.5625 = 1280. Any other key state still shows `SizeAll` on press but changes
  // nothing.
  const Case cases[] = {
      {"move", {}, false, 10, -3, {200, 20, 800, 600}, DragPointer::Cross},
      {"move is held to the desktop", {}, false, -100, 0, {0, 50, 800, 600}, DragPointer::Cross},
      {"ctrl resizes", {true, false, false}, false, 20, 5, {100, 50, 1000, 650}, DragPointer::SizeAll},
      {"ctrl within the slider's range",
       {true, false, false},
       false,
       -70,
       0,
       {100, 50, 192, 600},
       DragPointer::SizeAll},
      {"ctrl with the ratio: wider leads, 562.5 -> 562",
       {true, false, false},
       true,
       20,
       5,
       {100, 50, 1000, 562},
       DragPointer::SizeAll},
      {"ctrl with the ratio: taller leads",
       {true, false, false},
       true,
       2,
       12,
       {100, 50, 1280, 720},
       DragPointer::SizeAll},
      {"shift", {false, true, false}, false, 20, 5, {100, 50, 800, 600}, DragPointer::SizeAll},
      {"alt", {false, false, true}, false, 20, 5, {100, 50, 800, 600}, DragPointer::SizeAll},
      {"ctrl and shift", {true, true, false}, false, 20, 5, {100, 50, 800, 600}, DragPointer::SizeAll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArrangementInput input = Input({kFullHd});
    input.outputScreen.SeitenverhaeltnisBeibehalten = c.keepAspect;
    ScreenArrangement a(input);
    // The 1920 x 1080 box fitted into 192 x 108 gives a scale of exactly 0.1.
    a.FitPicture(192, 108, 400);
    ASSERT_DOUBLE_EQ(a.Scale(), 0.1);
    const PictureRect r = a.ScreenInPicture();
    // The press lands 5 picture pixels inside the screen's corner, so it hits the screen.
    const double x = r.left + 5, y = r.top + 5;
    EXPECT_EQ(a.Press(x, y, c.keys), c.pointer);
    // The halfway step must not add to the result: each case expects the full offset once.
    a.Drag(x + c.dx / 2, y + c.dy / 2, c.keys);  // on the way
    a.Drag(x + c.dx, y + c.dy, c.keys);
    EXPECT_EQ(a.Release(), DragPointer::Normal);
    // Once released, dragging no longer changes the geometry.
    a.Drag(x + 50, y + 50, c.keys);  // released: no effect
    EXPECT_EQ(Geometry(a), c.after);
  }
}

TEST_F(Arrangement, ClockWindowOptionsAndPreview) {
  // Stored "mitte", half width on the right: OK with "links" instead stores 2.
  ArrangementInput input = Input({kFullHd});
  // The cases here read `BigDisplayH` as 1 for half width alone, 2 with left and 3 with right. So
  // 3 loads as half width on the right, and choosing left stores 2.
  input.bigDisplay = 2;
  input.bigDisplayH = 3;
  ScreenArrangement a(input);
  EXPECT_EQ(a.ClockPlace(), 2);
  EXPECT_TRUE(a.HalfWidth());
  EXPECT_TRUE(a.ClockRight());
  EXPECT_FALSE(a.ClockLeft());
  a.SetClockLeft(true);
  EXPECT_FALSE(a.ClockRight());  // they exclude each other
  ASSERT_TRUE(a.Accept());
  EXPECT_EQ(Stored("Allgemein", "BigDisplayH"), "2");
  EXPECT_EQ(Stored("Allgemein", "BigDisplay"), "2");

  // "aus" clears and disables "halbe Breite", which clears and disables the sides.
  a.SetClockPlace(0);
  EXPECT_FALSE(a.HalfWidth());
  EXPECT_FALSE(a.HalfWidthEnabled());
  EXPECT_FALSE(a.ClockLeft());
  EXPECT_FALSE(a.SidesEnabled());
  EXPECT_EQ(a.BigDisplayH(), 0);
  EXPECT_FALSE(a.Preview());
  // While "halbe Breite" is disabled, setting it has no effect.
  a.SetHalfWidth(true);
  EXPECT_FALSE(a.HalfWidth());
  // Place 3 enables half width again, but the sides stay disabled until half width is set.
  a.SetClockPlace(3);
  EXPECT_TRUE(a.HalfWidthEnabled());
  EXPECT_FALSE(a.SidesEnabled());
  a.SetHalfWidth(true);
  EXPECT_TRUE(a.SidesEnabled());
  EXPECT_EQ(a.BigDisplayH(), 1);

  // The preview in the screen's rectangle (800 x 600 at 100, 50; scale 0.1 -> 80 x 60 at 10, 5).
  struct Case {
    int place;
    bool half, left, right;
    PictureRect rect;
  };
  // In the 80 x 60 screen at 10, 5, a full-width clock is 80 x 20, with places 1, 2 and 3 at tops
  // 5, 25 and 45. At half width it is 40 x 10: centred at left 30, on the left at 10 with top 30,
  // and on the right at 50 with top 55.
  const Case cases[] = {
      {1, false, false, false, {10, 5, 80, 20}},  {2, false, false, false, {10, 25, 80, 20}},
      {3, false, false, false, {10, 45, 80, 20}}, {1, true, false, false, {30, 5, 40, 10}},
      {2, true, true, false, {10, 30, 40, 10}},   {3, true, false, true, {50, 55, 40, 10}},
  };
  a.FitPicture(192, 108, 400);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    a.SetClockPlace(c.place);
    a.SetHalfWidth(c.half);
    a.SetClockLeft(c.left);
    a.SetClockRight(c.right);
    const std::optional<ClockPreview> p = a.Preview();
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->rect.left, c.rect.left);
    EXPECT_DOUBLE_EQ(p->rect.top, c.rect.top);
    EXPECT_DOUBLE_EQ(p->rect.width, c.rect.width);
    EXPECT_DOUBLE_EQ(p->rect.height, c.rect.height);
    // The font size follows the preview height, e.g. 20 * 15 / 27.
    EXPECT_DOUBLE_EQ(p->fontPoints, c.rect.height * 15 / 27);
  }
}

TEST_F(Arrangement, OkStoresTheScreensAndSettingsCancelNothing) {
  ArrangementInput input = Input({kFullHd, {1920, 0, 1280, 1024}});
  // OK stores `Relativ` as 0, while the file in `Einstellung` and the start screen's footer are
  // stored unchanged.
  input.outputScreen.Relativ = 3;  // placed on a part of monitor 1; the dialog places absolutely
  input.outputScreen.Einstellung = "C:\\Daten\\rennen.ini";
  input.startScreen.Fusszeile = "Willkommen";
  input.startScreen.Relativ = 3;
  input.raceDataOnTop = true;
  {
    // Destroyed without `Accept`, this dialog stores none of its choices. Only the explicit
    // `place().Save` writes, and it writes only "PropBS".
    ScreenArrangement cancelled(input);
    cancelled.UseMonitor(1);
    cancelled.place().Save({0, 1500, 3000, 0, 0, false});
  }
  EXPECT_EQ(written, (std::set<std::string>{"FensterPosition/PropBS"}));
  EXPECT_EQ(Stored("FensterPosition", "PropBS"), "0 1500 3000");
  written.clear();

  ScreenArrangement a(input);
  // `OutputScreenMoved` stays false until an `Accept` that changes the place.
  EXPECT_FALSE(a.OutputScreenMoved());
  a.UseMonitor(1);
  a.SetSlider(Slider::Breite, 1000);
  a.SetOnTop(false);
  // On failure, `storeError` explains the refusal.
  ASSERT_TRUE(a.Accept()) << a.storeError();
  EXPECT_TRUE(a.OutputScreenMoved());
  EXPECT_TRUE(a.StartScreenMoved());
  // Place and height come from monitor 1, and the width from the slider.
  EXPECT_EQ(Stored("Bildschirm 1", "Position links"), "1920");
  EXPECT_EQ(Stored("Bildschirm 1", "Position oben"), "0");
  EXPECT_EQ(Stored("Bildschirm 1", "Breite"), "1000");
  EXPECT_EQ(Stored("Bildschirm 1", "H\xF6he"), "1024");
  EXPECT_EQ(Stored("Bildschirm 1", "Relativ"), "0");
  EXPECT_EQ(Stored("Bildschirm 1", "Einstellung"), "C:\\Daten\\rennen.ini");
  // With one output screen the start screen takes its place and size.
  EXPECT_EQ(Stored("StartBildschirm 1", "Position links"), "1920");
  EXPECT_EQ(Stored("StartBildschirm 1", "Breite"), "1000");
  EXPECT_EQ(Stored("StartBildschirm 1", "Relativ"), "0");
  EXPECT_EQ(Stored("StartBildschirm 1", "Fusszeile"), "Willkommen");
  // Flags are stored as "T" or "F".
  EXPECT_EQ(Stored("Allgemein", "Renndaten im Vordergrund"), "F");
  EXPECT_EQ(Stored("Allgemein", "AnzahlAusgabeSchirme"), "1");
  EXPECT_EQ(Stored("Allgemein", "AnzahlStartSchirme"), "1");
  EXPECT_EQ(Stored("Allgemein", "BigDisplay"), "0");
  EXPECT_EQ(Stored("Allgemein", "BigDisplayH"), "0");
  EXPECT_EQ(a.StartScreen().PositionLinks, 1920);

  // OK without a change of place leaves the screens as they are.
  ScreenArrangement same(Input({kFullHd}));
  ASSERT_TRUE(same.Accept());
  EXPECT_FALSE(same.OutputScreenMoved());
}

// The first line counts the monitors, with the German plural from two on. Each further line gives
// one monitor's place and size.
TEST(MonitorList, OneLinePerMonitor) {
  EXPECT_EQ(MonitorListText({kFullHd}, GermanTexts()), "1 Monitor gefunden\nM1: L:0 T:0 W:1920 H:1080 SX:15 SY:15");
  EXPECT_EQ(MonitorListText({kFullHd, {-1280, -200, 1280, 1024}}, GermanTexts()),
            "2 Monitore gefunden\nM1: L:0 T:0 W:1920 H:1080 SX:15 SY:15\n"
            "M2: L:-1280 T:-200 W:1280 H:1024 SX:15 SY:15");
}

}  // namespace
}  // namespace lumatafel
