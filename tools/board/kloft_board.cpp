/*
 * Emulates a Kloft board: frames end at CR, have no tail and begin at "$KT". Apply either blanks
 * every line on "0reset" or rebuilds the line named by two digits, switching colour at marks and
 * cutting at the width; Face returns the stored lines unchanged.
 */
#include "board/kloft_board.h"

#include <algorithm>

namespace lumatafel::board {
namespace {

// Frames: "$KT" + two-digit line + text sets a line; "$KT0reset" blanks the board.
constexpr std::string_view kCommand = "$KT";
constexpr std::string_view kReset = "0reset";
// A line text is short; the longest the program builds is some 40 bytes with its marks.
constexpr size_t kMaxFrameBytes = 1024;

}  // namespace

// Both sizes are clamped to at least 1. m_lines is filled with Blank(), which reads m_width; this
// works because m_width is declared, and so initialised, first.
KloftBoard::KloftBoard(int lines, int width)
    : BoardModel(FrameSplitter('\r', "", std::string(kCommand), kMaxFrameBytes)),
      m_width(std::max(width, 1)),
      m_lines(static_cast<size_t>(std::max(lines, 1)), Blank()) {}

std::vector<LedCell> KloftBoard::Blank() const {
  return std::vector<LedCell>(static_cast<size_t>(m_width));
}

void KloftBoard::Apply(FrameEvent& event, double) {
  const std::string_view rest = std::string_view(event.frame).substr(kCommand.size());
  if (rest == kReset) {
    std::fill(m_lines.begin(), m_lines.end(), Blank());
    event.applied = true;
    return;
  }
  if (rest.size() < 2 || rest[0] < '0' || rest[0] > '9' || rest[1] < '0' || rest[1] > '9') {
    event.note = "no two-digit line number";
    return;
  }
  const size_t n = static_cast<size_t>((rest[0] - '0') * 10 + (rest[1] - '0'));
  if (n < 1 || n > m_lines.size()) {
    event.note = "no line " + std::string(rest.substr(0, 2)) + " on a board of " + std::to_string(m_lines.size()) +
                 (m_lines.size() == 1 ? " line" : " lines");
    return;
  }
  std::vector<LedCell> line;
  size_t cut = 0;
  LedColour colour = LedColour::Amber;
  const std::string_view text = rest.substr(2);
  for (size_t i = 0; i < text.size(); ++i) {
    // A mark takes two bytes and lights no cell: "#RA#GB" gives a red A and a green B. A '#'
    // before any other byte, or at the end, is shown as itself.
    if (text[i] == '#' && i + 1 < text.size() && (text[i + 1] == 'R' || text[i + 1] == 'G' || text[i + 1] == 'M')) {
      colour = text[i + 1] == 'R' ? LedColour::Red : text[i + 1] == 'G' ? LedColour::Green : LedColour::Amber;
      ++i;
      continue;
    }
    if (line.size() < static_cast<size_t>(m_width)) {
      line.push_back(LitCell(text[i], colour));
    } else {
      ++cut;
    }
  }
  // Short lines are padded with blank amber cells, so every line is exactly m_width cells.
  line.resize(static_cast<size_t>(m_width));
  m_lines[n - 1] = std::move(line);
  // A cut line is still applied; the note only reports the characters lost.
  if (cut > 0) event.note = "cut after " + std::to_string(m_width) + " characters: " + std::to_string(cut) + " more";
  event.applied = true;
}

BoardFace KloftBoard::Face(double) const {
  return BoardFace{m_lines};
}

}  // namespace lumatafel::board
