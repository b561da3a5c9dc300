#pragma once
// The display side as the feed sees it while the program has no output screens, start screens or
// clock window of its own: it remembers the layout kind and the dialog flags, and the window
// operations have nothing to act on. The program and the headless tools both use it; the screens
// will replace the window operations as they come.

#include <functional>
#include <string>

#include "feed/output_screen.h"

namespace lumatafel {

class DisplayState : public DisplayShell {
 public:
  bool DialogOpen() const override { return dialogOpen; }
  bool LayoutEditorOpen() const override { return layoutEditorOpen; }
  ScreenKind CurrentLayoutKind() const override { return currentLayoutKind; }
  void SetCurrentLayoutKind(ScreenKind kind) override { currentLayoutKind = kind; }
  bool HasStartScreen(int) const override { return false; }
  void ShowStartScreen(int) override {}
  void StartScreensBack() override {}
  void InitSpedSek() override {}
  void ShowCountdownWindow() override {}
  void CloseCountdownWindow() override {}
  /// Messages go to the program's message delivery; without one there is no one to show them to.
  void ShowMessage(const std::string& targets, const std::string& text, int seconds) override {
    if (showMessage) showMessage(targets, text, seconds);
  }
  void StartDisplayTimer() override {
    if (startDisplayTimer) startDisplayTimer();
  }

  bool dialogOpen = false;        ///< a modal settings dialog is open
  bool layoutEditorOpen = false;  ///< the layout editor is open
  ScreenKind currentLayoutKind = ScreenKind::DatenRennen;  ///< at start
  /// Starts the display timer of the output screens; none without screens.
  std::function<void()> startDisplayTimer;
  /// Delivers a message of the timing program to the screens (`MeldungAusgeben`); none without screens.
  std::function<void(const std::string& targets, const std::string& text, int seconds)> showMessage;
};

}  // namespace lumatafel
