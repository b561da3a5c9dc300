// How fast the feed engine takes a race in, and what the race state costs per competitor slot.
//
// BM_DecodeRace: a 40-kart race of 30 laps, generated below as the timing program sends it (a line
// passing "T" per kart and lap, an "A" record for every kart that loses a place by it, the clock
// record "Z" with the running order after every 20 passings, now and then a pit stop), framed,
// decoded and evaluated through the program's engine on the headless stand-ins. The argument is the
// number of lines handed to SplitLines at once: 1 (line by line), 16 (about what the 50 ms input
// timer collects) and the whole race. Counter "lines": lines per second.
//
// Counter "raceHeapBytesPerKart": what the race adds to the heap per kart (measured once, outside
// the timed runs); mostly the lap tables, which grow with the laps received.
//
// BM_ResetRaceStateMemory: the bytes that ResetRaceState allocates when it sizes a fresh race state
// to 500 slots (the size a run header asks for), counted by the replaced operator new below.
// Counter "bytesPerSlot": those bytes divided by the slots.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "feed/race_state.h"
#include "headless/headless_feed.h"

// --- Counting allocations -----------------------------------------------------------------------------
// Every allocation of this program goes through these (the benchmark runs single-threaded). While
// `g_counting` is set they add up the bytes asked for; while `g_tracking` is set they follow the
// bytes held on the heap, frees included.

namespace {
bool g_counting = false;
std::size_t g_allocatedBytes = 0;
std::size_t g_allocations = 0;
bool g_tracking = false;
long long g_liveBytes = 0;

void* CountedAllocation(std::size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (!memory) throw std::bad_alloc();
  if (g_counting) {
    g_allocatedBytes += size;
    ++g_allocations;
  }
  if (g_tracking) g_liveBytes += (long long)malloc_usable_size(memory);
  return memory;
}

void CountedFree(void* memory) {
  if (g_tracking && memory) g_liveBytes -= (long long)malloc_usable_size(memory);
  std::free(memory);
}
}  // namespace

