/*
 * Generates a simulated timing run as a list of feed lines, each a record text with the feed
 * moment in seconds at which it is due. MakeField draws a field of drivers from the seed.
 * RunBuilder then seeds its own Dice, sorts the grid by pace and lays out every kart's split,
 * line, pit and out events. It sorts those events by time and replays them, updating per-kart
 * counters and re-ranking after each one, so every record carries the current positions.
 * GenerateMeeting puts a race after a training on the same field. FrameLine adds the line marker
 * and CR LF used by every output.
 */
#include "meeting_generator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>

#include "platform/codepage.h"

namespace lumatafel {
namespace {

// The name tables are written in UTF-8 here and turned into Windows-1252 bytes once, at use.
constexpr std::array<std::string_view, 32> kSurnames = {
    "Müller",  "Weiß",     "Groß",    "Fuß",      "Strauß", "Köhler",   "Krüger",  "Schäfer",
    "Brändle", "Böhm",     "Wöhrle",  "Schröder", "Dürr",   "Vogt",     "Lehmann", "Jäger",
    "Kühn",    "Hoffmann", "Weber",   "Günther",  "Rößler", "Fröhlich", "Kästner", "Mößner",
    "Grün",    "Blümel",   "Nüßlein", "Schüßler", "Hahn",   "Ott",      "Maier",   "Süß"};
// Each table is drawn across its full size with Dice::Range, so adding an entry changes the feed
// that every seed gives.
constexpr std::array<std::string_view, 24> kFirstNames = {
    "Jörg", "Jonas", "Tobias", "Lukas", "Elias", "Björn", "Niklas", "Lea",  "Jannik", "Felix", "Mats",    "Timo",
    "Paul", "Luca",  "Moritz", "Sören", "Zoë",   "Käthe", "Jürgen", "René", "Bärbel", "Dörte", "Günther", "Maximilian"};
constexpr std::array<std::string_view, 10> kClubs = {
    "MSC Ludwigsburg",        "KSC Rhein",     "RT Zürich",  "AMC Schöneck", "MSC Odenwald", "RSG Saar", "KC Bludenz",
    "Müller~Sohn Motorsport", "ÖASC Salzburg", "AvD Südwest"};
// GER is listed twice, so about half of the drawn nations are GER.
constexpr std::array<std::string_view, 4> kNations = {"GER", "GER", "AUT", "SUI"};
constexpr std::array<std::string_view, 8> kChassis = {"Tony Kart", "Birel ART", "CRG",    "Kosmic",
                                                      "Sodi",      "Praga",     "Exprit", "Mojo"};
constexpr std::array<std::string_view, 3> kClassNames = {"Rotax Junior", "Rotax Senior", "Rotax DD2"};
constexpr int kNoTime = 259200000;  // the timing program's mark for "no time" (72 hours)

std::string Ansi(std::string_view utf8) {
  return Utf8ToAnsi(utf8);
}

std::string Num(long long value) {
  return std::to_string(value);
}

/// "hh:mm:ss" of a time of day given in seconds.
/// The fields of a ">SG" or ">STARTGRID" record joined by ";", as the decoder splits them. The
/// decoder reads ">SG"'s fields from right after the keyword and ">STARTGRID"'s after one separator.
std::string Fields(const std::vector<std::string>& fields) {
  // A separator goes before every field after the first, empty ones included: {"7", ""} gives "7;"
  // and {"7", "S"} gives "7;S".
  std::string text;
  for (const std::string& field : fields) text += (text.empty() ? "" : ";") + field;
  return text;
}

// Hours wrap at 24: 50405 s gives 14:00:05.
std::string ClockText(long long seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", (seconds / 3600) % 24, (seconds / 60) % 60, seconds % 60);
  return text;
}

/// Random numbers from the fully specified Mersenne twister, so a seed gives the same feed everywhere.
class Dice {
 public:
  explicit Dice(uint32_t seed) : m_engine(seed) {}
  // Both ends are included, and the engine's 32-bit output is taken modulo the span: Range(1, 100)
  // yields 1 to 100. high must not be below low.
  int Range(int low, int high) { return low + static_cast<int>(m_engine() % static_cast<uint32_t>(high - low + 1)); }
  // True for 70 of the 100 outcomes of Range(1, 100) when percent is 70.
  bool Chance(int percent) { return Range(1, 100) <= percent; }

 private:
  std::mt19937 m_engine;
};

struct Driver {
  // The 1-based place in the field, which the records use as the kart number. startNumber is the
  // drawn number shown, and tag is derived from it.
  int number = 0;
  std::string startNumber;
  int tag = 0;
  std::string surname, firstName, nation, club, chassis, motor, tyre;
  int classNumber = 1;
  int baseLap = 0;  // ms; the driver's pace
  int gridSlot = 0;

