// The start screen settings dialog without its window: the preview's frame and logo, the controls'
// rules, "Anzeigen", and OK storing only what changed (an OK without changes leaves the settings file
// as it was) or reporting a store that cannot keep a value.
#include "shell/start_screen_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/memory_settings_store.h"
#include "shell/setting_descriptors.h"
#include "support/fake_dialogs.h"
#include "support/marking_translator.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::ScriptedDialogs;

TEST(StartScreenPreview, FrameKeepsTheScreensProportionInsideTheFourToThreeArea) {
  struct Case {
    int screenWidth, screenHeight;
    PreviewRect frame;
  };
  const Case cases[] = {
      {1024, 768, {0, 0, 320, 240}},    // 4:3 fills the area
      {1920, 1080, {0, 30, 320, 180}},  // wider: shortened in height, centred
      {1280, 1024, {10, 0, 300, 240}},  // narrower: shortened in width, centred
      {0, 0, {0, 0, 320, 240}},         // no size known: the whole area
  };
  for (const Case& c : cases)
    EXPECT_EQ(PreviewFrame(320, 240, c.screenWidth, c.screenHeight), c.frame) << c.screenWidth << "x" << c.screenHeight;
}

TEST(StartScreenPreview, LogoIsLetterboxedInTheFrame) {
  const PreviewRect frame{0, 30, 320, 180};
  // 4:3 logo on a 16:9 frame: full height, centred across.
  EXPECT_EQ(PreviewLogo({800, 600}, frame), (PreviewRect{40, 30, 240, 180}));
  // A wide banner: full width, centred down.
  EXPECT_EQ(PreviewLogo({1600, 400}, frame), (PreviewRect{0, 80, 320, 80}));
  EXPECT_EQ(PreviewClockText(13 * 3600 + 5 * 60 + 9), "13:05:09");
  EXPECT_EQ(PreviewClockText(24 * 3600 + 1), "00:00:01");
}

struct StartScreenDialogModel : ::testing::Test {
  testing::TempDir dir;
  FolderSettingsStore store{dir / "config"};
  ScriptedDialogs dialogs;
  std::vector<ScreenSettings> shown;

  ScreenSettings Current() {
    ScreenSettings s;
    s.Fusszeile = "Willkommen";
    s.StartLogo = "/logos/startbild.gif";
    s.UhrzeitZeigen = true;
    return s;
  }
  StartScreenDialog Dialog(int index = 1) {
    return StartScreenDialog(
        {store, dialogs, index, Current(), [this](const ScreenSettings& s) { shown.push_back(s); }});
  }
  std::string Stored(std::string_view section, std::string_view key) {
    return store.Read(settings::kAppName, section, key, "<none>");
  }
};

TEST_F(StartScreenDialogModel, ControlsFollowTheirRules) {
  StartScreenDialog d = Dialog();
  const testing::MarkingTranslator marking;
  EXPECT_EQ(d.Caption(GermanTexts()), "Einstellungen Startbildschirm 2");
  EXPECT_EQ(d.Caption(marking), "[Main:Einstellungen Startbildschirm] 2");
  EXPECT_TRUE(d.TransparentShown());
  EXPECT_EQ(d.BackgroundLabel(marking), "[Main:Hintergrund Uhrzeit]");
  d.SetTransparent(true);
  EXPECT_EQ(d.BackgroundLabel(marking), "[Main:Bildhintergrund]");
  d.SetClock(false);
  EXPECT_FALSE(d.TransparentShown());

  // "Farbe übernehmen" takes the logo's pixel only while there is a logo.
  d.TakeLogoColour(0x123456);
  EXPECT_EQ(d.Values().Hintergrundfarbe, 0x123456);
  d.RemoveLogo();
  EXPECT_FALSE(d.TakeColourEnabled());
  d.TakeLogoColour(0x000000);
  EXPECT_EQ(d.Values().Hintergrundfarbe, 0x123456);

  // The logo chooser: its title and filter, cancel keeps the logo, a choice takes it.
  EXPECT_FALSE(d.ChooseLogo(GermanTexts()));
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].title,
            "Logodatei \xF6"
            "ffnen");
  EXPECT_EQ(dialogs.calls[0].text, kLogoFileFilter);
  dialogs.files.push_back((dir / "neu.gif").string());
  EXPECT_TRUE(d.ChooseLogo(GermanTexts()));
  EXPECT_EQ(d.Values().StartLogo, (dir / "neu.gif").string());

  d.SetFont("", true);  // no name chosen: the font stays
  EXPECT_EQ(d.Values().Schriftart, "Arial");
  EXPECT_TRUE(d.Values().SchriftFett);
}

