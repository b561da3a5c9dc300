#pragma once
// Taking feed lines apart, and the small text routines the rest of the program builds on.
//
// A field reader takes the remaining text of a line by reference, returns the next field and removes
// it (with its separator) from that text. Every text is Windows-1252 bytes. Numbers that are not
// numbers read as 0; nothing here throws.
//
// The flag texts ("T"/"F", true for "T" or "W") are ParseFlag and FlagText of platform/text_values.h.

#include <cstdint>
#include <string>
#include <string_view>

namespace lumatafel {

struct RaceState;

// --- Field readers ------------------------------------------------------------------------------

/// The next field: leading blanks skipped; a field in double quotes may hold ";" and "," (the closing
/// quote and the character after it are dropped); otherwise the separator is the first ";" when the
/// text holds one anywhere, else the first ",". Without a separator the whole text.
std::string NextField(std::string& text);

/// NextField read as a number ("." as decimal point, up to the first character that cannot belong
/// to it), rounded half to even; 0 when the field is not a number or the value does not fit.
int16_t NextWholeNumber(std::string& text);
int32_t NextLongNumber(std::string& text);

/// NextField as a number; 0 when it is not one. A field holding only "," or only "." reads that
/// mark as the decimal point (the timing program's machine decides, not this one); a field holding
/// both follows the user's locale (LocaleDecimalSeparator), the other mark grouping digits.
float NextSingle(std::string& text);
/// The same with a given decimal separator ("," or "."); the other of the two is a digit grouping mark.
float NextSingle(std::string& text, char decimalSeparator);

/// Up to the first TAB, which is removed; without a TAB the whole text.
std::string NextTabField(std::string& text);

/// Leading blanks skipped; up to the next blank, which is removed; without a blank the whole text.
std::string NextWord(std::string& text);

/// A blank-separated number token that also ends before the marks "-%&!/\+" (a "-" in front makes
/// it negative when a blank follows). The mark stays at the front of the remaining text. Rounded
/// half to even; 0 when not numeric or 2147483647 or more. A negative number that ends the text
/// (no blank after it) reads as 0 and is left in the text.
int32_t NextNumber(std::string& text);

/// Left-trimmed; up to the first CR; the remainder is left-trimmed after the CR.
std::string FirstLine(std::string& text);

// --- Text routines -------------------------------------------------------------------------------

/// The decimal separator of the user's locale (LC_NUMERIC of the environment, as localeconv reports
/// it), read once per program run: "," on a German installation, "." in the C locale.
char LocaleDecimalSeparator();
/// The same read now for a locale name ("" = the environment's); "." when the locale is not
/// installed or its separator is neither "," nor ".".
char DecimalSeparatorOfLocale(const char* localeName);

/// True when the text (blanks around it ignored) is a number: an optional sign, digits with an
/// optional decimal separator and an exponent, or "&H"/"&O" digits. `decimalSeparator` is "," or
/// "."; the other mark may group the digits in front of the decimal separator.
bool IsNumeric(std::string_view text, char decimalSeparator);
/// True when the text is a number with either "." or "," as its decimal separator, so that feed
/// fields read alike on every installation.
bool IsNumeric(std::string_view text);

/// The first "," replaced by "."; then the value of the text when it is numeric, else 0.
double ParseNumber(std::string_view text);

/// Replaces `find` by `replacement` (every occurrence, or the first one when `all` is false).
/// Texts above 15000 characters are treated in pieces of 15000 characters, each on its own: an
/// occurrence across two pieces stays, and with `all` false one occurrence per piece is replaced.
std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement, bool all);

/// The text up to the first occurrence of `find`; the whole text when `find` is empty or absent.
std::string TextBefore(std::string_view text, std::string_view find);

/// 1-based position of the last occurrence of `find`, 0 when there is none (or `find` is empty).
int LastPosition(std::string_view text, std::string_view find, bool ignoreCase);

/// The text without any of the characters of `set`.
std::string RemoveChars(std::string_view text, std::string_view set);

/// Upper case of Windows-1252 text: ASCII and accented letters ("\xE4" -> "\xC4"); "\xDF" stays.
std::string UpperAnsi(std::string_view text);

/// A file name from a title: umlauts spelled out, every run of other characters one "_", at most
/// 200 characters. Letters keep their case; "." is kept only with `keepDots`.
std::string SafeFileName(std::string_view text, bool keepDots);

/// True when the path (Windows-1252) exists and is not a directory; false on any error.
bool FileExists(const std::string& path);

/// The text between two double quotes.
std::string Quote(std::string_view text);

/// OEM (DOS code page 850) bytes to Windows-1252 and back (platform/codepage.h).
std::string ToAnsi(std::string_view text);
std::string ToOem(std::string_view text);

/// A column title that begins with "ZF" becomes extraFieldName[index], or "ZF " + (index + 1) when
/// that name is empty (or index is outside 0..4); any other title stays.
std::string ExtraFieldTitle(const RaceState& state, std::string_view title, int index);

}  // namespace lumatafel
