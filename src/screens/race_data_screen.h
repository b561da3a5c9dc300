#pragma once
// The race data window of one output screen (`frmRenndaten`): the table of competitors under an
// optional heading row and run name line, with advertising lines, footer strip, clock and message
// strip in the bottom row. Everything it shows is cells in the CellScene of its CellWindow; the
// window decides every text, colour and rectangle, the platform only paints.
//
// Row slots (one cell per column kind, a "Laptime" and a "Grafik" picture cell, and with row
// sliding a frame that carries the row) are created on demand and kept. A line of the feed changes
// only the cells whose value changes: every writer here goes through the scene's setters, which
// ignore unchanged values.
//
// The pieces: RaceDataModel (places, rows and highlights, no cells), PageController (the page
// timers and the paging of running data), BottomRow (footer lines, clock, advertising lines, ticker;
// its own piece for start screens and browser views too) and the table of column writers that fills
// a competitor row (race_data_rows.cpp). The window's own files: race_data_screen.cpp (window,
// timers, RennenZeigen), race_data_layout.cpp (geometry, fonts, colours, heading, clearing),
// race_data_rows.cpp (competitor rows and live cells, row sliding), race_data_pages.cpp (paging of
// running data, keys, blinking, test pattern), race_data_results.cpp (result pages),
// race_data_grid.cpp (starting grid, championship) and race_data_footer.cpp (the footer lines' codes).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "feed/feed_context.h"
#include "feed/name_format.h"
#include "feed/output_screen.h"
#include "feed/race_state.h"
#include "platform/cell_scene.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "screens/bottom_row.h"
#include "screens/column_catalogue.h"
#include "screens/page_controller.h"
#include "screens/race_data_model.h"
#include "screens/screen_layout.h"
#include "screens/screen_settings.h"

namespace lumatafel {

class BigDisplays;
class clsGSHiPerfTimer;

/// The stored configuration of the output screens as the program keeps it: each screen's settings
/// and its current layout, and reading another kind's layout into it (ReadLayout of the screen's
/// layout file). Tests hand in layouts without files.
class ScreenConfigSource {
 public:
  virtual ~ScreenConfigSource() = default;
  virtual const ScreenSettings& Settings(int screen) const = 0;
  /// The screen's current layout.
  virtual const ScreenLayout& Layout(int screen) const = 0;
  /// Reads the layout of screen kind `kind` into the screen's current layout.
  virtual void ReadLayout(int screen, ScreenKind kind) = 0;
};

/// Everything a race data window works with besides its own cell window. The referenced objects
/// outlive the window.
struct RaceDataContext {
  RaceState& state;                  ///< read; the highlight row of the screen and a finished pit note are written
  const FeedSettings& feedSettings;  ///< time format, names, running numbers, "Schieben", pit texts
  const DisplaySettings& display;
  const Translator& translator;       ///< every fixed text the screen shows
  DisplayShell& shell;                ///< dialog flags, start screens, the display timer
  BigDisplays& bigDisplays;           ///< their result pages stop with the screens' ones
  EventLoop& loop;                    ///< timers; its clock gives the time of day
  const clsGSHiPerfTimer& stopwatch;  ///< the program stopwatch (line passings, pit stops)
  ScreenConfigSource& config;
  /// True while the main window's mouse-move timer runs (the operator is working): rows written
  /// then do not bring the window to the front. May be empty.
  std::function<bool()> mouseMoveTimerRunning;
  /// The page countdown of paged running data, for the screen's progress bar in the main window:
  /// (screen, value, maximum) in quarter seconds, value 0 when paging stops. May be empty.
  std::function<void(int screen, int value, int max)> pageProgress = {};
  /// Esc hid output screen `screen`: the main window clears the check mark of "Renndaten" and shows
  /// itself in normal state. May be empty.
  std::function<void(int screen)> hiddenByEscape = {};
  /// Output screen `screen` now shows `kind`: the main window moves the check mark of its settings
  /// menu to that kind. May be empty.
  std::function<void(int screen, ScreenKind kind)> kindShown = {};
};

/// A filler strip between or beside columns, in twips.
struct GapStrip {
  int32_t x = 0;
  int32_t width = 0;
  bool secondLine = false;
  bool operator==(const GapStrip&) const = default;
};

/// The timers of a race data window.
enum class RaceDataTimer {
  // The page timers, as PageTimer names them.
  Weiter,
  Erg,
  ErgEinblenden,
  ErgAusblenden,
  Rang,
  RangAusblenden,
  Blink,  ///< blinking of best-lap cells
  Kart,   ///< alternation of the advertising texts
  Zeit,   ///< 220 ms clock
  Slide,  ///< frames of a sliding row
};


/// The colour of a highlighted row: `rowBack` or'ed with colour role 4 masked by h in each of its
/// three bytes; `rowBack` itself when h is 0 or less.
Rgb HighlightColour(Rgb rowBack, Rgb countedBack, int h);

class frmRenndaten : public OutputScreen {
 public:
  /// A window for output screen `screen`, bound to it (BsNrInit); no layout yet (rdSx() is ScreenKind::None).
  /// Lay it out with FormInit(0, screen) or RennenZeigen(kind).
  frmRenndaten(RaceDataContext& context, std::unique_ptr<CellWindow> window, int screen);
  ~frmRenndaten() override;
  frmRenndaten(const frmRenndaten&) = delete;
  frmRenndaten& operator=(const frmRenndaten&) = delete;

