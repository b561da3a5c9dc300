// What reading settings, layout and language files costs.
//
// BM_CopySettingsFolder: a settings file of N sections with one key each, read and copied key by
// key into a settings store held in memory, as the replay tool takes a settings folder in. Counter
// "sections": sections per second; it stays the same for 1000 and 100000 sections when reading is
// linear in the file's size.
//
// BM_ParseShortLines: 8 MB of short lines (a text line "x", or the same key "a=1" again and again,
// or a new key on every line), the worst a settings file of the size the program reads can hold.
// Counter "heapPerFileByte": the bytes the parsed profile holds on the heap for each byte of the
// file (measured once, outside the timed runs).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/memory_settings_store.h"
#include "platform/profile_file.h"

namespace {

using lumatafel::MemorySettingsStore;
using lumatafel::ProfileFile;

std::string ManySections(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "[Sektion " + std::to_string(i) + "]\r\nSchluessel=" + std::to_string(i) + "\r\n";
  return text;
}

void BM_CopySettingsFolder(benchmark::State& state) {
  const std::string text = ManySections(int(state.range(0)));
  for (auto _ : state) {
    ProfileFile file;
    file.Parse(text);
    MemorySettingsStore store;
    for (const std::string& section : file.Sections())
      for (const std::string& key : file.Keys(section))
        store.Write("Lumatafel", section, key, file.Read(section, key, ""));
    benchmark::DoNotOptimize(store);
  }
  state.counters["sections"] =
      benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CopySettingsFolder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

std::string ShortLines(int kind) {
  std::string text = "[Allgemein]\r\n";
  char line[32];
  for (int i = 0; text.size() < lumatafel::kMaxProfileFileBytes - 32; ++i) {
    if (kind == 0) std::snprintf(line, sizeof line, "x\n");
    if (kind == 1) std::snprintf(line, sizeof line, "a=1\n");
    if (kind == 2) std::snprintf(line, sizeof line, "k%07d=v\n", i);
    text += line;
  }
  return text;
}

void BM_ParseShortLines(benchmark::State& state) {
  const std::string text = ShortLines(int(state.range(0)));
  const size_t before = mallinfo2().uordblks;
  double heapPerFileByte = 0;
  {
    ProfileFile file;
    file.Parse(text);
    heapPerFileByte = double(mallinfo2().uordblks - before) / double(text.size());
  }
  for (auto _ : state) {
    ProfileFile file;
    file.Parse(text);
    benchmark::DoNotOptimize(file);
  }
  state.counters["heapPerFileByte"] = heapPerFileByte;
  state.SetBytesProcessed(int64_t(text.size()) * int64_t(state.iterations()));
}
BENCHMARK(BM_ParseShortLines)->ArgName("text|sameKey|newKeys")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
