/*
 * Keeps the terminal echo's text, rewriting line ends and dropping older text once it grows too
 * long.
 */
#include "feed/terminal_echo.h"

namespace lumatafel {

bool TerminalEcho::ShowData(std::string_view data) {
  bool trimmed = false;
  if (m_text.size() > kMaxChars) {
    // Removes 4095 characters, so the former 4096th character comes first.
    m_text.erase(0, kKeepFrom - 1);
    trimmed = true;
  }
  m_lastPiece.clear();
  m_lastPiece.reserve(data.size() + data.size() / 16);
  for (char c : data) {
    if (c == '\n') continue;
    m_lastPiece += c;
    if (c == '\r') m_lastPiece += '\n';
  }
  m_text += m_lastPiece;
  return trimmed;
}

}  // namespace lumatafel
