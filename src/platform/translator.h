#pragma once
// The one lookup every text an operator or spectator sees passes on its way out. The program is
// written in German; a language file will replace texts by section and German text. Until language
// files exist the lookup returns the German text it is given.

#include <string>
#include <string_view>

namespace lumatafel {

/// Sections of a language file: runtime texts, window texts (captions, menus, buttons), tooltips.
inline constexpr std::string_view kRuntimeTexts = "Allgemein";
inline constexpr std::string_view kWindowTexts = "Main";
inline constexpr std::string_view kToolTipTexts = "ToolTip";

class Translator {
 public:
  virtual ~Translator() = default;
  /// The text to show for `german` (Windows-1252) from section `section`.
  virtual std::string Translate(std::string_view /*section*/, const std::string& german) const { return german; }
  /// A runtime text (messages, lap captions, network status texts).
  virtual std::string Text(const std::string& german) const { return Translate(kRuntimeTexts, german); }
  /// A window text (caption, menu, button).
  std::string WindowText(const std::string& german) const { return Translate(kWindowTexts, german); }
};

/// The program's own texts, unchanged: for parts built where no language table is wired (tests, tools).
inline const Translator& GermanTexts() {
  static const Translator german;
  return german;
}

}  // namespace lumatafel
