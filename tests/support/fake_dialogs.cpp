#include "support/fake_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace lumatafel::testing {
namespace {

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

void ScriptedDialogs::Message(std::string_view text, std::string_view title, MessageIcon icon) {
  calls.push_back({Kind::Message, std::string(text), std::string(title), Buttons::Ok, icon, {}, Answer::Ok, {}});
  if (whileOpen) whileOpen(Call(calls.back()));
}

void ScriptedDialogs::Report(std::string_view key, std::string_view text, std::string_view title, MessageIcon icon) {
  calls.push_back(
      {Kind::Report, std::string(text), std::string(title), Buttons::Ok, icon, {}, Answer::Ok, std::string(key)});
  openReports[std::string(key)] = std::string(text);
}

Answer ScriptedDialogs::Ask(std::string_view text, std::string_view title, Buttons buttons, MessageIcon icon) {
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
  calls.push_back({Kind::Ask, std::string(text), std::string(title), buttons, icon, {}, answer, {}});
  if (whileOpen) whileOpen(Call(calls.back()));
  return answer;
}

std::string ScriptedDialogs::OpenFile(std::string_view title, std::string_view filter, std::string_view initialPath) {
  calls.push_back({Kind::OpenFile,
                   std::string(filter),
                   std::string(title),
                   Buttons::Ok,
                   MessageIcon::None,
                   std::string(initialPath),
                   Answer::Ok,
                   {}});
  if (files.empty()) return {};
  std::string file = files.front();
  files.pop_front();
  return file;
}

std::string ScriptedDialogs::InputBox(std::string_view prompt, std::string_view caption, std::string_view defaultText) {
  calls.push_back({Kind::InputBox,
                   std::string(prompt),
                   std::string(caption),
                   Buttons::OkCancel,
                   MessageIcon::None,
                   std::string(defaultText),
                   Answer::Ok,
                   {}});
  if (inputs.empty()) return {};
  std::string text = inputs.front();
  inputs.pop_front();
  return text;
}

}  // namespace lumatafel::testing
