#pragma once
// Layout files: INI files that operators design, copy between machines and keep for years, one
// section per screen kind. A screen holds one current ScreenLayout, the section of the kind it
// shows. Every read writes the section straight back, so a file from an older installation is
// brought to the current form the first time it is used.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts.h"
#include "platform/profile_file.h"
#include "platform/settings_store.h"
#include "screens/column_catalogue.h"
#include "screens/screen_settings.h"

namespace lumatafel {

class KeyLog;

/// Values of layout files are read into a buffer of this many characters.
inline constexpr size_t kLayoutValueMaxLength = 499;
/// The format written by WriteLayout ("Version=1.3").
inline constexpr std::string_view kLayoutFormatVersion = "1.3";
/// Column alignment.
inline constexpr int16_t kAlignLeft = 0;    ///< "Links"
inline constexpr int16_t kAlignRight = 1;   ///< "Rechts"
inline constexpr int16_t kAlignCentre = 2;  ///< "Zentriert"

/// One section of a layout file: the layout of one screen kind. Texts are Windows-1252; colours are
/// RGB values &H00BBGGRR. A new record holds the built-in defaults.
struct ScreenLayout {
  // The eight numeric keys as stored ("Rand oben" ... "Anzeigen Plätze"), in numeric_key order.
  int16_t RandOben = 0;          ///< twips, 0..500
  int16_t RandUnten = 0;         ///< twips, 0..500
  int16_t RandLinks = 0;         ///< twips, 0..500
  int16_t Spaltenabstand = 0;    ///< layout units after each column, 0..500
  int16_t PfeilRot = 226;        ///< arrow font code of the losing arrow, 1..255
  int16_t PfeilGruen = 225;      ///< arrow font code of the gaining arrow, 1..255
  int16_t AnzeigenAbPlatz = 1;   ///< first position shown, as stored, 1..120
  int16_t AnzeigenPlaetze = 10;  ///< positions shown, as stored, 1..Zeilenzahl
  /// The first place and count that paging moves; a read sets them to the stored values.
  int16_t LiveAnzeigenAbPlatz = 1;
  int16_t LiveAnzeigenPlaetze = 10;

  int16_t Zeilenzahl = 10;  ///< rows, 1..30
  bool Doppelzeilen = false;
  std::array<int32_t, kColourRoleCount> Farben{};  ///< by colour_role
  std::string SchriftartText = "Arial";            ///< as the file names it, installed or not
  bool SchriftartTextBold = false;
  std::string SchriftartPfeile = "Wingdings";  ///< data kinds only; as the file names it
  bool SchriftartPfeileBold = false;
  /// The fonts the screen draws with: the named font when usable, else "Arial" / "Wingdings" (or the
  /// operator's choice in the font dialog). The names above stay as the file has them, so a layout
  /// brought from a computer with other fonts keeps its fonts when it is written back.
  std::string DrawnTextFont = "Arial";
  std::string DrawnArrowFont = "Wingdings";
  int16_t SchriftVerkleinern = 100;         ///< percent, 60..100
  int16_t KreisVerkleinern = 100;           ///< percent, 60..100
  int16_t TendenzBerechnung = 10;           ///< ms, 0..1000
  int16_t PlatzdiffAnzeigen = 2;            ///< 0..5
  int16_t GezaehlterFahrerAnzeigezeit = 5;  ///< seconds, 1..10
  int16_t BesteRundeZeigenOffset = 0;       ///< 0..9
  bool PunktBeiPlatzierung = false;         ///< "Punkt bei Platzierung zeigen"
  bool GlSort = false;                      ///< kind 2 only
  int32_t Umschaltzeit = 3;                 ///< seconds, 2..60
  bool Umschalten = false;
  std::array<std::string, 4> WerbungText;  ///< "Movenda Werbung T1" .. " T4"
  int16_t DarstellungName = 2;
  bool UhrzeitAnzeigen = false;
  bool LaufnameAnzeigen = false;
  bool UeberschriftAnzeigen = false;
  int32_t ErgebnisWeiterschalten = 10;      ///< seconds, 0..60; 1..4 read as 5
  int32_t ErgebnisWeiterschaltenZeile = 4;  ///< 0..10
  int32_t ErgebnisAusblenden = 30;          ///< seconds, 0..600; 1..19 read as 30
  int32_t ErgebnisEinblenden = 0;           ///< seconds, 0..600
  std::string TextKopfzeile;
  std::array<std::string, 4> Fusszeile;  ///< "Fusszeile 1" .. "Fusszeile 4"; data kinds only
  int16_t FusszeileAusrichtung = 1;      ///< 0..2