  // --- Binding and layout ------------------------------------------------------------------------
  /// Binds the window to output screen BS: copies its ScreenSettings and current ScreenLayout.
  void BsNrInit(int BS);
  /// The screen shows `kind` from now on; the main window is told.
  void SetKind(ScreenKind kind);
  /// BsNrInit, then the font and colour step.
  void FontInit(int BS);
  /// BsNrInit, then the layout step with the heading in row Ueberschrift (+ 1 under a run name line).
  void FormInit(int Ueberschrift, int BS);
  /// Clears the table from row StartZeile (1: a new run, 2: a result page is drawn).
  void Renndaten_Init(int StartZeile) override;
  /// Writes the column headings into row Zeile.
  void UeberschriftSetzen(int Zeile);
  /// The live first place shown becomes 1.
  void WSset() override;
  /// The current screen kind, -1 before the first layout.
  ScreenKind rdSx() const override { return m_kind; }
  /// Shows running data in screen kind S (0 training, 1 race, 2 regularity, 9 message history).
  void RennenZeigen(ScreenKind S) override;

  // --- Competitor rows and live cells ------------------------------------------------------------
  /// Redraws the rows of positions VonPlatz..BisPlatz (bounds in either order).
  void FahrerAnzeigen(int VonPlatz, int BisPlatz) override;
  /// Redraws one competitor's row; with row sliding a row that gained places slides up.
  void ZeigeFahrer(int Fahrernummer) override;
  /// Every row of the page, then the gaps from its first position.
  void AlleAnzeigen() override;
  /// Only the "Differenz" and "Abstand" cells from VonPlatz on.
  void DifferenzAnzeigen(int VonPlatz) override;
  /// The "PitStop" cell of one competitor.
  void PitStopZeigen(int Fahrernummer) override;
  /// Display timer: fades the highlights and redraws the running lap clocks.
  void LapTimeZeigen();
  /// Display timer: ends the highlights whose time is over.
  void MarkierungShow();
  /// Stops the running lap clocks (end of a run).
  void LaptimeAus() override;

  // --- Pages (result, grid, championship), paging and footer lines -------------------------------
  void ErgebnisZeigen(bool Sofort) override;
  void StartaufstellungDarstellen(const std::string& Reihe) override;
  void MeisterschaftDarstellen() override;
  void FussZeilenDarstellen(int Flag) override;
  /// Restarts the page countdown for a page of X rows.
  void SetTimerWeiter(int X);
  /// The keys an output screen acts on; the window consumes every key, the others as Other.
  using ScreenKey = WindowKey;
  /// A key pressed on the window. Closing the window from its system menu arrives as Escape.
  void KeyPressed(ScreenKey key);
  /// Fills output screen BS with a test pattern of screen kind `kind` (layout editor, "Renndaten Testen").
  void Test(int BS, ScreenKind kind);
  /// Index (1-based) of the next result entry to draw; 0 while no result page was drawn.
  int NextResultLine() const { return m_nextResultLine; }
  /// First position of the next running-data page, 0 when paging has no page start yet.
  int NextPageStart() const { return m_pages.NextPageStart(); }
  /// The phase of the blinking best-lap cells.
  bool BlinkPhase() const { return m_blinkPhase; }

