// The bottom row: footer lines, clock and countdown, advertising lines with their alternation, and
// the message ticker.

#include "screens/bottom_row.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "feed/fields.h"
#include "feed/run_clock.h"
#include "platform/clock.h"
#include "platform/hi_perf_timer.h"
#include "platform/text_values.h"
#include "screens/footer_codes.h"

namespace lumatafel {

namespace {

constexpr int kLinePlace = 0;   // the line cell of row Zeilenzahl - 1
constexpr int kStripPlace = 1;  // the footer strip of the bottom row

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

std::string NoBreakSpaces(std::string_view text) {
  std::string shown(text);
  for (char& ch : shown)
    if (ch == ' ' || ch == '_') ch = '\xA0';
  return shown;
}

void WriteFitted(CellWindow& window, CellId cell, std::string_view text, const CellFont& font) {
  window.Scene().SetText(cell, text);
  FitFont(window, cell, font);
}

void FitFont(CellWindow& window, CellId cell, const CellFont& font) {
  CellScene& scene = window.Scene();
  const Cell& current = scene.At(cell);
  scene.SetFittedFont(cell, font, window.FittingFont(font, current.text, current.rect.width));
}

BottomRow::BottomRow(BottomRowContext context) : m_ctx(std::move(context)) {
  m_timerKart = m_ctx.loop.CreateTimer([this] { OnAdvertisingTimer(); });
  m_timerKart->SetInterval(3000);
  m_timerZeit = m_ctx.loop.CreateTimer([this] { OnClockTick(); });
  m_timerZeit->SetInterval(kClockMs);

  CellScene& scene = Scene();
  m_footerStrip = scene.Add(CellKind::Text, kNoCell, {CellRole::Footer});
  m_clock = scene.Add(CellKind::Text, kNoCell, {CellRole::Clock});
  m_messageStrip = scene.Add(CellKind::Frame, kNoCell, {CellRole::MessageStrip});
  for (size_t i = 0; i < m_tickerPanel.size(); ++i) {
    m_tickerPanel[i] = scene.Add(CellKind::Text, m_messageStrip, {CellRole::Ticker, -1, int16_t(i)});
    scene.SetVisible(m_tickerPanel[i], false);
  }
  for (CellId id : {m_footerStrip, m_clock, m_messageStrip}) scene.SetVisible(id, false);
  scene.SetBackColor(m_clock, std::nullopt);
}

BottomRow::~BottomRow() = default;

Rgb BottomRow::Colour(int role) const {
  return Rgb(m_ctx.layout.Farben[size_t(role)]);
}

void BottomRow::BringToFrontUnderClock(CellId cell) {
  CellScene& scene = Scene();
  scene.BringToFront(cell);
  if (m_clock != kNoCell && scene.At(m_clock).parent == scene.At(cell).parent) scene.BringToFront(m_clock);
}

void BottomRow::LineShown(int row) {
  if (m_ctx.lineShown) m_ctx.lineShown(row);
}

// --- Placing ----------------------------------------------------------------------------------------

void BottomRow::SetStripColours(Rgb back, Rgb fore) {
  CellScene& scene = Scene();
  m_tickerNormalBack = back;
  for (CellId id : {m_footerStrip, m_messageStrip, m_tickerPanel[0], m_tickerPanel[1]}) {
    scene.SetBackColor(id, back);
    scene.SetForeColor(id, fore);
    scene.SetFont(id, m_ctx.textFont);
  }
  FitFont(m_ctx.window, m_footerStrip, m_ctx.textFont);
}

void BottomRow::PlaceClock(int32_t windowWidth, int32_t top, int32_t rowHeight, CellId parent, Rgb fore) {
  CellScene& scene = Scene();
  const int32_t c = m_ctx.window.TextWidth(m_ctx.textFont, "00:00:00") + 120;
  m_clockWidth = c;
  scene.SetParent(m_clock, parent);
  scene.SetRect(m_clock, TwipsRect{windowWidth - c - 240, top, c + 120, rowHeight});
  scene.SetText(m_clock, "");
  scene.BringToFront(m_clock);
  scene.SetFont(m_clock, m_ctx.textFont);
  scene.SetForeColor(m_clock, fore);
  scene.SetAlign(m_clock, CellAlign::Center);  // its slack on both sides keeps it clear of the ticker
  // Opaque in the bottom row's colour: the ticker and a long footer line pass behind the clock
  // instead of showing through its digits.
  scene.SetBackColor(m_clock, m_tickerNormalBack);
  scene.SetVisible(m_clock, m_ctx.layout.UhrzeitAnzeigen);
  if (m_ctx.layout.UhrzeitAnzeigen)
    m_timerZeit->Start();
  else
    m_timerZeit->Stop();
}

void BottomRow::PlaceFooterStrip(const TwipsRect& rect) {
  CellScene& scene = Scene();
  scene.SetRect(m_footerStrip, rect);
  scene.SetText(m_footerStrip, "");
  scene.SetVisible(m_footerStrip, false);
  BringToFrontUnderClock(m_footerStrip);
}

void BottomRow::PlaceMessageStrip(const TwipsRect& rect) {
  CellScene& scene = Scene();
  scene.SetRect(m_messageStrip, rect);
  scene.SetVisible(m_messageStrip, false);
  BringToFrontUnderClock(m_messageStrip);
  for (CellId panel : m_tickerPanel) scene.SetVisible(panel, false);
}

void BottomRow::HideFooterStrip() {
  Scene().SetVisible(m_footerStrip, false);
}

// --- Clock ------------------------------------------------------------------------------------------

void BottomRow::OnClockTick() {
  if (!m_ctx.layout.UhrzeitAnzeigen) return;
  Scene().SetText(m_clock, ClockText());
}

std::string BottomRow::ClockText() {
  // A countdown that has passed zero ends here at the latest: the feed's tick ends it, and this
  // clock then keeps the time of day.
  const double now = m_ctx.stopwatch.pSplit();
  FeedTick(m_ctx.state, m_ctx.shell, now);
  const RaceState& s = m_ctx.state;
  if (s.countdownRunning && m_ctx.display.bigDisplayPlace <= 0) {
    // Without the digital clock window the countdown runs here; with it, this clock keeps the time.
    return CountdownText(RoundToInt32(double(s.countdownEnd) - now));
  }
  return TimeOfDayText();
}

std::string BottomRow::TimeOfDayText() const {
  // The time of day of the timing program: the local clock moved by its offset.
  const LocalDateTime t = FromSerialDate(ToSerialDate(m_ctx.loop.GetClock().Now()) + m_ctx.state.clockOffset);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return text;
}

void BottomRow::HideClock() {
  m_timerZeit->Stop();
  CellScene& scene = Scene();
  scene.SetText(m_clock, "");
  scene.SetVisible(m_clock, false);
}

void BottomRow::ShowClock() {
  if (!m_ctx.layout.UhrzeitAnzeigen) return;
  CellScene& scene = Scene();
  scene.BringToFront(m_clock);
  scene.SetVisible(m_clock, true);
  m_timerZeit->Start();
}

// --- Footer lines -----------------------------------------------------------------------------------

void BottomRow::DrawFooterLines(const std::vector<std::string>& lines, bool force) {
  if (lines.empty()) return;
  CellScene& scene = Scene();
  const ScreenLayout& L = m_ctx.layout;
  auto changed = [&](int place, const std::string& text) { return force || m_footerDrawn[size_t(place)] != text; };

  // The last line goes to the bottom row, unless the ticker covers it: then the first update after the
  // message draws it.
  const std::string& last = lines.back();
  if (!m_MeldungOK && changed(kStripPlace, last)) {
    WriteFitted(m_ctx.window, m_footerStrip, NoBreakSpaces(last), m_ctx.textFont);
    scene.SetAlign(m_footerStrip, CellAlign::Left);
    scene.SetVisible(m_footerStrip, true);
    m_footerDrawn[kStripPlace] = last;
  }

  // A line before it goes to the last table row.
  if (lines.size() > 1 && changed(kLinePlace, lines.front())) {
    const int row = L.Zeilenzahl - 1;
    const CellId line = m_ctx.lineCell(row);
    if (line != kNoCell) {
      const int align = L.FusszeileAusrichtung;
      WriteFitted(m_ctx.window, line, NoBreakSpaces(lines.front()), m_ctx.textFont);
      scene.SetAlign(line, align >= 0 && align <= 2 ? CellAlign(align) : CellAlign::Left);
      scene.SetForeColor(line, Colour(colour_role::kSfFusszeile));
      scene.SetVisible(line, true);
      BringToFrontUnderClock(line);
      LineShown(row);
      m_footerDrawn[kLinePlace] = lines.front();
    }
  }
}

// --- Advertising lines ------------------------------------------------------------------------------

int BottomRow::AdvertisingRow(int k) const {
  const ScreenLayout& L = m_ctx.layout;
  const int footerLines = int(!L.Fusszeile[0].empty()) + int(!L.Fusszeile[1].empty());
  return L.Zeilenzahl - footerLines - 2 + k;
}

void BottomRow::SetAdvertisingLines() {
  CellScene& scene = Scene();
  // The bottom rows are placed anew (a layout, a page): the footer lines are drawn again on their next
  // update even when their text stayed the same.
  m_footerDrawn = {};
  // Advertising texts 1 and 2 take the two table rows just above the footer rows.
  for (int k = 1; k <= 2; ++k) {
    const CellId line = m_ctx.lineCell(AdvertisingRow(k));
    if (line == kNoCell) continue;
    const std::string& text = m_ctx.layout.WerbungText[size_t(k - 1)];
    WriteFitted(m_ctx.window, line, NoBreakSpaces(text), m_ctx.textFont);
    scene.SetAlign(line, CellAlign::Center);
    scene.SetForeColor(line, Colour(colour_role::kSfMovenda));
    scene.SetVisible(line, !text.empty());
    if (!text.empty()) BringToFrontUnderClock(line);
  }
}

void BottomRow::ShowAdvertisingLines() {
  CellScene& scene = Scene();
  for (int k = 1; k <= 2; ++k) {
    if (m_ctx.layout.WerbungText[size_t(k - 1)].empty()) continue;
    const CellId line = m_ctx.lineCell(AdvertisingRow(k));
    if (line == kNoCell) continue;
    scene.SetAlign(line, CellAlign::Center);
    scene.SetVisible(line, true);
    BringToFrontUnderClock(line);
  }
}

void BottomRow::ArmAdvertisingTimer() {
  m_timerKart->SetInterval(std::max<int32_t>(1, m_ctx.layout.Umschaltzeit) * 1000);
  if (m_ctx.layout.Umschalten)
    m_timerKart->Start();
  else
    m_timerKart->Stop();
}

void BottomRow::OnAdvertisingTimer() {
  if (m_advertisingPaused) return;
  const ScreenLayout& L = m_ctx.layout;
  if (L.WerbungText[0].empty() && L.WerbungText[1].empty()) {
    m_timerKart->Stop();
    return;
  }
  m_advertisingCounter = 1 - m_advertisingCounter;
  CellScene& scene = Scene();
  // Texts 1 and 3 alternate in the first line, 2 and 4 in the second, while the line shows text: a
  // competitor row written over it keeps its place.
  for (int k = 1; k <= 2; ++k) {
    const std::string& first = L.WerbungText[size_t(k - 1)];
    const std::string& second = L.WerbungText[size_t(k + 1)];
    if (first.empty() || second.empty()) continue;
    const int row = AdvertisingRow(k);
    const CellId line = m_ctx.lineCell(row);
    if (line == kNoCell) continue;
    const Cell& cell = scene.At(line);
    if (!cell.visible || cell.text.empty()) continue;
    WriteFitted(m_ctx.window, line, NoBreakSpaces(m_advertisingCounter != 0 ? second : first), m_ctx.textFont);
    BringToFrontUnderClock(line);
    LineShown(row);
  }
}

// --- Message ticker ---------------------------------------------------------------------------------

void BottomRow::StartMessage(const std::string& text, bool keywordColours) {
  CellScene& scene = Scene();
  Rgb back = m_tickerNormalBack;
  Rgb fore = Colour(colour_role::kSfFusszeile);
  if (keywordColours) {
    // The race director's track messages come in the flag colours.
    const std::string upper = UpperAnsi(text);
    std::optional<Rgb> flag;
    if (Contains(upper, "STRECKE")) {
      if (Contains(upper, "GELB"))
        flag = colours::kYellow;
      else if (Contains(upper, "GR\xDCN"))
        flag = colours::kGreen;
      else if (Contains(upper, "ROT"))
        flag = colours::kRed;
    }
    if (flag) {
      back = *flag;
      fore = colours::kBlack;
    }
  }

  const std::string unit = " * " + text;
  const TwipsRect strip = scene.At(m_messageStrip).rect;
  const CellFont& font = scene.At(m_tickerPanel[0]).font;
  const std::string shown = TickerText(unit, font, strip.width);
  const int32_t width = std::max<int32_t>(1, m_ctx.window.TextWidth(font, shown));

  int32_t left = strip.width / 3;
  for (CellId panel : m_tickerPanel) {
    scene.SetBackColor(panel, back);
    scene.SetForeColor(panel, fore);
    scene.SetAlign(panel, CellAlign::Left);
    scene.SetText(panel, shown);
    scene.SetRect(panel, TwipsRect{left, 0, width, strip.height});
    scene.SetVisible(panel, true);
    left += width;
  }
  scene.SetVisible(m_messageStrip, true);
  // The ticker covers the bottom row, whatever was brought in front there since the layout.
  BringToFrontUnderClock(m_messageStrip);
}

std::string BottomRow::TickerText(const std::string& unit, const CellFont& font, int32_t stripWidth) const {
  // One text at least as wide as the strip: the two panels then always cover it between them. The
  // repeats are counted from the unit's width and the whole text is measured only a few times, and
  // both are bounded: a strip wider than any screen, or a font system whose widths stop growing,
  // must not keep the program measuring an ever longer text.
  std::string shown = unit;
  const int32_t unitWidth = m_ctx.window.TextWidth(font, unit);
  if (unit.empty() || unitWidth <= 0 || stripWidth <= unitWidth) return shown;
  const size_t maxRepeats = std::max<size_t>(1, kTickerTextMaxBytes / unit.size());
  size_t repeats = std::min<size_t>(size_t(stripWidth / unitWidth), maxRepeats);
  shown.reserve(repeats * unit.size());
  for (size_t n = 1; n < repeats; ++n) shown += unit;
  // Kerning and rounding may leave the repeated text a little short of the strip.
  for (int extra = 0; extra < kTickerTextMaxTopUps && repeats < maxRepeats; ++extra) {
    if (m_ctx.window.TextWidth(font, shown) >= stripWidth) break;
    shown += unit;
    ++repeats;
  }
  return shown;
}

void BottomRow::TickerStep() {
  CellScene& scene = Scene();
  const int32_t step = std::max(1, m_ctx.display.tickerPixelsPerStep) * kTwipsPerPixel;
  TwipsRect first = scene.At(m_tickerPanel[0]).rect;
  TwipsRect second = scene.At(m_tickerPanel[1]).rect;
  first.left -= step;
  second.left -= step;
  // A panel that has left the strip on the left goes behind the other.
  if (first.left <= -first.width) first.left = second.left + second.width;
  if (second.left <= -second.width) second.left = first.left + first.width;
  scene.SetRect(m_tickerPanel[0], first);
  scene.SetRect(m_tickerPanel[1], second);
}

void BottomRow::HideMessageStrip() {
  CellScene& scene = Scene();
  scene.SetVisible(m_messageStrip, false);
  for (CellId panel : m_tickerPanel) scene.SetVisible(panel, false);
}

}  // namespace lumatafel
