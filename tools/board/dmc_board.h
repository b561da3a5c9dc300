#pragma once
// The emulated DMC LED board: a clock row, a headline row and 12 data rows, each 128 LED columns wide,
// in the proportional font whose character widths the program fits its lines to. A text wider than
// the row is cut at its edge, as on the board.

#include <array>

#include "board/board_face.h"

namespace lumatafel::board {

class DmcBoard : public BoardModel {
 public:
  /// Rows top to bottom: line 13 (clock), line 14 (headline and title), data lines 1..12.
  static constexpr int kRows = 14;

  DmcBoard();
  BoardFace Face(double now) const override;
  /// The brightness last set (ESC + two digits); -1 before any.
  int Brightness() const { return m_brightness; }

 protected:
  void Apply(FrameEvent& event, double now) override;

 private:
  void SetRow(FrameEvent& event, std::string_view command);

  std::array<std::string, kRows> m_rows;  // the text of each row as received, without its mode
  int m_brightness = -1;
};

}  // namespace lumatafel::board
