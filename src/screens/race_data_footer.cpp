// The race data window's bottom area besides the table: the footer lines with their codes, the clock
// and countdown, the advertising lines with their alternation, and the message ticker.

#include <algorithm>

#include "feed/fields.h"
#include "feed/formatters.h"
#include "feed/run_clock.h"
#include "platform/hi_perf_timer.h"
#include "platform/text_values.h"
#include "screens/footer_codes.h"
#include "screens/race_data_screen.h"

namespace lumatafel {

namespace {

using colours::kBlack;

constexpr int kLinePlace = 0;   // the line cell of row Zeilenzahl - 1
constexpr int kStripPlace = 1;  // the footer strip of the bottom row

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

// --- Advertising lines ------------------------------------------------------------------------------

void frmRenndaten::SetAdvertisingLines() {
  CellScene& scene = SceneRef();
  // The bottom rows are placed anew (a layout, a page): the footer lines are drawn again on their next
  // update even when their text stayed the same.
  m_footerDrawn = {};
  // Advertising texts 1 and 2 take the two table rows just above the footer rows.
  for (int k = 1; k <= 2; ++k) {
    const int row = m_layout.Zeilenzahl - FooterLineCount() - 2 + k;
    const CellId line = LineCell(row);
    if (line == kNoCell) continue;
    const std::string& text = m_layout.WerbungText[size_t(k - 1)];
    WriteFitted(line, NoBreakSpaces(text), m_textFont);
    scene.SetAlign(line, CellAlign::Center);
    scene.SetForeColor(line, Colour(colour_role::kSfMovenda));
    scene.SetVisible(line, !text.empty());
    if (!text.empty()) BringToFrontUnderClock(line);
  }
}

void frmRenndaten::OnTimerKart() {
  if (m_settings.Sektordarstellung) return;
  const ScreenLayout& L = m_layout;
  if (L.WerbungText[0].empty() && L.WerbungText[1].empty()) {
    m_timerKart->Stop();
    return;
  }
  m_advertisingCounter = 1 - m_advertisingCounter;
  CellScene& scene = SceneRef();
  // Texts 1 and 3 alternate in the first line, 2 and 4 in the second, while the line shows text: a
  // competitor row written over it keeps its place.
  for (int k = 1; k <= 2; ++k) {
    const std::string& first = L.WerbungText[size_t(k - 1)];
    const std::string& second = L.WerbungText[size_t(k + 1)];
    if (first.empty() || second.empty()) continue;
    const int row = L.Zeilenzahl - FooterLineCount() - 2 + k;
    const CellId line = LineCell(row);
    if (line == kNoCell) continue;
    const Cell& cell = scene.At(line);
    if (!cell.visible || cell.text.empty()) continue;
    WriteFitted(line, NoBreakSpaces(m_advertisingCounter != 0 ? second : first), m_textFont);
    BringToFrontUnderClock(line);
    if (const CellId picture = LaptimePicture(row); picture != kNoCell) scene.SetVisible(picture, false);
  }
}

// --- Footer lines -----------------------------------------------------------------------------------

void frmRenndaten::FussZeilenDarstellen(int Flag) {
  if (m_settings.Sektordarstellung || m_settings.Meldungshistory || m_settings.NurErgebnisAnzeigen) return;
  if (m_rows.empty()) return;  // not laid out yet: nowhere to draw
  const ScreenLayout& L = m_layout;

  const FooterData data{m_ctx.state,
                        m_ctx.feedSettings,
                        L.DarstellungName,
                        L.Fusszeile[2],
                        L.Fusszeile[3],
                        m_StartReiheS,
                        CurrentRunTime(m_ctx.state, m_ctx.stopwatch)};

  std::vector<std::string> lines;
  for (int i = 0; i < 2; ++i)
    if (!L.Fusszeile[size_t(i)].empty()) lines.push_back(ReplaceFooterCodes(L.Fusszeile[size_t(i)], data));
  if (lines.empty()) return;

  CellScene& scene = SceneRef();
  const bool force = Flag != 0;
  auto changed = [&](int place, const std::string& text) { return force || m_footerDrawn[size_t(place)] != text; };

  // The last line goes to the bottom row, unless the ticker covers it: then the first update after the
  // message draws it.
  const std::string& last = lines.back();
  if (!m_MeldungOK && changed(kStripPlace, last)) {
    WriteFitted(m_footerStrip, NoBreakSpaces(last), m_textFont);
    scene.SetAlign(m_footerStrip, CellAlign::Left);
    scene.SetVisible(m_footerStrip, true);
    m_footerDrawn[kStripPlace] = last;
  }

  // A line before it goes to the last table row.
  if (lines.size() > 1 && changed(kLinePlace, lines.front())) {
    const int row = L.Zeilenzahl - 1;
    const CellId line = LineCell(row);
    if (line != kNoCell) {
      const int align = L.FusszeileAusrichtung;
      WriteFitted(line, NoBreakSpaces(lines.front()), m_textFont);
      scene.SetAlign(line, align >= 0 && align <= 2 ? CellAlign(align) : CellAlign::Left);
      scene.SetForeColor(line, Colour(colour_role::kSfFusszeile));
      scene.SetVisible(line, true);
      BringToFrontUnderClock(line);
      if (const CellId picture = LaptimePicture(row); picture != kNoCell) scene.SetVisible(picture, false);
      m_footerDrawn[kLinePlace] = lines.front();
    }
  }
}

// --- Clock ------------------------------------------------------------------------------------------

void frmRenndaten::OnClockTick() {
  if (!m_layout.UhrzeitAnzeigen) return;
  SceneRef().SetText(m_clock, ClockText());
}

std::string frmRenndaten::ClockText() {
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

// --- Message ticker ---------------------------------------------------------------------------------

void frmRenndaten::StartMessage(const std::string& text, bool keywordColours) {
  CellScene& scene = SceneRef();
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
      fore = kBlack;
    }
  }