  // --- Public flags ------------------------------------------------------------------------------
  /// The running lap clock is in use (the display timer calls LapTimeZeigen).
  bool LTz() const { return m_LTz; }
  /// Highlights are active (the display timer calls MarkierungShow).
  bool Marker() const { return m_Marker; }
  void SetMarker(bool on) override { m_Marker = on; }
  const std::string& StartReiheS() const { return m_StartReiheS; }
  void SetStartReiheS(const std::string& row) override { m_StartReiheS = row; }
  const ScreenNotifyFlags& NotifyFlags() const override { return m_notifyFlags; }

  // --- Footer, clock, advertising lines and message ticker ------------------------------------
  /// Starts a message in the ticker over the bottom row (BottomRow::StartMessage).
  void StartMessage(const std::string& text, bool keywordColours) { m_bottom->StartMessage(text, keywordColours); }
  /// One ticker step (BottomRow::TickerStep).
  void TickerStep() { m_bottom->TickerStep(); }
  /// Hides the message strip and its panels.
  void HideMessageStrip() { m_bottom->HideMessageStrip(); }
  /// A message is shown on this window (the display timer steps its ticker).
  bool MeldungOK() const { return m_bottom->MeldungOK(); }
  void SetMeldungOK(bool on) { m_bottom->SetMeldungOK(on); }
  /// Which of the two advertising texts of a line shows (0 or 1).
  int AdvertisingCounter() const { return m_bottom->AdvertisingCounter(); }
  /// The bottom row: footer lines, clock, advertising lines and message ticker.
  const BottomRow& Bottom() const { return *m_bottom; }

  // --- Window and timers as the feed drives them -------------------------------------------------
  void Hide() override;
  void Show() override;
  bool TimerWeiterRunning() const override;
  void StopTimerWeiter() override;
  void StartTimerErgEinblenden(const std::string& tag) override;
  void StopResultTimers() override;

  // --- What the window holds (tests, the layout editor, the replay tool) -------------------------
  CellWindow& Window() { return *m_window; }
  const CellWindow& Window() const { return *m_window; }
  const CellScene& Scene() const { return m_window->Scene(); }
  int ScreenIndex() const { return m_screen; }
  const ScreenSettings& Settings() const { return m_settings; }
  /// The layout being shown, with the live positions of this screen.
  const ScreenLayout& Layout() const { return m_layout; }
  int32_t Zeilenhoehe() const { return m_zeilenhoehe; }
  double Skalierung() const { return m_skalierung; }
  /// Rows above the first competitor row, as a correction (see the layout step).
  int RowOffset() const { return m_rowOffset; }
  /// Rows that take a competitor: Zeilenzahl, or its half with double rows.
  int RowSlotCount() const { return m_model.RowSlotCount(); }
  /// Where places, competitors and highlights go on this screen, without cells.
  const RaceDataModel& Model() const { return m_model; }
  /// Highest row index whose row slots exist, -1 before the first layout.
  int RowsCreated() const { return int(m_rows.size()) - 1; }
  int32_t ColumnLeft(int column) const { return m_columnLeft.at(size_t(column)); }
  bool ColumnOnSecondLine(int column) const { return m_columnSecondLine.at(size_t(column)); }
  const std::vector<GapStrip>& GapStrips() const { return m_gapStrips; }
  const CellFont& TextFont() const { return m_textFont; }
  const CellFont& TitleFont() const { return m_titleFont; }
  const CellFont& ArrowFont() const { return m_arrowFont; }
  /// Cells of row `row` (kNoCell when the row or cell does not exist).
  CellId ColumnCell(int row, int column) const;
  CellId LineCell(int row) const;
  CellId LaptimePicture(int row) const;
  CellId GrafikPicture(int row) const;
  CellId RowFrame(int row) const;
  CellId FooterStrip() const { return m_bottom->FooterStrip(); }
  CellId ClockCell() const { return m_bottom->ClockCell(); }
  CellId MessageStrip() const { return m_bottom->MessageStrip(); }
  CellId TickerPanel(int i) const { return m_bottom->TickerPanel(i); }
  /// The filler strip cells of the current layout.
  const std::vector<CellId>& StripCells() const { return m_stripCells; }
  /// The row of position p on the current page (see OnPage).
  int RowOfPosition(int p) const { return m_model.RowOfPosition(p); }
  /// Position p has a row on the current page.
  bool OnPage(int p) const { return m_model.OnPage(p); }
  /// The "BZ" mark of a "LastLap" or "FastLap" cell (the cell shows the overall best lap).
  bool BestLapMark(int row, int column) const;
  const Timer& GetTimer(RaceDataTimer timer) const;
  /// A row is sliding into its new place.
  bool SlideRunning() const;
  /// A result page is shown.
  bool ResultPageShown() const { return m_resultPageShown; }
  /// Remaining quarter seconds of the page countdown.
  int32_t PageCountdown() const { return m_pages.PageCountdown(); }
  /// The page timers and the paging of running data.
  const PageController& Pages() const { return m_pages; }
  /// The place (or entry of a result or championship list) in the first row of the page shown.
  int FirstPlaceShown() const;

