#pragma once
// Stand-ins for the operator's windows where there is no screen: a small computer beside the
// scoreboard that runs the program without a display server, and the headless tools. Everything
// the main window would show goes to a text stream; boxes are printed and answered with their
// default answer at once, so nothing ever waits for an operator who is not there.

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "feed/status_panels.h"
#include "platform/dialogs.h"
#include "shell/program.h"

namespace lumatafel {

class EventLoop;
class Timer;
struct RaceState;

/// Messages go to `out` (when `verbose`); questions get their default answer (OK, No, Cancel).
/// Posted ones are answered from the loop, as a box would be.
class HeadlessDialogs : public Dialogs {
 public:
  explicit HeadlessDialogs(EventLoop& loop, std::FILE* out = stderr) : m_loop(loop), m_out(out) {}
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
  std::FILE* m_out;
};

/// Status panel texts go to `out` (when `verbose`), one line each: "Status: text".
class HeadlessPanels : public StatusPanels {
 public:
  explicit HeadlessPanels(std::FILE* out = stderr) : m_out(out) {}
  bool verbose = false;
  void SetPanelText(StatusPanel panel, const std::string& text) override;
  void SetPanelVisible(StatusPanel, bool) override {}

 private:
  std::FILE* m_out;
};

/// Prints one line (Windows-1252 text, written as UTF-8) and flushes, so a reader of a pipe or a
/// file sees it at once.
void PrintLine(std::FILE* out, std::string_view prefix, std::string_view ansi);

/// The compact line of the run: title, kind, leader, laps to go and the run time as the clock panel
/// shows it. Empty while no run has been announced.
std::string RunSummary(const RaceState& state, const std::string& clockText);

/// The main window on a text stream: the panels (each change of its text), the caption and the
/// input's state print as they change; the run clock panel does not print by itself but goes into
/// the run's summary line, printed when it changed, at most once a second. Window placements are
/// kept as given, so the stored places of the real windows come back unchanged at the end.
class ConsoleWindows : public ProgramWindows {
 public:
  static constexpr int kSummaryIntervalMs = 1000;

  ConsoleWindows(EventLoop& loop, std::FILE* out);
  ~ConsoleWindows() override;

  /// Prints the summary of `state` from now on (it outlives these windows' use).
  void Follow(const RaceState& state);

  void SetPanelText(StatusPanel panel, const std::string& text) override;
  void SetPanelVisible(StatusPanel, bool) override {}
  void SetCaption(const std::string& caption) override;
  void ShowMainWindow() override {}
  void SetOnTop(bool) override {}
  void SetInputOpen(bool open) override;
  void SetReceiveLogOpen(bool) override {}
  void ShowTerminal(bool) override {}
  void TerminalTextChanged(const TerminalEcho&, bool) override {}
  WindowPositionRecord GetPlacement(std::string_view form) override;
  void SetPlacement(std::string_view form, const WindowPositionRecord& record) override;
  /// No screen: nothing is ever moved to fit one.
  std::pair<int, int> PrimaryScreenTwips() override;
  void ShowProgress(int percent) override;
  void LineDecoded(const std::string&) override {}
  void Quit(int) override {}

 private:
  void PrintSummary();

  std::FILE* m_out;
  std::unique_ptr<Timer> m_summaryTimer;
  const RaceState* m_state = nullptr;
  std::string m_clockText;
  std::string m_lastSummary;
  std::string m_caption;
  std::map<StatusPanel, std::string> m_panels;
  std::map<std::string, WindowPositionRecord, std::less<>> m_placements;
  int m_inputOpen = -1;  ///< -1 until first told
  bool m_replaying = false;
};

}  // namespace lumatafel