  const std::string unit = " * " + text;
  const TwipsRect strip = scene.At(m_messageStrip).rect;
  const CellFont& font = scene.At(m_tickerPanel[0]).font;
  const std::string shown = TickerText(unit, font, strip.width);
  const int32_t width = std::max<int32_t>(1, m_window->TextWidth(font, shown));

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

std::string frmRenndaten::TickerText(const std::string& unit, const CellFont& font, int32_t stripWidth) const {
  // One text at least as wide as the strip: the two panels then always cover it between them. The
  // repeats are counted from the unit's width and the whole text is measured only a few times, and
  // both are bounded: a strip wider than any screen, or a font system whose widths stop growing,
  // must not keep the program measuring an ever longer text.
  std::string shown = unit;
  const int32_t unitWidth = m_window->TextWidth(font, unit);
  if (unit.empty() || unitWidth <= 0 || stripWidth <= unitWidth) return shown;
  const size_t maxRepeats = std::max<size_t>(1, kTickerTextMaxBytes / unit.size());
  size_t repeats = std::min<size_t>(size_t(stripWidth / unitWidth), maxRepeats);
  shown.reserve(repeats * unit.size());
  for (size_t n = 1; n < repeats; ++n) shown += unit;
  // Kerning and rounding may leave the repeated text a little short of the strip.
  for (int extra = 0; extra < kTickerTextMaxTopUps && repeats < maxRepeats; ++extra) {
    if (m_window->TextWidth(font, shown) >= stripWidth) break;
    shown += unit;
    ++repeats;
  }
  return shown;
}

void frmRenndaten::TickerStep() {
  CellScene& scene = SceneRef();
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

void frmRenndaten::HideMessageStrip() {
  CellScene& scene = SceneRef();
  scene.SetVisible(m_messageStrip, false);
  for (CellId panel : m_tickerPanel) scene.SetVisible(panel, false);
}

}  // namespace lumatafel
