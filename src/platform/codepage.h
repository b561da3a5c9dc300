#pragma once
// Code page conversions at the edges of the program.
//
// Inside the program every text is a std::string of Windows-1252 ("ANSI") bytes: one byte, one
// character. The serial feed arrives in the DOS code page 850 ("OEM"); Qt wants Unicode.

#include <string>
#include <string_view>

namespace lumatafel {

/// CP850 bytes -> Windows-1252 bytes. Characters that 1252 lacks (box drawing ...) get their
/// nearest look-alike, as the Windows OEM -> ANSI conversion does.
std::string OemToAnsi(std::string_view oem);

/// Windows-1252 bytes -> CP850 bytes, with the nearest look-alike where 850 lacks a character.
std::string AnsiToOem(std::string_view ansi);

/// Windows-1252 bytes -> UTF-8. The five unassigned 1252 codes map to the C1 controls of the same value.
std::string AnsiToUtf8(std::string_view ansi);

/// Appends one Unicode character as UTF-8.
void AppendUtf8(std::string& out, char32_t ch);

/// UTF-8 -> Windows-1252 bytes; a character 1252 cannot hold becomes '?'. Invalid UTF-8 bytes become '?'.
std::string Utf8ToAnsi(std::string_view utf8);

/// True when `bytes` are well-formed UTF-8 and hold at least one multi-byte sequence: text a UTF-8
/// editor saved. Windows-1252 text with letters beyond ASCII practically never passes.
bool IsUtf8Text(std::string_view bytes);

/// True when `utf8` converts to Windows-1252 and back unchanged (every character has a 1252 code).
bool FitsAnsi(std::string_view utf8);

/// Upper case of one Windows-1252 character, as Windows compares names: the ASCII and accented
/// letters; "ß" has no capital and stays.
unsigned char AnsiUpper(unsigned char c);

/// Windows-1252 names compared without regard to case ("\xDCbernahme" equals "\xFCbernahme").
bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace lumatafel
