#include "bigdisplay/dmc.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "bigdisplay/board_lines.h"
#include "bigdisplay/kloft.h"
#include "feed/formatters.h"

namespace lumatafel {
namespace {

// The board's font: glyph widths of the codes 32..126, then of the Windows-1252 characters it has.
constexpr unsigned char kAsciiPixels[95] = {
    10, 3,  7, 8, 9,  14, 11, 3,  4,  5,  6, 9,  3, 5,  3,  5,   // 32..47
    8,  6,  8, 8, 9,  8,  8,  8,  8,  8,  3, 3,  9, 8,  9,  8,   // 48..63
    12, 12, 9, 9, 9,  9,  8,  10, 10, 3,  9, 12, 8, 12, 10, 10,  // 64..79
    9,  10, 9, 9, 11, 10, 12, 16, 12, 11, 9, 5,  4, 5,  4,  8,   // 80..95
    3,  9,  9, 9, 9,  9,  6,  9,  9,  3,  4, 10, 3, 13, 9,  9,   // 96..111
    9,  9,  6, 8, 6,  9,  9,  15, 11, 9,  7, 6,  2, 6,  9,       // 112..126
};
// Glyph widths for character codes above 126; the table is searched linearly and the first
// matching code wins.
struct UpperGlyph {
  unsigned char code, pixels;
};
constexpr UpperGlyph kUpperPixels[] = {
    {160, 1},  {167, 9},  {169, 12}, {171, 9}, {177, 9}, {180, 3}, {187, 9}, {188, 14}, {189, 14}, {190, 15},
    {196, 12}, {214, 10}, {220, 10}, {223, 9}, {228, 9}, {232, 9}, {233, 9}, {246, 9},  {252, 9},
};

/// The widest digit, which every other is filled up to.
constexpr int kDigitPixels = 9;
/// Fillers between a value and the name before it, and around the start number.
constexpr int kGapFillers = 6;
constexpr std::string_view kLapsMark = "R";
constexpr char kEnq = '\x05', kStx = '\x02', kSub = '\x1A', kEtx = '\x03', kBs = '\x08', kSi = '\x0F', kSo = '\x0E';

// A negative count gives no fillers; DmcFit relies on this when even an empty name leaves the line
// too wide.
std::string Fillers(int n) {
  return std::string(size_t(std::max(n, 0)), kDmcFiller);
}

// Pads with zeros to two characters, so brightness 7 becomes "07".
std::string TwoDigits(int64_t value) {
  return RightAligned(std::to_string(value), 2, '0');
}

/// Position and start number as the lines begin: both followed by six fillers.
std::string NumberPrefix(int p, std::string_view startNumber) {
  return std::to_string(p) + Fillers(kGapFillers) + std::string(startNumber) + Fillers(kGapFillers);
}

// A lap count, four one-pixel fillers, then the mark: 5 laps read "5", four fillers, "R".
std::string LapsValue(int laps) {
  return std::to_string(laps) + Fillers(4) + std::string(kLapsMark);
}

/// The index of `needle` in `text`, by exact case or not; npos when absent.
size_t Find(std::string_view text, std::string_view needle, bool anyCase) {
  // Case-insensitive search lowercases copies of both strings byte by byte, so the returned
  // position is also valid in the original text.
  if (!anyCase) return text.find(needle);
  auto lower = [](std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return out;
  };
  return lower(text).find(lower(needle));
}

// Only blanks are stripped, at both ends; an all-blank or empty text gives an empty string, so
// such a title part becomes the bare code "Z".
std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

int DmcGlyphPixels(char ch) {
  const auto code = static_cast<unsigned char>(ch);
  // Codes 32..126 index the ASCII table directly; anything else, control characters included, is
  // looked up in the upper table and gets 0 when absent.
  if (code >= 32 && code <= 126) return kAsciiPixels[code - 32];
  for (const UpperGlyph& glyph : kUpperPixels) {
    if (glyph.code == code) return glyph.pixels;
  }
  return 0;
}

int DmcTextPixels(std::string_view text) {
  int pixels = 0;
  // A character without a glyph still counts its spacing pixel, 0 + 1.
  for (char ch : text) pixels += ch == kDmcFiller ? 1 : DmcGlyphPixels(ch) + 1;
  return pixels;
}

std::string DmcFit(std::string_view prefix, std::string_view name, std::string_view value) {
  const int a = DmcTextPixels(prefix);
  // An empty value takes no pixels and no gap fillers, so the name may run to the row's end.
  const std::string shownValue = value.empty() ? std::string() : Fillers(kGapFillers) + std::string(value);
  const int b = DmcTextPixels(shownValue);
  std::string shownName(name);
  // The last character needs no spacing pixel after it: the line may take 129 counted pixels.
  while ((a - 1) + b + DmcTextPixels(shownName) > kDmcLinePixels && !shownName.empty()) shownName.pop_back();
  // The fillers bring the counted total to exactly 129. Example: prefix "1", six fillers, "7", six
  // fillers measures 7+6+9+6 = 28; value "9,87" with its fillers measures 6+9+4+9+9 = 37. The name
  // is cut until 27 + 37 + its pixels is at most 128, so it keeps up to 64 pixels and gets 64
  // minus that in fillers.
  shownName += Fillers(kDmcLinePixels + 1 - a - b - DmcTextPixels(shownName));
  return "L" + std::string(prefix) + shownName + shownValue;
}

// Every digit ends up taking 10 counted pixels (the widest glyph, 9, plus its spacing pixel), with
// the odd filler on the left: '1' (6 pixels) has d = 3, so two fillers before it and one after.
// Non-digits pass unchanged.
std::string Tabular(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch < '0' || ch > '9') {
      out += ch;
      continue;
    }
    const int d = kDigitPixels - DmcGlyphPixels(ch);
    out += Fillers((d + 1) / 2) + ch + Fillers(d / 2);
  }
  return out;
}

