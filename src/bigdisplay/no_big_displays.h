#pragma once
// The big displays when no scoreboard is configured: every operation does nothing.

#include <string>

#include "feed/big_displays.h"

namespace lumatafel {

/// No scoreboard is connected.
class NoBigDisplays : public BigDisplays {
 public:
  void GaReset() override {}
  void SetPortsOpen(bool) override {}
  void GaShowOrder(int) override {}
  void GaBuildResults(int, bool) override {}
  void GaStopResultPages() override {}
  void GaShowClock(const std::string&) override {}
  void GaShowRemaining(int) override {}
  void GaLapsToGo(int) override {}
  void GaMovendaClock(bool) override {}
  bool MovendaClockOn() const override { return false; }
  int SlotInUse() const override { return -1; }
  int AmcaClockOption() const override { return 0; }
};

}  // namespace lumatafel
