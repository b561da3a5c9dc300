#include "shell/messages.h"

#include <algorithm>

#include "platform/hi_perf_timer.h"
#include "screens/race_data_screen.h"
#include "shell/display_timer.h"

namespace lumatafel {

MessageDelivery::MessageDelivery(EventLoop& loop, const clsGSHiPerfTimer& stopwatch, const DisplaySettings& display,
                                 const std::vector<frmRenndaten*>& screens, DisplayTimer& displayTimer)
    : m_stopwatch(stopwatch), m_display(display), m_screens(screens), m_displayTimer(displayTimer) {
  m_timerMOff = loop.CreateTimer([this] { OnTimerMOff(); });
  m_timerMOff->SetInterval(kSwitchOffMs);
  m_timerMOff->SetSingleShot(true);
}

MessageDelivery::~MessageDelivery() = default;

void MessageDelivery::SetStartScreens(std::vector<StartScreenTicker*> startScreens) {
  m_startScreens = std::move(startScreens);
}

int MessageDelivery::TickerTicksPerStep() const {
  return std::max(1, m_display.tickerTicksPerStep);
}

double& MessageDelivery::EndOf(std::vector<double>& ends, size_t i) {
  if (ends.size() <= i) ends.resize(i + 1, 0.0);
  return ends[i];
}

double MessageDelivery::MessageEnd(int screen) const {
  return screen >= 0 && size_t(screen) < m_screenEnd.size() ? m_screenEnd[size_t(screen)] : 0.0;
}

bool MessageDelivery::IsTarget(const frmRenndaten& screen, const std::string& targets) const {
  // The message history screen lists messages itself; a ticker over it would cover what it lists.
  if (screen.Settings().Meldungshistory) return false;
  if (targets == "alle") return true;
  return ("," + targets + ",").find("," + std::to_string(screen.Settings().Rechnernummer) + ",") != std::string::npos;
}

void MessageDelivery::MeldungAusgeben(const std::string& targets, const std::string& text, int seconds) {
  // An "&" stays as it is: the cells draw their text as it stands.
  if (text.find(kConnectedMark) != std::string::npos) {
    // The timing program greets a display that has connected; the greeting must not stay up.
    seconds = kConnectedSeconds;
    m_timerMOff->Start();
  }
  const bool off = text == "OFF";
  const double end = m_stopwatch.pSplit() + seconds;

  for (size_t i = 0; i < m_screens.size(); ++i) {
    frmRenndaten& screen = *m_screens[i];
    if (!IsTarget(screen, targets)) continue;
    if (off) {
      screen.HideMessageStrip();
      screen.SetMeldungOK(false);
      continue;
    }
    screen.StartMessage(text, true);
    screen.SetMeldungOK(true);
    EndOf(m_screenEnd, i) = end;
    m_displayTimer.Start();
  }

  for (size_t i = 0; i < m_startScreens.size(); ++i) {
    StartScreenTicker& start = *m_startScreens[i];
    if (off) {
      start.HideMessageStrip();
      start.SetMeldungOK(false);
      continue;
    }
    start.StartMessage(text);
    start.SetMeldungOK(true);
    EndOf(m_startScreenEnd, i) = end;
    m_displayTimer.Start();
  }
}

bool MessageDelivery::Tick(bool stepTickers) {
  const double now = m_stopwatch.pSplit();
  bool needed = false;
  // A start screen in front takes the steps of its output screen's message as well as its own; it
  // moves once per tick all the same, so its ticker keeps one speed whoever sent the message.
  std::vector<bool> stepped(m_startScreens.size(), false);
  auto stepStartScreen = [&](size_t i) {
    if (stepped[i]) return;
    m_startScreens[i]->TickerStep();
    stepped[i] = true;
  };

  for (size_t i = 0; i < m_screens.size(); ++i) {
    frmRenndaten& screen = *m_screens[i];
    if (!screen.MeldungOK()) continue;
    StartScreenTicker* start = i < m_startScreens.size() ? m_startScreens[i] : nullptr;
    if (stepTickers) {
      if (start && screen.startScreenInFront)
        stepStartScreen(i);
      else
        screen.TickerStep();
    }
    if (now > EndOf(m_screenEnd, i)) {
      screen.SetMeldungOK(false);
      screen.HideMessageStrip();
      if (start) start->HideMessageStrip();
    }
    needed = needed || screen.MeldungOK();
  }

  for (size_t i = 0; i < m_startScreens.size(); ++i) {
    StartScreenTicker& start = *m_startScreens[i];
    if (!start.MeldungOK()) continue;
    // A start screen without an output screen of its own has nothing in front of it.
    const bool inFront = i >= m_screens.size() || m_screens[i]->startScreenInFront;
    if (stepTickers && inFront) stepStartScreen(i);
    if (now > EndOf(m_startScreenEnd, i)) {
      start.SetMeldungOK(false);
      start.HideMessageStrip();
    }
    needed = needed || start.MeldungOK();
  }
  return needed;
}

void MessageDelivery::OnTimerMOff() {
  m_timerMOff->Stop();
  MeldungAusgeben("alle", "OFF", 0);
}

void MessageDelivery::Stop() {
  m_timerMOff->Stop();
}

}  // namespace lumatafel
