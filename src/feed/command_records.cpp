// Command records: lines that begin with ">" followed by a keyword.

#include <algorithm>
#include <string>
#include <string_view>

#include "feed/big_displays.h"
#include "feed/fields.h"
#include "feed/notifications.h"
#include "feed/output_screen.h"
#include "feed/records.h"
#include "feed/run_clock.h"
#include "platform/dialogs.h"
#include "platform/hi_perf_timer.h"
#include "platform/product.h"
#include "platform/text_values.h"

namespace lumatafel {
namespace {

// The highest version of the timing program's feed this program knows; the comparison is by
// characters, as the timing program sends the version as text.
constexpr std::string_view kKnownFeedVersion = "5.8";

// The text from a 1-based character position on ("" when the line is shorter).
std::string From(const std::string& line, size_t position) {
  return position - 1 < line.size() ? line.substr(position - 1) : std::string();
}

// True when the keyword stands at position 2. Most keywords may be followed by data; `whole` asks
// for the keyword to end the line.
bool Keyword(const std::string& line, std::string_view keyword, bool whole = false) {
  if (line.compare(1, keyword.size(), keyword) != 0) return false;
  return !whole || line.size() == keyword.size() + 1;
}

int WholeNumber(std::string_view text) {
  return RoundToInt32(LenientNumber(text));
}

double StopwatchSeconds(const FeedContext& feed) {
  return feed.stopwatch.pSplit();
}

void ClearBoard(FeedContext& feed) {
  RaceState& state = feed.state;
  if (state.rankedCount > 0) {
    for (size_t i = 1; i < state.position.size(); ++i) state.position[i] = 0;
    for (size_t i = 1; i < state.competitorAtPosition.size(); ++i) state.competitorAtPosition[i] = 0;
    for (size_t i = 1; i < state.referencePosition.size(); ++i) state.referencePosition[i] = 0;
    InitScreens(feed);
    NotifyFooters(feed);
  }
  feed.bigDisplays.BoardCleared();
}

// ">BESTLAP" + separator + time: the competitor whose best lap has that time holds the best lap.
void BestLap(FeedContext& feed, const std::string& line) {
  RaceState& state = feed.state;
  const double time = LenientNumber(From(line, 10));
  state.previousBestLapHolder = state.bestLapHolder;
  for (int c = 1; c <= state.competitorCount && size_t(c) < state.lapData.size(); ++c) {
    if (state.lapData[size_t(c)].bestLap == time) {
      state.bestLapHolder = int16_t(c);
      state.bestLapTime = state.lapData[size_t(c)].bestLap;
      break;
    }
  }
  NotifyFooters(feed);
  if (state.previousBestLapHolder > 0 && state.previousBestLapHolder != state.bestLapHolder)
    NotifyRow(feed, state.previousBestLapHolder);
  if (state.bestLapHolder > 0) {
    NotifyRow(feed, state.bestLapHolder);
    state.previousBestLapHolder = state.bestLapHolder;
  }
}

// ">MELDUNG" + targets "\" seconds "\" text: a message for the screens.
void Message(FeedContext& feed, const std::string& line) {
  const std::string rest = From(line, 9);
  const size_t first = rest.find('\\');
  if (first == std::string::npos) return;
  const size_t second = rest.find('\\', first + 1);
  if (second == std::string::npos) return;
  const std::string targets = rest.substr(0, first);
  const int seconds = WholeNumber(std::string_view(rest).substr(first + 1, second - first - 1));
  const std::string text = rest.substr(second + 1);
  if (text.empty() || seconds <= 0) return;
  feed.shell.ShowMessage(targets, ReplaceText(text, "@", " \xD7 ", true), seconds);
}

void NewScreen(FeedContext& feed) {
  NewScreens(feed);
  if (feed.state.runDataActive) feed.bigDisplays.OrderChanged(0);
}

// ">PIT" flag competitor time: -1 enters the pit lane, anything else leaves it. The time the timing
// program sends is not used: the pit stop is measured with the local stopwatch.
void Pit(FeedContext& feed, const std::string& line) {
  RaceState& state = feed.state;
  std::string text = From(line, 5);
  const int flag = NextNumber(text);
  const int c = NextNumber(text);
  NextNumber(text);
  if (!state.IsCompetitor(c)) return;
  const int32_t nowMs = RoundToInt32(StopwatchSeconds(feed) * 1000.0);
  if (flag == -1) {
    state.inPit[c] = 1;
    state.pitEntryStamp[c] = nowMs;
    state.pitStopDuration[c] = 0;
    state.onTrack[c] = 0;
    if (state.splitCount > 0 && size_t(c) < state.splitTime[0].size()) state.splitTime[0][c] = 0;
  } else {
    state.inPit[c] = 0;
    if (state.pitStopDuration[c] == 0 && state.pitEntryStamp[c] > 0)
      state.pitStopDuration[c] = nowMs - state.pitEntryStamp[c];
    if (!state.outOfRace[c]) state.onTrack[c] = 1;
  }
  RecomputeStatusText(state, c);
  if (state.position[c] > 0) NotifyPit(feed, c);
  NotifyFooters(feed);
}

// ">OUT" + two flag characters + competitor: "-1" takes the competitor out of the race.
void Out(FeedContext& feed, const std::string& line) {
  RaceState& state = feed.state;
  const bool out = LenientNumber(line.size() > 4 ? line.substr(4, 2) : std::string()) == -1;
  const int c = WholeNumber(From(line, 7));
  if (!state.IsCompetitor(c)) return;
  if (out) {
    state.outOfRace[c] = 1;
    state.onTrack[c] = 0;
  } else {
    state.outOfRace[c] = 0;
    if (!state.inPit[c]) state.onTrack[c] = 1;
  }
  RecomputeStatusText(state, c);
  if (state.position[c] > 0) NotifyPit(feed, c);
}

// ">SG" competitor, mark: the stop-and-go mark "S" or nothing.
void StopAndGo(FeedContext& feed, const std::string& line) {
  RaceState& state = feed.state;
  std::string text = From(line, 4);
  const int c = WholeNumber("0" + NextField(text));
  if (!state.IsCompetitor(c)) return;
  state.stopAndGo[c] = NextField(text) == "S" ? 1 : 0;
}

// ">MSS" header of the championship table: entries, races, title, classes.
void ChampionshipHeader(FeedContext& feed, DecoderState& decoder, const std::string& line) {
  RaceState& state = feed.state;
  std::string text = From(line, 6);
  state.championshipCount = 0;
  state.championshipRaceCount = 0;
  state.resultHeadings.clear();
  decoder.classCounter.clear();

  const int entries = NextWholeNumber(text);
  if (entries >= 0 && entries < RaceState::kMaxChampionship) state.championshipCount = int16_t(entries);
  const int races = NextWholeNumber(text);
  if (races >= 0 && races < RaceState::kMaxChampionship) state.championshipRaceCount = int16_t(races);

  const size_t count = size_t(state.championshipCount);
  if (count > 0) {
    const size_t columns = size_t(state.championshipRaceCount) + 1;
    state.championshipTitle = NextField(text);
    state.championshipText.assign(count + 1, CompetitorText{});
    state.championshipPoints.assign(count + 1, std::vector<float>(columns, 0.0f));
    state.championshipRank.assign(count + 1, std::vector<int16_t>(columns, 0));
    if (state.classOf.size() < count + 1) {
      state.classOf.assign(count + 1, 0);
      state.classPosition.assign(count + 1, 0);
    }
  }
  decoder.classCounter.assign(count + 1, 0);
  state.resultClass.assign(count + 1, 0);
  state.resultClassPosition.assign(count + 1, 0);

  if (text.empty()) return;
  // The class name table holds kMaxClasses names: further names are read past and not kept.
  const int classes = NextWholeNumber(text);
  state.classCount = int16_t(std::clamp(classes, 0, RaceState::kMaxClasses));
  for (int k = 1; k <= classes; ++k) {
    std::string name = NextField(text);
    if (k <= RaceState::kMaxClasses) state.className[size_t(k)] = std::move(name);
  }
}

// ">MSD" one row of the championship table.
void ChampionshipRow(FeedContext& feed, DecoderState& decoder, const std::string& line) {
  RaceState& state = feed.state;
  if (state.championshipCount <= 0) return;
  std::string text = From(line, 6);
  const int i = NextWholeNumber(text);
  if (i <= 0 || i > state.championshipCount) return;
  // The tables come from the last ">MSS"; a result list in between may have sized the class tables anew.
  if (size_t(i) >= state.championshipText.size() || size_t(i) >= state.championshipRank.size() ||
      size_t(i) >= state.championshipPoints.size())
    return;
  const size_t entry = size_t(i);

  std::vector<int16_t>& rank = state.championshipRank[entry];
  const int16_t rankValue = RoundToInt16(LenientNumber("0" + NextField(text)));
  if (!rank.empty()) rank[0] = rankValue;

  CompetitorText& names = state.championshipText[entry];
  names.startNumber = NextField(text);
  names.surname = NextField(text);
  names.firstName = NextField(text);
  for (std::string& extra : names.extraField) extra = ReplaceText(NextField(text), "~", " / ", true);

  std::vector<float>& points = state.championshipPoints[entry];
  for (int race = 0; race <= state.championshipRaceCount; ++race) {
    const float value = NextSingle(text);
    if (size_t(race) < points.size()) points[size_t(race)] = value;
  }

  if (text.empty()) return;
  // A class without a counter (the counters cover the class numbers 0..championshipCount) is ignored.
  const int cls = NextWholeNumber(text);
  if (cls > 0 && size_t(cls) >= decoder.classCounter.size()) return;
  if (entry >= state.resultClass.size() || entry >= state.resultClassPosition.size()) return;
  state.resultClass[entry] = int16_t(cls);
  if (cls > 0) state.resultClassPosition[entry] = ++decoder.classCounter[size_t(cls)];
}

// ">VERSION" + the feed version: a newer feed than this program knows gets one warning per program run.
void Version(FeedContext& feed, DecoderState& decoder, const std::string& line) {
  if (decoder.versionWarningShown) return;
  if (From(line, 9) > kKnownFeedVersion) {
    // Posted: the decoder goes on, and the box opens once control is back at the event loop.
    decoder.versionWarningShown = true;
    feed.dialogs.MessageLater(feed.translator.Text("Versions-Konflikt\nBitte das Anzeigeprogramm aktualisieren"),
                              std::string(kProductName), MessageIcon::None, {});
  }
}

// ">THS" + separator + competitor; hits; signal; low battery; four extra values of the transponder.
void Transponder(FeedContext& feed, const std::string& line) {
  RaceState& state = feed.state;
  std::string text = From(line, 6);
  const int c = NextWholeNumber(text);
  if (!state.IsCompetitor(c)) return;
  state.transponderHits[c] = NextWholeNumber(text);
  state.transponderSignal[c] = NextWholeNumber(text);
  if (state.transponderSignal[c] < 0) {
    state.transponderLowBattery[c] = 0;
    return;
  }
  state.transponderLowBattery[c] = ParseFlag(NextField(text)) ? 1 : 0;
  for (int16_t& extra : state.transponderExtra) extra = NextWholeNumber(text);
}

// ">STOPSTART" + seconds: a countdown on the screens and the digital clock window.
void CountdownStart(FeedContext& feed, const std::string& line) {
  const double seconds = LenientNumber(From(line, 11));
  // The shell knows whether the clock window has a place ("BigDisplay") and whether a dialog is open.
  feed.shell.ShowCountdownWindow();
  feed.state.countdownEnd = RoundToInt32(StopwatchSeconds(feed) + seconds);
  feed.state.countdownRunning = true;
  ArmCountdownEnd(feed);
}

}  // namespace

void DecodeCommand(FeedContext& feed, DecoderState& decoder, const std::string& line) {
  if (line.size() < 2 || line[0] != '>') return;
  if (Keyword(line, "CLEARBOARD", true)) {
    ClearBoard(feed);
  } else if (Keyword(line, "BESTLAP")) {
    BestLap(feed, line);
  } else if (Keyword(line, "MELDUNG")) {
    Message(feed, line);
  } else if (Keyword(line, "STARTGRID")) {
    NotifyGrid(feed, From(line, 12));
  } else if (Keyword(line, "NEWSCREEN")) {
    NewScreen(feed);
  } else if (Keyword(line, "PIT")) {
    Pit(feed, line);
  } else if (Keyword(line, "OUT")) {
    Out(feed, line);
  } else if (Keyword(line, "SG")) {
    StopAndGo(feed, line);
  } else if (Keyword(line, "MS")) {
    if (Keyword(line, "MSS"))
      ChampionshipHeader(feed, decoder, line);
    else if (Keyword(line, "MSE"))
      NotifyChampionship(feed);
    else if (Keyword(line, "MSD"))
      ChampionshipRow(feed, decoder, line);
  } else if (Keyword(line, "VERSION")) {
    Version(feed, decoder, line);
  } else if (Keyword(line, "THS")) {
    Transponder(feed, line);
  } else if (Keyword(line, "STOPSTART")) {
    CountdownStart(feed, line);
  } else if (Keyword(line, "STOPPAUSE", true)) {
    feed.state.countdownRunning = false;
  } else if (Keyword(line, "STOPSTOP", true)) {
    feed.state.countdownRunning = false;
    feed.shell.CloseCountdownWindow();
  }
}

}  // namespace lumatafel