 private:
  struct RowSlot {
    CellId frame = kNoCell;  // row sliding only
    std::array<CellId, kColumnCount> cell;
    CellId laptime = kNoCell;
    CellId grafik = kNoCell;
    bool bzLastLap = false;
    bool bzFastLap = false;
    RowSlot() { cell.fill(kNoCell); }
  };
  // A frame moving from where it was when its slide began to the top of the row it now belongs to.
  struct Slide {
    CellId frame = kNoCell;
    int32_t fromTop = 0;
    int64_t startNs = 0;
  };

  static constexpr int kSlideFrameMs = 20;      // one step of a sliding row
  static constexpr int kSlideDurationMs = 300;  // a row slides into its new place in this time

  // race_data_screen.cpp
  CellScene& SceneRef() { return m_window->Scene(); }
  Timer& TimerRef(RaceDataTimer timer);
  void RefreshNotifyFlags();
  bool DialogOpen() const;
  /// Unless a dialog or the layout editor is open: the start screen comes in front, the window hides.
  void Cover();
  /// The window shows and is no longer behind its start screen.
  void Uncover();
  void BringWindowForward();
  int32_t NowFeedUnits() const;
  int32_t NowMs() const;
  static void StartWithInterval(Timer& timer, int intervalMs);

  // race_data_layout.cpp
  void BringToFrontUnderClock(CellId cell) { m_bottom->BringToFrontUnderClock(cell); }
  void WriteFitted(CellId cell, std::string_view text, const CellFont& font) {
    lumatafel::WriteFitted(*m_window, cell, text, font);
  }
  void FitFont(CellId cell, const CellFont& font) { lumatafel::FitFont(*m_window, cell, font); }
  void LayoutStep(int Z);
  void PlaceColumns();
  void FontAndColourStep();
  void PlaceClock();
  void EnsureRows(int upTo);
  void CreateRowCells(int row);
  void ClearRow(int row);
  void WriteRunName(const std::string& title);
  void PlaceFillerStrips();
  int32_t RowTop(int row) const;
  int32_t WindowWidth() const;
  Rgb Colour(int role) const;
  Rgb RowBack(int row) const;
  /// The background a cell of `row` gets for the row colour: transparent when its frame carries it.
  std::optional<Rgb> RowCellBack(int row) const;
  bool Placed(int column) const { return m_layout.Position[size_t(column)] > 0; }
  bool GraphicColumnShown() const;
  bool ValidRow(int row) const { return row >= 0 && row < int(m_rows.size()) && row <= m_layout.Zeilenzahl; }

