#pragma once
// A race data window on a fake cell window, with the feed's test bed (race state, shell, big
// displays, stopwatch, virtual event loop) around it and layouts handed in without files.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "feed/decoder.h"
#include "platform/text_values.h"
#include "screens/race_data_screen.h"
#include "support/fake_cell_window.h"
#include "support/fake_outputs.h"

namespace lumatafel::testing {

/// Screen settings and current layouts in memory; ReadLayout hands out the layouts of `byKind`.
class MemoryScreenConfig : public ScreenConfigSource {
 public:
  const ScreenSettings& Settings(int screen) const override { return settings.at(size_t(screen)); }
  const ScreenLayout& Layout(int screen) const override { return layouts.at(size_t(screen)); }
  void ReadLayout(int screen, ScreenKind kind) override {
    reads.emplace_back(screen, kind);
    auto it = byKind.find(kind);
    if (it != byKind.end()) layouts.at(size_t(screen)) = it->second;
  }

  std::vector<ScreenSettings> settings = std::vector<ScreenSettings>(1);
  std::vector<ScreenLayout> layouts = std::vector<ScreenLayout>(1);
  std::map<ScreenKind, ScreenLayout> byKind;
  std::vector<std::pair<int, ScreenKind>> reads;  ///< (screen, kind) of every ReadLayout
};

/// Colour role r of the test layouts: every role a different colour, so tests can tell them apart.
inline Rgb RoleColour(int role) {
  return Rgb(0x100000 * (role + 1) + 0x000101 * role);
}
/// Font colour of column k in the test layouts.
inline Rgb ColumnColour(int column) {
  return Rgb(0x003000 + column);
}

/// Places column kind k of `layout`.
inline void PlaceColumn(ScreenLayout& layout, int k, int position, int align, int width, std::string heading = {}) {
  layout.Position[size_t(k)] = int16_t(position);
  layout.GespeichertePosition[size_t(k)] = int16_t(position);
  layout.Ausrichtung[size_t(k)] = int16_t(align);
  layout.Breite[size_t(k)] = int16_t(width);
  layout.Farbe[size_t(k)] = int32_t(ColumnColour(k));
  layout.Ueberschrift[size_t(k)] = std::move(heading);
}

/// Hides every column of `layout`.
inline void ClearColumns(ScreenLayout& layout) {
  for (int k = 0; k < kColumnCount; ++k) layout.Position[size_t(k)] = layout.GespeichertePosition[size_t(k)] = 0;
}

/// A race layout like the default file's: 12 rows with margins 90/20, heading and clock shown.
inline ScreenLayout RaceLayout() {
  ScreenLayout L;
  L.Zeilenzahl = 12;
  L.RandOben = 90;
  L.RandUnten = 20;
  L.Spaltenabstand = 5;
  L.AnzeigenPlaetze = L.LiveAnzeigenPlaetze = 10;
  L.AnzeigenAbPlatz = L.LiveAnzeigenAbPlatz = 1;
  L.SchriftVerkleinern = 90;
  L.SchriftartText = L.DrawnTextFont = "Arial";
  L.SchriftartPfeile = L.DrawnArrowFont = "Wingdings 3";
  L.PfeilRot = 152;
  L.PfeilGruen = 151;
  L.DarstellungName = 1;
  L.UhrzeitAnzeigen = true;
  L.UeberschriftAnzeigen = true;
  for (int r = 0; r < kColourRoleCount; ++r) L.Farben[size_t(r)] = int32_t(RoleColour(r));
  ClearColumns(L);
  for (int k = 0; k < kColumnCount; ++k) L.Farbe[size_t(k)] = int32_t(ColumnColour(k));
  PlaceColumn(L, column::kPfeile, 1, 2, 100);
  PlaceColumn(L, column::kPlatz, 2, 2, 250, "Pos");
  PlaceColumn(L, column::kStNr, 3, 2, 350, "StNr");
  PlaceColumn(L, column::kName, 4, 0, 1200, "Name");
  PlaceColumn(L, column::kRunden, 5, 1, 250, "Rn");
  PlaceColumn(L, column::kLastLap, 6, 1, 400, "LastLap");
  PlaceColumn(L, column::kFastLap, 7, 1, 400, "FastLap");
  PlaceColumn(L, column::kDifferenz, 8, 1, 400, "Differenz");
  PlaceColumn(L, column::kAbstand, 9, 1, 400, "Abstand");
  PlaceColumn(L, column::kLaptime, 10, 1, 600, "Laptime");
  return L;
}

/// The lap caption of gaps ("L") as a language file may translate it.
class LapCaptionTranslator : public Translator {
 public:
  std::string Text(const std::string& german) const override { return german == "L" ? lapCaption : german; }
  std::string lapCaption = "L";
};

class RaceDataTest : public ::testing::Test {
 protected:
  RaceDataTest() {
    ScreenSettings& s = config.settings[0];
    s.Breite = 1920;
    s.Hoehe = 1080;  // 16200 twips
    config.layouts[0] = RaceLayout();
    tb.shell.startScreens = {0};
    ResetRaceState(tb.state, 20, false);
    tb.state.competitorCount = 20;
    tb.state.runKind = RunKind::Race;
    tb.state.runDataActive = true;
  }