  // Joins the fields with a backslash after each one, class number last: class 2 ends the block
  // with "\2\".
  std::string NameBlock() const {
    return surname + "\\" + firstName + "\\" + nation + "\\" + club + "\\" + chassis + "\\" + motor + "\\" + tyre +
           "\\" + Num(classNumber) + "\\";
  }
};

std::vector<Driver> MakeField(const MeetingOptions& options) {
  // This seed is derived differently from RunBuilder's, so the field draws and the run draws are
  // separate sequences. The arithmetic wraps in 32 bits.
  Dice dice(options.seed * 7919u + 17u);
  std::vector<Driver> field(options.competitors);
  std::vector<int> numbers;
  // Walks 1 to 99, keeping each number with a 70% chance, and keeps every number once the numbers
  // left are just enough. With 10 of 15 picked when n reaches 95, only 4 numbers remain beyond it
  // for the 5 still needed, so 95 to 99 are all taken. The numbers come out ascending and
  // distinct.
  for (int n = 1; n <= 99 && static_cast<int>(numbers.size()) < options.competitors; ++n)
    if (dice.Chance(70) || 99 - n < options.competitors - static_cast<int>(numbers.size())) numbers.push_back(n);
  for (int i = 0; i < options.competitors; ++i) {
    Driver& d = field[i];
    d.number = i + 1;
    d.startNumber = Num(numbers[i]);
    // The tag follows the start number: start number 7 gives 3007.
    d.tag = 3000 + numbers[i];
    d.surname = Ansi(kSurnames[dice.Range(0, kSurnames.size() - 1)]);
    d.firstName = Ansi(kFirstNames[dice.Range(0, kFirstNames.size() - 1)]);
    d.nation = std::string(kNations[dice.Range(0, kNations.size() - 1)]);
    d.club = Ansi(kClubs[dice.Range(0, kClubs.size() - 1)]);
    d.chassis = std::string(kChassis[dice.Range(0, kChassis.size() - 1)]);
    // Classes go round by field index: with 2 classes, drivers 1, 3, 5 and so on are class 1.
    d.classNumber = 1 + i % options.classes;
    d.motor = std::string(kClassNames[d.classNumber - 1]);
    d.tyre = "Mojo D5";
    // Pace in ms is 51.5 to 54.0 s plus 700 ms for each class number below the highest. With 3
    // classes, class 1 adds 1400 ms and class 3 adds none.
    d.baseLap = 51500 + dice.Range(0, 2500) + (options.classes - d.classNumber) * 700;
    d.gridSlot = 0;
  }
  return field;
}

// Joins the first `classes` names with ";": 2 classes give "Rotax Junior;Rotax Senior".
std::string ClassList(const MeetingOptions& options) {
  std::string list;
  for (int k = 0; k < options.classes; ++k) list += (k ? ";" : "") + std::string(kClassNames[k]);
  return list;
}

/// One simulated run: the events of every driver, played in time order into record lines.
class RunBuilder {
 public:
  // The field is taken by value and moved in, and the Dice gets its own seed derived from the
  // options. Per-kart vectors get Count() + 1 entries so kart numbers 1 to n index them directly;
  // slot 0 stays unused.
  RunBuilder(const MeetingOptions& options, std::vector<Driver> field)
      : m_options(options), m_field(std::move(field)), m_dice(options.seed * 2654435761u + 3u) {
    const int n = static_cast<int>(m_field.size());
    m_laps.assign(n + 1, 0);
    m_total.assign(n + 1, 0);
    m_lastLine.assign(n + 1, 0);
    m_bestLap.assign(n + 1, 0);
    m_bestLapNo.assign(n + 1, 0);
    m_position.assign(n + 1, 0);
    // Each kart starts with one 0 lap time. CompetitorRecord prints back() as 0 before the first
    // passing, and the race result line lists this 0 ahead of the real laps.
    m_lapTimes.assign(n + 1, {0});
    m_out.assign(n + 1, false);
    m_done.assign(n + 1, false);
    m_lapStart.assign(n + 1, 0);
    m_penalty.assign(n + 1, 0);
    // Split arrays are indexed by split 1 and 2, and sector arrays by sector 1 to 3; index 0 stays
    // 0.
    m_bestSplit.assign(n + 1, {0, 0, 0});
    m_bestSector.assign(n + 1, {0, 0, 0, 0});
    m_split.assign(n + 1, {0, 0, 0});
  }

  // Build is called once per builder: the lines are moved out and no other state is reset.
  std::vector<FeedLine> Build() {
    switch (m_options.kind) {
      case SimRunKind::Training:
        BuildTraining();
        break;
      case SimRunKind::Race:
        BuildRace();
        break;
      case SimRunKind::Regularity:
        BuildRegularity();
        break;
    }
    return std::move(m_lines);
  }

 private:
  enum class Ev { Split1, Split2, Line, PitIn, PitOut, Out };
  // ms is run time in milliseconds from the run start, and c is the kart number 1 to Count().
  struct Event {
    long long ms;
    Ev type;
    int c;
  };

  int Count() const { return static_cast<int>(m_field.size()); }
  // Maps a 1-based kart number to its driver.
  const Driver& D(int c) const { return m_field[c - 1]; }

  // Lines stay in call order and are never sorted. The senders go through them in that order and
  // wait for each line's own moment.
  void Emit(double at, std::string text) { m_lines.push_back({at, std::move(text)}); }
  /// A line during the run: its moment is the run start plus the run time.
  void EmitRun(long long ms, std::string text) {
    // Each Build method sets m_startAt before its first EmitRun. Every run line is counted toward
    // the next periodic clock record.
    Emit(m_startAt + ms / 1000.0, std::move(text));
    ++m_linesSinceClock;
  }
  // Gives the time of day in ms. A 14:02:30 start (50550 s) plus 5000 ms of run time gives
  // 50555000.
  long long Stamp(long long ms) const { return m_startClock * 1000LL + ms; }

