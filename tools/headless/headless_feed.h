#pragma once
// The program's engine without an operator: stand-ins for the platform, the virtual event loop as
// its time. The replay tool, the fuzzer and the benchmarks run on it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/memory_settings_store.h"
#include "platform/system_clock.h"
#include "platform/virtual_event_loop.h"
#include "shell/console_windows.h"
#include "shell/engine.h"

namespace lumatafel {

/// A replay must never change this computer's clock.
class RefusingClockSetter : public SystemClockSetter {
 public:
  bool SetDate(int, int, int, ClockSetError* error) override;
  bool SetTime(int, int, int, ClockSetError* error) override;
};

/// The engine on stand-ins: a virtual event loop, dialogs and panels that need nobody, settings in
/// memory and a clock that is never set. Build it, put the settings in its store (ReadSettings, or
/// by hand), then Start it, as the program starts its own engine.
class HeadlessFeed {
 public:
  /// The virtual clock starts at `start` (default: the loop's own start). `screens`: where the output
  /// screens are drawn; null: none. `boardPorts`: the scoreboards' ports; null: no scoreboards.
  explicit HeadlessFeed(std::optional<LocalDateTime> start = std::nullopt, const ScreenPlatform* screens = nullptr,
                        SerialPortFactory* boardPorts = nullptr);
  ~HeadlessFeed();

  /// Takes the settings of `folder`/Lumatafel.ini into the store as they are; the file is only read.
  /// False with `error` (UTF-8) when it cannot be read.
  bool ReadSettings(const std::filesystem::path& folder, std::string* error);
  /// Starts the engine on the settings in the store: the general settings, output screen 1 (with a
  /// screen platform) and an empty race. `dataFolder` (Windows-1252, "/" at its end) receives result
  /// files and the key log in place of the settings' data directory; empty: none. `programFolder`
  /// holds the default layout. False with `error` (UTF-8) when the screen's layout cannot be read.
  bool Start(const std::string& dataFolder, const std::filesystem::path& programFolder, std::string* error);
  /// Start with no data folder and defaults for the layout; for the fuzzer and the benchmarks.
  void Start();

  /// What could not be written to the data folder so far, one UTF-8 text each: the daily folder, the
  /// key log's dropped lines, the result files still unwritten. Empty when everything got written.
  std::vector<std::string> WriteFailures();

  Engine& engine() { return *m_engine; }
  InputPipeline& pipeline() { return m_engine->pipeline(); }
  RaceState& state() { return m_engine->raceState(); }
  LineDecoder& decoder() { return m_engine->decoder(); }
  VirtualEventLoop& loop() { return m_loop; }
  HeadlessDialogs& dialogs() { return m_dialogs; }
  HeadlessPanels& panels() { return m_panels; }
  SettingsStore& store() { return m_store; }

 private:
  VirtualEventLoop m_loop;
  HeadlessPanels m_panels;
  HeadlessDialogs m_dialogs{m_loop};
  MemorySettingsStore m_store;
  RefusingClockSetter m_clockSetter;
  std::unique_ptr<Engine> m_engine;
  std::string m_dailyFolderError;  ///< Windows-1252
};

}  // namespace lumatafel
