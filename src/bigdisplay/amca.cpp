#include "bigdisplay/amca.h"

#include <algorithm>
#include <cstdlib>

#include "bigdisplay/scroll_queue.h"
#include "feed/formatters.h"
#include "platform/codepage.h"

namespace lumatafel {
namespace {

// Control characters of the frame.
constexpr char kSOH = '\x01';
constexpr char kSYN = '\x16';
constexpr char kESC = '\x1B';
constexpr char kFS = '\x1C';
constexpr int kFirstBlockLines = 8;
// A fixed text that stands for the clock: the clock writes line 12 itself.
constexpr std::string_view kClockPlaceholder = "HH:MM:SS";
// Result page lines without an entry; wider than the line, as the board has always been sent them.
const std::string kPageFiller(24, ' ');
// Headings count as lines here, so a heading lands at index 0, 12, 24 and each is followed by
// eleven entries.
constexpr size_t kHeadingEvery = 12;

std::string TwoDigits(int64_t value) {
  return RightAligned(std::to_string(value), 2, '0');
}

std::string Fitted(std::string text) {
  text.resize(kAmcaWidth, ' ');
  return text;
}

// SOH, then ' ' for the first block or '!' for the second, then FS.
std::string BlockHeader(int line) {
  return std::string{kSOH, line <= kFirstBlockLines ? ' ' : '!', kFS};
}

// The line's index within its block: "0".."7" for lines 1..8, "0".."3" for lines 9..12.
char BlockDigit(int line) {
  return char('0' + (line <= kFirstBlockLines ? line - 1 : line - kFirstBlockLines - 1));
}

std::string BrightnessPart(int brightness) {
  // Adding 32 keeps brightness 0 and up out of the control range: 0 becomes a blank.
  return std::string{kESC, 'Q', char(brightness + 32), kFS};
}

// "P" and the start number, as the running order lines begin.
std::string Prefix(const RaceState& state, int p, int c) {
  const std::string& number = state.competitorText[size_t(c)].startNumber;
  // Positions 1..9 get the number right-aligned to three places; from 10 on, a single blank
  // separates them, e.g. p 12 and "7" give "12 7".
  return p < 10 ? std::to_string(p) + RightAligned(number, 3) : std::to_string(p) + " " + number;
}

std::string LapsText(int laps) {
  return laps == 1 ? " 1 Lap" : " " + std::to_string(laps) + " Laps";
}

// The value of a regularity result entry: its laps, or the gap to the entry above on the same laps.
std::string RegularityValue(const RaceState& state, int j) {
  const CompetitorLaps entry = TableValue(state.resultLaps, j);
  const std::string total = FormatTime(state, entry.totalTime, 0);
  // The first entry has no entry above, so it shows its laps, or its total time when it has none.
  if (j == 1) return entry.laps == 0 ? total + " " : LapsText(entry.laps);
  const CompetitorLaps above = TableValue(state.resultLaps, j - 1);
  // On equal laps the gap is the absolute difference of the two totals, so its sign never shows.
  if (entry.laps == above.laps)
    return FormatTime(state, std::llabs(int64_t(entry.totalTime) - above.totalTime), 0) + " ";
  return entry.laps == 0 ? total : LapsText(entry.laps);
}

}  // namespace

// t is in thousandths; zero or less gives an empty text.
std::string AmcaTime(int64_t t) {
  if (t <= 0) return {};
  // Below 99995 the hundredths are rounded: 61234 gives 6123, shown as "61.23". From 99995 on,
  // rounding would reach 100.00, so minutes and seconds follow instead: 125000 gives "2:05".
  if (t < 99995) {
    const int64_t hundredths = (t + 5) / 10;
    return RightAligned(std::to_string(hundredths / 100), 2) + "." + TwoDigits(hundredths % 100);
  }
  const int64_t seconds = t / 1000;
  if (t < 3600000) return std::to_string(seconds / 60) + ":" + TwoDigits(seconds % 60);
  return std::to_string(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60);
}

std::string AmcaCompose(std::string_view a, std::string_view b, std::string_view c) {
  // c keeps the right end with one blank before it; a and b fill the room left. Padding with a
  // full width of blanks lets substr always find room characters. A c of kAmcaWidth or more leaves
  // room 0 and is cut.
  const size_t room = kAmcaWidth - 1 - std::min(c.size(), kAmcaWidth - 1);
  const std::string left = std::string(a) + " " + std::string(b) + std::string(kAmcaWidth, ' ');
  return (left.substr(0, room) + " " + std::string(c)).substr(0, kAmcaWidth);
}

std::string AmcaFixed(std::string_view text) {
  // The clock placeholder leaves the line blank, since the clock writes that line itself.
  if (text == kClockPlaceholder) text = {};
  if (text.size() >= kAmcaWidth) return std::string(text.substr(0, kAmcaWidth));
  const size_t free = kAmcaWidth - text.size();
  // Half the free room in front; a half blank rounds to the even neighbour.
  size_t front = free / 2;
  // free 7 puts 4 blanks in front, free 5 puts 2: the half blank goes where the front count stays
  // even.
  if (free % 2 != 0 && front % 2 != 0) ++front;
  return Fitted(std::string(front, ' ') + std::string(text));
}

std::string AmcaWireBytes(std::string_view frame) {
  return std::string(frame) + "\r\n";
}

int AmcaPageLines(const AmcaOptions& options) {
  // Clock option 1 takes one line away from each page.
  return kAmcaLines - (options.clockOption == 1 ? 1 : 0);
}

std::vector<std::string> AmcaResultLines(const RaceState& state, const AmcaOptions& options, RunKind kind,
                                         bool championship) {
  const int count = std::max(0, int(championship ? state.championshipCount : state.resultCount));
  const std::vector<CompetitorText>& texts = championship ? state.championshipText : state.resultText;
  std::vector<std::string> lines;
  for (int j = 1; j <= count; ++j) {
    // An entry without text still gets a line, with empty number and name.
    const CompetitorText text = InTable(texts, j) ? texts[size_t(j)] : CompetitorText{};
    if (championship) {
      const auto points = TableValue(state.championshipPoints, j);
      lines.push_back(AmcaCompose(std::to_string(j) + " " + RightAligned(text.startNumber, 2), text.surname,
                                  points.empty() ? std::string() : PointsText(points.front())));
      continue;
    }
    if (lines.size() % kHeadingEvery == 0) lines.emplace_back(kAmcaHeading);
    std::string value;
    if (kind == RunKind::Training) {
      const CompetitorLaps entry = TableValue(state.resultLaps, j);
      if (entry.laps > 0) value = FormatTime(state, entry.bestLap, 0) + " ";
    } else if (kind == RunKind::Regularity) {
      value = RegularityValue(state, j);
    } else {
      value = std::to_string(TableValue(state.resultLaps, j).laps);
    }
    lines.push_back(AmcaCompose(std::to_string(j) + " " + text.startNumber, text.surname, value));
  }
  // Whole pages, the last two lines for the fixed texts: no entry is covered by them.
  const size_t perPage = size_t(AmcaPageLines(options));
  const size_t pages = std::max<size_t>(1, (lines.size() + 2 + perPage - 1) / perPage);
  lines.resize(pages * perPage, kPageFiller);
  lines[lines.size() - 2] = AmcaFixed(options.fixedTexts[perPage - 2]);
  lines[lines.size() - 1] = AmcaFixed(options.fixedTexts[perPage - 1]);
  return lines;
}

// ---------------------------------------------------------------------------------------------
// Display operations

std::string AmcaDisplay::Frame(std::optional<int> brightness) const {
  std::string frame;
  for (int n = 1; n <= kAmcaLines; ++n) {
    // The SYN separates the second block from the first.
    if (n == kFirstBlockLines + 1) frame += kSYN;
    if (n == 1 || n == kFirstBlockLines + 1) frame += BlockHeader(n);
    frame += BlockDigit(n) + m_lines[size_t(n - 1)] + kFS;
  }
  if (brightness) frame += BrightnessPart(*brightness);
  return frame + kSYN;
}

std::optional<std::string> AmcaDisplay::SetLine(int n, std::string_view text, bool oem, int brightness,
                                                bool repeatBrightness) {
  // Line numbers outside the board give nothing to send.
  if (n < 1 || n > kAmcaLines) return std::nullopt;
  std::string shown = Fitted(oem ? AnsiToOem(text) : std::string(text));
  std::string& last = m_last[size_t(n - 1)];
  // A text already sent gives no frame, so repeated updates cost nothing on the wire.
  if (shown == last) return std::nullopt;
  m_lines[size_t(n - 1)] = shown;
  last = std::move(shown);
  std::optional<int> carried;
  // Brightness rides along only when it changed or the caller asks for it again.
  if (brightness != m_brightnessSent || repeatBrightness) {
    carried = brightness;
    m_brightnessSent = brightness;
  }
  return Frame(carried);
}

std::string AmcaDisplay::DirectFrame(const std::vector<std::string>& lines, int brightness) {
  std::string frame;
  // Writes m_lines but not m_last, always carries the brightness, and converts each line to OEM
  // itself.
  const int count = std::min(int(lines.size()), kAmcaLines);
  for (int n = 1; n <= count; ++n) {
    if (n == kFirstBlockLines + 1) frame += kSYN;
    if (n == 1 || n == kFirstBlockLines + 1) frame += BlockHeader(n);
    std::string text = AnsiToOem(lines[size_t(n - 1)]);
    frame += BlockDigit(n) + text + kFS;
    m_lines[size_t(n - 1)] = std::move(text);
  }
  return frame + BrightnessPart(brightness) + kSYN;
}

std::string AmcaDisplay::Reset(const AmcaOptions& options) {
  // Clearing m_last lets the next SetLine of a line send even a text that matched the one before
  // the reset.
  m_last.fill(std::string());
  std::vector<std::string> fixed;
  for (const std::string& text : options.fixedTexts) fixed.push_back(AmcaFixed(text));
  return DirectFrame(fixed, options.brightness);
}

const std::string& AmcaDisplay::LastText(int n) const {
  static const std::string kNone;
  return n >= 1 && n <= kAmcaLines ? m_last[size_t(n - 1)] : kNone;
}

std::optional<std::string> AmcaDisplay::ClockLine(std::string_view clockText) const {
  const std::string& last = LastText(kAmcaLines);
  // A last line starting with '#' gets no clock.
  if (!last.empty() && last.front() == '#') return std::nullopt;
  std::string line = Fitted(last);
  // The clock overwrites the front of the last text sent for that line, leaving the rest.
  line.replace(0, std::min(clockText.size(), kAmcaWidth), clockText.substr(0, kAmcaWidth));
  return line;
}

std::optional<std::string> AmcaDisplay::RemainingLine(std::string base, std::string_view runText) {
  base = Fitted(std::move(base));
  const std::string_view shown = runText.substr(0, kAmcaWidth);
  // The run text is written over the right end of the fitted base; an unchanged result returns
  // nothing.
  base.replace(kAmcaWidth - shown.size(), shown.size(), shown);
  if (base == m_remainingSent) return std::nullopt;
  m_remainingSent = base;
  return base;
}

LineBuild AmcaDisplay::Line(const RaceState& state, const AmcaOptions& options, int p, bool scroll) const {
  LineBuild build;
  // No competitor at this position gives an empty build.
  const int c = RankedCompetitorAt(state, p);
  if (c == 0) return build;
  const std::string prefix = Prefix(state, p, c);
  const std::string& name = state.competitorText[size_t(c)].surname;
  const CompetitorLaps& laps = state.lapData[size_t(c)];
  const bool training = state.runKind == RunKind::Training;
  const int h = options.headline ? 1 : 0;
  const int scrollLines = std::clamp(options.scrollLines, 0, kAmcaLines);

  // A position has a fixed line only if it lies above the headline and scroll lines and this is
  // not a scroll call; it goes on line h + p.
  if (p <= kAmcaLines - h - scrollLines && !scroll) {
    std::string value;
    if (training) {
      if (h == 1 && p == 1) {
        std::string heading = std::string(state.rankedCount > 9 ? " P" : "P") + " C";
        heading.resize(14, ' ');
        build.lines.emplace_back(1, heading + " LastL");
      }
      if (laps.laps > 0) value = WithoutBlanks(FormatTime(state, laps.bestLap, 1));
    } else {
      if (h == 1 && p == 1) build.lines.emplace_back(1, std::string(kAmcaHeading));
      if (laps.laps > 0) value = std::to_string(laps.laps);
    }
    build.lines.emplace_back(h + p, AmcaCompose(prefix, name, value));
  }
  if (scrollLines <= 0) return build;

  std::string value;
  if (training || options.KLL) {
    // The time the crossing brought: the last lap, or the best one in training. A driver without laps
    // has none; his name already stands in the line.
    if (laps.laps > 0)
      value = AmcaTime(Thousandths(state, options.KLL ? TableValue(state.lastLapTime, c) : laps.bestLap));
  } else {
    // KD measures the gap to the leader; otherwise the gap is to the competitor one place ahead.
    const int r = options.KD ? RankedCompetitorAt(state, 1) : RankedCompetitorAt(state, p - 1);
    const CompetitorLaps reference = r != 0 ? state.lapData[size_t(r)] : CompetitorLaps{};
    const int64_t total = Thousandths(state, laps.totalTime);
    if (options.KGZ) {
      value = AmcaTime(total);
    } else if (laps.laps == reference.laps) {
      value = AmcaTime(std::llabs(total - Thousandths(state, reference.totalTime)));
    } else {
      // On different laps the value is the count of laps between them.
      value = std::to_string(laps.laps - reference.laps);
    }
  }
  RouteScrollText(build, AmcaCompose(prefix, name, value), scroll, kAmcaLines, scrollLines, options.DZ);
  // The queue entry is rewrapped with the competitor.
  if (build.queueEntry) build.queueEntry = AmcaScrollEntry(c, *build.queueEntry);
  return build;
}

}  // namespace lumatafel
