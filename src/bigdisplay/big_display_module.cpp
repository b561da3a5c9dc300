#include "bigdisplay/big_display_module.h"

#include "feed/formatters.h"
#include "feed/race_state.h"

namespace lumatafel {

namespace {
// Runs that end after a number of laps (2) or after a duration (4).
constexpr int kEndAfterLaps = 2;
constexpr int kEndAfterDuration = 4;
}  // namespace

BigDisplayModule::BigDisplayModule(BoardOperations& boards, const RaceState& state, const Clock& clock)
    : m_boards(boards), m_state(state), m_clock(clock) {}

void BigDisplayModule::InputClosing() {
  m_boards.GaReset();
}

void BigDisplayModule::InputSwitched(bool open) {
  m_boards.SetPortsOpen(open);
  // The boards start from the idle picture once their ports are open.
  if (open) m_boards.GaReset();
}

void BigDisplayModule::BoardCleared() {
  m_boards.GaReset();
}

void BigDisplayModule::RunStarted(bool firstStart) {
  if (firstStart) m_boards.GaReset();
  m_boards.GaStopResultPages();
}

void BigDisplayModule::OrderChanged(int fromPosition) {
  m_boards.GaShowOrder(fromPosition);
}

void BigDisplayModule::ResultListReady(RunKind kind) {
  m_boards.GaBuildResults(int(kind), false);
}

void BigDisplayModule::ChampionshipShown() {
  m_boards.GaBuildResults(0, true);
}

void BigDisplayModule::ScreensLeftResults() {
  m_boards.GaStopResultPages();
}

void BigDisplayModule::RunClockTick(int seconds) {
  const RaceState& s = m_state;
  if (s.runClockDirection == -1 || s.runFinishing) {
    m_boards.GaShowRemaining(seconds);
    // The AMCA board can show the time of day beside the run time once no run data arrive.
    if (m_boards.SlotInUse() == board_slot::kAmca && m_boards.AmcaClockOption() > 0 && !s.runDataActive)
      m_boards.GaShowClock(TimeOfDay());
    return;
  }
  // Runs over a number of laps, or timed runs with a clock counting up, keep the board as it is.
  if (s.runKind != RunKind::Training && (s.runEndMode == kEndAfterLaps || s.runEndMode == kEndAfterDuration)) return;
  ShowTimeOfDay();
}

void BigDisplayModule::RunClockReceived(int seconds) {
  const RaceState& s = m_state;
  if (s.runClockDirection == -1 || s.runFinishing) {
    m_boards.GaShowRemaining(seconds);
  } else if (s.runKind == RunKind::Training) {
    // The timing program's clock in training goes to every board as it is, the Movenda one included.
    m_boards.GaShowClock(TimeOfDay());
  } else if (s.runEndMode != kEndAfterLaps && s.runEndMode != kEndAfterDuration) {
    ShowTimeOfDay();
  }
}

void BigDisplayModule::LapsToGo(int laps) {
  m_boards.GaLapsToGo(laps);
}

void BigDisplayModule::ShowTimeOfDay() {
  if (m_boards.SlotInUse() == board_slot::kMovenda) {
    if (!m_boards.MovendaClockOn()) m_boards.GaMovendaClock(true);
  } else {
    m_boards.GaShowClock(TimeOfDay());
  }
}

std::string BigDisplayModule::TimeOfDay() const {
  const std::string now = TimingNow(m_state, m_clock);  // "dd.mm.yy hh:nn:ss"
  return now.size() >= 8 ? now.substr(now.size() - 8) : now;
}

}  // namespace lumatafel
