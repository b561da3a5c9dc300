/*
 * Shared machinery of the emulated boards: FrameSplitter collects bytes until its end byte, Cut
 * checks the tail and splits garbage from frame at the start marker, and BoardModel::Receive
 * passes only events without a note to the family's Apply. MakeBoard picks a board by family name.
 * FaceText draws a face as a framed UTF-8 text block; a proportional face is first turned into
 * columns by InColumns. EscapeBytes and LitCell make received bytes readable.
 */
#include "board/board_face.h"

#include <algorithm>
#include <cstdio>

#include "board/amca_board.h"
#include "board/dmc_board.h"
#include "board/kloft_board.h"
#include "board/movenda_board.h"
#include "platform/codepage.h"

namespace lumatafel::board {

// Lines can differ in length, so the longest one sets the frame width in FaceText; a face without
// lines gives 0.
size_t BoardFace::Width() const {
  size_t width = 0;
  for (const auto& line : lines) width = std::max(width, line.size());
  return width;
}

// An out-of-range line gives an empty string; each cell adds its stored byte, so kAllLit and the
// middle dot come out as stored.
std::string BoardFace::Text(size_t line) const {
  std::string text;
  if (line >= lines.size()) return text;
  for (const LedCell& cell : lines[line]) text += cell.ch;
  return text;
}

FrameSplitter::FrameSplitter(char endByte, std::string tail, std::string start, size_t maxBytes)
    : m_endByte(endByte), m_tail(std::move(tail)), m_start(std::move(start)), m_maxBytes(maxBytes) {}

// The buffer survives across calls, so a frame may arrive in any number of pieces; the end byte
// itself never enters it. After an overlong piece has been reported, its remaining bytes are
// dropped and the next end byte only clears the flag, so that piece gives no second event.
std::vector<FrameEvent> FrameSplitter::Feed(std::string_view bytes) {
  std::vector<FrameEvent> events;
  for (const char byte : bytes) {
    if (byte == m_endByte) {
      if (m_overlong) {
        m_overlong = false;
      } else {
        events.push_back(Cut(std::move(m_buffer)));
      }
      // Needed after the move above: a moved-from string is valid but not guaranteed empty.
      m_buffer.clear();
      continue;
    }
    if (m_overlong) continue;
    m_buffer += byte;
    // Strictly greater, so a piece of exactly maxBytes is kept; with AMCA's 2048 the 2049th byte
    // without an end drops the piece, and the event carries those 2049 bytes as garbage.
    if (m_buffer.size() > m_maxBytes) {
      FrameEvent event;
      event.garbage = std::move(m_buffer);
      event.note = "longer than " + std::to_string(m_maxBytes) + " bytes without an end: dropped up to the next end";
      events.push_back(std::move(event));
      m_buffer.clear();
      m_overlong = true;
    }
  }
  return events;
}

std::optional<FrameEvent> FrameSplitter::TakeUnfinished() {
  const bool overlong = m_overlong;
  m_overlong = false;
  // The flag is reset in every case, so the next line starts without dropping bytes.
  if (m_buffer.empty() || overlong) return std::nullopt;  // an overlong piece was reported when it began
  FrameEvent event;
  event.garbage = std::move(m_buffer);
  event.note = "unfinished when the line ended";
  m_buffer.clear();
  return event;
}

// With AMCA's settings (end LF, tail CR, start SOH), the piece "xy" SOH "..." CR loses its CR,
// "xy" becomes garbage and the frame begins at SOH. Kloft's empty tail always matches. A frame
// with garbage still has an empty note, so Receive applies it.
FrameEvent FrameSplitter::Cut(std::string piece) const {
  FrameEvent event;
  // The size test comes first so that size minus tail size cannot wrap around.
  if (piece.size() < m_tail.size() || piece.compare(piece.size() - m_tail.size(), m_tail.size(), m_tail) != 0) {
    event.garbage = std::move(piece);
    event.note = "no frame end";
    return event;
  }
  piece.resize(piece.size() - m_tail.size());
  const size_t start = piece.find(m_start);
  if (start == std::string::npos) {
    event.garbage = std::move(piece);
    event.note = "no frame start";
    return event;
  }
  event.garbage = piece.substr(0, start);
  event.frame = piece.substr(start);
  return event;
}

// Every event is returned, applied or not, so the caller can report each piece.
std::vector<FrameEvent> BoardModel::Receive(std::string_view bytes, double now) {
  std::vector<FrameEvent> events = m_splitter.Feed(bytes);
  for (FrameEvent& event : events) {
    if (event.note.empty()) Apply(event, now);
  }
  return events;
}

// Names match exactly and case-sensitively; only the Kloft board takes the options.
std::unique_ptr<BoardModel> MakeBoard(std::string_view family, const BoardOptions& options) {
  if (family == "movenda") return std::make_unique<MovendaBoard>();
  if (family == "kloft") return std::make_unique<KloftBoard>(options.lines, options.width);
  if (family == "amca") return std::make_unique<AmcaBoard>();
  if (family == "dmc") return std::make_unique<DmcBoard>();
  return nullptr;
}

// For example "A", ESC, backslash becomes A\x1B\\; the five-byte buffer holds \x, two hex digits
// and the terminating NUL.
std::string EscapeBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}

