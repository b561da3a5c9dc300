#pragma once
// The emulated Kloft LED board: a number of text lines set one at a time, with colour marks in the
// text ("#R" red, "#G" green, "#M" neutral for the characters that follow).

#include "board/board_face.h"

namespace lumatafel::board {

class KloftBoard : public BoardModel {
 public:
  /// A board of `lines` lines (1 and up) of `width` characters.
  KloftBoard(int lines, int width);
  BoardFace Face(double now) const override;

 protected:
  void Apply(FrameEvent& event, double now) override;

 private:
  std::vector<LedCell> Blank() const;

  int m_width;
  std::vector<std::vector<LedCell>> m_lines;
};

}  // namespace lumatafel::board
