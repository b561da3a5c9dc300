// The result lists of the feed. At the end of a run the timing program sends either its result list
// ("E": header, entries, end) or the final standing of every competitor ("F": start, standings, end),
// from which the list is built here. Either way the list ends in the result file, on the screens'
// result pages and on the big displays.

#include <algorithm>
#include <cstdint>
#include <string>

#include "feed/big_displays.h"
#include "feed/evaluation.h"
#include "feed/fields.h"
#include "feed/notifications.h"
#include "feed/records.h"
#include "feed/result_file.h"

namespace lumatafel {
namespace {

/// The timing program's best lap of an entry without a time: 72 hours.
constexpr int32_t kNoTime = 259200000;
/// Laps and best lap numbers from this value on are not stored.
constexpr int32_t kLapLimit = 32000;

std::string RestFrom(const std::string& line, size_t position) {
  return line.size() >= position ? line.substr(position - 1) : std::string();
}

/// Entries 0..max(count, 3), all empty.
void CreateResultTables(RaceState& s, int count) {
  const size_t size = size_t(std::max(count, 3)) + 1;
  s.resultText.assign(size, CompetitorText{});
  s.resultLaps.assign(size, CompetitorLaps{});
  s.resultClass.assign(size, 0);
  s.resultClassPosition.assign(size, 0);
  s.resultLines.assign(size, std::string());
}

/// One counter per class 1..classCount, all 0.
void ClearClassCounters(DecoderState& decoder, const RaceState& s) {
  decoder.classCounter.assign(size_t(std::max<int>(s.classCount, 0)) + 1, 0);
}

/// The next position within class k, 0 when k is no class of the run.
int16_t CountInClass(DecoderState& decoder, const RaceState& s, int k) {
  if (k < 1 || k > s.classCount || !InTable(decoder.classCounter, k)) return 0;
  return ++decoder.classCounter[size_t(k)];
}

/// The list is complete: into the result file, onto the screens and the big displays.
void PublishResults(FeedContext& feed, bool atOnce) {
  WriteResultFile(feed);
  NotifyResults(feed, atOnce);
  feed.bigDisplays.ResultListReady(feed.state.resultKind);
}

// --- "F" -------------------------------------------------------------------------------------------

/// Entry j of the built list: the same line the timing program would send in an "E" list.
std::string ResultLine(const RaceState& s, int j, int b) {
  const CompetitorText& text = s.competitorText[b];
  const CompetitorLaps& laps = s.lapData[b];
  std::string line = "E " + std::to_string(j) + " " + text.startNumber + " 0 ";
  line += text.surname + "\\" + text.firstName + "\\";
  for (const std::string& field : text.extraField) line += field + "\\";
  line += std::to_string(s.classOf[b]) + "\\";
  line += " " + std::to_string(laps.LapTime(0));
  line += " " + std::to_string(laps.laps) + " " + std::to_string(laps.totalTime) + " " + std::to_string(laps.bestLap) +
          " " + std::to_string(laps.bestLapNumber);
  const int lastLap = std::min<int>(laps.laps, CompetitorLaps::kMaxLap);
  for (int lap = 0; lap <= lastLap; ++lap) line += " " + std::to_string(laps.LapTime(lap));
  return line;
}

/// The result list from the race state: the first resultCount competitors in running order that
/// have a result.
void BuildResultList(FeedContext& feed, DecoderState& decoder) {
  RaceState& s = feed.state;
  const int count = std::max<int>(s.resultCount, 3);
  CreateResultTables(s, count);
  ClearClassCounters(decoder, s);
  s.resultLines[0] = "E 0 " + std::to_string(int(s.runKind)) + " " + std::to_string(count) + " 0 0 " + s.resultTitle;

  int taken = 0;
  for (int i = 1; i <= s.competitorCount && taken < s.resultCount && InTable(s.competitorAtPosition, i); ++i) {
    const int b = s.competitorAtPosition[size_t(i)];
    if (!s.IsCompetitor(b)) continue;
    const CompetitorLaps& laps = s.lapData[b];
    const bool hasResult = s.runKind == RunKind::Regularity ? laps.regularityValue >= 0
                                                    : laps.laps > 0 || (s.runKind == RunKind::Training && laps.bestLap > 0);
    if (!hasResult) continue;
    const int j = ++taken;
    s.resultText[j] = s.competitorText[b];
    s.resultLaps[j] = laps;
    s.resultClass[j] = s.classOf[b];
    s.resultClassPosition[j] = CountInClass(decoder, s, s.classOf[b]);
    if (!s.startNumbersShown || feed.settings.showRunningNumber) s.resultText[j].startNumber = std::to_string(b);
    s.resultLines[j] = ResultLine(s, j, b);
    if (s.runKind != RunKind::Regularity) {
      s.resultLaps[j].regularityValue = -1;
      s.resultLaps[j].regularityReference = -1;
    }
  }

  s.resultGreen = s.infoGreen;
  s.resultYellow = s.infoYellow;
  s.resultKind = s.runKind;
  PublishResults(feed, false);
}

void DecodeFinalStanding(FeedContext& feed, DecoderState& decoder, const std::string& line) {
  RaceState& s = feed.state;
  std::string rest = RestFrom(line, 3);
  bool start = rest == "S";
  bool end = rest == "E";
  int c = 0;
  if (!start && !end) {
    c = NextNumber(rest);
    start = c == 0;
    end = c > s.competitorCount;
  }

  if (start) {
    s.resultCount = 0;
    s.resultTitle = s.runTitle;
    return;
  }
  if (end) {
    if (s.resultCount > 0) BuildResultList(feed, decoder);
    return;
  }
  if (!s.IsCompetitor(c)) return;

  const int classBefore = s.classOf[c];
  const int classPositionBefore = s.classPosition[c];
  CompetitorLaps& record = s.lapData[c];
  s.lastChange = 0;
  const int32_t position = NextNumber(rest);
  if (position != s.position[c]) {
    s.position[c] = int16_t(position);
    s.lastChange = 1;
  }
  if (s.runKind == RunKind::Training) {
    const int32_t bestLapNumber = NextNumber(rest);
    if (bestLapNumber != record.bestLapNumber) {
      record.bestLapNumber = int16_t(bestLapNumber);
      s.lastChange = 2;
    }
    const int32_t bestLap = NextNumber(rest);
    if (bestLap != record.bestLap) {
      record.bestLap = bestLap;
      s.lastChange = 2;
    }
    if (bestLapNumber > 0 || bestLap > 0) ++s.resultCount;
  } else if (s.runKind == RunKind::Regularity) {
    record.regularityValue = ParseNumber(NextWord(rest));
    s.lastChange = 2;
    if (record.regularityValue >= 0) ++s.resultCount;
  } else {
    const int32_t laps = NextNumber(rest);
    if (laps > 0) ++s.resultCount;
    if (laps != record.laps) {
      record.laps = int16_t(laps);
      s.lastChange = 2;
    }
    const int32_t totalTime = NextNumber(rest);
    if (totalTime != record.totalTime) {
      record.totalTime = totalTime;
      s.lastChange = 2;
    }
  }

  if (s.lastChange < 1 || s.position[c] > s.rankedCount) {
    ComputeClassPositions(s);
  } else {
    EvaluateStandings(feed, c, classBefore, classPositionBefore);
  }
  s.evaluatedPosition[c] = s.position[c];
}

// --- "E" -------------------------------------------------------------------------------------------

void DecodeHeading(RaceState& s, const std::string& line) {
  if (s.resultCount <= 0 || line.size() < 4) return;
  const char digit = line[3];
  if (digit < '0' || digit > '9') return;
  const size_t number = size_t(digit - '0');
  s.resultHeadings.resize(number + 1);
  s.resultHeadings[number] = RestFrom(line, 5);
}

void DecodeListHeader(FeedContext& feed, DecoderState& decoder, const std::string& line, std::string rest) {
  RaceState& s = feed.state;
  const int32_t kind = NextNumber(rest);
  const int32_t count = NextNumber(rest);
  const int32_t green = NextNumber(rest);
  const int32_t yellow = NextNumber(rest);
  const std::string title = NextField(rest);
  const std::string timeText = NextField(rest);

  ClearClassCounters(decoder, s);
  if (kind == 3 || kind == 4 || kind == 5 || kind == 9) {
    s.resultKind = RunKind(int16_t(kind));
    s.resultCount = int16_t(std::clamp<int32_t>(count, INT16_MIN, INT16_MAX));
    s.resultGreen = s.infoGreen = int16_t(green);
    s.resultYellow = s.infoYellow = int16_t(yellow);
    s.resultTitle = title;
    s.runStartTimeText = timeText;
    if (s.resultCount > 0) {
      CreateResultTables(s, s.resultCount);
      s.resultLines[0] = line;
      s.resultHeadings.clear();
    }
  }
  decoder.resultHeaderSeen = true;
}

void DecodeListEntry(FeedContext& feed, DecoderState& decoder, const std::string& line, int n, std::string rest) {
  RaceState& s = feed.state;
  if (!decoder.resultHeaderSeen) {
    ClearClassCounters(decoder, s);
    decoder.resultHeaderSeen = true;
  }
  // The championship table re-creates the class columns with its own size: the entry must fit all.
  if (s.resultCount <= 0 || !InTable(s.resultLines, n) || !InTable(s.resultText, n) || !InTable(s.resultLaps, n) ||
      !InTable(s.resultClass, n) || !InTable(s.resultClassPosition, n)) {
    return;
  }

  s.resultLines[n] = line;
  CompetitorText& text = s.resultText[n];
  CompetitorLaps& laps = s.resultLaps[n];
  text.startNumber = NextWord(rest);
  if (!s.hundredthsMode) NextNumber(rest);  // the competitor's tag
  if (rest.find('\\') != std::string::npos) {
    ParseNameFields(feed, 0, text, rest);
    const int k = InTable(s.classOf, 0) ? s.classOf[0] : 0;
    if (k >= 1 && k <= s.classCount) {
      s.resultClass[n] = int16_t(k);
      s.resultClassPosition[n] = CountInClass(decoder, s, k);
    } else {
      s.resultClass[n] = 0;
    }
  }
  if (s.resultKind == RunKind::Regularity) {
    laps.regularityValue = ParseNumber(NextWord(rest));
    laps.regularityReference = NextNumber(rest);
  }

  NextNumber(rest);  // the lap time stored for lap 0, which the lap times repeat
  const int32_t lapCount = NextNumber(rest);
  if (lapCount < kLapLimit && lapCount >= INT16_MIN) laps.laps = int16_t(lapCount);
  laps.totalTime = NextNumber(rest);
  laps.bestLap = NextNumber(rest);
  const int32_t bestLapNumber = NextNumber(rest);
  if (bestLapNumber < kLapLimit && bestLapNumber >= INT16_MIN) laps.bestLapNumber = int16_t(bestLapNumber);
  const int lastLap = std::min<int32_t>(lapCount, CompetitorLaps::kMaxLap);
  if (lastLap >= 0 && laps.lapTime.size() < size_t(lastLap) + 1) laps.lapTime.resize(size_t(lastLap) + 1);
  for (int lap = 0; lap <= lastLap; ++lap) laps.lapTime[size_t(lap)] = NextNumber(rest);
}

void DecodeListEnd(FeedContext& feed, DecoderState& decoder) {
  RaceState& s = feed.state;
  decoder.resultHeaderSeen = false;
  if (s.resultCount <= 0) return;
  s.resultGreen = s.infoGreen;
  s.resultYellow = s.infoYellow;
  // Trailing entries without a time (no laps and no total time, or the timing program's 72-hour
  // mark) are not part of the result. A count from "F" records may exceed the tables of an earlier
  // list: only entries that exist count.
  const int entries = std::min<int>(s.resultCount, int(s.resultLaps.size()) - 1);
  int last = 0;
  for (int i = 1; i <= entries; ++i) {
    const CompetitorLaps& laps = s.resultLaps[size_t(i)];
    if (laps.bestLap >= 0 && laps.bestLap != kNoTime && (laps.laps > 0 || laps.totalTime > 0)) last = i;
  }
  s.resultCount = int16_t(last);
  decoder.classCounter.clear();
  PublishResults(feed, true);
}

void DecodeResultList(FeedContext& feed, DecoderState& decoder, const std::string& line) {
  if (line.rfind("Ergebnis", 0) == 0) return;
  std::string rest = RestFrom(line, 3);
  switch (rest.empty() ? '\0' : rest[0]) {
    case 'K':
      DecodeHeading(feed.state, line);
      return;
    case 'Q':
      return;
    case 'X':
      DecodeListEnd(feed, decoder);
      return;
    default:
      break;
  }
  const int32_t n = NextNumber(rest);
  if (n == 0) {
    DecodeListHeader(feed, decoder, line, rest);
  } else if (n > 0) {
    DecodeListEntry(feed, decoder, line, n, rest);
  }
}

}  // namespace

void DecodeResultRecord(FeedContext& feed, DecoderState& decoder, const std::string& line) {
  if (line.empty()) return;
  if (line[0] == 'F') {
    DecodeFinalStanding(feed, decoder, line);
  } else if (line[0] == 'E') {
    DecodeResultList(feed, decoder, line);
  }
}

}  // namespace lumatafel