  // Writes the header at fixed feed moments 0 to 0.5 s. The time-of-day line shows one minute
  // before the run start, so a 14:00:05 start gives 13:59:05; it is skipped when the date is
  // empty. m_startClock must be set before the call.
  void Header(char letter, const std::string& title, const std::string& lLine, const std::string& iLine) {
    // The version follows the keyword without a blank: the decoder compares the text from there.
    Emit(0, ">VERSION" + m_options.feedVersion);
    Emit(0, ">CLEARBOARD");
    Emit(0.2, std::string("K") + letter + " " + title);
    Emit(0.3, lLine);
    if (!iLine.empty()) Emit(0.4, iLine);
    if (!m_options.date.empty()) Emit(0.5, "u" + ClockText(m_startClock - 60) + " " + m_options.date);
  }

  void GridLines(double at) {
    Emit(at, "D 0");
    // One D line per grid slot, 0.1 s apart, in slot order.
    for (int slot = 1; slot <= Count(); ++slot) {
      const Driver& d = D(m_gridOrder[slot - 1]);
      Emit(at + 0.1 * slot,
           "D " + Num(d.number) + " " + d.startNumber + " " + Num(d.tag) + " " + d.NameBlock() + " " + Num(slot));
    }
    // The grid page shows the grid in this order; the list repeats what the "D" lines set up.
    std::vector<std::string> order;
    for (int slot = 1; slot <= Count(); ++slot) order.push_back(Num(D(m_gridOrder[slot - 1]).number));
    Emit(at + 0.1 * Count() + 0.5, ">STARTGRID " + Fields(order));
  }

  void ShuffleGrid() {
    m_gridOrder.clear();
    for (int c = 1; c <= Count(); ++c) m_gridOrder.push_back(c);
    // Slower drivers tend to start further back: sort by pace with a little luck.
    std::vector<int> key(Count() + 1);
    for (int c = 1; c <= Count(); ++c) key[c] = D(c).baseLap + m_dice.Range(0, 1500);
    std::sort(m_gridOrder.begin(), m_gridOrder.end(), [&](int a, int b) { return key[a] < key[b]; });
    // gridSlot is written back to each driver. Start offsets and ranking ties read it later.
    for (int slot = 1; slot <= Count(); ++slot) m_field[m_gridOrder[slot - 1] - 1].gridSlot = slot;
  }

  /// Running order: races by laps and then passing time; training by best lap.
  void Rank() {
    std::vector<int> order;
    for (int c = 1; c <= Count(); ++c) order.push_back(c);
    const bool training = m_options.kind == SimRunKind::Training;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      if (m_out[a] != m_out[b]) return !m_out[a];
      if (training) {
        const int ba = m_bestLap[a] > 0 ? m_bestLap[a] : kNoTime, bb = m_bestLap[b] > 0 ? m_bestLap[b] : kNoTime;
        if (ba != bb) return ba < bb;
        return D(a).gridSlot < D(b).gridSlot;
      }
      if (m_laps[a] != m_laps[b]) return m_laps[a] > m_laps[b];
      // The m_laps[a] > 0 test keeps karts without a passing in grid order, since their m_lastLine
      // is still 0.
      if (m_laps[a] > 0 && m_lastLine[a] != m_lastLine[b]) return m_lastLine[a] < m_lastLine[b];
      return D(a).gridSlot < D(b).gridSlot;
    });
    m_order = order;
    for (int i = 0; i < Count(); ++i) m_position[order[i]] = i + 1;
  }

  // Each kart number gets a leading blank so the text appends straight to a record: order 3, 1, 2
  // gives " 3 1 2".
  std::string OrderText() const {
    std::string text;
    for (int c : m_order) text += " " + Num(c);
    return text;
  }

  // Emits a clock record only after nine run lines since the last one, then resets the count; the
  // record itself, sent through EmitRun, becomes the first of the next nine. A count-down shows
  // the seconds left, floored at 0: a 600 s duration at 125400 ms shows 475.
  void MaybeClock(long long ms, int kindCode, bool countDown, long long durationS) {
    if (m_linesSinceClock < 9) return;
    m_linesSinceClock = 0;
    const long long shown = countDown ? std::max(0LL, durationS - ms / 1000) : ms / 1000;
    EmitRun(ms, "Z " + Num(shown) + " 0 " + Num(kindCode) + " " + Num(Count()) + " " + Num(Count()) +
                    (countDown ? " -" : " +") + OrderText());
  }

  /// The competitor record of a line passing or a state change.
  std::string CompetitorRecord(char letter, int c, int refPos, long long ms) const {
    const Driver& d = D(c);
    return std::string(1, letter) + " " + Num(c) + " " + d.startNumber + " " + Num(d.tag) + " " + Num(refPos) + " " +
           Num(Count()) + " " + Num(m_position[c]) + " " + Num(m_total[c]) + " " + Num(m_lapTimes[c].back()) + " " +
           Num(m_laps[c]) + " " + Num(Stamp(ms));
  }

  // ---- Training ----------------------------------------------------------------------------------

