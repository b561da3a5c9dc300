// Run records: the run as a whole (header, parameters, classes, clock and running order, start and
// end, the timing program's time of day, starting grid and names, positions).

#include <algorithm>
#include <string>
#include <string_view>

#include "feed/big_displays.h"
#include "feed/feed_settings.h"
#include "feed/fields.h"
#include "feed/formatters.h"
#include "feed/notifications.h"
#include "feed/output_screen.h"
#include "feed/records.h"
#include "feed/run_clock.h"
#include "feed/status_panels.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/hi_perf_timer.h"
#include "platform/product.h"
#include "platform/settings_store.h"
#include "platform/text_values.h"

namespace lumatafel {
namespace {

constexpr double kSecondsPerDay = 86400.0;

// The text from a 1-based character position on ("" when the line is shorter).
std::string From(const std::string& line, size_t position) {
  return position - 1 < line.size() ? line.substr(position - 1) : std::string();
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Counts and positions of the feed are 16-bit: a value that does not fit reads as 0, like any
// number field that overflows.
int16_t Small(int32_t value) {
  return RoundToInt16(double(value));
}

// A text read as a number ("," or "." as decimal point), 0 when it is not one.
double Number(std::string_view text) {
  return ParseNumber(text);
}

// Local time plus the timing program's clock offset, "hh:nn:ss".
std::string TimeOfDay(const FeedContext& feed) {
  const std::string now = TimingNow(feed.state, feed.clock);  // "dd.mm.yy hh:nn:ss"
  return now.size() >= 8 ? now.substr(now.size() - 8) : now;
}

// `german` passes the translator; `after` (a time, say) is put behind it as it is.
void ConnectTime(FeedContext& feed, const std::string& german, const std::string& after = "") {
  SetStatus(feed.panels, StatusPanel::ConnectTime, (german.empty() ? german : feed.translator.Text(german)) + after);
}

// --- Run header "K", run information "I" -------------------------------------------------------------

// The names of the five additional fields, kept for the next program run too.
void ExtraFieldNames(FeedContext& feed, std::string text) {
  if (text.empty()) return;
  for (size_t i = 0; i < feed.state.extraFieldName.size(); ++i) {
    std::string name = std::string(Trim(NextField(text)));
    // A name that cannot be stored still holds for this run; the settings store reports nothing more.
    settings::WriteText(feed.store, settings::kZFeld[i], name);
    feed.state.extraFieldName[i] = std::move(name);
  }
}

// "KN": the class list, TAB-separated inside the line's first field.
void ClassList(FeedContext& feed, const std::string& line) {
  RaceState& state = feed.state;
  std::string text = line;
  std::string list = NextField(text);
  NextField(text);     // read and not used
  NextTabField(list);  // the record letters
  const std::string countField = NextTabField(list);
  if (countField.empty()) return;
  const int n = RoundToInt32(LenientNumber(countField));
  // The class tables hold kMaxClasses names; more are not kept.
  state.classCount = int16_t(std::clamp(n, 0, RaceState::kMaxClasses));
  for (int i = 1; i <= state.classCount; ++i) {
    state.className[size_t(i)] = NextTabField(list);
    state.classShortName[size_t(i)] = TextBefore(state.className[size_t(i)], " ");
  }
}

void NewRun(FeedContext& feed, char letter, const std::string& line) {
  RaceState& state = feed.state;
  if (!state.runDataActive) {
    ResetRaceState(state, std::max<int>(state.competitorCount, 500), false, &feed.keyLog);
    ArmAdvance(feed);
  }
  state.runDataActive = true;
  switch (letter) {
    case 'T':
      state.runKind = RunKind::Training;
      break;
    case 'V':
    case 'Z':
      state.runKind = RunKind::Race;
      break;
    case 'G':
      state.runKind = RunKind::Regularity;
      break;
    default:
      state.runKind = RunKind::None;
      break;
  }
  std::string title = From(line, 3);
  state.runTitle = FirstLine(title);
}

void RunHeader(FeedContext& feed, const std::string& line) {
  const char letter = line.size() > 1 ? line[1] : '\0';
  if (letter == 'I')
    ExtraFieldNames(feed, From(line, 3));
  else if (letter == 'N')
    ClassList(feed, line);
  else
    NewRun(feed, letter, line);
}

void RunInformation(FeedContext& feed, const std::string& line) {
  RaceState& state = feed.state;
  std::string text = From(line, 3);
  state.startNumbersShown = NextNumber(text) != 1;
  NextNumber(text);  // read and not used
  state.infoGreen = Small(NextNumber(text));
  state.infoYellow = Small(NextNumber(text));
  if (state.runKind != RunKind::Race) state.infoGreen = state.infoYellow = 0;
  ExtraFieldNames(feed, text);
}

// --- Run parameters "L" ---------------------------------------------------------------------------

void RunParameters(FeedContext& feed, const std::string& line) {
  RaceState& state = feed.state;
  std::string text = From(line, 3);
  state.runDuration = RoundToInt32(Number(NextWord(text)));
  NextWord(text);  // read and not used
  const int32_t n = NextNumber(text);
  // A count beyond 16 bits cannot be a number of competitors: the tables stay as they are.
  if (n == Small(n) && (n != state.competitorCount || !state.runDataActive)) {
    state.competitorCount = int16_t(n);
    ResetRaceState(state, n, false, &feed.keyLog);
  }
  NextWord(text);  // read and not used
  state.runEndMode = RoundToInt16(Number(NextWord(text)));
  state.runLapCount = RoundToInt16(Number(NextWord(text)));
  state.trackLength = RoundToInt32(Number(NextWord(text)) * 100.0);
  const int32_t classes = NextNumber(text);
  if (classes > 0 && classes <= RaceState::kMaxClasses) {
    state.classCount = int16_t(classes);
    for (int i = 1; i <= classes; ++i) {
      std::string name = NextField(text);
      if (!name.empty()) state.className[size_t(i)] = std::move(name);
    }
  }
}

// --- Run clock and running order "Z" ----------------------------------------------------------------

void RunClock(FeedContext& feed, const std::string& line) {
  RaceState& state = feed.state;
  std::string text = From(line, 3);
  state.runClock = NextNumber(text);
  NextNumber(text);  // read and not used
  const int32_t kind = NextNumber(text);
  state.runKind = (kind == 4 || kind == 5) ? RunKind::Race : RunKind::Training;
  const int16_t ranked = Small(NextNumber(text));
  const int16_t competitors = Small(NextNumber(text));

  const ScreenKind kindIndex = state.runKind == RunKind::Training ? ScreenKind::DatenTraining : ScreenKind::DatenRennen;
  if (kindIndex != feed.shell.CurrentLayoutKind() && !feed.shell.DialogOpen()) ShowKind(feed, kindIndex);

  const int16_t previousCount = state.competitorCount;
  state.rankedCount = ranked;
  state.competitorCount = competitors;
  if (competitors < ranked || competitors > previousCount) ResetRaceState(state, competitors, true, &feed.keyLog);
  if (!state.runDataActive) ResetRaceState(state, competitors, false, &feed.keyLog);
  state.runDataActive = true;

  const char sign = text.empty() ? '\0' : text[0];
  state.runClockDirection = sign == '-' ? -1 : sign == '+' ? 1 : 0;
  state.runClockStamp = RoundToInt32(state.timeUnitsPerSecond * feed.stopwatch.pSplit());
  const int direction = state.runClockDirection;

  if (!state.runFinishing) {
    if (state.runEndMode != 2 && state.lapsToGo < 0) {
      if (state.runEndMode == 4 && direction != -1) {
        ConnectTime(feed, "Zeit aus");
        StopRunClock(feed);
      } else if (direction != 0) {
        ConnectTime(feed, "Laufdauer:", " " + FormatRunTime(state.runClock));
        StartRunClock(feed);
        feed.runClockTag.clear();
      } else {
        ConnectTime(feed, "");
      }
    }
    NotifyFooters(feed);
  }

  feed.bigDisplays.RunClockReceived(state.runClock);

  // The sign and the one character after it; then the running order, if any.
  text.erase(0, std::min<size_t>(2, text.size()));
  if (text.empty()) return;

  std::fill(state.activeInRun.begin(), state.activeInRun.end(), uint8_t(0));
  bool changed = false;
  for (int k = 1; !text.empty() && k <= state.rankedCount; ++k) {
    const int c = NextNumber(text);
    // The order is not checked against competitorCount by the timing program; numbers outside the
    // tables are passed over and leave position k as it was.
    if (c < 0 || size_t(c) >= state.activeInRun.size() || size_t(k) >= state.competitorAtPosition.size()) continue;
    state.activeInRun[size_t(c)] = 1;
    if (state.competitorAtPosition[size_t(k)] != c) {
      state.competitorAtPosition[size_t(k)] = int16_t(c);
      changed = true;
    }
  }
  if (!changed) return;
  std::fill(state.position.begin(), state.position.end(), int16_t(0));
  for (int k = 1; k <= state.rankedCount && size_t(k) < state.competitorAtPosition.size(); ++k) {
    const int c = state.competitorAtPosition[size_t(k)];
    if (c >= 0 && size_t(c) < state.position.size()) state.position[size_t(c)] = int16_t(k);
  }
  NotifyAll(feed);
}

// --- Status "S": start, laps to go, end, abort, evaluation -------------------------------------------

void RunStart(FeedContext& feed, const std::string& rest) {
  RaceState& state = feed.state;
  if (StartsWith(rest, "N")) {
    state.startLapOffset = 1;
    state.countFromStart = true;
  } else if (!StartsWith(rest, "E")) {
    state.startLapOffset = 0;
    state.countFromStart = false;
  }
  state.feedStartTimeText = rest.size() > 8 ? rest.substr(rest.size() - 8) : rest;

  const ScreenKind kindIndex = DataKindOf(state.runKind);
  if (!feed.shell.DialogOpen()) ShowKind(feed, kindIndex);

  const bool firstStart = !state.runStartSeen;
  if (firstStart) {
    InitScreens(feed);
    state.runStartSeen = true;
    state.runStartTimeText = TimeOfDay(feed);
    state.resultHeadings.clear();
  }
  StopResultTimers(feed);
  feed.bigDisplays.RunStarted(firstStart);
  state.runDataActive = true;
  state.runInProgress = true;
}

void Status(FeedContext& feed, const std::string& line) {
  RaceState& state = feed.state;
  const std::string rest = From(line, 2);
  if (StartsWith(rest, "F8")) {  // aborted
    state.runClockDirection = 0;
    state.lapsToGo = -1;
    ConnectTime(feed, "Lauf abgebrochen");
    state.runDataActive = false;
    LapTimesOff(feed);
    state.runStartSeen = false;
  } else if (StartsWith(rest, "L ")) {  // laps to go
    state.lapsToGo = RoundToInt16(LenientNumber(From(line, 4)));
    ShowLaps(feed, state.lapsToGo);
    feed.bigDisplays.LapsToGo(state.lapsToGo);
  } else if (rest == " E") {  // finished
    state.runClockDirection = 0;
    ConnectTime(feed, "Lauf ist beendet");
    state.runDataActive = false;
    state.lapsToGo = -1;
    LapTimesOff(feed);
    state.runStartSeen = false;
    state.runInProgress = false;
  } else if (StartsWith(rest, " X")) {  // evaluated
    state.runClockDirection = 0;
    ConnectTime(feed, "Lauf ist gewertet");
    state.runInProgress = false;
    state.runDataActive = false;
    state.lapsToGo = -1;
    state.runStartSeen = false;
  } else {
    RunStart(feed, rest);
  }
}

// --- Time of day "U", "u", "^" ---------------------------------------------------------------------------

struct Date {
  int year = 0, month = 0, day = 0;
};
struct TimeOfDayValue {
  int hour = 0, minute = 0, second = 0;
};

// 1 to `maxDigits` digits, blanks around them allowed.
bool Digits(std::string_view text, size_t maxDigits, int& value) {
  const std::string digits(Trim(text));
  if (digits.empty() || digits.size() > maxDigits) return false;
  value = 0;
  for (const char ch : digits) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + (ch - '0');
  }
  return true;
}

bool LeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Month, day and year of the record ("mm/dd/yyyy" with any separators) as a valid calendar date. A
// two-digit year means 1930..2029.
bool ReadDate(const std::string& line, Date& date) {
  const std::string month = line.size() > 10 ? line.substr(10, 2) : std::string();
  const std::string day = line.size() > 13 ? line.substr(13, 2) : std::string();
  const std::string year = From(line, 17);
  if (!Digits(month, 2, date.month) || !Digits(day, 2, date.day) || !Digits(year, 4, date.year)) return false;
  if (Trim(year).size() <= 2) date.year += date.year < 30 ? 2000 : 1900;
  if (date.year < 100 || date.month < 1 || date.month > 12 || date.day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int days = kDays[date.month - 1] + (date.month == 2 && LeapYear(date.year) ? 1 : 0);
  return date.day <= days;
}

// "hh:nn:ss" or "hh:nn" as a valid time of day.
bool ReadTime(std::string_view text, TimeOfDayValue& time) {
  const size_t first = text.find(':');
  if (first == std::string_view::npos) return false;
  const size_t second = text.find(':', first + 1);
  const std::string_view secondsText =
      second == std::string_view::npos ? std::string_view("0") : text.substr(second + 1);
  if (!Digits(text.substr(0, first), 2, time.hour) ||
      !Digits(text.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1), 2,
              time.minute) ||
      !Digits(secondsText, 2, time.second))
    return false;
  return time.hour < 24 && time.minute < 60 && time.second < 60;
}

// Setting the computer's clock failed: told once, and the clock is not taken over any more in
// this run. The switch is a run-time value: every holder of the setting hears of it, the stored
// choice stays for a run that may set the clock, and storing the settings later does not undo it.
void ClockError(FeedContext& feed, const ClockSetError& error) {
  feed.dialogs.MessageLater(feed.translator.Text("Fehler beim Uhrzeit Auswerten / Stellen") + "\n" + error.description +
                                "\n" + std::to_string(error.number),
                            std::string(kProductName), MessageIcon::Error, {});
  feed.settings.takeOverClock = false;
  settings::SetRunTimeFlag(feed.store, settings::kUhrzeitVonZeitnahmeUebernehmen, false);
}

void TimeOfDayRecord(FeedContext& feed, const std::string& line) {
  RaceState& state = feed.state;
  Date date;
  if (ReadDate(line, date)) {
    TimeOfDayValue time;
    const bool timeValid = ReadTime(line.size() > 1 ? line.substr(1, 8) : std::string(), time);
    if (feed.settings.takeOverClock) {
      state.clockOffset = 0.0;
      ClockSetError error;
      if (!feed.systemClock.SetDate(date.year, date.month, date.day, &error)) ClockError(feed, error);
      // After a failure the setting is off: the time is not tried as well, so the error shows once.
      if (feed.settings.takeOverClock && timeValid &&
          !feed.systemClock.SetTime(time.hour, time.minute, time.second, &error))
        ClockError(feed, error);
    } else {
      const LocalDateTime now = feed.clock.Now();
      const double today = ToSerialDate({now.year, now.month, now.day, 0, 0, 0, 0});
      state.clockOffset = ToSerialDate({date.year, date.month, date.day, 0, 0, 0, 0}) - today;
      if (timeValid) {
        // Whole seconds on both sides; the one second added makes up for the time the line took.
        const double feedTime = ((time.hour * 60.0 + time.minute) * 60.0 + time.second) / kSecondsPerDay;
        const double localTime = ((now.hour * 60.0 + now.minute) * 60.0 + now.second) / kSecondsPerDay;
        state.clockOffset += feedTime - localTime + 1.0 / kSecondsPerDay;
      }
    }
  }
  if (state.hundredthsMode) {
    if (line[0] == 'U')
      state.tenthsDisplay = true;
    else if (line[0] == 'u')
      state.tenthsDisplay = false;
  }
}

// --- Starting grid "D", positions "P" ------------------------------------------------------------------

void GridRecord(FeedContext& feed, const std::string& line) {
  RaceState& state = feed.state;
  std::string rest = From(line, 3);
  const int c = rest == "X" ? -1 : NextNumber(rest);
  if (c == 0) {  // a new grid
    state.bestLapHolder = 0;
    state.bestLapTime = 0;
    state.previousBestLapHolder = 0;
    ResetRaceState(state, state.competitorCount, false, &feed.keyLog);
    ScreensToIdle(feed);
    state.runDataActive = true;
    state.runInProgress = false;
    state.rankedCount = 0;
    state.lapsToGo = -1;
    return;
  }
  if (!state.IsCompetitor(c) || size_t(c) >= state.competitorText.size()) return;
  const std::string startNumber(Trim(NextWord(rest)));
  if (!state.hundredthsMode) state.competitorTag[size_t(c)] = NextNumber(rest);
  if (rest.find('\\') != std::string::npos) {
    ParseNameFields(feed, c, state.competitorText[size_t(c)], rest);
    const int slot = NextNumber(rest);
    if (slot >= 1 && slot <= state.competitorCount && size_t(slot) < state.competitorAtGridSlot.size()) {
      state.gridSlotOf[size_t(c)] = int16_t(slot);
      state.competitorAtGridSlot[size_t(slot)] = int16_t(c);
      state.competitorAtGridSlot[0] = int16_t(slot);
    }
  }
  state.competitorText[size_t(c)].startNumber = startNumber;
}

void Positions(FeedContext& feed, const std::string& line) {
  RaceState& state = feed.state;
  std::string text = From(line, 3);
  bool anySet = false;
  for (int j = 1; j <= state.rankedCount; ++j) {
    const int c = NextNumber(text);
    // Numbers outside the tables are passed over like a competitor without a position.
    if (c < 0 || size_t(c) >= state.position.size() || size_t(j) >= state.competitorAtPosition.size()) continue;
    if (state.position[size_t(c)] > 0) {
      state.position[size_t(c)] = int16_t(j);
      state.competitorAtPosition[size_t(j)] = int16_t(c);
      anySet = true;
    }
  }
  if (anySet) NotifyAll(feed);
}

}  // namespace

void DecodeRunRecord(FeedContext& feed, DecoderState& /*decoder*/, const std::string& line) {
  if (line.empty()) return;
  RaceState& state = feed.state;
  switch (line[0]) {
    case 'N':
      if (state.runStartSeen) InitScreens(feed);
      break;
    case 'X':
      state.competitorCount = 0;
      state.rankedCount = 0;
      ArmAdvance(feed);
      break;
    case 'K':
      RunHeader(feed, line);
      break;
    case 'I':
      RunInformation(feed, line);
      break;
    case 'L':
      RunParameters(feed, line);
      break;
    case 'Z':
      RunClock(feed, line);
      break;
    case 'S':
      Status(feed, line);
      break;
    case 'U':
    case 'u':
    case '^':
      TimeOfDayRecord(feed, line);
      break;
    case 'D':
      GridRecord(feed, line);
      break;
    case 'P':
      Positions(feed, line);
      break;
    default:
      break;
  }
}

void ParseNameFields(FeedContext& feed, int c, CompetitorText& record, std::string& text) {
  RaceState& state = feed.state;
  const bool hasClassSlot = c >= 0 && size_t(c) < state.classOf.size();
  if (hasClassSlot) state.classOf[size_t(c)] = 1;

  const size_t first = text.find('\\');
  if (first == std::string::npos) return;
  const size_t second = text.find('\\', first + 1);
  if (second == std::string::npos) return;
  std::string surname = text.substr(0, first);
  std::string firstName = text.substr(first + 1, second - first - 1);
  if (StartsWith(firstName, "-")) firstName.clear();
  // The timing program's stand-ins for drivers without a registered name.
  if (StartsWith(surname, "unbekannt")) {
    surname = "? " + firstName;
    firstName.clear();
  } else if (StartsWith(surname, "Dummy") || StartsWith(surname, "Kart_") || StartsWith(surname, "~")) {
    surname.clear();
    firstName.clear();
  }
  if (surname != record.surname || firstName != record.firstName) {
    record.surname = std::move(surname);
    record.firstName = std::move(firstName);
    state.lastChange = 2;
  }
  text.erase(0, second + 1);

  for (std::string& extra : record.extraField) {
    const size_t end = text.find('\\');
    if (end == std::string::npos) {
      extra.clear();
      continue;
    }
    extra = ReplaceText(ReplaceText(text.substr(0, end), "@", " / ", true), "~", " / ", true);
    text.erase(0, end + 1);
  }

  // Of the items that follow, the last backslash-ended one is the class.
  const size_t last = text.rfind('\\');
  if (last == std::string::npos) return;
  const std::string items = text.substr(0, last);
  const size_t classStart = items.rfind('\\');
  const std::string classItem = classStart == std::string::npos ? items : items.substr(classStart + 1);
  text.erase(0, last + 1);
  if (classItem.empty() || classItem[0] == '-') return;
  const double value = LenientNumber(classItem);
  if (value > 0 && value <= RaceState::kMaxClasses && hasClassSlot) state.classOf[size_t(c)] = RoundToInt16(value);
}

void ShowLaps(FeedContext& feed, int lapsToGo) {
  feed.runClockTag = "L";
  if (lapsToGo == 0)
    ConnectTime(feed, "Finish");
  else if (lapsToGo == 1)
    ConnectTime(feed, "Final Lap");
  else
    SetStatus(feed.panels, StatusPanel::ConnectTime, std::to_string(lapsToGo) + " " + feed.translator.Text("Laps"));
}

}  // namespace lumatafel
