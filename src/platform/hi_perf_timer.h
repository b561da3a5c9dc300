#pragma once
// The program stopwatch: seconds since start with four decimals, from the monotonic counter.

#include <cstdint>

#include "platform/clock.h"

namespace lumatafel {

class clsGSHiPerfTimer {
 public:
  explicit clsGSHiPerfTimer(const Clock& clock) : m_clock(clock) {}
  /// Starts counting unless it already runs; returns 0.
  double pStart();
  /// Seconds since pStart times the factor, to four decimal places; 0 when not running.
  double pSplit() const;
  /// Like pSplit, then stops.
  double pStop();
  /// Sets the factor (initially 1.0).
  void pfSet(double factor) { m_factor = factor; }
  bool IsRunning() const { return m_running; }

 private:
  const Clock& m_clock;
  int64_t m_startNs = 0;
  double m_factor = 1.0;
  bool m_running = false;
};

}  // namespace lumatafel
