#pragma once
// Everything the feed engine works with: the race state it writes, the settings it reads, and the
// outputs it tells. One FeedContext per program; the decoder, the evaluation, the result file and
// the run-clock timer all take it by reference.

#include <array>
#include <string>
#include <vector>

#include "feed/race_state.h"
#include "platform/translator.h"
#include "platform/system_clock.h"

namespace lumatafel {

class BigDisplays;
class Clock;
class Dialogs;
class ResultFileRetry;
class RunClockTimer;
class DisplayShell;
class KeyLog;
class OutputScreen;
class SettingsStore;
class StatusPanels;
class clsGSHiPerfTimer;

/// The general settings the feed reads, as the settings source holds them (the program keeps them
/// current when a setting changes). The comments name the stored key.
struct FeedSettings {
  int lapTimeFormat = 0;          ///< "Format Rundenzeiten": 0 = 1/1000 s, 1 = 1/100 s, 2 = 1/10 s
  std::string speedUnitLabel;     ///< "Speedbezeichnung", with one blank in front when not empty
  bool speedDecimal = false;      ///< "Speedkomma anzeigen"
  bool surnameUpperCase = false;  ///< "Nachname groß schreiben"
  bool takeOverClock = false;     ///< "Uhrzeit von Zeitnahme übernehmen"; off for the run when the clock cannot be set
  bool showRunningNumber = false;      ///< "Laufende Nummer zeigen"
  bool rowSliding = false;             ///< "Schieben"; read at start, acts from the next start
  std::string dataFolder;              ///< "Datenverzeichnis"; Windows-1252, ends with "/"
  std::string pitStopText = "Pits";    ///< "PitStop"
  std::string outOfRaceText = "Out!";  ///< "OutOfRace"
};

struct FeedContext {
  FeedContext(RaceState& state, FeedSettings& settings, std::vector<OutputScreen*>& screens, BigDisplays& bigDisplays,
              DisplayShell& shell, StatusPanels& panels, Dialogs& dialogs, SettingsStore& store, KeyLog& keyLog,
              const Clock& clock, const clsGSHiPerfTimer& stopwatch, SystemClockSetter& systemClock,
              const Translator& translator)
      : state(state),
        settings(settings),
        screens(screens),
        bigDisplays(bigDisplays),
        shell(shell),
        panels(panels),
        dialogs(dialogs),
        store(store),
        keyLog(keyLog),
        clock(clock),
        stopwatch(stopwatch),
        systemClock(systemClock),
        translator(translator) {}
  FeedContext(const FeedContext&) = delete;
  FeedContext& operator=(const FeedContext&) = delete;

  RaceState& state;
  FeedSettings& settings;
  std::vector<OutputScreen*>& screens;  ///< output screens by index
  BigDisplays& bigDisplays;
  DisplayShell& shell;
  StatusPanels& panels;
  Dialogs& dialogs;
  SettingsStore& store;  ///< the feed stores the extra field names it is sent
  KeyLog& keyLog;
  const Clock& clock;                 ///< local date and time
  const clsGSHiPerfTimer& stopwatch;  ///< hiPerfTimer
  SystemClockSetter& systemClock;
  const Translator& translator;

  /// Tag of the run-clock timer: "L" once laps to go are shown, so it stops writing the run time.
  std::string runClockTag;
  /// The run-clock timer (TimerLD) itself; set by RunClockTimer while it exists (run_clock.h).
  RunClockTimer* runClockTimer = nullptr;
  /// Tries unwritten result files again on a timer; set by ResultFileRetry while it exists (result_file.h).
  ResultFileRetry* resultFileRetry = nullptr;
  /// Number of output screens in use (screens.size() may hold more windows than are configured).
  int ScreenCount() const { return int(screens.size()); }
};

}  // namespace lumatafel