  /// The window, created and laid out as the race kind on first use.
  frmRenndaten& Screen() {
    if (!screen) {
      auto fake = std::make_unique<FakeCellWindow>();
      window = fake.get();
      screen = std::make_unique<frmRenndaten>(ctx, std::move(fake), 0);
      config.byKind.emplace(ScreenKind::DatenRennen, config.layouts[0]);
      screen->RennenZeigen(ScreenKind::DatenRennen);
    }
    return *screen;
  }
  /// Lays the window out again after a test changed its layout or settings.
  void Relayout() {
    config.byKind[ScreenKind::DatenRennen] = config.layouts[0];
    Screen().FormInit(0, 0);
    screen->Renndaten_Init(1);
  }
  ScreenLayout& Layout() { return config.layouts[0]; }
  ScreenSettings& Settings() { return config.settings[0]; }
  const CellScene& Scene() { return Screen().Scene(); }
  const Cell& CellAt(int row, int column) { return Scene().At(Screen().ColumnCell(row, column)); }
  const std::string& Text(int row, int column) { return CellAt(row, column).text; }

  /// Competitor c at position p of the running order, active in the run.
  void Rank(int c, int p) {
    RaceState& s = tb.state;
    s.position[size_t(c)] = int16_t(p);
    s.evaluatedPosition[size_t(c)] = int16_t(p);
    s.competitorAtPosition[size_t(p)] = int16_t(c);
    s.activeInRun[size_t(c)] = 1;
    if (s.rankedCount < p) s.rankedCount = int16_t(p);
  }
  void Name(int c, const std::string& surname, const std::string& firstName = {}, const std::string& number = {}) {
    CompetitorText& t = tb.state.competitorText[size_t(c)];
    t.surname = surname;
    t.firstName = firstName;
    t.startNumber = number.empty() ? std::to_string(c + 100) : number;
  }
  void Laps(int c, int laps, int32_t total, int32_t last, int32_t best = 0, int bestNumber = 0) {
    CompetitorLaps& l = tb.state.lapData[size_t(c)];
    l.laps = int16_t(laps);
    l.totalTime = total;
    l.bestLap = best;
    l.bestLapNumber = int16_t(bestNumber);
    tb.state.lastLapTime[size_t(c)] = last;
  }
  uint8_t& HighlightOf(int c) { return tb.state.highlight[0][size_t(c)]; }

  FeedTestbed tb;
  DisplaySettings display;
  MemoryScreenConfig config;
  LapCaptionTranslator translator;
  RaceDataContext ctx{tb.state,       tb.settings, display,      translator, tb.shell,
                      tb.bigDisplays, tb.loop,     tb.stopwatch, config,     {}};
  FakeCellWindow* window = nullptr;
  std::unique_ptr<frmRenndaten> screen;
};

}  // namespace lumatafel::testing
