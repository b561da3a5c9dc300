#pragma once
// The emulated AMCA board: 12 lines of 20 characters in two addressed blocks (lines 1..8 and 9..12),
// its texts in the OEM code page (CP850), and a brightness the LEDs are driven with.

#include <array>

#include "board/board_face.h"

namespace lumatafel::board {

class AmcaBoard : public BoardModel {
 public:
  static constexpr int kLines = 12;
  static constexpr size_t kWidth = 20;

  AmcaBoard();
  BoardFace Face(double now) const override;

 protected:
  void Apply(FrameEvent& event, double now) override;

 private:
  std::array<std::vector<LedCell>, kLines> m_lines;
  int m_brightness = -1;  // none received yet: full
};

}  // namespace lumatafel::board
