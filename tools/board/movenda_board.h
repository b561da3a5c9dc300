#pragma once
// The emulated Movenda board: 61 character positions, shown as the big 7-character field and six
// 9-character lines, and a clock of its own that runs from the time it was started with.

#include <array>

#include "board/board_face.h"

namespace lumatafel::board {

class MovendaBoard : public BoardModel {
 public:
  static constexpr int kPositions = 61;
  static constexpr int kBigField = 7;
  static constexpr int kLineWidth = 9;
  static constexpr int kLines = 6;

  MovendaBoard();
  BoardFace Face(double now) const override;
  bool Ticking() const override { return m_clockRunning; }

 protected:
  void Apply(FrameEvent& event, double now) override;

 private:
  std::array<char, kPositions> m_positions;
  bool m_clockRunning = false;
  int m_clockStartSeconds = 0;  // time of day the clock was started with
  double m_clockStartedAt = 0;  // when that was, on the caller's clock
};

}  // namespace lumatafel::board
