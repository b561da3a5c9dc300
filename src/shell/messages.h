#pragma once
// Message delivery of the main window: text messages of the timing program ("MELDUNG") and the
// operator's test messages go to the tickers of the output screens they name and of every start
// screen, for a given time. The display timer steps the tickers and ends the messages whose time is
// over; a connection message switches every message off after 30 s.

#include <memory>
#include <string>
#include <vector>

#include "platform/timer.h"
#include "screens/start_screen.h"  // StartScreenTicker

namespace lumatafel {

class DisplayTimer;
class clsGSHiPerfTimer;
class frmRenndaten;
struct DisplaySettings;

class MessageDelivery {
 public:
  /// A message with this text stays 30 s and switches every message off 30 s later.
  static constexpr const char* kConnectedMark = "* you are connected";
  static constexpr int kConnectedSeconds = 30;
  static constexpr int kSwitchOffMs = 30000;

  /// `screens` are the output screens by index (the list may grow); `displayTimer` is started by a
  /// message and drives the tickers through Tick.
  MessageDelivery(EventLoop& loop, const clsGSHiPerfTimer& stopwatch, const DisplaySettings& display,
                  const std::vector<frmRenndaten*>& screens, DisplayTimer& displayTimer);
  ~MessageDelivery();
  MessageDelivery(const MessageDelivery&) = delete;
  MessageDelivery& operator=(const MessageDelivery&) = delete;

  /// The start screens by index (start screen i belongs to output screen i).
  void SetStartScreens(std::vector<StartScreenTicker*> startScreens);

  /// `MeldungAusgeben`: shows `text` for `seconds` on the output screens named by `targets` ("alle" or
  /// a comma list of computer numbers, "Rechnernummer"; message-history screens never) and on every
  /// start screen. The text "OFF" ends the message on them at once.
  void MeldungAusgeben(const std::string& targets, const std::string& text, int seconds);

  /// The message part of a display timer tick: with `stepTickers` every window showing a message
  /// moves its ticker (an output screen covered by its start screen moves that one instead); messages
  /// whose time is over end. True while a message is still shown.
  bool Tick(bool stepTickers);

  /// "MeldungZeit": display timer ticks per ticker step, at least 1.
  int TickerTicksPerStep() const;
  /// The stopwatch second at which the message of output screen i ends (0 before its first message).
  double MessageEnd(int screen) const;
  /// `TimerMOff`, the switch-off timer of a connection message.
  const Timer& SwitchOffTimer() const { return *m_timerMOff; }
  /// Stops the switch-off timer (end of the program).
  void Stop();

 private:
  void OnTimerMOff();
  bool IsTarget(const frmRenndaten& screen, const std::string& targets) const;
  double& EndOf(std::vector<double>& ends, size_t i);

  const clsGSHiPerfTimer& m_stopwatch;
  const DisplaySettings& m_display;
  const std::vector<frmRenndaten*>& m_screens;
  DisplayTimer& m_displayTimer;
  std::vector<StartScreenTicker*> m_startScreens;
  std::vector<double> m_screenEnd;       // by output screen
  std::vector<double> m_startScreenEnd;  // by start screen
  std::unique_ptr<Timer> m_timerMOff;
};

}  // namespace lumatafel
