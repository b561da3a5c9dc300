#pragma once
// The program's own dialogs. Every box that waits for the operator is shown with the dialog-open
// flag set, so output screens that keep themselves in front stay behind it while the operator answers;
// the yes/no question writes its answer to the key log. The flag is restored, not cleared, afterwards:
// a box asked from inside a settings dialog leaves that dialog's flag standing.

#include <functional>
#include <string>
#include <string_view>

#include "platform/dialogs.h"

namespace lumatafel {

/// Sets `flag` for as long as it lives and gives it back its earlier value at the end.
class DialogOpenScope {
 public:
  explicit DialogOpenScope(bool& flag) : m_flag(flag), m_was(flag) { flag = true; }
  ~DialogOpenScope() { m_flag = m_was; }
  DialogOpenScope(const DialogOpenScope&) = delete;
  DialogOpenScope& operator=(const DialogOpenScope&) = delete;

 private:
  bool& m_flag;
  bool m_was;
};

/// The key log entry of a yes/no answer: event "YesNo-MSG-Box", detail title + " Taste " + the button
/// word ("Ja", "Nein", or "Löschen" for the third button).
inline constexpr std::string_view kYesNoKeyEvent = "YesNo-MSG-Box";
std::string YesNoKeyDetail(std::string_view title, Answer answer);

class ModalDialogs final : public Dialogs {
 public:
  using KeyLogger = std::function<void(std::string_view event, std::string_view detail)>;

  explicit ModalDialogs(Dialogs& boxes) : m_boxes(boxes) {}
  /// The flag set while a box waits (none until given).
  void SetDialogOpenFlag(bool* flag) { m_flag = flag; }
  /// Where the yes/no answers are written.
  void SetKeyLogger(KeyLogger logKey) { m_logKey = std::move(logKey); }

  void Message(std::string_view text, std::string_view title, MessageIcon icon) override;
  void Report(std::string_view key, std::string_view text, std::string_view title, MessageIcon icon) override {
    m_boxes.Report(key, text, title, icon);
  }
  Answer Ask(std::string_view text, std::string_view title, Buttons buttons, MessageIcon icon) override;
  std::string OpenFile(std::string_view title, std::string_view filter, std::string_view initialPath) override;
  std::string SaveFile(std::string_view title, std::string_view filter, std::string_view initialPath) override;
  /// Asked with the flag set; the answer goes to the key log.
  Answer YesNo(std::string_view prompt, std::string_view title) override;
  std::string InputBox(std::string_view prompt, std::string_view caption, std::string_view defaultText) override;
  // The posted boxes open later from the event loop, not in the caller's time: passed on as they are.
  void MessageLater(std::string text, std::string title, MessageIcon icon, std::function<void()> closed) override {
    m_boxes.MessageLater(std::move(text), std::move(title), icon, std::move(closed));
  }
  void AskLater(std::string text, std::string title, Buttons buttons, MessageIcon icon,
                std::function<void(Answer)> answered) override {
    m_boxes.AskLater(std::move(text), std::move(title), buttons, icon, std::move(answered));
  }
  void InputBoxLater(std::string prompt, std::string caption, std::string defaultText,
                     std::function<void(std::string)> entered) override {
    m_boxes.InputBoxLater(std::move(prompt), std::move(caption), std::move(defaultText), std::move(entered));
  }

 private:
  /// Runs `show` with the flag set (when there is one).
  template <typename Show>
  auto Waiting(Show&& show) {
    if (!m_flag) return show();
    DialogOpenScope open(*m_flag);
    return show();
  }

  Dialogs& m_boxes;
  bool* m_flag = nullptr;
  KeyLogger m_logKey;
};

}  // namespace lumatafel
