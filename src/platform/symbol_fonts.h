#pragma once
// Symbol fonts of Windows layouts ("Wingdings 3" for the tendency arrows, "Wingdings", "Webdings",
// "Symbol") are not installed on Linux. A text set in one of them is drawn by mapping each code to
// the Unicode character it looks like and drawing that in an installed font that has it.

#include <cstdint>
#include <string>
#include <string_view>

namespace lumatafel {

/// "Wingdings", "Wingdings 2", "Wingdings 3", "Webdings" or "Symbol", compared without case.
bool IsSymbolFont(std::string_view fontName);

/// The Unicode character that code `code` of symbol font `fontName` shows. Codes without a mapping
/// (and every code of a font that is no symbol font) give the Windows-1252 character itself.
char32_t SymbolFontChar(std::string_view fontName, uint8_t code);

/// An installed family that has every character SymbolFontChar maps to ("DejaVu Sans").
std::string SymbolFontFallbackFamily();

}  // namespace lumatafel
