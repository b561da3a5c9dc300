// The race data window's paging of running data with its page countdown, the keys of an output
// screen, the blinking of best-lap cells, the test pattern, and what the result, grid and
// championship pages share: the title line, the "Grafik" pictures and the one-second countdowns.
// The pages themselves are in race_data_results.cpp and race_data_grid.cpp.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "feed/run_clock.h"
#include "platform/files.h"
#include "platform/hi_perf_timer.h"
#include "platform/text_values.h"
#include "screens/race_data_screen.h"

namespace lumatafel {

// --- Shared by the pages ----------------------------------------------------------------------------

void frmRenndaten::WriteTitleLine(const std::string& title) {
  WriteRunName(std::string(Trim(m_layout.TextKopfzeile + " " + title)));
}

std::string frmRenndaten::GrafikPath(const std::string& name) const {
  // The name comes from the feed: it names a picture in the "Flagge" folder and nothing else, so
  // path separators in it become "_" like the blanks, and the name can never leave that folder.
  std::string file(Trim(name));
  for (char& ch : file)
    if (ch == ' ' || ch == '/' || ch == '\\' || uint8_t(ch) < 0x20) ch = '_';
  if (file.empty()) return {};
  std::string folder = m_ctx.display.flagFolder;
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  // Found whatever the case of its name, as where the pictures come from ("GER.GIF" for "GER").
  // Rows are written on every passing, and a name spelt in another case costs a look through the
  // folder: a picture once found is remembered (as many as the folder holds pictures). A missing
  // one is looked for again, so a picture copied in during the race is shown.
  const std::string wanted = folder + file + ".gif";
  if (const auto known = m_grafikFound.find(wanted); known != m_grafikFound.end()) return known->second;
  const auto found = FindFileIgnoringCase(AnsiToPath(wanted));
  if (!found) return {};
  return m_grafikFound.emplace(wanted, found->string()).first->second;
}

void frmRenndaten::PlaceGrafikImage(int row, const std::string& path) {
  const CellId picture = GrafikPicture(row);
  if (picture == kNoCell) return;
  CellScene& scene = SceneRef();
  if (!Placed(column::kGrafik) || !GraphicColumnShown()) {
    scene.SetVisible(picture, false);
    return;
  }
  scene.SetVisible(picture, true);
  const std::optional<PixelSize> size = path.empty() ? std::nullopt : m_window->ImageSize(path);
  if (!size || size->width <= 0 || size->height <= 0) {
    scene.ClearPicture(picture);  // a missing picture leaves the cell blank
    return;
  }
  // 80 percent of the cell height, aspect ratio kept, narrowed to the cell when too wide, centred vertically.
  const TwipsRect cell = scene.At(picture).rect;
  double h = cell.height * 0.8;
  double w = h * size->width / size->height;
  if (w > cell.width) {
    w = cell.width;
    h = w * size->height / size->width;
  }
  const int32_t width = RoundToInt32(w);
  const int32_t height = RoundToInt32(h);
  int32_t left = 0;
  if (m_layout.Ausrichtung[column::kGrafik] == kAlignRight)
    left = cell.width - width;
  else if (m_layout.Ausrichtung[column::kGrafik] == kAlignCentre)
    left = (cell.width - width) / 2;
  scene.SetImage(picture, path, TwipsRect{left, (cell.height - height) / 2, width, height});
}

void frmRenndaten::ShowGrafikOf(int row, const CompetitorText& text) {
  const int field = m_ctx.display.extraFieldAsGraphic;
  PlaceGrafikImage(row, GraphicColumnShown() ? GrafikPath(text.extraField[size_t(field)]) : std::string());
}

// --- Paging of running data -------------------------------------------------------------------------

int frmRenndaten::FirstPlaceShown() const {
  switch (m_kind) {
    case ScreenKind::ErgebnisTraining:
    case ScreenKind::ErgebnisRennen:
    case ScreenKind::Meisterschaft:
      return m_pageFirstEntry;
    case ScreenKind::Startaufstellung:
      return 1;  // the grid has one page
    default:
      return m_layout.LiveAnzeigenAbPlatz;
  }
}

PagingSettings frmRenndaten::Paging() const {
  return PagingSettings{m_layout.LiveAnzeigenPlaetze, m_settings.WeiterschaltenAbSeite,
                        m_settings.WeiterschaltenBisSeite, double(m_settings.Weiterschaltzeit),
                        double(m_settings.Weiterschaltzeit2)};
}

void frmRenndaten::GoToPageStart() {
  m_layout.LiveAnzeigenAbPlatz = int16_t(m_pages.GoToPageStart(Paging(), m_ctx.state.rankedCount));
}

void frmRenndaten::SetTimerWeiter(int X) {
  m_pages.SetPageCountdown(Paging(), X);
}

void frmRenndaten::AdvancePage() {
  if (m_settings.Sektordarstellung || m_settings.Meldungshistory) return;
  const int places = m_layout.LiveAnzeigenPlaetze;
  const int start = m_pages.AdvancePageStart(Paging(), m_ctx.state.rankedCount);
  m_layout.LiveAnzeigenAbPlatz = int16_t(start);

  for (int r = 1; r <= places; ++r) ClearRow(r - m_rowOffset);
  int filled = 0;
  for (int p = start; p < start + places; ++p) {
    const int c = m_model.CompetitorAt(p);
    if (c == 0) continue;
    FillRow(c, p);
    ++filled;
  }
  if (filled > 0) {
    SetTimerWeiter(filled);
    m_pages.At(PageTimer::Weiter).Restart();
  } else {
    m_pages.ReportProgress(0);  // nothing to page through: paging stops here
  }
}

// --- Keys -------------------------------------------------------------------------------------------

void frmRenndaten::KeyPressed(ScreenKey key) {
  if (key == ScreenKey::Escape) {
    if (DialogOpen()) return;
    Hide();
    if (m_ctx.hiddenByEscape) m_ctx.hiddenByEscape(m_screen);
    return;
  }
  // The first place moves on running data only; the rows of result, grid and championship pages
  // belong to their lists. Before its first run a screen shows the running data layout (ScreenKind::None).
  if (!ShowsRunningData(m_kind) || m_settings.Sektordarstellung || m_settings.Meldungshistory) return;
  const int places = m_layout.LiveAnzeigenPlaetze;
  const int first = m_layout.LiveAnzeigenAbPlatz;
  const int lastFirst = std::max(1, m_ctx.state.rankedCount - places + 1);
  switch (key) {
    case ScreenKey::Space:
      if (!m_settings.Weiterschalten) return;
      // Paging starts again from its first page, now.
      m_pages.At(PageTimer::Weiter).Stop();
      m_pages.ForgetPageStart();
      AdvancePage();
      return;
    case ScreenKey::PageUp:
      OnKeyMovesFirstPlace(std::max(1, first - places));
      return;
    case ScreenKey::PageDown:
      OnKeyMovesFirstPlace(std::min(lastFirst, first + places));
      return;
    case ScreenKey::End:
      OnKeyMovesFirstPlace(lastFirst);
      return;
    case ScreenKey::Home:
      OnKeyMovesFirstPlace(1);
      return;
    case ScreenKey::Up:
      OnKeyMovesFirstPlace(std::max(1, first - 1));
      return;
    case ScreenKey::Down:
      OnKeyMovesFirstPlace(std::min(lastFirst, first + 1));
      return;
    case ScreenKey::Escape:
    case ScreenKey::Other:
      return;
  }
}

void frmRenndaten::OnKeyMovesFirstPlace(int firstPlace) {
  if (firstPlace == m_layout.LiveAnzeigenAbPlatz) return;
  m_layout.LiveAnzeigenAbPlatz = int16_t(firstPlace);
  AlleAnzeigen();
}

// --- Blinking ---------------------------------------------------------------------------------------

void frmRenndaten::OnTimerBlink() {
  m_blinkPhase = !m_blinkPhase;
  BlinkBestLapCells();
}

void frmRenndaten::BlinkBestLapCells() {
  if (m_settings.Sektordarstellung) return;
  const CellScene& scene = SceneRef();
  // The rows of the page's places; only cells marked "BZ" (the overall best lap) blink.
  for (int i = 1; i <= m_layout.LiveAnzeigenPlaetze; ++i) {
    const int row = i - m_rowOffset;
    if (!ValidRow(row)) continue;
    const RowSlot& slot = m_rows[size_t(row)];
    if (slot.bzFastLap)
      SetFore(row, column::kFastLap,
              Colour(m_blinkPhase ? colour_role::kHgSchnellsteEigeneRunde : colour_role::kSfSchnellsteEigeneRunde));
    if (slot.bzLastLap) {
      // Its own background makes the text vanish; in row-sliding mode the frame carries that colour.
      Rgb back = RowBack(row);
      const CellId cell = slot.cell[column::kLastLap];
      if (cell != kNoCell && scene.At(cell).backColor)
        back = *scene.At(cell).backColor;
      else if (slot.frame != kNoCell && scene.At(slot.frame).backColor)
        back = *scene.At(slot.frame).backColor;
      SetFore(row, column::kLastLap, m_blinkPhase ? back : Colour(colour_role::kSfSchnellsteEigeneRunde));
    }
  }
}

// --- Test pattern -----------------------------------------------------------------------------------

void frmRenndaten::Test(int BS, ScreenKind kind) {
  if (kind != m_kind || kind == ScreenKind::TickerUndMeldungen) {
    SetKind(kind);
    m_ctx.config.ReadLayout(BS, kind);
    FormInit(0, BS);
    FontAndColourStep();
    Renndaten_Init(1);
  }
  if (m_settings.Sektordarstellung) return;

  // Pages other than running data carry a title line above their heading.
  const int H = ListsDrivers(kind) && !IsDataKind(kind) ? 1 : 0;
  FormInit(H, BS);
  if (H == 1)
    WriteRunName(m_layout.TextKopfzeile + "(" + Text("Kopfzeile") + " " + std::string(ScreenKindName(kind)) + ")");
  else if (m_layout.LaufnameAnzeigen)
    WriteRunName(Text("Laufname"));
  m_pages.At(PageTimer::ErgEinblenden).Stop();

  const ScreenLayout& L = m_layout;
  int lastRow = L.Zeilenzahl - m_model.AdvertisingLineCount();
  if (L.Doppelzeilen) lastRow /= 2;
  const int lastPosition = L.AnzeigenAbPlatz + L.AnzeigenPlaetze - 1;
  const std::string picture = TestPicturePath();
  int n = L.AnzeigenAbPlatz;
  int rowNumber = 0;
  for (int row = H - m_rowOffset + 1; row <= lastRow && n <= lastPosition; ++row, ++n)
    WriteTestRow(row, n, ++rowNumber, picture);

  m_bottom->SetAdvertisingLines();
  FussZeilenDarstellen(1);
  FeedTick(m_ctx.state, m_ctx.shell, m_ctx.stopwatch.pSplit(), ViewChange{.testPatternShown = true});
}

std::string frmRenndaten::TestPicturePath() const {
  for (const char* name : {"germany", "ger"}) {
    const std::string path = GrafikPath(name);
    if (m_window->ImageSize(path)) return path;
  }
  // Any picture of the folder will do to show where the pictures go.
  std::error_code error;
  std::vector<std::string> gifs;
  const std::filesystem::path folder = AnsiToPath(m_ctx.display.flagFolder);
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string extension = it->path().extension().string();
    for (char& ch : extension) ch = char(std::tolower(uint8_t(ch)));
    if (extension == ".gif" && it->is_regular_file(error)) gifs.push_back(it->path().string());
  }
  return gifs.empty() ? std::string() : *std::min_element(gifs.begin(), gifs.end());
}