void* operator new(std::size_t size) {
  return CountedAllocation(size);
}
void* operator new[](std::size_t size) {
  return CountedAllocation(size);
}
void operator delete(void* memory) noexcept {
  CountedFree(memory);
}
void operator delete[](void* memory) noexcept {
  CountedFree(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  CountedFree(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  CountedFree(memory);
}

namespace {

using lumatafel::HeadlessFeed;

// --- The generated race --------------------------------------------------------------------------------

struct GeneratedRace {
  std::string header;              ///< run header, parameters, grid and start: decoded before the clock runs
  std::vector<std::string> lines;  ///< the race itself, each line with its marker and CR LF
};

struct Kart {
  int number = 0;
  int slot = 0;
  int32_t lapBase = 0;
  int laps = 0;
  int32_t total = 0;
  int32_t lastLap = 0;
  int32_t bestLap = 0;
  int bestLapNumber = 0;
  int position = 0;
};

std::string Text(const std::string& line) {
  return "%" + line + "\r\n";
}

GeneratedRace MakeRace(int karts, int laps) {
  std::mt19937 random(40);  // a fixed seed: every run decodes the same race
  std::uniform_int_distribution<int> noise(-600, 600);
  constexpr int kStart = (14 * 3600) * 1000;  // time of day of the start in milliseconds

  GeneratedRace race;
  race.header =
      Text("KV Benchmark Rennen") +
      Text("L 3600 0 " + std::to_string(karts) + " 0 2 " + std::to_string(laps) + " 1150 2 Klasse A;Klasse B") +
      Text("D 0");
  std::vector<Kart> field(static_cast<size_t>(karts) + 1);
  for (int c = 1; c <= karts; ++c) {
    Kart& kart = field[size_t(c)];
    kart.number = c;
    kart.slot = c;
    kart.position = c;
    kart.lapBase = 52000 + 35 * c;
    race.header += Text("D " + std::to_string(c) + " " + std::to_string(100 + c) + " " + std::to_string(3000 + c) +
                        " Fahrer" + std::to_string(c) + "\\Vorname\\GER\\Verein\\Chassis\\Motor\\Reifen\\" +
                        std::to_string(1 + c % 2) + "\\ " + std::to_string(c));
  }
  race.header += Text("SN 14:00:00");

  // Every passing with its time since the start, in the order the line sees them.
  struct Passing {
    int32_t time;
    int kart;
    int32_t lapTime;
  };
  std::vector<Passing> passings;
  for (int c = 1; c <= karts; ++c) {
    int32_t t = 0;
    for (int lap = 1; lap <= laps; ++lap) {
      int32_t lapTime = field[size_t(c)].lapBase + noise(random);
      if (lap == 1) lapTime += 2000 + 150 * c;
      if ((c * 7 + lap) % 97 == 0) lapTime += 25000;  // the lap with a pit stop
      t += lapTime;
      passings.push_back({t, c, lapTime});
    }
  }
  std::sort(passings.begin(), passings.end(), [](const Passing& a, const Passing& b) { return a.time < b.time; });

  std::vector<int> order(static_cast<size_t>(karts));
  for (int c = 1; c <= karts; ++c) order[size_t(c - 1)] = c;
  std::vector<int32_t> passedAt(static_cast<size_t>(karts) + 1, 0);
  auto runningOrder = [&] {
    std::string text;
    for (int c : order) {
      text += ' ';
      text += std::to_string(c);
    }
    return text;
  };
  const std::string ranked = std::to_string(karts);

  int sinceClock = 0;
  for (const Passing& passing : passings) {
    Kart& kart = field[size_t(passing.kart)];
    const int reference = kart.position;
    ++kart.laps;
    kart.total += passing.lapTime;
    kart.lastLap = passing.lapTime;
    if (kart.bestLap == 0 || passing.lapTime < kart.bestLap) {
      kart.bestLap = passing.lapTime;
      kart.bestLapNumber = kart.laps;
    }
    passedAt[size_t(kart.number)] = passing.time;
    if (passing.lapTime > kart.lapBase + 20000) {
      // The pit stop was in this lap: entry and exit before the kart reaches the line.
      race.lines.push_back(
          Text(">PIT -1 " + std::to_string(kart.number) + " " + std::to_string(kStart + passing.time - 24000)));
      race.lines.push_back(
          Text(">PIT 0 " + std::to_string(kart.number) + " " + std::to_string(kStart + passing.time - 6000)));
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      if (field[size_t(a)].laps != field[size_t(b)].laps) return field[size_t(a)].laps > field[size_t(b)].laps;
      return field[size_t(a)].laps > 0 && passedAt[size_t(a)] < passedAt[size_t(b)];
    });
    std::vector<int> lostPlace;
    for (size_t i = 0; i < order.size(); ++i) {
      Kart& other = field[size_t(order[i])];
      const int position = int(i) + 1;
      if (other.number != kart.number && position > other.position) lostPlace.push_back(other.number);
      other.position = position;
    }
    const bool finished = kart.laps == laps;
    race.lines.push_back(Text("T " + std::to_string(kart.number) + " " + std::to_string(100 + kart.number) + " " +
                              std::to_string(3000 + kart.number) + " " + std::to_string(reference) + " " + ranked +
                              " " + std::to_string(kart.position) + " " + std::to_string(kart.total) + " " +
                              std::to_string(kart.lastLap) + " " + std::to_string(kart.laps) + " " +
                              std::to_string(kStart + passing.time) + " " + std::to_string(kart.bestLap) + " " +
                              std::to_string(kart.bestLapNumber) + (finished ? " F" : "")));
    for (int number : lostPlace) {
      const Kart& other = field[size_t(number)];
      race.lines.push_back(Text("A " + std::to_string(number) + " " + std::to_string(100 + number) + " " +
                                std::to_string(3000 + number) + " " + std::to_string(other.position - 1) + " " +
                                ranked + " " + std::to_string(other.position) + " " + std::to_string(other.total) +
                                " " + std::to_string(other.lastLap) + " " + std::to_string(other.laps) + " " +
                                std::to_string(kStart + passedAt[size_t(number)]) + " " +
                                std::to_string(other.bestLap) + " " + std::to_string(other.bestLapNumber)));
    }
    if (++sinceClock == 20) {
      sinceClock = 0;
      race.lines.push_back(
          Text("Z " + std::to_string(passing.time / 1000) + " 0 4 " + ranked + " " + ranked + " +" + runningOrder()));
    }
  }
  race.lines.push_back(Text("Z " + std::to_string(passings.back().time / 1000) + " 0 4 " + ranked + " " + ranked +
                            " =" + runningOrder()));
  race.lines.push_back(Text("S E"));
  return race;
}

constexpr int kKarts = 40;
constexpr int kLaps = 30;

const GeneratedRace& Race() {
  static const GeneratedRace race = MakeRace(kKarts, kLaps);
  return race;
}

// --- Benchmarks ----------------------------------------------------------------------------------------

void BM_DecodeRace(benchmark::State& state) {
  const GeneratedRace& race = Race();
  const size_t batch = state.range(0) > 0 ? size_t(state.range(0)) : race.lines.size();
  std::vector<std::string> chunks;
  for (size_t i = 0; i < race.lines.size(); i += batch) {
    std::string chunk;
    for (size_t j = i; j < std::min(i + batch, race.lines.size()); ++j) chunk += race.lines[j];
    chunks.push_back(std::move(chunk));
  }
  size_t bytes = 0;
  for (const std::string& chunk : chunks) bytes += chunk.size();

  for (auto _ : state) {
    state.PauseTiming();
    // A fresh engine with the run header, the grid and the start already taken in: the clock only
    // sees the race itself (the header's reset to 500 slots is BM_ResetRaceStateMemory's).
    auto feed = std::make_unique<HeadlessFeed>();
    feed->dialogs().verbose = false;
    feed->Start();
    feed->pipeline().SplitLines(race.header, false);
    state.ResumeTiming();

    for (const std::string& chunk : chunks) feed->pipeline().SplitLines(chunk, false);
    benchmark::DoNotOptimize(feed->state().competitorAtPosition.data());

    state.PauseTiming();
    if (feed->state().lapData[1].laps != kLaps) state.SkipWithError("the race was not decoded to its end");
    feed.reset();
    state.ResumeTiming();
  }
  state.counters["lines"] =
      benchmark::Counter(double(race.lines.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["linesPerRace"] = double(race.lines.size());
  state.SetBytesProcessed(int64_t(bytes) * int64_t(state.iterations()));

  // Once more, untimed, following the heap; line by line, so that the figure is the race state's and
  // not that of a large chunk in the framing's line buffer.
  HeadlessFeed feed;
  feed.dialogs().verbose = false;
  feed.Start();
  feed.pipeline().SplitLines(race.header, false);
  g_liveBytes = 0;
  g_tracking = true;
  for (const std::string& line : race.lines) feed.pipeline().SplitLines(line, false);
  g_tracking = false;
  state.counters["raceHeapBytesPerKart"] = double(g_liveBytes) / kKarts;
}
BENCHMARK(BM_DecodeRace)->Arg(1)->Arg(16)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ResetRaceStateMemory(benchmark::State& state) {
  const int slots = int(state.range(0));
  std::size_t bytes = 0;
  std::size_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto race = std::make_unique<lumatafel::RaceState>();
    state.ResumeTiming();

    g_allocatedBytes = 0;
    g_allocations = 0;
    g_counting = true;
    lumatafel::ResetRaceState(*race, slots, false);
    g_counting = false;
    bytes = g_allocatedBytes;
    allocations = g_allocations;
    benchmark::DoNotOptimize(race->position.data());

    state.PauseTiming();
    race.reset();
    state.ResumeTiming();
  }
  state.counters["bytesPerSlot"] = double(bytes) / double(slots);
  state.counters["MiBPerReset"] = double(bytes) / (1024.0 * 1024.0);
  state.counters["allocationsPerReset"] = double(allocations);
}
BENCHMARK(BM_ResetRaceStateMemory)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