  // Per column kind (index = column::...): the column line "position,alignment,width,colour,heading".
  std::array<int16_t, kColumnCount> Position{};              ///< 1..28 from the left; 0 hidden; -1 not offered
  std::array<int16_t, kColumnCount> Ausrichtung{};           ///< kAlignLeft, kAlignRight, kAlignCentre
  std::array<int16_t, kColumnCount> Breite{};                ///< layout units
  std::array<int32_t, kColumnCount> Farbe{};                 ///< font colour
  std::array<std::string, kColumnCount> Ueberschrift;        ///< heading; empty means the catalogue name
  std::array<int16_t, kColumnCount> GespeichertePosition{};  ///< positions as last written

  ScreenLayout();
};

/// The stored numeric key `index` (numeric_key order) of a layout.
int16_t& NumericKeyValue(ScreenLayout& layout, int index);
int16_t NumericKeyValue(const ScreenLayout& layout, int index);

// --- The keys of a layout section ---------------------------------------------------------------

/// How a layout key is stored.
enum class LayoutKeyType {
  Flag,        ///< "True" / "False"
  Number,      ///< decimal, read leniently; outside min..max it reads as the default
  Text,        ///< as it stands, cut to kLayoutValueMaxLength characters
  TextFamily,  ///< texts keyed by the fixed part and a number 1..count ("Fusszeile 1" ...)
  ColourList,  ///< "Farben": one hexadecimal entry per colour role, each followed by ";"
  ColourRole,  ///< older files: one decimal colour per role, keyed by the role's names (read only)
  Column,      ///< one line per offered column, keyed by its catalogue name
  ColumnPart,  ///< older files: one part of a column, keyed by catalogue name + the fixed part (read only)
};

/// The screen kinds whose sections read or write a key.
enum class LayoutKinds : uint8_t {
  None,
  All,
  Data,        ///< the running data kinds (see IsDataKind)
  ResultLike,  ///< the kinds with result paging (see IsResultLikeKind)
  Regularity,  ///< the running data of a regularity run only
  UpToSektor,  ///< the kinds up to the sector view
  Offered,     ///< for a column: the kinds whose catalogue offers it
};
/// Whether `kinds` takes in screen kind `kind` (for Offered: every kind; the catalogue decides).
bool LayoutKindsInclude(LayoutKinds kinds, ScreenKind kind);

/// One key of a layout section (for a family, all its keys): how it is stored, its default and
/// range, the kinds that read and write it, and the field of ScreenLayout it fills. The reader and
/// the writer of layout files walk the table of these; the layout editor takes its ranges from it.
struct LayoutKey {
  std::string_view key{};  ///< the key; a family's fixed part; empty for columns and colour roles
  LayoutKeyType type = LayoutKeyType::Text;
  int32_t def = 0;  ///< a flag's or number's default (flags: 0 or 1)
  int32_t min = std::numeric_limits<int32_t>::min();
  int32_t max = std::numeric_limits<int32_t>::max();  ///< for maxIsRowCount the largest row count
  std::string_view textDefault{};                     ///< a text's default
  int count = 1;                                      ///< keys of a family
  LayoutKinds readFor = LayoutKinds::All;
  LayoutKinds writtenFor = LayoutKinds::All;
  /// Read before the other keys: the colours give old column keys their default colour, the row
  /// count bounds the places shown.
  bool readFirst = false;
  bool maxIsRowCount = false;     ///< the layout's `Zeilenzahl` is the maximum
  bool defaultIsCurrent = false;  ///< a missing key keeps the field's value
  bool resetWhenNotRead = false;  ///< a kind that does not read the key gets the default
  /// A number from 1 to below `lowestNonZero` reads as `belowLowestReadsAs` (0 switches off).
  int32_t lowestNonZero = 0;
  int32_t belowLowestReadsAs = 0;
  // The field filled, by type: one of these is set (none for "Version" and the read-only keys).
  bool ScreenLayout::*flag = nullptr;
  int16_t ScreenLayout::*int16 = nullptr;
  int32_t ScreenLayout::*int32 = nullptr;
  std::string ScreenLayout::*text = nullptr;
  std::array<std::string, 4> ScreenLayout::*texts = nullptr;

