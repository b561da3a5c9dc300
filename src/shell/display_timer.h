#pragma once
// The display timer of the main window (45 ms): it drives the running lap clocks and the end of the
// highlights on every output screen, and runs only while one of them needs it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/timer.h"

namespace lumatafel {

class frmRenndaten;

class DisplayTimer {
 public:
  static constexpr int kIntervalMs = 45;
  /// Highlights are looked at on every sixth tick.
  static constexpr int kHighlightTicks = 6;

  /// `screens` are the output screens by index; the list may grow after construction.
  DisplayTimer(EventLoop& loop, const std::vector<frmRenndaten*>& screens);

  /// Starts the timer unless it runs.
  void Start();
  bool IsRunning() const { return m_timer->IsActive(); }
  /// One tick (public for tests).
  void Tick();

 private:
  const std::vector<frmRenndaten*>& m_screens;
  std::unique_ptr<Timer> m_timer;
  int m_highlightCounter = 0;
};

}  // namespace lumatafel
