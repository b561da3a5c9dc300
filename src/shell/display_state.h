#pragma once
// The display side as the feed sees it: the layout kind and the dialog flags, and the start screens
// and the clock window through the start screen set once the program has one (without screens, as
// in the headless tools, the window operations have nothing to act on).

#include <functional>
#include <string>

#include "feed/output_screen.h"

namespace lumatafel {

/// The start screens and the clock window as the feed and the output screens reach them.
class StartScreenOperations {
 public:
  virtual ~StartScreenOperations() = default;
  virtual bool HasStartScreen(int index) const = 0;
  virtual void ShowStartScreen(int index) = 0;
  virtual void StartScreensBack() = 0;
  virtual void ShowCountdownWindow() = 0;
  virtual void CloseCountdownWindow() = 0;
};

class DisplayState : public DisplayShell {
 public:
  bool DialogOpen() const override { return dialogOpen; }
  bool LayoutEditorOpen() const override { return layoutEditorOpen; }
  ScreenKind CurrentLayoutKind() const override { return currentLayoutKind; }
  void SetCurrentLayoutKind(ScreenKind kind) override { currentLayoutKind = kind; }
  bool HasStartScreen(int index) const override { return startScreens && startScreens->HasStartScreen(index); }
  void ShowStartScreen(int index) override {
    if (startScreens) startScreens->ShowStartScreen(index);
  }
  void StartScreensBack() override {
    if (startScreens) startScreens->StartScreensBack();
  }
  void InitSpedSek() override {}
  void ShowCountdownWindow() override {
    if (startScreens) startScreens->ShowCountdownWindow();
  }
  void CloseCountdownWindow() override {
    if (startScreens) startScreens->CloseCountdownWindow();
  }
  /// Messages go to the program's message delivery; without one there is no one to show them to.
  void ShowMessage(const std::string& targets, const std::string& text, int seconds) override {
    if (showMessage) showMessage(targets, text, seconds);
  }
  void StartDisplayTimer() override {
    if (startDisplayTimer) startDisplayTimer();
  }

  bool dialogOpen = false;                                 ///< a modal settings dialog is open
  bool layoutEditorOpen = false;                           ///< the layout editor is open
  ScreenKind currentLayoutKind = ScreenKind::DatenRennen;  ///< at start
  /// The start screens and the clock window; none without screens.
  StartScreenOperations* startScreens = nullptr;
  /// Starts the display timer of the output screens; none without screens.
  std::function<void()> startDisplayTimer;
  /// Delivers a message of the timing program to the screens (`MeldungAusgeben`); none without screens.
  std::function<void(const std::string& targets, const std::string& text, int seconds)> showMessage;
};

}  // namespace lumatafel