void frmRenndaten::WriteTestRow(int row, int n, int rowNumber, const std::string& picture) {
  if (!ValidRow(row)) return;
  auto put = [this, row](int column, const std::string& text) {
    if (Placed(column)) SetText(row, column, text);
  };
  auto times = [n](int factor) { return std::to_string(factor * n); };
  put(column::kPlatz, times(1));
  put(column::kStNr, times(2));
  put(column::kRunden, times(3));
  put(column::kLastLap, times(4));
  put(column::kFastLap, times(5));
  put(column::kFastLapNr, times(6));
  put(column::kDifferenz, times(7));
  put(column::kAbstand, times(8));
  put(column::kGesamtzeit, times(9));
  if (Placed(column::kLaptime)) DrawLaptime(row, times(10));
  put(column::kSpeed, times(11));
  put(column::kPunkte, DecimalText(13.5 * n));
  put(column::kPitStop, times(14));
  put(column::kPlatzInKlasse, times(15));
  put(column::kKlasse, times(16));
  put(column::kHits, times(2));
  put(column::kSignal, times(3));
  put(column::kLowBatt, "LB");
  put(column::kPrognose, times(3));
  for (int i = 1; i <= 5; ++i)
    put(column::kZf1 + i - 1, NoBreakSpaces("ZF " + std::to_string(i) + " " + std::to_string(n)));
  WriteArrow(row, (n % 3) * 1000 - 1000);
  PlaceGrafikImage(row, picture);
  m_rows[size_t(row)].bzFastLap = false;
  m_rows[size_t(row)].bzLastLap = false;

  // The first rows of running data show the highlight colours.
  std::string name = Text("Fahrer") + " " + std::to_string(n);
  Rgb back = RowBack(row);
  Rgb fore = Rgb(m_layout.Farbe[column::kName]);
  if (IsDataKind(m_kind)) {
    switch (rowNumber) {
      case 1:
        name += " " + Text("gez\xE4hlt");
        back = Colour(colour_role::kHgGezaehlterFahrer);
        break;
      case 2:
        name = Text("gez\xE4hlt+markiert Fahrer") + " " + std::to_string(n);
        back = Colour(colour_role::kHgGezaehlterFahrer);
        fore = Colour(colour_role::kSfMarkierterFahrer);
        break;
      case 3:
      case 4:
        name += " " + Text("markiert");
        fore = Colour(colour_role::kSfMarkierterFahrer);
        break;
      case 5:
        name += " " + Text("gewonnen");
        back = Colour(colour_role::kHgPlatzgewinn);
        fore = Colour(colour_role::kSfPlatzgewinn);
        break;
      case 6:
        name += " " + Text("verloren");
        back = Colour(colour_role::kHgPlatzverlust);
        fore = Colour(colour_role::kSfPlatzverlust);
        break;
      case 7:
        name += " " + Text("fertig");
        back = Colour(colour_role::kHgFahrerFertig);
        fore = Colour(colour_role::kSfFahrerFertig);
        break;
      default:
        break;
    }
  }
  put(column::kName, NoBreakSpaces(name));
  if (m_sliding) {
    // The row's frame carries the name's background, as with a competitor's highlight.
    if (const CellId frame = RowFrame(row); frame != kNoCell) SceneRef().SetBackColor(frame, back);
    SetCellBack(row, column::kName, std::nullopt);
  } else {
    SetCellBack(row, column::kName, back);
  }
  SetFore(row, column::kName, fore);

  if (!Placed(column::kFastLap)) return;
  Rgb lapFore = Rgb(m_layout.Farbe[column::kFastLap]);
  std::optional<Rgb> lapBack = RowCellBack(row);
  const bool demo =
      rowNumber <= 6 && (m_kind == ScreenKind::DatenTraining || (m_kind == ScreenKind::DatenRennen && rowNumber >= 3));
  if (demo) {
    int foreRole = colour_role::kSfSchnellsteRundeAusRangliste;
    int backRole = colour_role::kHgSchnellsteRundeAusRangliste;
    if (rowNumber >= 5) {
      foreRole = colour_role::kSfSchnellsteRundeGesamt;
      backRole = colour_role::kHgSchnellsteRundeGesamt;
    } else if (rowNumber >= 3) {
      foreRole = colour_role::kSfSchnellsteEigeneRunde;
      backRole = colour_role::kHgSchnellsteEigeneRunde;
    }
    lapFore = Colour(foreRole);
    const Rgb demoBack = Colour(backRole);
    // A background in a row colour would hide the zebra of the row.
    if (demoBack != Colour(colour_role::kHgNormal) && demoBack != Colour(colour_role::kHgHell)) lapBack = demoBack;
  }
  SetFore(row, column::kFastLap, lapFore);
  SetCellBack(row, column::kFastLap, lapBack);
}

}  // namespace lumatafel
