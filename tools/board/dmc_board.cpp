#include "board/dmc_board.h"

#include "bigdisplay/dmc.h"

namespace lumatafel::board {
namespace {

// Frames: SOH + command + EOT NUL. Commands: FF blanks the board; ESC + two digits sets the
// brightness; ENQ + group letter + STX SUB "C" + one CR per row from the top + a mode (BS "00" SI:
// data, SO "00": plain) + the text + ETX writes a row.
constexpr char kSoh = '\x01', kEot = '\x04';
constexpr char kFormFeed = '\x0C', kEsc = '\x1B', kEnq = '\x05', kEtx = '\x03';
constexpr std::string_view kRowStart =
    "\x02\x1A"
    "C";
constexpr std::string_view kDataMode =
    "\x08"
    "00\x0F";
constexpr std::string_view kPlainMode =
    "\x0E"
    "00";
// The longest row the program sends is some 150 bytes of fillers and text.
constexpr size_t kMaxFrameBytes = 512;

/// The group letter that addresses a row: the data lines 1..4 "G", 5..8 "H", 9..12 "I", the two
/// service rows "F".
char GroupOfRow(int row) {
  return DmcGroup(row == 0 ? kDmcClockLine : row == 1 ? kDmcTitleLine : row - 1);
}

}  // namespace

DmcBoard::DmcBoard() : BoardModel(FrameSplitter('\0', std::string(1, kEot), std::string(1, kSoh), kMaxFrameBytes)) {}

void DmcBoard::Apply(FrameEvent& event, double) {
  const std::string_view command = std::string_view(event.frame).substr(1);
  if (command.size() == 1 && command[0] == kFormFeed) {
    m_rows.fill({});
    event.applied = true;
    return;
  }
  if (command.size() == 3 && command[0] == kEsc && command[1] >= '0' && command[1] <= '9' && command[2] >= '0' &&
      command[2] <= '9') {
    m_brightness = (command[1] - '0') * 10 + (command[2] - '0');
    event.applied = true;
    return;
  }
  if (!command.empty() && command[0] == kEnq) {
    SetRow(event, command);
    return;
  }
  event.note = "unknown command";
}

void DmcBoard::SetRow(FrameEvent& event, std::string_view command) {
  // ENQ, group, then the row start.
  if (command.size() < 2 + kRowStart.size() || command.substr(2, kRowStart.size()) != kRowStart) {
    event.note = "no row start (STX SUB \"C\") after the group";
    return;
  }
  const char group = command[1];
  std::string_view rest = command.substr(2 + kRowStart.size());
  int row = 0;
  while (!rest.empty() && rest.front() == '\r') {
    ++row;
    rest.remove_prefix(1);
  }
  if (row >= kRows) {
    event.note = "no row " + std::to_string(row) + " on a board of " + std::to_string(kRows) + " rows";
    return;
  }
  if (group != GroupOfRow(row)) {
    event.note = std::string("group ") + group + " does not address row " + std::to_string(row);
    return;
  }
  if (rest.starts_with(kDataMode)) {
    rest.remove_prefix(kDataMode.size());
  } else if (rest.starts_with(kPlainMode)) {
    rest.remove_prefix(kPlainMode.size());
  } else {
    event.note = "no text mode (BS \"00\" SI or SO \"00\")";
    return;
  }
  if (rest.empty() || rest.back() != kEtx) {
    event.note = "no ETX at the end of the text";
    return;
  }
  rest.remove_suffix(1);
  m_rows[size_t(row)] = std::string(rest);
  event.applied = true;
  const int pixels = DmcTextPixels(rest);
  // The last character needs no spacing column after it.
  if (pixels - 1 > kDmcLinePixels) {
    event.note = "cut at " + std::to_string(kDmcLinePixels) + " pixels: the text takes " + std::to_string(pixels - 1);
  }
}

BoardFace DmcBoard::Face(double) const {
  BoardFace face;
  face.pixelWidth = kDmcLinePixels;
  for (const std::string& text : m_rows) {
    std::vector<LedCell> line;
    int x = 0;
    for (const char ch : text) {
      if (x >= kDmcLinePixels) break;  // beyond the row's edge
      LedCell cell = LitCell(ch, LedColour::Amber);
      cell.pixels = DmcTextPixels(std::string_view(&ch, 1));
      x += cell.pixels;
      line.push_back(cell);
    }
    face.lines.push_back(std::move(line));
  }
  return face;
}

}  // namespace lumatafel::board