  void BuildTraining() {
    // In training --laps counts minutes; a value of 0 or less falls back to 10.
    const int minutes = m_options.laps > 0 ? m_options.laps : 10;
    const long long durationS = minutes * 60LL;
    m_startClock = 14 * 3600 + 5;
    std::string classes = ClassList(m_options);
    // The title gets "/" between classes, while the L line keeps the ";" list.
    std::replace(classes.begin(), classes.end(), ';', '/');
    Header('T', Ansi("Freies Training ") + classes,
           "L " + Num(durationS) + " 0 " + Num(Count()) + " 0 1 0 1150 " + Num(m_options.classes) + " " +
               ClassList(m_options),
           "");
    Emit(0.6, "KI Nation;Verein;Chassis;Motor;Reifen");
    ShuffleGrid();
    // The grid must be set before Rank, which breaks ties by gridSlot. With no best laps yet every
    // kart ties on kNoTime, so the first ranking is the grid order.
    Rank();
    for (int c = 1; c <= Count(); ++c) {
      const Driver& d = D(c);
      Emit(1 + 0.1 * c, "A " + Num(c) + " " + d.startNumber + " " + Num(d.tag) + " " + d.NameBlock() + " 0 " +
                            Num(Count()) + " " + Num(m_position[c]) + " 0 0 0 0 0 0");
    }
    m_startAt = 5;
    Emit(m_startAt, "S " + ClockText(m_startClock));
    EmitRun(0, "Z " + Num(durationS) + " 0 3 " + Num(Count()) + " " + Num(Count()) + " -" + OrderText());
    // The reset makes the first periodic clock come nine lines into the run.
    m_linesSinceClock = 0;

    const int pitKart = m_dice.Range(1, Count());
    std::vector<Event> events;
    for (int c = 1; c <= Count(); ++c) {
      long long t = 2000LL * D(c).gridSlot;  // the karts leave the pit lane one by one
      for (int lap = 1;; ++lap) {
        // The first lap adds 9000 to 12000 ms to the pace, and later laps add 0 to 1400 ms.
        long long lapTime =
            lap == 1 ? D(c).baseLap + 9000 + m_dice.Range(0, 3000) : D(c).baseLap + m_dice.Range(0, 1400);
        // The pit kart's fourth lap holds a 30 s stop from three quarters into the lap, and the
        // lap grows by 32 s. A 53000 ms lap has its pit-in 39750 ms after the lap start and
        // becomes 85000 ms.
        if (c == pitKart && lap == 4) {
          events.push_back({t + lapTime * 3 / 4, Ev::PitIn, c});
          events.push_back({t + lapTime * 3 / 4 + 30000, Ev::PitOut, c});
          lapTime += 32000;
        }
        t += lapTime;
        events.push_back({t, Ev::Line, c});
        if (t >= durationS * 1000) break;  // the first passing after the flag is the last
      }
    }
    // stable_sort keeps each kart's events in generated order when times tie, and puts the lower
    // kart number first between karts.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.ms < b.ms; });
    bool flag = false;
    long long lastMs = 0;
    for (const Event& e : events) {
      const int c = e.c;
      lastMs = e.ms;
      // The first event at or after the duration emits the flag clock line once, before that
      // event's own record.
      if (!flag && e.ms >= durationS * 1000) {
        flag = true;
        EmitRun(durationS * 1000, "Z 0 0 3 " + Num(Count()) + " " + Num(Count()) + " =" + OrderText());
      }
      if (e.type == Ev::PitIn) {
        EmitRun(e.ms, ">PIT -1 " + Num(c) + " " + Num(Stamp(e.ms)));
        continue;
      }
      if (e.type == Ev::PitOut) {
        EmitRun(e.ms, ">PIT 0 " + Num(c) + " " + Num(Stamp(e.ms)));
        continue;
      }
      // The first lap is measured from the kart's release at 2 s per grid slot. Slot 3 passing at
      // 70000 ms gets a 64000 ms first lap.
      const long long lapTime = e.ms - m_lastLine[c] - (m_laps[c] == 0 ? 2000LL * D(c).gridSlot : 0);
      m_lastLine[c] = e.ms;
      m_laps[c] += 1;
      m_total[c] = e.ms - 2000LL * D(c).gridSlot;
      m_lapTimes[c].push_back(lapTime);
      // Lap 1 never counts as best, so a kart with one passing keeps best lap 0 and ranks as
      // kNoTime.
      if (m_laps[c] > 1 && (m_bestLap[c] == 0 || lapTime < m_bestLap[c])) {
        m_bestLap[c] = static_cast<int>(lapTime);
        m_bestLapNo[c] = m_laps[c];
      }
      const int refPos = m_position[c];
      Rank();
      // The first passing gets " W" and every passing after the flag gets " F"; one record can
      // carry both.
      std::string marks = m_laps[c] == 1 ? " W" : "";
      if (flag) marks += " F";
      EmitRun(e.ms,
              CompetitorRecord('T', c, refPos, e.ms) + " " + Num(m_bestLap[c]) + " " + Num(m_bestLapNo[c]) + marks);
      // No periodic clock is sent after the flag; the closing clock line follows the loop.
      if (!flag) MaybeClock(e.ms, 3, true, durationS);
    }
    EmitRun(lastMs + 500, "Z 0 0 3 " + Num(Count()) + " " + Num(Count()) + " =" + OrderText());
    EmitRun(lastMs + 1500, "S E");
    // The final standing: position, best lap number and best lap of every kart.
    EmitRun(lastMs + 2000, "F S");
    for (int c : m_order)
      EmitRun(lastMs + 2000,
              "F " + Num(c) + " " + Num(m_position[c]) + " " + Num(m_bestLapNo[c]) + " " + Num(m_bestLap[c]));
    EmitRun(lastMs + 2000, "F E");
  }

