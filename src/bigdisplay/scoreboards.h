#pragma once
// What the scoreboard in use shows and when: the idle picture, the running order with its fixed lines
// and rolling scroll zone, the result pages cycling after a run, the clock, the remaining run time,
// laps to go, and the test pattern. The families' line builders (movenda.h, kloft.h, amca.h, dmc.h) give the
// texts;
// this class keeps the cycles, the scroll queue and the display hold, and hands every frame to the
// senders.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bigdisplay/amca.h"
#include "bigdisplay/board_lines.h"
#include "bigdisplay/board_operations.h"
#include "bigdisplay/board_senders.h"
#include "bigdisplay/board_settings.h"
#include "bigdisplay/dmc.h"
#include "bigdisplay/kloft.h"
#include "bigdisplay/movenda.h"
#include "bigdisplay/scroll_queue.h"
#include "platform/timer.h"

namespace lumatafel {

class Clock;
struct RaceState;

class Scoreboards : public BoardOperations {
 public:
  /// The boards show `state`; `clock` gives the time of day (plus the race state's clock offset), the
  /// loop's clock the elapsed time of the cycles.
  Scoreboards(EventLoop& loop, BoardSenders& senders, const RaceState& state, const Clock& clock);
  Scoreboards(const Scoreboards&) = delete;
  Scoreboards& operator=(const Scoreboards&) = delete;
  ~Scoreboards() override;

  /// Settings as loaded (board_settings.h). Takes effect for what is built next.
  void ApplySettings(const BoardSettings& settings);

  void GaReset() override;
  void SetPortsOpen(bool open) override;
  void GaShowOrder(int fromPosition) override;
  void GaBuildResults(int kind, bool championship) override;
  void GaStopResultPages() override;
  void GaShowClock(const std::string& timeOfDay) override;
  void GaShowRemaining(int seconds) override;
  void GaLapsToGo(int laps) override;
  void GaMovendaClock(bool on) override;
  bool MovendaClockOn() const override;
  int SlotInUse() const override;
  int AmcaClockOption() const override;

  /// The clock of start screen 1, once a second while the display hold is clear and no run is under
  /// way: `clockText` as its clock shows it, `countdown` the run clock text of a running countdown.
  /// The Movenda board runs its own clock; a Kloft board shows the countdown in red on line 1.
  void GaStartScreenClock(const std::string& clockText, const std::optional<std::string>& countdown);

  /// Menu "Test Großanzeige": every segment lit for ten seconds (a one-line Kloft board rolls its
  /// pattern every two seconds meanwhile).
  void GaTest();
  /// Button "Großanzeige löschen" and the end of the test: stops the test, the page cycle and the title
  /// rotation. Nothing is sent: the boards keep their picture until the next update.
  void GaStopCycles();
  /// Writes the next result page, or ends the cycle once "Ergebnis ausblenden" has passed.
  void GaNextPage();

  /// Which main window commands show (GaUpdateControls): the clear button when any slot is in use,
  /// "Test Großanzeige" for slot 0, 2 or 3, "&Uhr auf Großanzeige an" for slot 0.
  struct Commands {
    bool clearButton = false, testMenu = false, clockMenu = false;
  };
  Commands VisibleCommands() const;

  /// Set while a result page or the test pattern is on the boards: clock updates stay off the Movenda
  /// board and the Kloft line 1.
  bool DisplayHold() const { return m_hold; }
  /// Whether the result pages cycle.
  bool ResultPagesRunning() const;

 private:
  /// The families' options as the settings make them (worked out once, when the settings apply).
  const MovendaOptions& Movenda() const { return m_movendaOptions; }
  const KloftOptions& Kloft() const { return m_kloftOptions; }
  int KloftLines() const { return m_kloftOptions.lines; }
  static MovendaOptions MovendaOptionsOf(const BoardSettings& settings);
  static KloftOptions KloftOptionsOf(const BoardSettings& settings);
  bool InUse(int slot) const;
  /// The time of day for the Movenda board's own clock, "HHNNSS", with the timing program's offset.
  std::string ClockDigits() const;
  int64_t ElapsedNs() const;

