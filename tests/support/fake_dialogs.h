#pragma once
// Dialogs that answer from a script and remember everything they were asked.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/timer.h"

namespace lumatafel::testing {

class ScriptedDialogs : public Dialogs {
 public:
  enum class Kind { Message, Ask, OpenFile, SaveFile, InputBox, Report };
  struct Call {
    Kind kind = Kind::Message;
    std::string text;  // message text; for OpenFile the filter
    std::string title;
    Buttons buttons = Buttons::Ok;
    MessageIcon icon = MessageIcon::None;
    std::string initialPath;     // OpenFile only
    Answer answer = Answer::Ok;  // what Ask answered
    std::string key;             // Report only
    bool posted = false;         // asked by the posted form: answered later
  };

  void Message(std::string_view text, std::string_view title, MessageIcon icon) override;
  /// Like an operator who leaves the boxes open: a report under a key whose box is open replaces its
  /// text; CloseReport closes it.
  void Report(std::string_view key, std::string_view text, std::string_view title, MessageIcon icon) override;
  void CloseReport(const std::string& key) { openReports.erase(key); }
  /// Answers from `answers`; when it is empty, as closing the box would: Cancel, else No, else Ok.
  /// A scripted answer the box does not offer fails the test.
  Answer Ask(std::string_view text, std::string_view title, Buttons buttons, MessageIcon icon) override;
  /// Returns the next of `files`, or "" (cancelled) when it is empty.
  std::string OpenFile(std::string_view title, std::string_view filter, std::string_view initialPath) override;
  /// Like OpenFile, from the same `files`.
  std::string SaveFile(std::string_view title, std::string_view filter, std::string_view initialPath) override;

  /// Returns the next of `inputs`, or "" (cancelled) when it is empty; the call keeps prompt, caption
  /// and the default text (in `initialPath`).
  std::string InputBox(std::string_view prompt, std::string_view caption, std::string_view defaultText) override;

  /// The posted forms record the call at once (in `calls`) but keep it open: nothing is answered, and no
  /// continuation runs, until AnswerPosted -- or, with AnswerFrom, until the loop runs its posted tasks,
  /// as a box opened at the event loop would. The answer is taken from the scripts when it is given.
  void MessageLater(std::string text, std::string title, MessageIcon icon, std::function<void()> closed) override;
  void AskLater(std::string text, std::string title, Buttons buttons, MessageIcon icon,
                std::function<void(Answer)> answered) override;
  void InputBoxLater(std::string prompt, std::string caption, std::string defaultText,
                     std::function<void(std::string)> entered) override;
  /// Answers the open posted calls, oldest first (also those posted while answering); returns how many.
  int AnswerPosted();
  /// How many posted calls wait for their answer.
  size_t OpenPosted() const { return m_posted.size(); }
  /// Each posted call is answered from `loop` once control is back there.
  void AnswerFrom(EventLoop& loop) { m_loop = &loop; }

  /// Runs when a posted call is answered, before its continuation: what the program is doing then.
  std::function<void(const Call&)> whenAnswered;

  /// Runs while a box that waits is open (after it is recorded, before it is answered): what
  /// happens meanwhile, a signal or the event loop running inside the box.
  std::function<void(const Call&)> whileOpen;

  std::deque<Answer> answers;
  std::deque<std::string> files;
  std::deque<std::string> inputs;
  std::vector<Call> calls;
  /// The report boxes still open, by key, with their text.
  std::map<std::string, std::string> openReports;

 private:
  void Post(Call call, std::function<void()> answer);
  std::string ChooseFile(Kind kind, std::string_view title, std::string_view filter, std::string_view initialPath);
  struct Posted {
    size_t call;  // index into `calls`
    std::function<void()> answer;
  };
  bool AnswerNext();
  Answer NextAnswer(std::string_view text, Buttons buttons);
  std::string NextInput();

  std::deque<Posted> m_posted;
  EventLoop* m_loop = nullptr;
};

}  // namespace lumatafel::testing
