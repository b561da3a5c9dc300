#pragma once
// The big display module: takes what the feed tells (feed/big_displays.h) and decides, by the run
// and the board family in use, what the boards show.

#include <string>

#include "bigdisplay/board_operations.h"
#include "feed/big_displays.h"

namespace lumatafel {

class Clock;
struct RaceState;

class BigDisplayModule : public BigDisplays {
 public:
  /// Reads the race state and the clock; drives `boards`.
  BigDisplayModule(BoardOperations& boards, const RaceState& state, const Clock& clock);

  void InputClosing() override;
  void InputSwitched(bool open) override;
  void BoardCleared() override;
  void RunStarted(bool firstStart) override;
  void OrderChanged(int fromPosition) override;
  void ResultListReady(RunKind kind) override;
  void ChampionshipShown() override;
  void ScreensLeftResults() override;
  void RunClockTick(int seconds) override;
  void RunClockReceived(int seconds) override;
  void LapsToGo(int laps) override;

 private:
  /// The time of day on the boards: the Movenda board runs its own clock, the others are told it.
  void ShowTimeOfDay();
  /// Local time plus the timing program's clock offset, "hh:nn:ss".
  std::string TimeOfDay() const;

  BoardOperations& m_boards;
  const RaceState& m_state;
  const Clock& m_clock;
};

}  // namespace lumatafel