  void Send(int slot, const std::vector<std::string>& frames);
  /// The line setters of the families: the frames of line n (0: the Movenda big field, the Kloft reset).
  void MovendaSetLine(int n, const std::string& text);
  void KloftSetLine(int n, const std::string& text);
  void SetLine(int n, const std::string& text);
  /// Writes a built line: its lines now, its scroll text into the zone or the queue.
  void Apply(LineBuild build);
  void ShiftScrollZone(std::string text);
  void MovendaLine(int p, bool scroll);
  void KloftLine(int p, bool scroll);
  void KloftRollTick();

  // The DMC board: its lines go out only when their text changes.
  void DmcSetLine(int n, const std::string& text);
  void DmcShowOrder(int fromPosition);
  /// Where the headline goes: line 14 with more than 11 competitors, else line 1 (the order then
  /// starts on line 2). Decided again only when the number of competitors changes.
  void DmcHeadlineRule();
  void DmcBuildResults(int kind, bool championship);
  /// TimerGaLN: line 14 shows the next title line.
  void DmcNextTitle();
  /// Line 13 with the time of day.
  void DmcShowClock(const std::string& timeOfDay);
  const AmcaOptions& Amca() const { return m_amcaOptions; }
  static AmcaOptions AmcaOptionsOf(const BoardSettings& settings);
  /// Line n of the AMCA board; the frame goes out once the slot's delay has passed, the latest of a burst.
  void AmcaSetLine(int n, const std::string& text, bool oem);
  void AmcaLine(int p, bool scroll);
  /// Sends a frame of the reset or a result page at once.
  void AmcaSendNow(const std::string& frame);
  void AmcaShowOrder(int fromPosition);
  /// Lines 1.. of the page from the cursor on, sent at once; returns the lines written.
  size_t AmcaNextPage();
  void AmcaShowClock(const std::string& timeOfDay);
  void AmcaShowRemaining(int seconds);
  void AmcaTest();

  EventLoop& m_loop;
  BoardSenders& m_senders;
  const RaceState& m_state;
  const Clock& m_clock;
  BoardSettings m_settings;
  MovendaOptions m_movendaOptions;
  KloftOptions m_kloftOptions;
  AmcaOptions m_amcaOptions;
  int m_slot = board_slot::kNone;

  MovendaDisplay m_movenda;
  AmcaDisplay m_amca;
  // The AMCA frame waiting in the sender carries a new brightness: the frames that replace it carry
  // it too, since the sender passes on only the last frame of a burst.
  bool m_amcaBrightnessWaits = false;
  ScrollZone m_zone;
  ScrollQueue m_queue;

  std::vector<std::string> m_pages;  // result page lines
  size_t m_pageCursor = 0;           // the next page line, from 0
  int64_t m_hideAtNs = 0;            // the result cycle ends then (with "Ergebnis ausblenden" above 0)
  bool m_hold = false;
  std::string m_rollPattern;

  DmcDisplay m_dmc;
  int m_dmcHeadlineCount = -1;  // competitors when the headline was placed; -1: forgotten
  int m_dmcOffset = 0;          // 1 while the headline sits on line 1
  std::vector<std::string> m_dmcTitles;
  size_t m_dmcTitleCursor = 0;  // the title line shown on line 14

  // Created in this order: the roll of a one-line Kloft board due with the end of the test comes first.
  std::unique_ptr<Timer> m_pageTimer;       // TimerGAerG
  std::unique_ptr<Timer> m_kloftTestTimer;  // TimerGaTestKloft
  std::unique_ptr<Timer> m_testTimer;       // TimerGaTest
  std::unique_ptr<Timer> m_titleTimer;      // TimerGaLN: the DMC title rotation
};

}  // namespace lumatafel
