#include "screens/footer_codes.h"

#include <algorithm>

#include "feed/fields.h"
#include "feed/formatters.h"
#include "platform/text_values.h"
#include "screens/clock_window.h"
#include "screens/race_data_screen.h"

namespace lumatafel {

namespace {

template <typename Table>
auto Entry(const Table& table, int i) -> typename Table::value_type {
  return i >= 0 && size_t(i) < table.size() ? table[size_t(i)] : typename Table::value_type{};
}

// A competitor a value can name: a slot of the current tables with text and laps.
bool Named(const RaceState& s, int c) {
  return s.IsCompetitor(c) && size_t(c) < s.competitorText.size() && size_t(c) < s.lapData.size();
}

// The holder of a best: start number between footer lines 3 and 4, and with "$" the name and a blank.
std::string Holder(const FooterData& d, int c, bool withName) {
  const CompetitorText& text = d.state.competitorText[size_t(c)];
  std::string value = NoBreakSpaces(d.numberPrefix) + text.startNumber + NoBreakSpaces(d.numberSeparator);
  if (withName) value += FormatCompetitorName(d.settings, text, d.darstellungName) + " ";
  return value;
}

std::string Time(const FooterData& d, int32_t t) {
  return TimeOrEmpty(d.state, t, d.settings.lapTimeFormat);
}

// Replaces the first occurrence of `code`; `after` more characters behind it go with it. With
// `dollar`, a "$" directly in front asks for the name and goes too.
template <typename Value>
void Replace(std::string& text, std::string_view code, bool dollar, size_t after, Value value) {
  const size_t at = text.find(code);
  if (at == std::string::npos) return;
  const bool withName = dollar && at > 0 && text[at - 1] == '$';
  const size_t begin = withName ? at - 1 : at;
  const size_t end = std::min(text.size(), at + code.size() + after);
  text.replace(begin, end - begin, value(withName));
}

std::string BestSpeed(const FooterData& d, int trap, bool withName) {
  const RaceState& s = d.state;
  const int c = s.bestSpeedHolder[size_t(trap)];
  if (!Named(s, c)) return "";
  return Holder(d, c, withName) + FormatSpeed(d.settings, Entry(s.speed[size_t(trap)], 0));
}

std::string LeaderLaps(const FooterData& d, bool withName) {
  const RaceState& s = d.state;
  const int leader = s.rankedCount >= 1 ? Entry(s.competitorAtPosition, 1) : 0;
  if (!Named(s, leader)) return "";
  std::string value;
  if (withName) value = FormatCompetitorName(d.settings, s.competitorText[size_t(leader)], d.darstellungName) + " ";
  return value + std::to_string(s.lapData[size_t(leader)].laps) + " / " + std::to_string(s.runLapCount);
}

std::string PendingStarters(const FooterData& d) {
  const RaceState& s = d.state;
  std::string rest = d.startOrder;
  std::string list;
  while (!rest.empty()) {
    const std::string field = NextField(rest);
    // Numbers that name no competitor of this run cannot start in it.
    const int c = RoundToInt32(ParseNumber(field));
    if (!s.IsCompetitor(c) || Entry(s.activeInRun, c) != 0) continue;
    if (!list.empty()) list += ",";
    list += std::to_string(c);
  }
  return list.empty() ? "" : list + " ";
}

std::string StopAndGoList(const FooterData& d) {
  const RaceState& s = d.state;
  std::string list;
  for (int c = 1; c <= s.competitorCount; ++c)
    if (Entry(s.stopAndGo, c) != 0 && Named(s, c))
      list += d.translator.Text("StNr.") + s.competitorText[size_t(c)].startNumber + " ";
  return list.empty() ? "" : " " + d.translator.Text("Stop&Go:") + " " + list;
}

std::string OnTrack(const FooterData& d) {
  const RaceState& s = d.state;
  int count = 0;
  for (int c = 1; c <= s.competitorCount; ++c) count += Entry(s.onTrack, c) != 0 ? 1 : 0;
  return count > 0 ? " " + std::to_string(count) + " " + d.translator.Text("on the track") + " " : "";
}

std::string BestLap(const FooterData& d, bool withName, bool withLapNumber) {
  const RaceState& s = d.state;
  const int c = s.bestLapHolder;
  // Without a holder there is no best lap to name; the start number and time of slot 0 would be noise.
  if (!Named(s, c)) return "";
  const CompetitorLaps& laps = s.lapData[size_t(c)];
  std::string value = Holder(d, c, withName) + Time(d, laps.bestLap);
  if (withLapNumber && laps.bestLapNumber > 0)
    value += " " + d.translator.Text("in Lap") + " " + std::to_string(laps.bestLapNumber);
  return value;
}

// The run's best at an intermediate point or in a sector: its time lives in slot 0 of the table.
std::string RunBest(const FooterData& d, int holder, const std::vector<int32_t>& table, bool withName) {
  if (!Named(d.state, holder)) return "";
  return Holder(d, holder, withName) + Time(d, Entry(table, 0));
}

}  // namespace

std::string ReplaceFooterCodes(std::string_view footer, const FooterData& d) {
  const RaceState& s = d.state;
  std::string text(footer);
  for (int trap = 0; trap < 3; ++trap) {
    const std::string code = "ts" + std::to_string(trap + 1) + "&";
    Replace(text, code, true, 0, [&](bool withName) { return BestSpeed(d, trap, withName); });
  }
  if (s.runKind == RunKind::Race) Replace(text, "rn&", true, 1, [&](bool withName) { return LeaderLaps(d, withName); });
  Replace(text, "sr&", false, 1, [&](bool) { return PendingStarters(d); });
  Replace(text, "sg&", false, 1, [&](bool) { return StopAndGoList(d); });
  Replace(text, "ld&", false, 0,
          [&](bool) { return d.runSeconds < 1 ? std::string("----") : FormatRunTime(d.runSeconds); });
  Replace(text, "ot&", false, 0, [&](bool) { return OnTrack(d); });
  Replace(text, "rz&", true, 0, [&](bool withName) { return BestLap(d, withName, false); });
  Replace(text, "rl&", true, 0, [&](bool withName) { return BestLap(d, withName, true); });
  for (int point = 1; point <= 3; ++point) {
    const std::string code = "zz" + std::to_string(point) + "&";
    Replace(text, code, true, 0, [&](bool withName) {
      return RunBest(d, s.bestSplitHolder[size_t(point)], s.splitTime[size_t(point)], withName);
    });
  }
  for (int sector = 1; sector <= 4; ++sector) {
    const std::string code = "sz" + std::to_string(sector) + "&";
    Replace(text, code, true, 0, [&](bool withName) {
      return RunBest(d, s.bestSectorHolder[size_t(sector)], s.sectorTime[size_t(sector)], withName);
    });
  }
  return text;
}

std::string CountdownText(int32_t seconds) {
  std::string text = ClockWindowCountdownText(seconds);
  // Minutes and seconds without what leads: "05:07" shows 5:07, "0:45" shows 45, "0:05" shows 5.
  for (char lead : {'0', '0', ':', '0'})
    if (!text.empty() && text.front() == lead) text.erase(0, 1);
  return text;
}

}  // namespace lumatafel
