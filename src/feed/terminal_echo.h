#pragma once
// The text of the terminal window, which echoes the received feed. It keeps between 4096 and 8192
// characters, so hours of feed cost no memory and no time to show.

#include <string>
#include <string_view>

namespace lumatafel {

class TerminalEcho {
 public:
  static constexpr size_t kMaxChars = 8192;
  static constexpr size_t kKeepFrom = 4096;  // 1-based position of the first character kept

  /// Appends received text: LFs removed, an LF put after every CR. Returns true when the older
  /// half of the text was dropped first (the window then shows Text() anew instead of appending).
  bool ShowData(std::string_view data);
  const std::string& Text() const { return m_text; }
  /// The piece the last ShowData appended.
  const std::string& LastPiece() const { return m_lastPiece; }
  void Clear() { m_text.clear(); }

 private:
  std::string m_text;
  std::string m_lastPiece;
};

}  // namespace lumatafel
