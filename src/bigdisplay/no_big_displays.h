#pragma once
// The big displays when no scoreboard is configured: nothing the feed tells them shows anywhere.

#include "feed/big_displays.h"

namespace lumatafel {

/// No scoreboard is connected.
class NoBigDisplays : public BigDisplays {
 public:
  void InputClosing() override {}
  void InputSwitched(bool) override {}
  void BoardCleared() override {}
  void RunStarted(bool) override {}
  void OrderChanged(int) override {}
  void ResultListReady(RunKind) override {}
  void ChampionshipShown() override {}
  void ScreensLeftResults() override {}
  void RunClockTick(int) override {}
  void RunClockReceived(int) override {}
  void LapsToGo(int) override {}
};

}  // namespace lumatafel