std::string DmcTime(int64_t t) {
  if (t <= 0) return {};
  // The Kloft board's time without its leading zero minutes: "0:09,87" reads "9,87".
  const std::string text = KloftTime(t);
  // "0:0" is tested first so that a single-digit second drops its zero as well; "0:23,45" fails
  // it, matches the next test and reads "23,45".
  if (text.starts_with("0:0")) return text.substr(3);
  if (text.starts_with("0:")) return text.substr(2);
  return text;
}

int DmcRow(int n) {
  if (n == kDmcClockLine) return 0;
  if (n == kDmcTitleLine) return 1;
  return n + 1;
}

char DmcGroup(int n) {
  if (n >= kDmcClockLine) return 'F';
  if (n >= 9) return 'I';
  if (n >= 5) return 'H';
  return 'G';
}

std::string DmcLineFrame(int n, std::string_view text) {
  // The frame is ENQ, the group letter, STX, SUB, 'C', one carriage return per row below the top
  // (none for row 0), the mode bytes, the text without its code, and ETX.
  std::string frame{kEnq, DmcGroup(n), kStx, kSub, 'C'};
  frame += std::string(size_t(DmcRow(n)), '\r');
  // A line without even its code shows nothing: plain mode.
  const bool plain = text.empty() || text.front() == 'Z';
  // Plain mode is SO "00" and data mode BS "00" SI; an empty text gets the plain bytes followed
  // only by ETX.
  frame += plain ? std::string{kSo, '0', '0'} : std::string{kBs, '0', '0', kSi};
  if (!text.empty()) frame += text.substr(1);
  frame += kEtx;
  return frame;
}

std::string DmcStandbyText(int n) {
  switch (n) {
    case 10:
      return "ZDMC-Anzeige";
    case 11:
      return "Zpowered by";
    case 12:
      return "ZTEMBRIX";
    default:
      return "Z";
  }
}

std::string DmcClearFrame() {
  return "\x0C";
}

std::string DmcBrightnessFrame(int brightness) {
  return "\x1B" + TwoDigits(brightness);
}