  // race_data_rows.cpp
  /// Writes competitor c into the row of place p, column by column (kColumnWriters).
  void FillRow(int c, int p);
  struct RowValues;
  /// Writes one column of a competitor row.
  struct ColumnWriter {
    int column;
    bool placedOnly;  ///< runs only when the layout places the column
    void (*write)(frmRenndaten& screen, const RowValues& row);
  };
  static constexpr bool kPlaced = true;
  static constexpr bool kAlways = false;
  /// The column writers, in the order a row is written.
  static const std::vector<ColumnWriter> kColumnWriters;
  void WriteExtraField(const RowValues& row, int i);
  void ScrollRowsUp();
  void WriteNameCell(int row, int c);
  struct NameColours {
    Rgb back;
    Rgb fore;
  };
  NameColours NameColoursOf(int row, int c) const;
  void WriteArrow(int row, int32_t d);
  void WriteGrafik(int row, int c);
  void WriteGaps(int row, int c, int p);
  void WriteTransponderCell(int row, int column, int value, int firstThreshold, int secondThreshold);
  void SetText(int row, int column, std::string_view text);
  void SetFore(int row, int column, Rgb colour);
  void SetCellBack(int row, int column, std::optional<Rgb> colour);
  void DrawLaptime(int row, const std::string& text);
  void SetHighlight(int c, int value);
  std::string LapsText(int laps) const;
  int Cut() const { return m_ctx.feedSettings.lapTimeFormat; }
  /// A fixed text the screen shows, through the language lookup (runtime texts).
  std::string Text(const std::string& german) const { return m_ctx.translator.Text(german); }
  void SlideRow(int c, int oldPosition, int newPosition);
  void OnSlideTick();
  void FinishSlide();
  void EndSlide();

  // race_data_pages.cpp
  void GoToPageStart();
  void AdvancePage();
  PagingSettings Paging() const;
  void OnKeyMovesFirstPlace(int firstPlace);
  void WriteTitleLine(const std::string& title);
  std::string GrafikPath(const std::string& name) const;
  /// Pictures of the "Grafik" column found so far: the path asked for, and the file's path on disk.
  mutable std::unordered_map<std::string, std::string> m_grafikFound;
  void PlaceGrafikImage(int row, const std::string& path);
  void ShowGrafikOf(int row, const CompetitorText& text);
  std::string TestPicturePath() const;
  void WriteTestRow(int row, int n, int rowNumber, const std::string& picture);
  void BlinkBestLapCells();
  // race_data_results.cpp
  bool ResultPageOnShow() const;
  void ShowResultPage();
  void DrawResultPage();
  void WriteResultEntry(int n, int row);
  void WriteResultGaps(int n, int row);
  // race_data_grid.cpp
  void DrawChampionshipPage(int afterEntry);
  void WriteGridRow(int row, int slot, int c);
  void ClearChampionshipRow(int row);
  /// Points as decimal text: whole numbers without decimals, else with this computer's decimal mark.
  static std::string DecimalText(double value);
  // Timer handlers: results and championship in their files, the others in race_data_pages.cpp.
  void OnTimerErg();
  void OnTimerErgEinblenden();
  void OnTimerErgAusblenden();
  void OnTimerRang();
  void OnTimerRangAusblenden();
  void OnTimerBlink();

  RaceDataContext& m_ctx;
  std::unique_ptr<CellWindow> m_window;
  int m_screen = 0;
  const bool m_sliding;  // "Schieben" acts from the next start, so it is read once
  ScreenKind m_kind = ScreenKind::None;
  ScreenSettings m_settings;
  ScreenLayout m_layout;
  ScreenNotifyFlags m_notifyFlags;

  int32_t m_zeilenhoehe = 0;
  double m_skalierung = 0;
  int m_rowOffset = 0;
  const RaceDataModel m_model{m_ctx.state, m_layout, m_rowOffset, m_screen};
  std::array<int32_t, kColumnCount> m_columnLeft{};
  std::array<bool, kColumnCount> m_columnSecondLine{};
  std::vector<GapStrip> m_gapStrips;
  CellFont m_textFont;
  CellFont m_titleFont;
  CellFont m_arrowFont;

  std::vector<RowSlot> m_rows;
  std::vector<CellId> m_lines;  // full-width line cells by row; they stay in place when rows slide
  std::vector<CellId> m_stripCells;

  bool m_LTz = false;
  bool m_Marker = false;
  std::string m_StartReiheS;
  bool m_lapClockStarted = false;
  bool m_resultPageShown = false;
  int m_nextResultLine = 0;
  int m_pageFirstEntry = 1;  // of the result or championship page drawn last
  bool m_blinkPhase = false;

  std::vector<Slide> m_slides;
  std::vector<int> m_slidCompetitors;

  // The page timers are created first, then the others in the order of RaceDataTimer.
  PageController m_pages;
  std::unique_ptr<Timer> m_timerBlink;
  std::unique_ptr<BottomRow> m_bottom;  // its advertising and clock timers come after the blink timer
  std::unique_ptr<Timer> m_timerSlide;
};

}  // namespace lumatafel
