// The information window without its window: the build date rule, the product name as a label shows
// it, the status and waiting lines, and the clock on the timing program's time.
#include "shell/information_window.h"

#include <gtest/gtest.h>

#include "feed/race_state.h"
#include "shell/general_settings.h"
#include "support/marking_translator.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

// The clock test changes state and general after the window is built and sees the change, so the
// window reads them when asked rather than when built.
struct Information : ::testing::Test {
  VirtualEventLoop loop;
  RaceState state;
  GeneralSettings general;
  // GermanTexts is the default translator; one test passes another to see which texts go through
  // the lookup.
  InformationWindow Make(std::optional<LocalDateTime> buildDate, bool diagnostic = false,
                         const Translator& translator = GermanTexts()) {
    return InformationWindow({translator, loop.GetClock(), state, general, buildDate, diagnostic});
  }
};

TEST_F(Information, BuildDateOnlyFromTheFirstDayOf2024AndNotInTheDiagnosticMode) {
  struct Case {
    std::optional<LocalDateTime> date;
    bool diagnostic;
    const char* shown;
  };
  // A date is shown only if it exists, falls on or after 1 January 2024 and the diagnostic mode is
  // off, formatted as dd.mm.yyyy.
  const Case cases[] = {
      {LocalDateTime{2024, 1, 1, 0, 0, 0, 0}, false, "01.01.2024"},
      {LocalDateTime{2026, 12, 9, 23, 59, 59, 0}, false, "09.12.2026"},
      {LocalDateTime{2023, 12, 31, 23, 59, 59, 0}, false, ""},
      {LocalDateTime{1970, 1, 1, 0, 0, 0, 0}, false, ""},
      {LocalDateTime{2026, 5, 16, 0, 0, 0, 0}, true, ""},
      {std::nullopt, false, ""},
  };
  for (const Case& c : cases) {
    const InformationWindow window = Make(c.date, c.diagnostic);
    EXPECT_EQ(window.BuildDateText(), c.shown) << (c.date ? c.date->year : 0) << (c.diagnostic ? " diagnostic" : "");
  }
}

TEST(InformationName, AmpersandsAreDoubledSoTheyShow) {
  EXPECT_EQ(WithAmpersandsShown("Lumatafel"), "Lumatafel");
  // Each ampersand is doubled, so three become six and an empty name stays empty.
  EXPECT_EQ(WithAmpersandsShown("Zeit & Tafel"), "Zeit && Tafel");
  EXPECT_EQ(WithAmpersandsShown("&&&"), "&&&&&&");
  EXPECT_EQ(WithAmpersandsShown(""), "");
}

// The marking translator wraps each looked-up text in its section and key. The product name and
// web address come out plain because they aren't looked up, and the version number is appended
// after the lookup.
TEST_F(Information, TextsShownPassTheLookupAndNameTheProduct) {
  testing::MarkingTranslator marking;
  const InformationWindow window = Make(std::nullopt, false, marking);
  EXPECT_EQ(window.ProductName(), "Lumatafel");
  EXPECT_EQ(window.VersionText(), "[Allgemein:Version] 0.1.0");
  EXPECT_EQ(window.WebAddressLabel(), "[Allgemein:Info's auf]");
  EXPECT_EQ(window.WebAddress(), "www.lumatafel.example");
  // rfind at position 0 checks only that the text starts with the marker.
  EXPECT_EQ(window.MakerText().rfind("[Allgemein:", 0), 0u);
}

TEST_F(Information, StatusAndWaitingLinesAnnounceOnlyAChange) {
  InformationWindow window = Make(std::nullopt);
  int changes = 0;
  window.OnChanged([&] { ++changes; });
  EXPECT_EQ(window.Status(), "");
  EXPECT_EQ(window.Waiting(), "");
  window.SMS(kMenusStatusText);
  EXPECT_EQ(window.Status(), "Initialisiere Men\xFCs");
  window.SMS(kMenusStatusText);
  window.SetWaiting(kLoadingText);
  EXPECT_EQ(window.Waiting(), "Bitte Geduld, Programm wird geladen");
  window.SMS("");
  EXPECT_EQ(window.Status(), "");
  // Only real changes fire: the repeated SMS with the same text does not, so four calls give three
  // changes.
  EXPECT_EQ(changes, 3);
  // No listener: nothing runs.
  window.OnChanged(nullptr);
  window.SetWaiting(kEndingText);
  EXPECT_EQ(window.Waiting(), "Programm wird beendet");
  EXPECT_EQ(changes, 3);
}

TEST_F(Information, ClockShowsThePcTimePlusTheClockOffsetAndRunsWhileTheStartScreenShowsTime) {
  loop.clock().SetNow({2026, 5, 16, 23, 59, 58, 400});
  InformationWindow window = Make(std::nullopt);
  EXPECT_EQ(window.ClockText(), "23:59:58");
  // The timing program is 90.5 seconds ahead: past midnight, into the next day.
  state.clockOffset = 90.5 / 86400.0;
  // The offset is a fraction of a day, and the result is rounded to the second. 86398.4 s plus
  // 90.5 s is 86488.9 s, which wraps past midnight to 88.9 s and shows as 00:01:29.
  EXPECT_EQ(window.ClockText(), "00:01:29");
  state.clockOffset = -3600.0 / 86400.0;
  EXPECT_EQ(window.ClockText(), "22:59:58");
  // The clock runs only while the start screen is set to show the time.
  EXPECT_FALSE(window.ClockRuns());
  general.startScreenShowsTime = true;
  EXPECT_TRUE(window.ClockRuns());
}

// Reads the build date of the test executable itself, so only a plausible year and month can be
// checked.
TEST(InformationBuildDate, TheRunningExecutableHasOne) {
  const auto date = ExecutableBuildDate();
  ASSERT_TRUE(date.has_value());
  EXPECT_GE(date->year, 2000);
  EXPECT_GE(date->month, 1);
  EXPECT_LE(date->month, 12);
}

}  // namespace
}  // namespace lumatafel
