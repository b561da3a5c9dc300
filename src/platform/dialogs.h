#pragma once
// Message boxes, questions and file choosers. Texts are Windows-1252 like all program text.
//
// Two forms. The waiting form (Message, Ask, InputBox, OpenFile) returns the answer; only code that
// runs straight from the event loop for the operator (a command, the start) may use it, as a modal
// box runs the event loop inside the call. The posted form (MessageLater, AskLater, InputBoxLater)
// is for code that holds state while it runs -- the decoder, the framing, a timer tick: the box
// opens once control is back at the event loop, never inside the caller, and the continuation runs
// with the answer. The caller goes on at once and must not count on the answer before that.

#include <functional>
#include <string>
#include <string_view>

namespace lumatafel {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, YesNo, YesNoCancel, RetryCancel, OkCancel };
enum class Answer { Ok, Yes, No, Cancel, Retry };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  /// A message with an OK button; returns when the operator has closed it.
  virtual void Message(std::string_view text, std::string_view title, MessageIcon icon) = 0;
  /// A message that does not wait: shown at once while the caller goes on. While the box of an earlier
  /// report under the same `key` (a device, say) is still open, that box shows the new text instead of a
  /// second box opening, so a fault that keeps coming back leaves one box, not a pile of them. Dialogs
  /// whose Message does not wait for anyone may simply pass it on.
  virtual void Report(std::string_view key, std::string_view text, std::string_view title, MessageIcon icon) {
    (void)key;
    Message(text, title, icon);
  }
  /// A question; closing the box without a button counts as Cancel (or No where there is no Cancel).
  virtual Answer Ask(std::string_view text, std::string_view title, Buttons buttons, MessageIcon icon) = 0;
  /// A file-open chooser. `filter` in the form "Text (*.LOG)|*.log|Alle Dateien (*.*)|*.*".
  /// Returns the chosen existing file, or "" when cancelled. Unlike the texts, `initialPath` and the result are
  /// paths in the file system's own encoding (UTF-8 bytes), ready for std::filesystem.
  virtual std::string OpenFile(std::string_view title, std::string_view filter, std::string_view initialPath) = 0;
  /// A file-save chooser, like OpenFile but the file need not exist; it asks nothing about an existing
  /// file (the caller does). Dialogs that cannot ask anyone answer as cancelled.
  virtual std::string SaveFile(std::string_view title, std::string_view filter, std::string_view initialPath) {
    (void)title, (void)filter, (void)initialPath;
    return {};
  }
  /// The yes/no question box: caption `title`, text " " + `prompt` + " ?", "&Nein" the default button;
  /// the space bar answers yes, Escape no. Dialogs without a box of their own ask through Ask.
  virtual Answer YesNo(std::string_view prompt, std::string_view title) {
    return Ask(" " + std::string(prompt) + " ?", title, Buttons::YesNo, MessageIcon::Question);
  }
  /// A text input box: `prompt` above a field holding `defaultText` (preselected); the caption is
  /// `caption`, or the product name when empty. Returns the trimmed text, or "" when cancelled.
  virtual std::string InputBox(std::string_view prompt, std::string_view caption, std::string_view defaultText) = 0;

  /// Message, posted: `closed` (may be empty) runs once the operator has closed the box.
  virtual void MessageLater(std::string text, std::string title, MessageIcon icon, std::function<void()> closed) = 0;
  /// Ask, posted: `answered` runs with the answer, as Ask would have returned it.
  virtual void AskLater(std::string text, std::string title, Buttons buttons, MessageIcon icon,
                        std::function<void(Answer)> answered) = 0;
  /// InputBox, posted: `entered` runs with the trimmed text, or "" when cancelled.
  virtual void InputBoxLater(std::string prompt, std::string caption, std::string defaultText,
                             std::function<void(std::string)> entered) = 0;
};

}  // namespace lumatafel
