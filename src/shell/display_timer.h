#pragma once
// The display timer of the main window (45 ms): it steps the message tickers, ends the messages whose
// time is over, and drives the running lap clocks and the end of the highlights on every output
// screen. It runs only while one of them needs it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/timer.h"

namespace lumatafel {

class frmRenndaten;
class MessageDelivery;

class DisplayTimer {
 public:
  static constexpr int kIntervalMs = 45;
  /// Highlights are looked at on every sixth tick.
  static constexpr int kHighlightTicks = 6;

  /// `screens` are the output screens by index; the list may grow after construction.
  DisplayTimer(EventLoop& loop, const std::vector<frmRenndaten*>& screens);

  /// The message delivery whose tickers and messages the timer drives; none until set.
  void SetMessages(MessageDelivery* messages) { m_messages = messages; }

  /// Starts the timer unless it runs.
  void Start();
  bool IsRunning() const { return m_timer->IsActive(); }
  /// One tick (public for tests).
  void Tick();

 private:
  const std::vector<frmRenndaten*>& m_screens;
  std::unique_ptr<Timer> m_timer;
  MessageDelivery* m_messages = nullptr;
  // Both counters keep counting across stops, so a ticker step is never more than "MeldungZeit" ticks away.
  int m_tickerCounter = 0;
  int m_highlightCounter = 0;
};

}  // namespace lumatafel
