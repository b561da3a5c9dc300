#pragma once
// Program windows that show nothing: for tests of a whole program that look at its state, not at
// its main window.

#include <string>
#include <string_view>
#include <utility>

#include "shell/program.h"

namespace lumatafel::testing {

class NoWindows : public ProgramWindows {
 public:
  void SetPanelText(StatusPanel, const std::string&) override {}
  void SetPanelVisible(StatusPanel, bool) override {}
  void SetCaption(const std::string&) override {}
  void ShowMainWindow() override {}
  void SetOnTop(bool) override {}
  void SetInputOpen(bool) override {}
  void SetReceiveLogOpen(bool) override {}
  void ShowTerminal(bool) override {}
  void TerminalTextChanged(const TerminalEcho&, bool) override {}
  WindowPositionRecord GetPlacement(std::string_view) override { return {}; }
  void SetPlacement(std::string_view, const WindowPositionRecord&) override {}
  std::pair<int, int> PrimaryScreenTwips() override { return {1920 * 15, 1080 * 15}; }
  void ShowProgress(int) override {}
  void LineDecoded(const std::string&) override {}
  void Quit(int) override {}
};

}  // namespace lumatafel::testing