  // ---- Race --------------------------------------------------------------------------------------

  void BuildRace() {
    // The race defaults to 10 laps when laps is 0 or less, and the run starts at 14:02:30.
    const int laps = m_options.laps > 0 ? m_options.laps : 10;
    m_startClock = 14 * 3600 + 2 * 60 + 30;
    // The title is a field of the result list header, so it must not hold the separator ";".
    std::string classes = ClassList(m_options);
    std::replace(classes.begin(), classes.end(), ';', '/');
    const std::string title = Ansi("Großer Preis – Finale ") + classes;
    Header('V', title,
           "L 900 0 " + Num(Count()) + " 0 2 " + Num(laps) + " 1150 " + Num(m_options.classes) + " " +
               ClassList(m_options),
           "I 0 0 3 2 Nation;Verein;Chassis;Motor;Reifen");
    Emit(1, "Q 0 2");
    Emit(1, "V 0 1");
    Emit(1, "W 0");
    ShuffleGrid();
    GridLines(2);
    Emit(8, ">STOPSTART 120");
    Emit(126, ">NEWSCREEN");
    // The run starts 128 s into the feed, after the grid lines and the pre-start records at 8 s
    // and 126 s.
    m_startAt = 128;
    Emit(m_startAt, "SN " + ClockText(m_startClock));
    Emit(m_startAt, ">STOPSTOP");
    // Until the first passing the places are the grid slots and the order is the grid order.
    for (int c = 1; c <= Count(); ++c) m_position[c] = D(c).gridSlot;
    m_order = m_gridOrder;
    EmitRun(0, "Z 0 0 4 " + Num(Count()) + " " + Num(Count()) + " +" + OrderText());
    m_linesSinceClock = 0;

    // A jump start served as a stop-and-go in lap 2, and one kart that goes out in lap 2.
    const int sgKart = m_gridOrder[m_dice.Range(0, Count() - 1)];
    int outKart = m_gridOrder[m_dice.Range(0, Count() - 1)];
    // When both draws hit the same kart, the out kart moves to the next number, wrapping Count()
    // to 1: kart 15 of 15 becomes 1.
    if (outKart == sgKart) outKart = outKart % Count() + 1;

    std::vector<Event> events;
    for (int c = 1; c <= Count(); ++c) {
      long long t = 0;
      for (int lap = 1; lap <= laps + 2; ++lap) {  // spare laps for karts that are lapped
        // The first lap adds 2500 ms plus 350 ms per grid slot, so slot 10 runs 6000 ms over its
        // pace.
        long long lapTime = D(c).baseLap + m_dice.Range(0, 1200) + (lap == 1 ? 2500 + 350LL * D(c).gridSlot : 0);
        // The out kart stops at two fifths of lap 2 and has no splits or passing for that lap.
        if (c == outKart && lap == 2) {
          events.push_back({t + lapTime * 2 / 5, Ev::Out, c});
          break;
        }
        // Splits fall at 34% and 68% of the lap, taken from the lap time before any pit time is
        // added.
        events.push_back({t + lapTime * 34 / 100, Ev::Split1, c});
        events.push_back({t + lapTime * 68 / 100, Ev::Split2, c});
        // The stop-and-go kart enters the pit at 80% of lap 2, leaves 12 s later, and its lap
        // grows by 15 s.
        if (c == sgKart && lap == 2) {
          events.push_back({t + lapTime * 80 / 100, Ev::PitIn, c});
          events.push_back({t + lapTime * 80 / 100 + 12000, Ev::PitOut, c});
          lapTime += 15000;
        }
        t += lapTime;
        events.push_back({t, Ev::Line, c});
      }
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.ms < b.ms; });

