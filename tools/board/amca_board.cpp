#include "board/amca_board.h"

#include <algorithm>

#include "platform/codepage.h"

namespace lumatafel::board {
namespace {

// A frame: blocks of SOH, an address (" " lines 1..8, "!" lines 9..12) and FS, then for each line
// its digit within the block, its text and FS, ended by SYN; ESC "Q" and a character (brightness
// + 32) with FS set the brightness. The program ends every frame with CR LF.
constexpr char kSOH = '\x01';
constexpr char kSYN = '\x16';
constexpr char kESC = '\x1B';
constexpr char kFS = '\x1C';
// A whole display is some 300 bytes.
constexpr size_t kMaxFrameBytes = 2048;

std::vector<LedCell> BlankLine() {
  return std::vector<LedCell>(AmcaBoard::kWidth);
}

// A CP850 byte as the board shows it: its character (in Windows-1252, the face's code page); 0x7F
// lights every LED of the cell.
LedCell OemCell(char byte) {
  if (byte == kAllLit) return {kAllLit, LedColour::Amber};
  if (static_cast<unsigned char>(byte) < 0x80) return LitCell(byte, LedColour::Amber);
  return LitCell(OemToAnsi(std::string(1, byte)).front(), LedColour::Amber);
}

void AddNote(FrameEvent& event, const std::string& note) {
  event.note += (event.note.empty() ? "" : "; ") + note;
}

}  // namespace

AmcaBoard::AmcaBoard() : BoardModel(FrameSplitter('\n', "\r", std::string(1, kSOH), kMaxFrameBytes)) {
  m_lines.fill(BlankLine());
}

void AmcaBoard::Apply(FrameEvent& event, double) {
  const std::string_view frame = event.frame;
  int first = -1;  // the first line of the open block; -1: no block open, 0: a block the board ignores
  int blockLines = 0;
  bool changed = false;
  for (size_t at = 0; at < frame.size();) {
    const char ch = frame[at];
    if (ch == kSYN) {
      first = -1;
      ++at;
      continue;
    }
    const size_t end = frame.find(kFS, at);
    if (end == std::string_view::npos) {
      AddNote(event, "no FS after \"" + EscapeBytes(frame.substr(at, 8)) + "\": the rest ignored");
      break;
    }
    const std::string_view item = frame.substr(at, end - at);
    at = end + 1;
    if (ch == kSOH) {
      const std::string_view address = item.substr(1);
      if (address == " " || address == "!") {
        first = address == " " ? 1 : 9;
        blockLines = address == " " ? 8 : 4;
      } else {
        first = 0;
        AddNote(event, "unknown block address \"" + EscapeBytes(address) + "\": its lines ignored");
      }
    } else if (ch == kESC) {
      if (item.size() == 3 && item[1] == 'Q') {
        m_brightness = static_cast<unsigned char>(item[2]) - 32;
        changed = true;
      } else {
        AddNote(event, "unknown command ESC \"" + EscapeBytes(item.substr(1)) + "\"");
      }
    } else if (first == 0) {
      continue;  // said once for the block
    } else if (first < 0) {
      AddNote(event, "outside a block: \"" + EscapeBytes(item) + "\" ignored");
    } else if (ch < '0' || ch - '0' >= blockLines) {
      AddNote(event, "no line \"" + EscapeBytes(item.substr(0, 1)) + "\" in the block of line " +
                         std::to_string(first) + ": ignored");
    } else {
      const std::string_view text = item.substr(1);
      std::vector<LedCell>& line = m_lines[static_cast<size_t>(first - 1 + (ch - '0'))];
      line = BlankLine();
      for (size_t i = 0; i < std::min(text.size(), kWidth); ++i) line[i] = OemCell(text[i]);
      if (text.size() > kWidth)
        AddNote(event, "line " + std::to_string(first + (ch - '0')) +
                           " cut after 20 characters: " + std::to_string(text.size() - kWidth) + " more");
      changed = true;
    }
  }
  event.applied = changed;
  if (!changed && event.note.empty()) event.note = "no line and no brightness";
}

BoardFace AmcaBoard::Face(double) const {
  BoardFace face{std::vector<std::vector<LedCell>>(m_lines.begin(), m_lines.end())};
  face.brightness = m_brightness;
  return face;
}

}  // namespace lumatafel::board
