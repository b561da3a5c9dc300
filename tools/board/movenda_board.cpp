/*
 * Emulates the Movenda board. Apply takes each frame that the base class cuts from the line and
 * does one of two things: it writes the frame's text into the 61 positions, or it starts or stops
 * the board's own clock. Face builds the view from that state for a given time. The clock is kept
 * as a start time of day plus the moment it was started on the caller's clock, so Face works out
 * the shown time afresh on each call instead of counting ticks. A refused frame gets a note and
 * leaves the state unchanged.
 */
#include "board/movenda_board.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumatafel::board {
namespace {

// Frames: "!" + three-digit address + text writes from that position; address 950 starts the
// board's clock ("!950001HHNNSSH:MS"), 951 stops it.
constexpr int kClockOnAddress = 950;
constexpr int kClockOffAddress = 951;
constexpr std::string_view kClockField = "001";
constexpr std::string_view kClockFormat = "H:MS";

bool Digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

int Number(std::string_view digits) {
  int n = 0;
  for (const char ch : digits) n = n * 10 + (ch - '0');
  return n;
}

}  // namespace

// Positions start as blanks, so a board that has received nothing shows an empty face.
MovendaBoard::MovendaBoard() : BoardModel(FrameSplitter('\n', "$\r", "!", 256)) {
  m_positions.fill(' ');
}

void MovendaBoard::Apply(FrameEvent& event, double now) {
  const std::string_view frame = event.frame;
  // Skips the frame's first character. substr shortens at the end, so a frame "!12" gives the
  // two-character address "12" and is refused.
  const std::string_view address = frame.substr(1, 3);
  if (address.size() < 3 || !Digits(address)) {
    event.note = "no three-digit address";
    return;
  }
  const int n = Number(address);
  const std::string_view text = frame.substr(4);
  if (n == kClockOnAddress) {
    // "001" + "HHNNSS" + "H:MS"
    const std::string_view hhnnss = text.substr(std::min(text.size(), kClockField.size()), 6);
    // The text must be exactly 13 characters: "001", six digits, then "H:MS". hhnnss is cut with
    // min() so that a short text gives a short or empty view instead of an out_of_range exception.
    if (text.size() != kClockField.size() + 6 + kClockFormat.size() || text.substr(0, 3) != kClockField ||
        !Digits(hhnnss) || text.substr(9) != kClockFormat) {
      event.note = "clock start not \"!950001HHNNSSH:MS\"";
      return;
    }
    const int hours = Number(hhnnss.substr(0, 2)), minutes = Number(hhnnss.substr(2, 2)),
              seconds = Number(hhnnss.substr(4, 2));
    if (hours > 23 || minutes > 59 || seconds > 59) {
      event.note = "clock start time out of range";
      return;
    }
    m_clockRunning = true;
    m_clockStartSeconds = hours * 3600 + minutes * 60 + seconds;
    m_clockStartedAt = now;
    event.applied = true;
    return;
  }
  if (n == kClockOffAddress) {
    if (!text.empty()) {
      event.note = "clock stop with text";
      return;
    }
    m_clockRunning = false;
    event.applied = true;
    return;
  }
  if (n < 1 || n > kPositions) {
    event.note = "unknown address " + std::string(address);
    return;
  }
  // Writing starts at position n and stops at 61. For example, n = 55 leaves room for 7
  // characters, so a 10-character text fills positions 55..61 and the note reports 3 cut
  // characters.
  const size_t room = static_cast<size_t>(kPositions - n + 1);
  for (size_t i = 0; i < text.size() && i < room; ++i) m_positions[n - 1 + i] = LitCell(text[i], LedColour::Amber).ch;
  if (text.size() > room) event.note = "cut after position 61: " + std::to_string(text.size() - room) + " characters";
  event.applied = true;
}

BoardFace MovendaBoard::Face(double now) const {
  BoardFace face;
  auto line = [&](int first, int width) {
    std::vector<LedCell> cells;
    for (int i = 0; i < width; ++i) cells.push_back({m_positions[first + i], LedColour::Amber});
    return cells;
  };
  face.lines.push_back(line(0, kBigField));
  if (m_clockRunning) {
    // The board shows its clock as the program writes a time into the big field: hours with a
    // blank for a leading zero, "8", minutes and seconds.
    const long elapsed = static_cast<long>(std::floor(now - m_clockStartedAt));
    // Wraps past midnight and stays in 0..86399 even when elapsed is negative. For example, 86390
    // (23:59:50) plus 15 s gives 5, which is shown as " 080005".
    const long time = ((m_clockStartSeconds + elapsed) % 86400 + 86400) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%2ld8%02ld%02ld", time / 3600, time / 60 % 60, time % 60);
    for (int i = 0; i < kBigField; ++i) face.lines[0][i].ch = text[i];
  }
  for (int n = 1; n <= kLines; ++n) face.lines.push_back(line(kBigField + (n - 1) * kLineWidth, kLineWidth));
  return face;
}

}  // namespace lumatafel::board
