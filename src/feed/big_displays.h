#pragma once
// What the feed tells the big displays (LED scoreboards): what happened, never what to show. Which
// board family is in use and what it shows for each event is the big display module's business.
// Tests plug in a recording fake.

#include "feed/race_state.h"

namespace lumatafel {

class BigDisplays {
 public:
  virtual ~BigDisplays() = default;
  /// The operator confirmed closing the timing input; the boards' ports are still open.
  virtual void InputClosing() = 0;
  /// The timing input is now open or closed; the boards' ports follow it.
  virtual void InputSwitched(bool open) = 0;
  /// The feed cleared the running order (">CLEARBOARD").
  virtual void BoardCleared() = 0;
  /// A run started ("S"); `firstStart` for the first start record of the run.
  virtual void RunStarted(bool firstStart) = 0;
  /// The running order changed from a position on (0: all of it).
  virtual void OrderChanged(int fromPosition) = 0;
  /// The result list of a run kind is complete.
  virtual void ResultListReady(RunKind kind) = 0;
  /// The first output screen shows the championship table.
  virtual void ChampionshipShown() = 0;
  /// The output screens went back from their result pages to the running data.
  virtual void ScreensLeftResults() = 0;
  /// The run clock's shown second changed (the run clock timer); the run time in seconds.
  virtual void RunClockTick(int seconds) = 0;
  /// The timing program sent its run clock (record "Z"); the run time in seconds.
  virtual void RunClockReceived(int seconds) = 0;
  /// Laps still to run: the leader's in a run over laps, the timing program's in a timed run.
  virtual void LapsToGo(int laps) = 0;
};

}  // namespace lumatafel
