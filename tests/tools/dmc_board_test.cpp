// The emulated DMC board: rows written by the program's own frames, cut at the row's edge by the
// same character widths the program fits its lines with, and what it does with bytes it does not know.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bigdisplay/dmc.h"
#include "board/board_face.h"
#include "board/dmc_board.h"

namespace lumatafel::board {
namespace {

/// The bytes of a program frame on the line.
std::string Wire(std::string_view frame) {
  return DmcWireBytes(frame);
}

/// The row's characters without fillers and blanks' widths: what a reader sees.
std::string Shown(const BoardFace& face, size_t row) {
  std::string text;
  for (const LedCell& cell : face.lines[row]) text += cell.ch == kDmcFiller ? '_' : cell.ch;
  return text;
}

int Pixels(const BoardFace& face, size_t row) {
  int pixels = 0;
  for (const LedCell& cell : face.lines[row]) pixels += cell.pixels;
  return pixels;
}

TEST(DmcBoard, RowsFromTheProgramsFrames) {
  DmcBoard board;
  std::string bytes;
  for (const auto& [n, text] : std::vector<std::pair<int, std::string>>{
           {13, "Z14:05:09"}, {14, "LP Nr Name"}, {1, "ZDMC"}, {12, "ZTEMBRIX"}, {5, "#12"}}) {
    bytes += Wire(DmcLineFrame(n, text));
  }
  for (const FrameEvent& event : board.Receive(bytes, 0)) {
    EXPECT_TRUE(event.applied) << EscapeBytes(event.frame) << " " << event.note;
    EXPECT_EQ(event.note, "");
  }
  const BoardFace face = board.Face(0);
  ASSERT_EQ(face.lines.size(), 14u);
  EXPECT_EQ(face.pixelWidth, 128);
  EXPECT_EQ(Shown(face, 0), "14:05:09");   // the clock row
  EXPECT_EQ(Shown(face, 1), "P Nr Name");  // the code in front is not shown
  EXPECT_EQ(Shown(face, 2), "DMC");        // line 1
  EXPECT_EQ(Shown(face, 6), "12");         // line 5
  EXPECT_EQ(Shown(face, 13), "TEMBRIX");   // line 12
  EXPECT_EQ(Shown(face, 3), "");
  EXPECT_EQ(Pixels(face, 2), DmcTextPixels("DMC"));

  // Form feed blanks the board; ESC sets the brightness.
  for (const FrameEvent& event : board.Receive(Wire(DmcClearFrame()) + Wire(DmcBrightnessFrame(7)), 0))
    EXPECT_TRUE(event.applied);
  for (size_t row = 0; row < 14; ++row) EXPECT_EQ(Shown(board.Face(0), row), "") << row;
  EXPECT_EQ(board.Brightness(), 7);
}

TEST(DmcBoard, AFittedLineFillsTheRowAndALongerTextIsCutAtItsEdge) {
  DmcBoard board;
  const std::string prefix = std::string("1") + std::string(6, kDmcFiller) + "7" + std::string(6, kDmcFiller);
  const std::string fitted = DmcFit(prefix, "Mustermann-Schmidt", "1,23");
  board.Receive(Wire(DmcLineFrame(1, fitted)), 0);
  BoardFace face = board.Face(0);
  // The whole fitted line is shown: 128 LED columns and the spacing column of the last character.
  EXPECT_EQ(face.lines[2].size(), fitted.size() - 1);
  EXPECT_EQ(Pixels(face, 2), 129);

  // Not fitted: the characters from the one that crosses pixel 128 on are cut; that one starts
  // inside the row and is cut at its edge.
  const std::string unfitted = "Z" + std::string(12, 'W') + "Hallo";  // 12 x 17 pixels: the 8th W crosses
  const std::vector<FrameEvent> events = board.Receive(Wire(DmcLineFrame(2, unfitted)), 0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].applied);
  EXPECT_EQ(events[0].note, "cut at 128 pixels: the text takes 242");
  face = board.Face(0);
  EXPECT_EQ(Shown(face, 3), std::string(8, 'W'));
  EXPECT_EQ(Pixels(face, 3), 8 * 17);

  // The terminal face shows the characters one to a column and the gaps between them shortened.
  const std::string text = FaceText(face, false);
  EXPECT_NE(text.find("+" + std::string(32, '-') + "+\n"), std::string::npos) << text;
  EXPECT_NE(text.find("|1 7 Muster  1,23" + std::string(16, ' ') + "|\n"), std::string::npos) << text;
}

TEST(DmcBoard, BytesItDoesNotDefineChangeNothing) {
  const struct {
    const char* name;
    std::string bytes;
    std::string note;
    std::string garbage;
  } cases[] = {
      {"garbage before the start", "xy" + Wire(DmcLineFrame(1, "ZA")), "", "xy"},
      {"no EOT before NUL", std::string("\x01\x0C\0", 3), "no frame end", "\x01\x0C"},
      {"unknown command", Wire("\x07"), "unknown command", ""},
      {"brightness of one digit",
       Wire("\x1B"
            "5"),
       "unknown command", ""},
      {"no row start", Wire("\x05G\x02X"), "no row start (STX SUB \"C\") after the group", ""},
      {"row beyond the board",
       Wire("\x05I\x02\x1A"
            "C" +
            std::string(14, '\r') +
            "\x0E"
            "00A\x03"),
       "no row 14 on a board of 14 rows", ""},
      {"group of another row",
       Wire("\x05H\x02\x1A"
            "C\r\r\x0E"
            "00A\x03"),
       "group H does not address row 2", ""},
      {"no mode",
       Wire("\x05G\x02\x1A"
            "C\r\rA\x03"),
       "no text mode (BS \"00\" SI or SO \"00\")", ""},
      {"no ETX",
       Wire("\x05G\x02\x1A"
            "C\r\r\x0E"
            "00A"),
       "no ETX at the end of the text", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DmcBoard board;
    board.Receive(Wire(DmcLineFrame(1, "ZOld")), 0);
    const std::vector<FrameEvent> events = board.Receive(c.bytes, 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].note, c.note);
    EXPECT_EQ(events[0].garbage, c.garbage);
    EXPECT_EQ(events[0].applied, c.note.empty());
    if (!c.note.empty()) {
      EXPECT_EQ(Shown(board.Face(0), 2), "Old");
    }
  }
}

TEST(DmcBoard, ControlCharactersAndCharactersWithoutAGlyph) {
  DmcBoard board;
  board.Receive(Wire(DmcLineFrame(3, std::string("ZA\x07\x80"
                                                 "B"))),
                0);
  const BoardFace face = board.Face(0);
  ASSERT_EQ(face.lines[4].size(), 4u);
  EXPECT_EQ(face.lines[4][1].ch, '\xB7');  // a middle dot shows where it stood
  EXPECT_EQ(face.lines[4][1].pixels, 1);
  EXPECT_EQ(face.lines[4][2].pixels, 1);  // the board has no glyph for it: its spacing column only
  EXPECT_EQ(Pixels(face, 4), 13 + 1 + 1 + 10);
}

}  // namespace
}  // namespace lumatafel::board