  /// The default as the file stores it.
  std::string DefaultText() const;
};

/// The keys of a layout section in the order they are written.
std::span<const LayoutKey> LayoutKeys();
/// The entry whose key is `key` (exactly); nullptr when there is none.
const LayoutKey* FindLayoutKey(std::string_view key);

/// The built-in colours, taking "LastLap" and "Name" colours from `layout`'s columns.
std::array<int32_t, kColourRoleCount> BuiltInColours(const ScreenLayout& layout);
/// "Farben" text: each colour as upper-case hex digits without prefix, each followed by ";".
std::string FormatColourList(const std::array<int32_t, kColourRoleCount>& colours);
/// Reads a "Farben" text: entries are unsigned hex numbers; missing entries read as 0.
std::array<int32_t, kColourRoleCount> ParseColourList(std::string_view text);

/// A value of a layout file: the text after "=" cut to kLayoutValueMaxLength characters, trailing
/// blanks removed; `defaultValue` (treated alike) when the key is missing.
std::string ReadLayoutValue(const ProfileFile& file, std::string_view section, std::string_view key,
                            std::string_view defaultValue);
/// A number of a layout file: the default is first clamped into min..max; the value's leading
/// number, rounded, outside min..max gives the clamped default.
int32_t ReadNumber(const ProfileFile& file, std::string_view section, std::string_view key, int32_t min, int32_t max,
                   int32_t defaultValue);

/// The outcome of a layout's font check.
struct FontCheck {
  std::string font;             ///< the font to draw with
  bool chosenInDialog = false;  ///< the operator picked `font` in the font dialog
};
/// The font a layout draws in: `name` when usable (installed, or a symbol font drawn through the
/// Unicode mapping), else `fallback` when usable, else the font dialog until the operator chooses a
/// different, non-empty name; when the dialog is cancelled `name` stays.
FontCheck CheckLayoutFont(std::string_view name, std::string_view fallback, FontCatalog& fonts);
/// Whether a font is usable for the screens: installed, or a mapped symbol font.
bool IsUsableFont(std::string_view name, const FontCatalog& fonts);

/// What the layout operations need of the program.
struct LayoutContext {
  SettingsStore& store;              ///< "letzte Einstellung" is remembered here
  const ColumnCatalogue& catalogue;  ///< offered columns
  FontCatalog& fonts;                ///< font check of "Schriftart Text" and "Schriftart Pfeile"
  KeyLog* keyLog = nullptr;          ///< "Defaultwerte" lines; none when null
  /// Marks screen kind `kind` in the layout menu of output screen `screen` (the main window).
  std::function<void(int screen, ScreenKind kind)> markLayoutKind;
};

/// Fills `layout` from the section of `kind` in the layout file `settings.Einstellung` of output screen
/// `screen` (a missing file or section reads as all defaults; `settings.Schriftart` is the text font of
/// a layout that names none), checks its fonts (see CheckLayoutFont), then writes the section back with
/// WriteLayout and marks the kind in the screen's layout menu. A file that exists but cannot be read
/// is not written back (that would replace the operator's layout by defaults): false, with `error`.
bool ReadLayout(ScreenLayout& layout, ScreenKind kind, int screen, const ScreenSettings& settings,
                LayoutContext& context, std::string* error = nullptr);

/// Replaces the section of `kind` in the layout file `layoutFile` (Windows-1252 path text) by the
/// current format of `layout` and remembers the file as "letzte Einstellung". Sets the positions of
/// columns the kind does not offer to -1 and GespeichertePosition to the positions written.
/// False with `error` when the file could not be read or written (the file is then unchanged).
bool WriteLayout(ScreenLayout& layout, ScreenKind kind, std::string_view layoutFile, LayoutContext& context,
                 std::string* error = nullptr);

/// The lines WriteLayout puts into the section of `kind` ("key=value"), in their order; column lines
/// only for the columns the kind offers. Does not change `layout`.
std::vector<std::string> LayoutSectionLines(const ScreenLayout& layout, ScreenKind kind,
                                            const ColumnCatalogue& catalogue);

/// The bytes of the default layout file (Windows-1252, CR LF).
std::string DefaultLayoutFileText();
/// Writes the default layout file to `path`, replacing any file there.
bool WriteDefaultLayoutFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace lumatafel