// These are the same bytes that the DMC paced sender in FrameSenders builds before writing.
std::string DmcWireBytes(std::string_view frame) {
  return '\x01' + std::string(frame) + '\x04' + '\0';
}

std::string DmcClockText(std::string_view clockText) {
  return "Z" + Tabular(clockText);
}

std::string DmcRemainingText(int seconds) {
  return "Z" + (seconds < 0 ? std::string("- - - -") : Tabular(FormatRunTime(seconds)));
}

std::string DmcStartScreenClockText(std::string_view timeOfDay, bool stopwatch,
                                    const std::optional<std::string>& countdownText) {
  if (!stopwatch || !countdownText) return std::string(timeOfDay);
  return RightAligned(*countdownText, 5);
}

std::optional<std::pair<int, std::string>> DmcOrderLine(const RaceState& state, int p, int offset) {
  const int n = p + offset;
  if (p > state.rankedCount) {
    if (n < 1 || n > kDmcDataLines) return std::nullopt;
    return std::pair{n, DmcStandbyText(n)};
  }
  const int c = RankedCompetitorAt(state, p);
  // A ranked position whose competitor number is 0 gets no line at all, not a standby text.
  if (c == 0 || p > kDmcDataLines || n > kDmcDataLines) return std::nullopt;
  const CompetitorLaps& laps = state.lapData[size_t(c)];
  std::string value;
  // Without laps the value stays empty and the name runs to the row's end.
  if (laps.laps > 0) {
    if (state.runKind == RunKind::Training) {
      value = DmcTime(Thousandths(state, laps.bestLap));
    } else {
      const int ahead = RankedCompetitorAt(state, p - 1);
      // In a race, a competitor on the same lap count as the one ranked just ahead shows the
      // absolute difference of their total times; any other competitor shows the lap count.
      if (p > 1 && ahead != 0 && state.lapData[size_t(ahead)].laps == laps.laps) {
        value = DmcTime(std::llabs(Thousandths(state, laps.totalTime) -
                                   Thousandths(state, state.lapData[size_t(ahead)].totalTime)));
      } else {
        value = LapsValue(laps.laps);
      }
    }
  }
  const CompetitorText& text = state.competitorText[size_t(c)];
  return std::pair{n, DmcFit(NumberPrefix(p, text.startNumber), text.surname, value)};
}

std::vector<std::string> DmcResultLines(const RaceState& state, RunKind kind, bool championship) {
  const int count = std::max(0, int(championship ? state.championshipCount : state.resultCount));
  // Rounded up to whole pages: 15 entries give 2 pages, 22 lines; a count of 0 gives no lines.
  const size_t pages = (size_t(count) + kDmcPageLines - 1) / kDmcPageLines;
  std::vector<std::string> lines(pages * kDmcPageLines, std::string(kDmcBlankLine));
  // The standby texts go in first and entries then overwrite them: with 10 entries on one page,
  // indices 8 and 9 take entries and only index 10 keeps "ZTEMBRIX".
  for (int i = 0; i < 3 && size_t(i) < lines.size(); ++i) lines[lines.size() - 3 + size_t(i)] = DmcStandbyText(10 + i);

  const std::vector<CompetitorText>& texts = championship ? state.championshipText : state.resultText;
  for (int j = 1; j <= count; ++j) {
    // A missing text row gives an empty start number and surname.
    const CompetitorText entryText = InTable(texts, j) ? texts[size_t(j)] : CompetitorText{};
    std::string value;
    if (championship) {
      const auto points = TableValue(state.championshipPoints, j);
      // Only the first points value is shown.
      if (!points.empty()) value = PointsText(points.front());
    } else {
      const CompetitorLaps entry = TableValue(state.resultLaps, j);
      if (kind == RunKind::Training) {
        if (entry.laps > 0) value = DmcTime(Thousandths(state, entry.bestLap));
      } else {
        const CompetitorLaps above = TableValue(state.resultLaps, j - 1);
        if (j > 1 && entry.laps == above.laps) {
          value = DmcTime(std::llabs(Thousandths(state, entry.totalTime) - Thousandths(state, above.totalTime)));
        } else if (entry.laps == 0) {
          value = DmcTime(Thousandths(state, entry.totalTime));
        } else {
          value = LapsValue(entry.laps);
        }
      }
    }
    lines[size_t(j - 1)] = DmcFit(NumberPrefix(j, entryText.startNumber), entryText.surname, value);
  }
  return lines;
}