    long long runBest = 0;
    std::array<int, 3> runBestSplit{0, 0, 0};
    std::array<int, 4> runBestSector{0, 0, 0, 0};
    bool flag = false, sgAnnounced = false;
    int leaderLaps = 0;
    long long lastMs = 0;
    for (const Event& e : events) {
      const int c = e.c;
      // Once a kart is out or has taken the flag, its remaining events, spare laps included, are
      // dropped.
      if (m_out[c] || m_done[c]) continue;
      lastMs = e.ms;
      // The lap in progress, one more than the laps completed.
      const int lapDriven = m_laps[c] + 1;
      switch (e.type) {
        case Ev::Split1:
        case Ev::Split2: {
          const int k = e.type == Ev::Split1 ? 1 : 2;
          // The split is measured from the kart's last passing, and sector 2 is split 2 minus
          // split 1: splits 18000 and 36500 give sector 2 as 18500.
          const int t = static_cast<int>(e.ms - m_lapStart[c]);
          m_split[c][k] = t;
          const int sector = k == 1 ? t : t - m_split[c][1];
          auto& bs = m_bestSplit[c][k];
          auto& bsec = m_bestSector[c][k];
          if (bs == 0 || t < bs) bs = t;
          if (bsec == 0 || sector < bsec) bsec = sector;
          EmitRun(e.ms,
                  "Q " + Num(c) + " " + Num(lapDriven) + " " + Num(k) + " " + Num(t) + " " + Num(bs) + " " + Num(bsec));
          // A W record goes out when this split or sector beats the run's best for its index. It
          // carries this kart's own bests, not the run's.
          bool runBestTaken = false;
          if (runBestSplit[k] == 0 || t < runBestSplit[k]) runBestSplit[k] = t, runBestTaken = true;
          if (runBestSector[k] == 0 || sector < runBestSector[k]) runBestSector[k] = sector, runBestTaken = true;
          if (runBestTaken) EmitRun(e.ms, BestTimesRecord(c));
          break;
        }
        case Ev::PitIn:
          EmitRun(e.ms, ">PIT -1 " + Num(c) + " " + Num(Stamp(e.ms)));
          break;
        case Ev::PitOut:
          EmitRun(e.ms, ">PIT 0 " + Num(c) + " " + Num(Stamp(e.ms)));
          // Fields gives "c;" here, with an empty second field.
          EmitRun(e.ms, ">SG" + Fields({Num(c), ""}));
          break;
        case Ev::Out: {
          m_out[c] = true;
          const int refPos = m_position[c];
          Rank();
          EmitRun(e.ms, ">OUT-1" + Num(c));
          EmitRun(e.ms, CompetitorRecord('A', c, refPos, m_lastLine[c]) + " " + Num(m_bestLap[c]) + " " +
                            Num(m_bestLapNo[c]) + " " + Num(m_bestSector[c][3]));
          break;
        }
        case Ev::Line: {
          // m_lapStart starts at 0, so the first lap runs from the start signal.
          const long long lapTime = e.ms - m_lapStart[c];
          m_lapStart[c] = e.ms;
          m_lastLine[c] = e.ms;
          m_laps[c] += 1;
          m_total[c] = e.ms;
          m_lapTimes[c].push_back(lapTime);
          if (m_bestLap[c] == 0 || lapTime < m_bestLap[c]) {
            m_bestLap[c] = static_cast<int>(lapTime);
            m_bestLapNo[c] = m_laps[c];
          }
          // Sector 3 is the lap time minus split 2.
          const int sector3 = static_cast<int>(lapTime) - m_split[c][2];
          if (m_bestSector[c][3] == 0 || sector3 < m_bestSector[c][3]) m_bestSector[c][3] = sector3;
          const int refPos = m_position[c];
          Rank();
          // The flag falls when the first kart completes the distance; from then on, each kart's
          // next passing is its last and carries F.
          const bool finishing = flag || m_laps[c] >= laps;
          if (finishing) {
            flag = true;
            m_done[c] = true;
          }
          EmitRun(e.ms, CompetitorRecord('T', c, refPos, e.ms) + " " + Num(m_bestLap[c]) + " " + Num(m_bestLapNo[c]) +
                            " " + Num(m_bestSector[c][3]) + (finishing ? " F" : ""));
          if (runBestSector[3] == 0 || sector3 < runBestSector[3]) {
            runBestSector[3] = sector3;
            EmitRun(e.ms, BestTimesRecord(c));
          }
          // >BESTLAP is sent only from lap 2 on, but runBest also takes lap-1 times, so a later
          // lap must beat those too before it is announced.
          if (m_laps[c] > 1 && (runBest == 0 || lapTime < runBest)) EmitRun(e.ms, ">BESTLAP " + Num(lapTime));
          if (runBest == 0 || lapTime < runBest) runBest = lapTime;
          if (m_laps[c] > leaderLaps) {
            leaderLaps = m_laps[c];
            // Laps left for the leader: in a 10-lap race the leader's third passing gives 7.
            EmitRun(e.ms, "SL " + Num(std::max(0, laps - leaderLaps)));
          }
          // The stop-and-go is announced at the first lap-1 passing by a kart other than the
          // penalised one.
          if (m_laps[c] == 1 && !sgAnnounced && c != sgKart) {
            sgAnnounced = true;
            EmitRun(e.ms, ">SG" + Fields({Num(sgKart), "S"}));
            EmitRun(e.ms, ">" + Ansi("MELDUNGalle\\10\\Stop and Go für Startnummer ") + D(sgKart).startNumber +
                              Ansi(" (Frühstart)"));
          }
          // Each kart's second passing emits a V record with a value drawn from 1150 to 1250.
          if (m_laps[c] == 2) EmitRun(e.ms, "V " + Num(c) + " 2 " + Num(1150 + m_dice.Range(0, 100)) + " 1");
          break;
        }
      }
      if (!flag) MaybeClock(e.ms, 4, false, 0);
    }
    EmitRun(lastMs + 200, "W X");
    // The closing clock shows the last event's run time in whole seconds.
    EmitRun(lastMs + 500, "Z " + Num(lastMs / 1000) + " 0 4 " + Num(Count()) + " " + Num(Count()) + " =" + OrderText());
    EmitRun(lastMs + 500, "P" + OrderText());
    EmitRun(lastMs + 1500, "S E");
    EmitRun(lastMs + 1500, "S X");
    // The end clock is the time of day 30 s after the last event.
    const std::string endClock = ClockText(m_startClock + lastMs / 1000 + 30);
    // The title and the start time are joined by ";" here, which is why the title holds "/"
    // between class names.
    EmitRun(lastMs + 3000, "E 0 4 " + Num(Count()) + " 3 2 " + title + ";" + ClockText(m_startClock));
    EmitRun(lastMs + 3000, "E K0Endergebnis");
    EmitRun(lastMs + 3000, Ansi("E K1Finale – ") + Num(laps) + " Runden");
    // Result rows follow the final running order, and a kart without a best lap gets kNoTime.
    for (int i = 0; i < Count(); ++i) {
      const int c = m_order[i];
      const Driver& d = D(c);
      std::string line = "E " + Num(i + 1) + " " + d.startNumber + " " + Num(d.tag) + " " + d.NameBlock() + " 0 " +
                         Num(m_laps[c]) + " " + Num(m_total[c]) + " " + Num(m_bestLap[c] > 0 ? m_bestLap[c] : kNoTime) +
                         " " + Num(m_bestLapNo[c]);
      for (long long lapTime : m_lapTimes[c]) line += " " + Num(lapTime);
      EmitRun(lastMs + 3000, line);
    }
    EmitRun(lastMs + 3000, "E X " + endClock);
    // The standings follow two minutes after the result, so the result page has its time on screen.
    if (m_options.championship) Championship(lastMs + 120000);
  }

  std::string BestTimesRecord(int c) const {
    // Uses this kart's best splits 1 and 2 and best sectors 1 to 3, in that order.
    return "W " + Num(c) + " " + Num(m_bestSplit[c][1]) + " " + Num(m_bestSplit[c][2]) + " " + Num(m_bestSector[c][1]) +
           " " + Num(m_bestSector[c][2]) + " " + Num(m_bestSector[c][3]);
  }

  // The points are drawn, 0 to 25 for each of 4 races, and do not come from the race just run.
  // Totals sort descending and stably, so tied karts keep kart-number order and share a rank:
  // totals 80, 80 and 75 give ranks 1, 1 and 3.
  void Championship(long long ms) {
    const int races = 4;
    std::vector<std::array<int, races>> points(Count() + 1);
    std::vector<int> total(Count() + 1, 0), order;
    for (int c = 1; c <= Count(); ++c) {
      for (int r = 0; r < races; ++r) total[c] += points[c][r] = m_dice.Range(0, 25);
      order.push_back(c);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return total[a] > total[b]; });
    EmitRun(ms, ">NEWSCREEN");
    EmitRun(ms, ">MSS;" + Num(Count()) + ";" + Num(races) + ";" + Ansi("Meisterschaft Südwest 2026") + ";" +
                    Num(m_options.classes) + ";" + ClassList(m_options));
    int rank = 0;
    for (int i = 0; i < Count(); ++i) {
      const int c = order[i];
      if (i == 0 || total[c] != total[order[i - 1]]) rank = i + 1;  // equal totals share the rank
      const Driver& d = D(c);
      std::string line = ">MSD;" + Num(i + 1) + ";" + Num(rank) + ";" + d.startNumber + ";" + d.surname + ";" +
                         d.firstName + ";" + d.nation + ";" + d.club + ";" + d.chassis + ";" + d.motor + ";" + d.tyre +
                         ";" + Num(total[c]);
      for (int r = 0; r < races; ++r) line += ";" + Num(points[c][r]);
      EmitRun(ms, line + ";" + Num(d.classNumber));
    }
    EmitRun(ms, ">MSE");
  }

  // ---- Regularity --------------------------------------------------------------------------------

  void BuildRegularity() {
    // Regularity defaults to 5 laps when laps is 0 or less, and the run starts at 14:01:00.
    const int laps = m_options.laps > 0 ? m_options.laps : 5;
    m_startClock = 14 * 3600 + 60;
    Header(
        'G', Ansi("Gleichmäßigkeitsprüfung – Lauf 1"),
        "L 0 0 " + Num(Count()) + " 0 2 " + Num(laps) + " 3420 " + Num(m_options.classes) + " " + ClassList(m_options),
        "I 0 0 0 0");
    Emit(0.6, "KI Nation;Verein;Chassis;Motor;Reifen");
    ShuffleGrid();
    GridLines(1);
    m_startAt = 10;
    Emit(m_startAt, "S " + ClockText(m_startClock));
    for (int c = 1; c <= Count(); ++c) m_position[c] = D(c).gridSlot;

    // Every car aims at its own target time; the cars start one by one from the grid.
    std::vector<int> target(Count() + 1);
    std::vector<long long> startMs(Count() + 1);
    const int outKart = m_dice.Range(1, Count());
    std::vector<Event> events;
    for (int c = 1; c <= Count(); ++c) {
      // The target is 140 to 160 s in steps of 0.1 s.
      target[c] = 140000 + m_dice.Range(0, 200) * 100;
      // Cars leave 15 s apart by grid slot: slot 1 at 0 and slot 4 at 45000 ms.
      startMs[c] = 15000LL * (D(c).gridSlot - 1);
      m_lapStart[c] = startMs[c];
      long long t = startMs[c];
      for (int lap = 1; lap <= laps; ++lap) {
        // Each lap misses the target by up to 1.5 s either way.
        t += target[c] + m_dice.Range(-1500, 1500);
        // The out car's out event comes 60 s before its third passing would have fallen, and it
        // has no later events.
        if (c == outKart && lap == 3) {
          events.push_back({t - 60000, Ev::Out, c});
          break;
        }
        events.push_back({t, Ev::Line, c});
      }
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.ms < b.ms; });
    long long lastMs = 0;
    for (const Event& e : events) {
      const int c = e.c;
      lastMs = e.ms;
      // The place before this event's Rank call, carried in the record as refPos.
      const int refPos = m_position[c];
      if (e.type == Ev::Out) {
        m_out[c] = true;
        Rank();
        EmitRun(e.ms, ">OUT-1" + Num(c));
        EmitRun(e.ms, CompetitorRecord('A', c, refPos, m_lastLine[c]) + " G " + Num(target[c]) + " " +
                          PenaltyText(m_penalty[c]));
        continue;
      }
      // m_lapStart was set to each car's own start, so its first lap is measured from there.
      const long long lapTime = e.ms - m_lapStart[c];
      m_lapStart[c] = e.ms;
      m_lastLine[c] = e.ms;
      m_laps[c] += 1;
      m_total[c] = e.ms - startMs[c];
      m_lapTimes[c].push_back(lapTime);
      // A lap 1234 ms off target adds 123.
      m_penalty[c] += std::llabs(lapTime - target[c]) / 10;  // hundredths of a second, cut off
      Rank();
      EmitRun(e.ms, CompetitorRecord('T', c, refPos, e.ms) + " G " + Num(target[c]) + " " + PenaltyText(m_penalty[c]) +
                        (m_laps[c] >= laps ? " F" : ""));
    }
    EmitRun(lastMs + 1000, "S E");
    // The live result: penalty points decide; the car that broke down is left out with -1.
    std::vector<int> order;
    for (int c = 1; c <= Count(); ++c) order.push_back(c);
    // Penalty ascending, with the out car after all others; stable_sort keeps kart order on equal
    // penalties.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      if (m_out[a] != m_out[b]) return !m_out[a];
      return m_penalty[a] < m_penalty[b];
    });
    EmitRun(lastMs + 2000, "F S");
    for (int i = 0; i < Count(); ++i) {
      const int c = order[i];
      EmitRun(lastMs + 2000, "F " + Num(c) + " " + Num(i + 1) + " " + (m_out[c] ? "-1" : PenaltyText(m_penalty[c])));
    }
    EmitRun(lastMs + 2000, "F E");
  }

  /// Penalty points with two decimals and a decimal comma, as the timing program writes them.
  static std::string PenaltyText(long long hundredths) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld,%02lld", hundredths / 100, hundredths % 100);
    return text;
  }

  MeetingOptions m_options;
  std::vector<Driver> m_field;
  Dice m_dice;
  std::vector<FeedLine> m_lines;
  // m_gridOrder holds kart numbers by grid slot and m_order the current running order; m_position
  // is indexed by kart number.
  std::vector<int> m_gridOrder, m_order, m_position, m_laps, m_bestLap, m_bestLapNo;
  std::vector<long long> m_total, m_lastLine, m_lapStart, m_penalty;
  std::vector<std::vector<long long>> m_lapTimes;
  std::vector<bool> m_out, m_done;
  std::vector<std::array<int, 3>> m_bestSplit, m_split;
  std::vector<std::array<int, 4>> m_bestSector;
  long long m_startClock = 0;  // time of day of the run start, in seconds
  double m_startAt = 0;        // feed moment of the run start, in seconds
  // Counts lines sent through EmitRun since the last periodic clock record; MaybeClock reads and
  // resets it.
  int m_linesSinceClock = 0;
};

}  // namespace

// Every call draws the field afresh from the seed, so runs with the same options share their
// drivers.
std::vector<FeedLine> GenerateRun(const MeetingOptions& options) {
  return RunBuilder(options, MakeField(options)).Build();
}

// The training copy drops the championship and the race copy keeps it, and --laps serves both:
// minutes for the training and laps for the race. Race lines shift by the last training moment
// plus 120 s, so a training that ends at 700 s puts the race's 0 s line at 820 s.
std::vector<FeedLine> GenerateMeeting(const MeetingOptions& options) {
  MeetingOptions training = options;
  training.kind = SimRunKind::Training;
  training.championship = false;
  MeetingOptions race = options;
  race.kind = SimRunKind::Race;
  std::vector<FeedLine> lines = GenerateRun(training);
  const double pause = (lines.empty() ? 0 : lines.back().at) + 120;  // a break between the runs
  for (FeedLine& line : GenerateRun(race)) lines.push_back({line.at + pause, std::move(line.text)});
  return lines;
}

// Record texts stay unframed in FeedLine, and each output adds the marker and CR LF when it sends:
// "S E" becomes "%S E\r\n".
std::string FrameLine(const std::string& text) {
  return "%" + text + "\r\n";
}

}  // namespace lumatafel
