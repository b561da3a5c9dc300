/*
 * Drives the output screens from one timer: each tick advances two wrapping counters, redraws
 * running lap clocks, finishes highlights on every sixth tick and steps the message delivery, then
 * stops once nothing reported a need.
 */
#include "shell/display_timer.h"

#include "screens/race_data_screen.h"
#include "shell/messages.h"

namespace lumatafel {

DisplayTimer::DisplayTimer(EventLoop& loop, const std::vector<frmRenndaten*>& screens) : m_screens(screens) {
  m_timer = loop.CreateTimer([this] { Tick(); });
  m_timer->SetInterval(kIntervalMs);
}

void DisplayTimer::Start() {
  if (!m_timer->IsActive()) m_timer->Start();
}

void DisplayTimer::Tick() {
  // The tickers move on every "MeldungZeit"-th tick.
  const int tickerTicks = m_messages ? m_messages->TickerTicksPerStep() : 1;
  // With 3 ticks per step the counter runs 1, 2, 0, so the tickers step on every third tick; with
  // 1 it is 0 after every tick.
  if (++m_tickerCounter >= tickerTicks) m_tickerCounter = 0;
  if (++m_highlightCounter >= kHighlightTicks) m_highlightCounter = 0;
  bool needed = false;
  for (frmRenndaten* screen : m_screens) {
    if (screen->LTz()) {
      screen->LapTimeZeigen();
      needed = true;
    }
    if (screen->Marker()) {
      if (m_highlightCounter == 0) screen->MarkierungShow();
      needed = needed || screen->Marker();
    }
  }
  if (m_messages && m_messages->Tick(m_tickerCounter == 0)) needed = true;
  if (!needed) m_timer->Stop();
}

}  // namespace lumatafel