std::vector<std::string> DmcTitleLines(std::string_view title, bool results) {
  std::vector<std::string> parts{std::string(title)};
  bool ranking = false;
  // A long title takes two turns of line 14: cut before the group, or after the final (with its
  // letter) or the word "Rangliste".
  auto cutAfterWord = [&](size_t start) {
    // The search starts two characters into the matched word, so the cut falls on the first blank
    // after it; the second part keeps that blank until Trimmed removes it.
    const size_t blank = title.find(' ', start + 2);
    if (blank == std::string_view::npos) return false;
    parts = {std::string(title.substr(0, blank)), std::string(title.substr(blank))};
    return true;
  };
  // Titles shorter than 13 characters stay whole. "Gruppe" and "Group" match in exact case only
  // and cut before the word; "final" and "rangliste" match in any case and cut after the word.
  if (title.size() >= 13) {
    if (size_t at = Find(title, "Gruppe", false); at != std::string_view::npos) {
      parts = {std::string(title.substr(0, at)), std::string(title.substr(at))};
    } else if (at = Find(title, "Group", false); at != std::string_view::npos) {
      parts = {std::string(title.substr(0, at)), std::string(title.substr(at))};
    } else if (at = Find(title, "final", true); at != std::string_view::npos) {
      if (cutAfterWord(at)) {
        const size_t blank = parts[0].size();
        const char next =
            blank + 1 < title.size() ? char(std::toupper(static_cast<unsigned char>(title[blank + 1]))) : 0;
        // Example: in "Kart Finale A Senioren", "final" is found at 5 and the blank at 11; the
        // next character is 'A', so the parts become "Kart Finale A" and " Senioren".
        if (next == 'A' || next == 'B') {
          parts = {std::string(title.substr(0, blank + 2)), std::string(title.substr(blank + 2))};
        }
      }
    } else if (at = Find(title, "rangliste", true); at != std::string_view::npos) {
      // Only a "Rangliste" title that was actually cut drops the "ZErgebnis" line; a short one, or
      // one with no blank after the word, still gets it.
      ranking = cutAfterWord(at);
    }
  }
  std::vector<std::string> lines;
  if (results && !ranking) lines.push_back("ZErgebnis");
  for (const std::string& part : parts) lines.push_back("Z" + Trimmed(part));
  return lines;
}

DmcDisplay::Frames DmcDisplay::SetLine(int n, std::string_view text) {
  if (n < 1 || n > kDmcTitleLine) return {};
  // Indexed by line number; index 0 is never used.
  std::optional<std::string>& last = m_lastTexts[size_t(n)];
  // An unset entry never matches, so after construction or Initialise the first text for each line
  // is sent.
  if (last && *last == text) return {};
  last = std::string(text);
  return {DmcLineFrame(n, text)};
}

DmcDisplay::Frames DmcDisplay::Initialise(int brightness) {
  m_lastTexts.fill(std::nullopt);
  return {DmcClearFrame(), DmcBrightnessFrame(brightness)};
}

DmcDisplay::Frames DmcDisplay::Page(const std::vector<std::string>& lines, size_t first) {
  Frames frames = SetLine(1, kDmcHeadline);
  if (lines.empty()) return frames;
  for (int i = 0; i < kDmcPageLines; ++i) {
    for (std::string& frame : SetLine(i + 2, lines[(first + size_t(i)) % lines.size()]))
      frames.push_back(std::move(frame));
  }
  return frames;
}

}  // namespace lumatafel
