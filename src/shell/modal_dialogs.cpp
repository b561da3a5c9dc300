/*
 * Each method hands its box to the wrapped dialogs through Waiting, which holds the dialog-open
 * flag for the time the box waits; YesNo also reports its answer to the key logger once the box
 * has closed.
 */
#include "shell/modal_dialogs.h"

namespace lumatafel {

std::string YesNoKeyDetail(std::string_view title, Answer answer) {
  // Any answer other than Yes or No gives the third word; for example, title "Beenden" answered No
  // gives "Beenden Taste Nein".
  const char* word = answer == Answer::Yes ? "Ja" : answer == Answer::No ? "Nein" : "L\xF6schen";
  return std::string(title) + " Taste " + word;
}

void ModalDialogs::Message(std::string_view text, std::string_view title, MessageIcon icon) {
  Waiting([&] { m_boxes.Message(text, title, icon); });
}

Answer ModalDialogs::Ask(std::string_view text, std::string_view title, Buttons buttons, MessageIcon icon) {
  return Waiting([&] { return m_boxes.Ask(text, title, buttons, icon); });
}

std::string ModalDialogs::OpenFile(std::string_view title, std::string_view filter, std::string_view initialPath) {
  return Waiting([&] { return m_boxes.OpenFile(title, filter, initialPath); });
}

std::string ModalDialogs::SaveFile(std::string_view title, std::string_view filter, std::string_view initialPath) {
  return Waiting([&] { return m_boxes.SaveFile(title, filter, initialPath); });
}

Answer ModalDialogs::YesNo(std::string_view prompt, std::string_view title) {
  const Answer answer = Waiting([&] { return m_boxes.YesNo(prompt, title); });
  // Without a key logger the answer is only returned; the entry is written after the flag has been
  // restored.
  if (m_logKey) m_logKey(kYesNoKeyEvent, YesNoKeyDetail(title, answer));
  return answer;
}

std::string ModalDialogs::InputBox(std::string_view prompt, std::string_view caption, std::string_view defaultText) {
  return Waiting([&] { return m_boxes.InputBox(prompt, caption, defaultText); });
}

}  // namespace lumatafel
