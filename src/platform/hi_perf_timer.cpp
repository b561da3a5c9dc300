#include "platform/hi_perf_timer.h"

#include <cmath>

namespace lumatafel {
namespace {

// The reading is a fixed-point value with four decimals; the conversion to it rounds halves to
// the even neighbour (the default rounding mode of nearbyint).
double FourDecimals(double seconds) {
  return std::nearbyint(seconds * 10'000.0) / 10'000.0;
}

}  // namespace

double clsGSHiPerfTimer::pStart() {
  if (!m_running) {
    m_startNs = m_clock.MonotonicNanoseconds();
    m_running = true;
  }
  return 0;
}

double clsGSHiPerfTimer::pSplit() const {
  if (!m_running) return 0;
  const int64_t elapsedNs = m_clock.MonotonicNanoseconds() - m_startNs;
  return FourDecimals(double(elapsedNs) / 1e9 * m_factor);
}

double clsGSHiPerfTimer::pStop() {
  const double reading = pSplit();
  m_running = false;
  return reading;
}

}  // namespace lumatafel