// 0x7F becomes the dot as well, so a caller that means kAllLit has to build the cell itself.
LedCell LitCell(char ch, LedColour colour) {
  const auto byte = static_cast<unsigned char>(ch);
  // A control character lights nothing readable; the dot shows that something stood there.
  return {byte < 0x20 || byte == 0x7F ? '\xB7' : ch, colour};
}

namespace {

// Amber breaks out to the shared return, which also covers any value outside the enum.
std::string_view AnsiColour(LedColour colour) {
  switch (colour) {
    case LedColour::Red:
      return "\x1b[1;31m";
    case LedColour::Green:
      return "\x1b[1;32m";
    case LedColour::Amber:
      break;
  }
  return "\x1b[1;33m";
}

// A proportional face in the terminal: its characters one to a column, every gap of blanks and
// fillers one column per ten LED columns (at least one; none for the few fillers that only even out
// digit widths), every line as wide as a row of narrow characters could be.
constexpr int kGapPixelsPerColumn = 10;
// A gap narrower than this, such as a digit-width filler, adds no column.
constexpr int kLeastGapPixels = 4;
constexpr int kNarrowestPixels = 4;

// Blanks and no-break spaces add up their pixels; the next character gets max(1, (gap + 5) / 10)
// columns before it: 14 pixels give 1, 25 give 3, 3 give none. A trailing gap is dropped and
// replaced by the padding below. Cells get 0 pixels so the result reads as one character per cell.
std::vector<std::vector<LedCell>> InColumns(const BoardFace& face) {
  std::vector<std::vector<LedCell>> lines;
  for (const auto& pixelLine : face.lines) {
    std::vector<LedCell> line;
    int gap = 0;
    for (const LedCell& cell : pixelLine) {
      if (cell.ch == ' ' || cell.ch == '\xA0') {
        gap += cell.pixels;
        continue;
      }
      if (gap >= kLeastGapPixels)
        line.resize(line.size() + size_t(std::max(1, (gap + kGapPixelsPerColumn / 2) / kGapPixelsPerColumn)));
      gap = 0;
      line.push_back(LedCell{cell.ch, cell.colour, 0});
    }
    // For a 128-column row the line is padded with blank amber cells to at least 32 columns.
    line.resize(std::max(line.size(), size_t(face.pixelWidth / kNarrowestPixels)));
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

std::string FaceText(const BoardFace& face, bool ansiColours) {
  // The rebuilt face has pixelWidth 0, so the recursion stops after one step.
  if (face.pixelWidth > 0) return FaceText(BoardFace{InColumns(face), 0}, ansiColours);
  const size_t width = face.Width();
  const std::string rule = "+" + std::string(width, '-') + "+\n";
  std::string out = rule;
  for (const auto& line : face.lines) {
    out += '|';
    std::string characters;
    LedColour lit = LedColour::Amber;
    bool coloured = false;
    for (const LedCell& cell : line) {
      // Pending characters are converted before each escape, so AnsiToUtf8 runs per colour run; an
      // escape is written at the first cell and at each colour change, never without ansiColours.
      if (ansiColours && (!coloured || cell.colour != lit)) {
        out += AnsiToUtf8(characters);
        characters.clear();
        out += AnsiColour(cell.colour);
        lit = cell.colour;
        coloured = true;
      }
      // Pending characters are flushed first so the block stays in its place in the line.
      if (cell.ch == kAllLit) {
        out += AnsiToUtf8(characters) + "\u2588";  // a full block
        characters.clear();
      } else {
        characters += cell.ch;
      }
    }
    out += AnsiToUtf8(characters);
    // The reset is written only after a colour escape, so plain output holds no escapes.
    if (coloured) out += "\x1b[0m";
    // line.size() counts cells, not UTF-8 bytes, so the padding lines up the right edge; Width()
    // ensures it never goes negative.
    out += std::string(width - line.size(), ' ');
    out += "|\n";
  }
  out += rule;
  if (face.brightness >= 0) out += "brightness " + std::to_string(face.brightness) + "\n";
  return out;
}

}  // namespace lumatafel::board
