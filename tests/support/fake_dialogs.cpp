/*
 * Records in calls every dialog the code under test opens, and answers from queues the test fills:
 * answers, files and inputs, with defaults when a queue is empty. Message, Ask, file and input
 * calls answer at once and run the whileOpen hook. The Later calls are posted and answered first
 * in, first out by AnswerNext, called either by the test or by the event loop when one is set.
 * whenAnswered runs before each answer's callback.
 */
#include "support/fake_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace lumatafel::testing {
namespace {

// The answers a button set offers; a value outside the enum falls through to Ok.
std::vector<Answer> Offered(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok:
      return {Answer::Ok};
    case Buttons::YesNo:
      return {Answer::Yes, Answer::No};
    case Buttons::YesNoCancel:
      return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::RetryCancel:
      return {Answer::Retry, Answer::Cancel};
    case Buttons::OkCancel:
      return {Answer::Ok, Answer::Cancel};
  }
  return {Answer::Ok};
}

}  // namespace

// whileOpen gets a copy, which stays valid even if the hook opens further dialogs and calls grows.
void ScriptedDialogs::Message(std::string_view text, std::string_view title, MessageIcon icon) {
  calls.push_back({Kind::Message, std::string(text), std::string(title), Buttons::Ok, icon, {}, Answer::Ok, {}});
  if (whileOpen) whileOpen(Call(calls.back()));
}

// Reports run no hook, and openReports keeps the latest text for each key.
void ScriptedDialogs::Report(std::string_view key, std::string_view text, std::string_view title, MessageIcon icon) {
  calls.push_back(
      {Kind::Report, std::string(text), std::string(title), Buttons::Ok, icon, {}, Answer::Ok, std::string(key)});
  openReports[std::string(key)] = std::string(text);
}

// A scripted answer that the buttons do not offer is a non-fatal failure but is still returned.
// Without a script the answer is Cancel if offered, else No, else Ok, so YesNo gives No.
Answer ScriptedDialogs::NextAnswer(std::string_view text, Buttons buttons) {
  const std::vector<Answer> offered = Offered(buttons);
  Answer answer;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
    if (std::find(offered.begin(), offered.end(), answer) == offered.end()) {
      ADD_FAILURE() << "scripted answer " << int(answer) << " is not a button of the question \"" << text << "\"";
    }
  } else if (std::find(offered.begin(), offered.end(), Answer::Cancel) != offered.end()) {
    answer = Answer::Cancel;
  } else if (std::find(offered.begin(), offered.end(), Answer::No) != offered.end()) {
    answer = Answer::No;
  } else {
    answer = Answer::Ok;
  }
  return answer;
}

std::string ScriptedDialogs::NextInput() {
  if (inputs.empty()) return {};
  std::string text = inputs.front();
  inputs.pop_front();
  return text;
}

// The answer is chosen before the call is recorded, so the record and the hook both carry it.
Answer ScriptedDialogs::Ask(std::string_view text, std::string_view title, Buttons buttons, MessageIcon icon) {
  const Answer answer = NextAnswer(text, buttons);
  calls.push_back({Kind::Ask, std::string(text), std::string(title), buttons, icon, {}, answer, {}});
  if (whileOpen) whileOpen(Call(calls.back()));
  return answer;
}

std::string ScriptedDialogs::OpenFile(std::string_view title, std::string_view filter, std::string_view initialPath) {
  return ChooseFile(Kind::OpenFile, title, filter, initialPath);
}

std::string ScriptedDialogs::SaveFile(std::string_view title, std::string_view filter, std::string_view initialPath) {
  return ChooseFile(Kind::SaveFile, title, filter, initialPath);
}

// The filter goes in the text field, and an empty file queue gives an empty path.
std::string ScriptedDialogs::ChooseFile(Kind kind, std::string_view title, std::string_view filter,
                                        std::string_view initialPath) {
  calls.push_back({kind,
                   std::string(filter),
                   std::string(title),
                   Buttons::Ok,
                   MessageIcon::None,
                   std::string(initialPath),
                   Answer::Ok,
                   {}});
  if (whileOpen) whileOpen(Call(calls.back()));
  if (files.empty()) return {};
  std::string file = files.front();
  files.pop_front();
  return file;
}

// The default text is kept in initialPath.
std::string ScriptedDialogs::InputBox(std::string_view prompt, std::string_view caption, std::string_view defaultText) {
  calls.push_back({Kind::InputBox,
                   std::string(prompt),
                   std::string(caption),
                   Buttons::OkCancel,
                   MessageIcon::None,
                   std::string(defaultText),
                   Answer::Ok,
                   {}});
  if (whileOpen) whileOpen(Call(calls.back()));
  return NextInput();
}

// The pending answer holds the call's index, not a reference, because calls may grow. With a loop
// set, each post queues one AnswerNext; without one, the test must answer.
void ScriptedDialogs::Post(Call call, std::function<void()> answer) {
  call.posted = true;
  calls.push_back(std::move(call));
  m_posted.push_back({calls.size() - 1, std::move(answer)});
  if (m_loop) m_loop->Post([this] { AnswerNext(); });
}

// The entry is taken off the queue before its callback runs, so a callback that posts again only
// adds behind it.
bool ScriptedDialogs::AnswerNext() {
  if (m_posted.empty()) return false;
  Posted next = std::move(m_posted.front());
  m_posted.pop_front();
  if (whenAnswered) whenAnswered(Call(calls[next.call]));
  next.answer();
  return true;
}

// Also answers any dialogs that the callbacks post along the way.
int ScriptedDialogs::AnswerPosted() {
  int answered = 0;
  while (AnswerNext()) ++answered;
  return answered;
}

void ScriptedDialogs::MessageLater(std::string text, std::string title, MessageIcon icon,
                                   std::function<void()> closed) {
  Post({Kind::Message, std::move(text), std::move(title), Buttons::Ok, icon, {}, Answer::Ok, {}},
       [closed = std::move(closed)] {
         if (closed) closed();
       });
}

// index is the slot Post appends to. The answer is drawn when the question is answered, not when
// it is posted, so scripted answers go to questions in answering order. text is copied, not moved,
// because the lambda needs it too.
void ScriptedDialogs::AskLater(std::string text, std::string title, Buttons buttons, MessageIcon icon,
                               std::function<void(Answer)> answered) {
  const size_t index = calls.size();
  Post({Kind::Ask, text, std::move(title), buttons, icon, {}, Answer::Ok, {}},
       [this, index, text, buttons, answered = std::move(answered)] {
         const Answer answer = NextAnswer(text, buttons);
         calls[index].answer = answer;
         if (answered) answered(answer);
       });
}

// The input is drawn when the box is answered, as in AskLater.
void ScriptedDialogs::InputBoxLater(std::string prompt, std::string caption, std::string defaultText,
                                    std::function<void(std::string)> entered) {
  Call call;
  call.kind = Kind::InputBox;
  call.text = std::move(prompt);
  call.title = std::move(caption);
  call.buttons = Buttons::OkCancel;
  call.initialPath = std::move(defaultText);
  Post(std::move(call), [this, entered = std::move(entered)] {
    std::string text = NextInput();
    if (entered) entered(std::move(text));
  });
}

}  // namespace lumatafel::testing
