#pragma once
// The feed engine without windows, scoreboards or an operator: the race state, the decoder and the
// result file on the virtual event loop. The replay tool, the fuzzer and the benchmarks run on it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bigdisplay/no_big_displays.h"
#include "feed/feed_context.h"
#include "feed/input_pipeline.h"
#include "feed/key_log.h"
#include "feed/output_screen.h"
#include "feed/race_state.h"
#include "feed/status_panels.h"
#include "platform/dialogs.h"
#include "platform/hi_perf_timer.h"
#include "platform/memory_settings_store.h"
#include "platform/virtual_event_loop.h"
#include "shell/display_state.h"

namespace lumatafel {

class FeedDecoder;

/// Messages go to stderr (when `verbose`); questions get their default answer. Posted ones are answered
/// from the loop, as a box would be.
class HeadlessDialogs : public Dialogs {
 public:
  explicit HeadlessDialogs(EventLoop& loop) : m_loop(loop) {}
  bool verbose = true;
  void Message(std::string_view text, std::string_view title, MessageIcon icon) override;
  Answer Ask(std::string_view text, std::string_view title, Buttons buttons, MessageIcon icon) override;
  std::string OpenFile(std::string_view, std::string_view, std::string_view) override { return ""; }
  /// Nobody to type: as if cancelled.
  std::string InputBox(std::string_view, std::string_view, std::string_view) override { return ""; }
  void MessageLater(std::string text, std::string title, MessageIcon icon, std::function<void()> closed) override;
  void AskLater(std::string text, std::string title, Buttons buttons, MessageIcon icon,
                std::function<void(Answer)> answered) override;
  void InputBoxLater(std::string prompt, std::string caption, std::string defaultText,
                     std::function<void(std::string)> entered) override;

 private:
  EventLoop& m_loop;
};

/// Status panel texts go to stderr (when `verbose`).
class HeadlessPanels : public StatusPanels {
 public:
  bool verbose = false;
  void SetPanelText(StatusPanel panel, const std::string& text) override;
  void SetPanelVisible(StatusPanel, bool) override {}
};

/// A replay must never change this computer's clock.
class RefusingClockSetter : public SystemClockSetter {
 public:
  bool SetDate(int, int, int, ClockSetError* error) override;
  bool SetTime(int, int, int, ClockSetError* error) override;
};

class HeadlessFeed {
 public:
  /// `dataFolder` (Windows-1252, "/" at its end) receives result files and the key log; empty: none.
  /// The virtual clock starts at `start` (default: the loop's own start), and the key log's daily
  /// folder is that day's.
  explicit HeadlessFeed(const std::string& dataFolder = "", std::optional<LocalDateTime> start = std::nullopt);
  ~HeadlessFeed();

  /// What could not be written to the data folder so far, one UTF-8 text each: the daily folder, the
  /// key log's dropped lines, the result files still unwritten. Empty when everything got written.
  std::vector<std::string> WriteFailures() const;

  InputPipeline& pipeline() { return *m_pipeline; }
  RaceState& state() { return m_state; }
  FeedContext& context() { return *m_context; }
  VirtualEventLoop& loop() { return m_loop; }
  HeadlessDialogs& dialogs() { return m_dialogs; }
  HeadlessPanels& panels() { return m_panels; }
  LineDecoder& decoder();
  FeedSettings& settings() { return m_settings; }
  DisplayState& shell() { return m_shell; }
  BigDisplays& bigDisplays() { return m_bigDisplays; }
  const Translator& translator() const { return m_translator; }
  const clsGSHiPerfTimer& stopwatch() const { return m_stopwatch; }
  SettingsStore& store() { return m_store; }
  KeyLog& keyLog() { return m_keyLog; }
  /// The feed drives `screen` from now on, as output screen number screens().size().
  void AddScreen(OutputScreen& screen) { m_screens.push_back(&screen); }

 private:
  VirtualEventLoop m_loop;
  RaceState m_state;
  FeedSettings m_settings;
  std::vector<OutputScreen*> m_screens;
  NoBigDisplays m_bigDisplays;
  DisplayState m_shell;
  HeadlessPanels m_panels;
  HeadlessDialogs m_dialogs{m_loop};
  MemorySettingsStore m_store;
  clsGSHiPerfTimer m_stopwatch{m_loop.GetClock()};
  KeyLog m_keyLog{m_loop.GetClock(), m_stopwatch, m_state};
  RefusingClockSetter m_clockSetter;
  Translator m_translator;
  std::unique_ptr<FeedContext> m_context;
  std::unique_ptr<FeedDecoder> m_decoder;
  std::unique_ptr<InputPipeline> m_pipeline;
  std::string m_dailyFolderError;  ///< Windows-1252
};

}  // namespace lumatafel