TEST_F(StartScreenDialogModel, ShowLooksWithoutStoring) {
  StartScreenDialog d = Dialog();
  d.SetFooter("Probe");
  d.Show();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Fusszeile, "Probe");
  EXPECT_EQ(Stored("StartBildschirm 2", "Fusszeile"), "<none>");
}

TEST_F(StartScreenDialogModel, OkWithoutChangesLeavesTheSettingsFileAsItWas) {
  // A settings file as an operator has it, the dialog's place among it.
  ASSERT_TRUE(WriteStartScreenSettings(Current(), 1, store));
  ASSERT_TRUE(settings::WriteFlag(store, settings::kStartbildschirmUhrzeitZeigen, true));
  ASSERT_TRUE(SaveWindowPosition(store, kStartScreenDialogForm, {kWindowNormal, 1500, 3000}));
  const std::string before = testing::ReadBytes(store.FileFor(settings::kAppName));

  StartScreenDialog d = Dialog();
  const WindowPositionRecord at = d.place().Opening({kWindowNormal, 0, 0}, 28800, 16200);
  EXPECT_EQ(at.leftTwips, 3000);
  d.SetFooter("Willkommen");  // typed over with the same text
  EXPECT_TRUE(d.Accept(at));
  EXPECT_EQ(testing::ReadBytes(store.FileFor(settings::kAppName)), before);
}

TEST_F(StartScreenDialogModel, OkStoresTheChangesTheClockMirrorAndTheMovedPlace) {
  StartScreenDialog d = Dialog(0);
  const WindowPositionRecord at = d.place().Opening({kWindowNormal, 600, 900}, 28800, 16200);
  d.SetClock(false);
  d.SetFooter("Rennen \xE4");
  d.SetFont("DejaVu Sans", true);
  d.SetFontColour(0x00FFFF);
  WindowPositionRecord moved = at;
  moved.leftTwips += 150;
  ASSERT_TRUE(d.Changed());
  EXPECT_TRUE(d.Accept(moved));
  EXPECT_EQ(Stored("StartBildschirm 1", "Fusszeile"), "Rennen \xE4");
  EXPECT_EQ(Stored("StartBildschirm 1", "Schriftart"), "DejaVu Sans");
  EXPECT_EQ(Stored("StartBildschirm 1", "Schriftfarbe"), std::to_string(0x00FFFF));
  EXPECT_EQ(ReadWindowPosition(store, kStartScreenDialogForm, 0, 0).leftTwips, 1050);
  EXPECT_FALSE(settings::ReadFlag(store, settings::kStartbildschirmUhrzeitZeigen));

  // The clock switched on again: the general flag follows the start screen confirmed last.
  StartScreenDialog again = Dialog(0);
  again.SetClock(true);
  EXPECT_TRUE(again.Accept(again.place().Opening({}, 28800, 16200)));
  EXPECT_TRUE(settings::ReadFlag(store, settings::kStartbildschirmUhrzeitZeigen));
}

// A store that keeps nothing (a full disk, a read-only settings file).
class RefusingStore : public MemorySettingsStore {
 protected:
  bool WriteText(std::string_view, std::string_view, std::string_view, std::string_view, std::string* error) override {
    if (error) *error = "Einstellungsdatei schreibgesch\xFCtzt";
    return false;
  }
};

TEST_F(StartScreenDialogModel, AStoreThatCannotWriteIsReportedAndTheValuesStay) {
  RefusingStore refusing;
  StartScreenDialog d({refusing, dialogs, 0, Current(), {}});
  d.SetFooter("neu");
  EXPECT_FALSE(d.Accept(d.place().Opening({}, 28800, 16200)));
  EXPECT_EQ(d.error(), "Einstellungsdatei schreibgesch\xFCtzt");
  EXPECT_EQ(d.Values().Fusszeile, "neu");
}

}  // namespace
}  // namespace lumatafel
