/*
 * Reads one screen kind's layout section from a profile file into a ScreenLayout, writes it back,
 * and builds the text of the default layout file. A single key table drives both directions.
 * ReadSection walks the table twice: first the keys marked readFirst (colour roles, the colour
 * list, the row count), then the rest, which take defaults or ranges from those.
 * LayoutSectionLines walks the table once, in table order, to produce the lines of a section.
 * ReadLayout loads the file and reads the kind's section. When the file was readable, it writes
 * that section straight back through WriteLayout, which replaces just that section and saves the
 * file whole. Font checks run after reading and may ask the operator to pick a font.
 */
#include "screens/screen_layout.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>

#include "feed/key_log.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/product.h"
#include "platform/setting_descriptor.h"
#include "platform/symbol_fonts.h"
#include "platform/text_values.h"

namespace lumatafel {
namespace {

// The name of the colour list key, shared by the key table, the reader's colour list and the
// default file.
constexpr std::string_view kFarben = "Farben";

// Older files describe a column by five keys: catalogue name + one of these.
constexpr LayoutKey kOldBreite{.key = " Breite",
                               .type = LayoutKeyType::ColumnPart,
                               .def = 400,
                               .readFor = LayoutKinds::None,
                               .writtenFor = LayoutKinds::None};
/// Default: the layout's font colour.
constexpr LayoutKey kOldFarbe{
    .key = " Farbe", .type = LayoutKeyType::ColumnPart, .readFor = LayoutKinds::None, .writtenFor = LayoutKinds::None};
// These column parts are never read or written as keys of their own, since readFor and writtenFor
// are None. ReadColumn appends one to a column's name, so a column named X is read from "X
// Breite", "X Position" and so on. They also stand in the key table, where FindLayoutKey can find
// them.
constexpr LayoutKey kOldPosition{.key = " Position",
                                 .type = LayoutKeyType::ColumnPart,
                                 .def = 0,
                                 .readFor = LayoutKinds::None,
                                 .writtenFor = LayoutKinds::None};
/// Default: the catalogue name.
constexpr LayoutKey kOldUeberschrift{.key =
                                         " \xDC"
                                         "berschrift",
                                     .type = LayoutKeyType::ColumnPart,
                                     .readFor = LayoutKinds::None,
                                     .writtenFor = LayoutKinds::None};
/// Default: the alignment the record holds.
constexpr LayoutKey kOldAusrichtung{.key = " Ausrichtung",
                                    .type = LayoutKeyType::ColumnPart,
                                    .readFor = LayoutKinds::None,
                                    .writtenFor = LayoutKinds::None};

// Drawn in place of a text font that cannot be used, before the operator is asked to pick one.
constexpr std::string_view kTextFontFallback = "Arial";
constexpr std::string_view kArrowFontFallback = "Wingdings";

// Builds numbered key names: ("Fusszeile ", 2) gives "Fusszeile 2".
std::string Key(std::string_view prefix, int number) {
  return std::string(prefix) + std::to_string(number);
}

std::string Key(std::string_view a, std::string_view b) {
  return std::string(a) + std::string(b);
}

// A value as the 499-character buffer of the profile reader leaves it, trailing blanks removed.
std::string AsReadValue(std::string text) {
  // The value is cut to length first and trailing blanks are stripped after, so blanks that the
  // cut leaves at the end go as well. Leading blanks stay.
  if (text.size() > kLayoutValueMaxLength) text.resize(kLayoutValueMaxLength);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

std::optional<std::string> FindLayoutValue(const ProfileFile& file, std::string_view section, std::string_view key) {
  // Gives no value when the key is absent, which lets ReadColumn tell the one-line column form
  // from the older five-key form. A value that is present is trimmed like any other read value.
  std::optional<std::string> value = file.Find(section, key);
  if (value) *value = AsReadValue(std::move(*value));
  return value;
}

bool ReadFlagValue(const ProfileFile& file, std::string_view section, std::string_view key) {
  // A missing key reads as the false flag text, so an absent flag is false.
  return ParseFlag(ReadLayoutValue(file, section, key, FlagText(false)));
}

int16_t Int16Of(std::string_view text) {
  return RoundToInt16(LenientNumber(text));
}

int32_t Int32Of(std::string_view text) {
  return RoundToInt32(LenientNumber(text));
}

// One entry of the colour list: hexadecimal digits read as an unsigned 32-bit number (blanks are
// skipped like everywhere in numbers); anything after the digits is ignored, more than 32 bits is
// an overflow that reads as 0.
int32_t HexEntry(std::string_view entry) {
  // Accumulated in 64 bits so that the check below can see a value past 32 bits before it is
  // narrowed.
  uint64_t value = 0;
  for (char c : entry) {
    if (c == ' ' || c == '\t') continue;
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      // Stops at the first character that is neither a hex digit nor a blank: "12G4" gives 0x12,
      // and "1 F" gives 0x1F.
      break;
    }
    value = value * 16 + uint64_t(digit);
    // Example: the nine digits "100000000" exceed 0xFFFFFFFF and make the whole entry 0.
    if (value > 0xFFFFFFFFull) return 0;
  }
  // Passed through uint32_t, so "FFFFFFFF" reads as -1.
  return int32_t(uint32_t(value));
}

std::string HexText(int32_t value) {
  char buffer[16];
  // Upper case without leading zeros; a negative value prints as its 32-bit pattern. So -1 gives
  // "FFFFFFFF" and 255 gives "FF", and HexEntry reads both back to the same number.
  std::snprintf(buffer, sizeof buffer, "%X", unsigned(uint32_t(value)));
  return buffer;
}

bool SameFontName(std::string_view a, std::string_view b) {
  // Names of different lengths never match. Only ASCII letters are folded, so "arial" matches
  // "ARIAL", but bytes above 127 must match exactly.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// --- Reading one section -----------------------------------------------------------------------

// What the walk over the keys of one section shares.
struct SectionReader {
  ScreenLayout& layout;
  ScreenKind kind;
  const ProfileFile& file;
  std::string_view section;
  const ColumnCatalogue& catalogue;
  std::array<int32_t, kColourRoleCount> roleColours{};  // the single colour keys: the default of "Farben"
};

// The colour keys of older files, one per role; the built-in colours are their defaults.
void ReadColourRoles(SectionReader& r) {
  // The built-in colours of some roles are copied from the last-lap and name column colours.
  // Because this runs among the readFirst keys, those are the column colours the record held
  // before this section's columns are read.
  r.roleColours = BuiltInColours(r.layout);
  for (int role = 0; role < kColourRoleCount; ++role) {
    const ColourRole& c = ColourRoleAt(role);
    int32_t& colour = r.roleColours[size_t(role)];
    // The long key is read first and becomes the default of the short key. Where both keys stand,
    // the short key wins; where neither does, the colour stays built in.
    if (!c.longKey.empty()) colour = Int32Of(ReadLayoutValue(r.file, r.section, c.longKey, std::to_string(colour)));
    colour = Int32Of(ReadLayoutValue(r.file, r.section, c.shortKey, std::to_string(colour)));
  }
}

void ReadColourList(SectionReader& r, const LayoutKey& key) {
  // The single keys only make the default of the list: "Farben" wins.
  r.layout.Farben = ParseColourList(ReadLayoutValue(r.file, r.section, key.key, FormatColourList(r.roleColours)));
  // Result pages show no advertising lines of their own: they take the footer colour.
  if (IsResultKind(r.kind)) {
    // This overwrites whatever the list gave that role, whatever the file says.
    r.layout.Farben[colour_role::kSfMovenda] = r.layout.Farben[colour_role::kSfFusszeile];
  }
}

std::string OldColumnValue(const SectionReader& r, std::string_view name, const LayoutKey& part,
                           std::string_view defaultValue) {
  // The key is the column name followed by the part's key: a column named Name with " Breite"
  // gives "Name Breite".
  return ReadLayoutValue(r.file, r.section, Key(name, part.key), defaultValue);
}

void ReadColumn(SectionReader& r, int c) {
  ScreenLayout& layout = r.layout;
  const size_t i = size_t(c);
  const std::string_view name = ColumnName(c);
  if (std::optional<std::string> line = FindLayoutValue(r.file, r.section, name)) {
    // "position,alignment,width,colour,heading"; the heading is the rest of the line, commas and all.
    std::array<std::string_view, 4> fields{};
    std::string_view rest = *line;
    // Each of the four fields runs up to the next comma; once no comma is left, the remaining
    // fields are empty. Example: "5,0,1070,255,Name, first" gives position 5, alignment 0, width
    // 1070, colour 255 and the heading "Name, first".
    for (std::string_view& field : fields) {
      const size_t comma = rest.find(',');
      field = rest.substr(0, comma);
      rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    layout.Position[i] = Int16Of(fields[0]);
    layout.Ausrichtung[i] = Int16Of(fields[1]);
    layout.Breite[i] = Int16Of(fields[2]);
    layout.Farbe[i] = Int32Of(fields[3]);
    layout.Ueberschrift[i] = std::string(rest);
    // The one-line form replaces the five older keys entirely; they are not consulted for this
    // column.
    return;
  }
  layout.Breite[i] = Int16Of(OldColumnValue(r, name, kOldBreite, kOldBreite.DefaultText()));
  layout.Farbe[i] =
      Int32Of(OldColumnValue(r, name, kOldFarbe, std::to_string(layout.Farben[colour_role::kSchriftfarbe])));
  layout.Position[i] = Int16Of(OldColumnValue(r, name, kOldPosition, kOldPosition.DefaultText()));
  layout.Ueberschrift[i] = OldColumnValue(r, name, kOldUeberschrift, name);
  // Without its own key, a column keeps the alignment the record already held.
  layout.Ausrichtung[i] = Int16Of(OldColumnValue(r, name, kOldAusrichtung, std::to_string(layout.Ausrichtung[i])));
}

void ReadColumns(SectionReader& r) {
  ScreenLayout& layout = r.layout;
  for (int c = 0; c < kColumnCount; ++c) {
    if (r.catalogue.Offered(c, r.kind)) {
      ReadColumn(r, c);
    } else {
      // A column the kind does not offer is hidden: position -1, width 0 and no heading. Its
      // colour and alignment are left alone.
      layout.Position[size_t(c)] = -1;
      layout.Breite[size_t(c)] = 0;
      layout.Ueberschrift[size_t(c)].clear();
    }
    int16_t& alignment = layout.Ausrichtung[size_t(c)];
    // Any alignment outside left..centre becomes right aligned, whether it came from the file or
    // was left in the record. Later code therefore sees only the three valid values.
    if (alignment < kAlignLeft || alignment > kAlignCentre) alignment = kAlignRight;
  }
  layout.Ueberschrift[column::kPfeile].clear();  // the arrow column never has a heading
}

int32_t ReadNumberKey(const SectionReader& r, const LayoutKey& key) {
  // A key whose range ends at the row count uses Zeilenzahl, which the readFirst pass has already
  // read from this section. With Zeilenzahl=12, for example, such a key can read no more than 12.
  const int32_t max = key.maxIsRowCount ? r.layout.Zeilenzahl : key.max;
  int32_t value = ReadNumber(r.file, r.section, key.key, key.min, max, key.def);
  // Small nonzero values are raised: "Ergebnis ausblenden=10" reads as 30 and "Ergebnis
  // weiterschalten=3" as 5. A 0 stays 0 and switches the feature off.
  if (value >= 1 && value < key.lowestNonZero) value = key.belowLowestReadsAs;
  return value;
}

// Fills the field of `key` from the section; a kind that does not read the key keeps the field or,
// where the key says so, gets its default.
void ReadKey(SectionReader& r, const LayoutKey& key) {
  ScreenLayout& layout = r.layout;
  const bool read = LayoutKindsInclude(key.readFor, r.kind);
  // A key that is not read for this kind leaves the record untouched, unless the key asks for a
  // reset.
  if (!read && !key.resetWhenNotRead) return;
  switch (key.type) {
    case LayoutKeyType::Flag:
      // When not read but reset, the flag becomes true only for a nonzero def.
      layout.*key.flag = read ? ReadFlagValue(r.file, r.section, key.key) : key.def != 0;
      break;
    case LayoutKeyType::Number: {
      const int32_t value = read ? ReadNumberKey(r, key) : key.def;
      // A number key fills whichever of its 16-bit or 32-bit field pointers is set.
      if (key.int16) layout.*key.int16 = int16_t(value);
      if (key.int32) layout.*key.int32 = value;
      break;
    }
    case LayoutKeyType::Text:
      if (key.text) {
        // With defaultIsCurrent, the field's present value is the default, so a key missing from
        // the file leaves the field as it was. Otherwise the table's text default applies.
        const std::string def = key.defaultIsCurrent ? layout.*key.text : std::string(key.textDefault);
        layout.*key.text = read ? ReadLayoutValue(r.file, r.section, key.key, def) : def;
      }
      break;
    case LayoutKeyType::TextFamily:
      // Numbered from 1: "Fusszeile " with count 4 reads "Fusszeile 1" to "Fusszeile 4" into
      // elements 0 to 3.
      for (int n = 1; n <= key.count; ++n) {
        std::string& value = (layout.*key.texts)[size_t(n - 1)];
        value =
            read ? ReadLayoutValue(r.file, r.section, Key(key.key, n), key.textDefault) : std::string(key.textDefault);
      }
      break;
    case LayoutKeyType::ColourRole:
      ReadColourRoles(r);
      break;
    case LayoutKeyType::ColourList:
      ReadColourList(r, key);
      break;
    case LayoutKeyType::Column:
      ReadColumns(r);
      break;
    case LayoutKeyType::ColumnPart:  // read with the column they belong to
      break;
  }
}

void ReadSection(ScreenLayout& layout, ScreenKind kind, const ProfileFile& file, std::string_view section,
                 const ScreenSettings& settings, LayoutContext& context) {
  // A layout that names no text font draws in the screen's font.
  layout.SchriftartText = settings.Schriftart;
  SectionReader reader{layout, kind, file, section, context.catalogue};
  // Two passes over the table: first the readFirst keys (colour roles, the colour list,
  // Zeilenzahl), then all the others, which take defaults and ranges from them. The colour-role
  // entry comes before the list in the table, so the single keys are read before they become the
  // list's default.
  for (const bool first : {true, false}) {
    for (const LayoutKey& key : LayoutKeys()) {
      if (key.readFirst == first) ReadKey(reader, key);
    }
  }
  // The Live copies are reset to the section's stored values each time the section is read.
  layout.LiveAnzeigenAbPlatz = layout.AnzeigenAbPlatz;
  layout.LiveAnzeigenPlaetze = layout.AnzeigenPlaetze;

  FontCheck text = CheckLayoutFont(layout.SchriftartText, kTextFontFallback, context.fonts);
  // Only a font the operator picked in the dialog is written into the record, and so into the file
  // on saving. A fallback font is used for drawing only, while the record keeps the name it read.
  if (text.chosenInDialog) layout.SchriftartText = text.font;
  layout.DrawnTextFont = std::move(text.font);
  // Only data kinds, the ones that read "Schriftart Pfeile", have their arrow font checked; other
  // kinds keep whatever DrawnArrowFont held.
  if (IsDataKind(kind)) {
    FontCheck arrows = CheckLayoutFont(layout.SchriftartPfeile, kArrowFontFallback, context.fonts);
    if (arrows.chosenInDialog) layout.SchriftartPfeile = arrows.font;
    layout.DrawnArrowFont = std::move(arrows.font);
  }
}

// --- Writing ---------------------------------------------------------------------------------------

std::string Line(std::string_view key, std::string_view value) {
  // A profile line in the form "key=value".
  return Key(key, "=") + std::string(value);
}

std::string Line(std::string_view key, int32_t value) {
  return Line(key, std::to_string(value));
}

std::string FlagLine(std::string_view key, bool value) {
  return Line(key, FlagText(value));
}

}  // namespace

// --- The keys -----------------------------------------------------------------------------------------

namespace {

// Builds a number key whose name, default, range and row-count limit come from the shared numeric
// key table, pointing at a 16-bit field of the record.
LayoutKey NumericEntry(int index, int16_t ScreenLayout::*field) {
  const NumericKey& k = NumericKeyAt(index);
  return {.key = k.key,
          .type = LayoutKeyType::Number,
          .def = k.def,
          .min = k.min,
          .max = k.max,
          .maxIsRowCount = k.maxIsRowCount,
          .int16 = field};
}

// The keys of a section in the order they are written. The numeric keys shared with the column
// catalogue take their names and ranges from there.
const std::vector<LayoutKey>& KeyTable() {
  using enum LayoutKeyType;
  using enum LayoutKinds;
  using S = ScreenLayout;
  constexpr int32_t kInt16Min = std::numeric_limits<int16_t>::min();
  constexpr int32_t kInt16Max = std::numeric_limits<int16_t>::max();
  // Built once on first use and kept for the rest of the run; LayoutKeys hands out a view of it.
  // The entries without a key stand for whole groups handled in one step: all columns, or all
  // colour roles.
  static const std::vector<LayoutKey> table = {
      {.key = "Version", .type = Text, .textDefault = kLayoutFormatVersion, .readFor = None},
      // A result page turns after 5 s at the earliest and is hidden after no less than 20 s (a shorter
      // time becomes 30 s); 0 switches paging or hiding off.
      {.key = "Ergebnis weiterschalten",
       .type = Number,
       .def = 10,
       .min = 0,
       .max = 60,
       .writtenFor = ResultLike,
       .lowestNonZero = 5,
       .belowLowestReadsAs = 5,
       .int32 = &S::ErgebnisWeiterschalten},
      {.key = "Ergebnis weiterschalten Zeile",
       .type = Number,
       .def = 4,
       .min = 0,
       .max = 10,
       .writtenFor = ResultLike,
       .int32 = &S::ErgebnisWeiterschaltenZeile},
      {.key = "Ergebnis ausblenden",
       .type = Number,
       .def = 30,
       .min = 0,
       .max = 600,
       .writtenFor = ResultLike,
       .lowestNonZero = 20,
       .belowLowestReadsAs = 30,
       .int32 = &S::ErgebnisAusblenden},
      {.key = "Schriftart Pfeile",
       .type = Text,
       .textDefault = kArrowFontFallback,
       .readFor = Data,
       .writtenFor = Data,
       .text = &S::SchriftartPfeile},
      {.key = "Schriftart Pfeile Bold", .type = Flag, .writtenFor = Data, .flag = &S::SchriftartPfeileBold},
      {.key = "Fusszeile ",
       .type = TextFamily,
       .count = 4,
       .readFor = Data,
       .writtenFor = Data,
       .resetWhenNotRead = true,
       .texts = &S::Fusszeile},
      {.key = "Fusszeile Ausrichtung",
       .type = Number,
       .def = 1,
       .min = 0,
       .max = 2,
       .writtenFor = Data,
       .int16 = &S::FusszeileAusrichtung},
      {.key = "Ergebnis einblenden",
       .type = Number,
       .def = 0,
       .min = 0,
       .max = 600,
       .writtenFor = Data,
       .int32 = &S::ErgebnisEinblenden},
      {.key = "gez\xE4hlter Fahrer Anzeigezeit",
       .type = Number,
       .def = 5,
       .min = 1,
       .max = 10,
       .writtenFor = Data,
       .int16 = &S::GezaehlterFahrerAnzeigezeit},
      {.key = "Beste Runde zeigen Offset",
       .type = Number,
       .def = 0,
       .min = 0,
       .max = 9,
       .writtenFor = Data,
       .int16 = &S::BesteRundeZeigenOffset},
      {.key = "Platzdiff anzeigen",
       .type = Number,
       .def = 2,
       .min = 0,
       .max = 5,
       .writtenFor = Data,
       .int16 = &S::PlatzdiffAnzeigen},
      {.key = "Text Kopfzeile", .type = Text, .defaultIsCurrent = true, .text = &S::TextKopfzeile},
      {.key = "GlSort", .type = Flag, .readFor = Regularity, .writtenFor = Regularity, .flag = &S::GlSort},
      {.type = Column, .count = kColumnCount, .readFor = Offered, .writtenFor = Offered},
      NumericEntry(numeric_key::kRandOben, &S::RandOben),
      NumericEntry(numeric_key::kRandUnten, &S::RandUnten),
      NumericEntry(numeric_key::kRandLinks, &S::RandLinks),
      NumericEntry(numeric_key::kSpaltenabstand, &S::Spaltenabstand),
      NumericEntry(numeric_key::kPfeilRot, &S::PfeilRot),
      NumericEntry(numeric_key::kPfeilGruen, &S::PfeilGruen),
      NumericEntry(numeric_key::kAnzeigenAbPlatz, &S::AnzeigenAbPlatz),
      NumericEntry(numeric_key::kAnzeigenPlaetze, &S::AnzeigenPlaetze),
      // The reader puts the screen's font in first: a layout that names none draws in it.
      {.key = "Schriftart Text",
       .type = Text,
       .textDefault = kTextFontFallback,
       .defaultIsCurrent = true,
       .text = &S::SchriftartText},
      {.key = "Schriftart Text Bold", .type = Flag, .flag = &S::SchriftartTextBold},
      {.key = "Schrift verkleinern",
       .type = Number,
       .def = 100,
       .min = 60,
       .max = 100,
       .int16 = &S::SchriftVerkleinern},
      {.key = "Kreis verkleinern",
       .type = Number,
       .def = 100,
       .min = 60,
       .max = 100,
       .writtenFor = UpToSektor,
       .int16 = &S::KreisVerkleinern},
      {.key = "TendenzBerechnung",
       .type = Number,
       .def = 10,
       .min = 0,
       .max = 1000,
       .writtenFor = UpToSektor,
       .int16 = &S::TendenzBerechnung},
      {.key = "Punkt bei Platzierung zeigen", .type = Flag, .writtenFor = UpToSektor, .flag = &S::PunktBeiPlatzierung},
      {.type = ColourRole, .count = kColourRoleCount, .writtenFor = None, .readFirst = true},
      {.key = kFarben, .type = ColourList, .count = kColourRoleCount, .readFirst = true},
      {.key = "Zeilenzahl", .type = Number, .def = 10, .min = 1, .max = 30, .readFirst = true, .int16 = &S::Zeilenzahl},
      {.key = "Doppelzeilen", .type = Flag, .flag = &S::Doppelzeilen},
      {.key = "Movenda Werbung T", .type = TextFamily, .count = 4, .texts = &S::WerbungText},
      {.key = "Umschaltzeit", .type = Number, .def = 3, .min = 2, .max = 60, .int32 = &S::Umschaltzeit},
      {.key = "Umschalten", .type = Flag, .flag = &S::Umschalten},
      {.key = "Darstellung Name",
       .type = Number,
       .def = 2,
       .min = kInt16Min,
       .max = kInt16Max,
       .int16 = &S::DarstellungName},
      {.key = "Uhrzeit anzeigen", .type = Flag, .flag = &S::UhrzeitAnzeigen},
      {.key = "Laufname anzeigen", .type = Flag, .flag = &S::LaufnameAnzeigen},
      {.key = "\xDC"
              "berschrift anzeigen",
       .type = Flag,
       .flag = &S::UeberschriftAnzeigen},
      kOldBreite,
      kOldFarbe,
      kOldPosition,
      kOldUeberschrift,
      kOldAusrichtung,
  };
  return table;
}

}  // namespace

// Offered counts as every kind here; which columns a kind actually offers is decided column by
// column by the catalogue in ReadColumns and LayoutSectionLines.
bool LayoutKindsInclude(LayoutKinds kinds, ScreenKind kind) {
  switch (kinds) {
    case LayoutKinds::None:
      return false;
    case LayoutKinds::All:
    case LayoutKinds::Offered:
      return true;
    case LayoutKinds::Data:
      return IsDataKind(kind);
    case LayoutKinds::ResultLike:
      return IsResultLikeKind(kind);
    case LayoutKinds::Regularity:
      return kind == ScreenKind::DatenGleichmaessigkeit;
    case LayoutKinds::UpToSektor:
      return ListsDrivers(kind);
  }
  // Reached only for a value outside the listed cases.
  return false;
}

std::string LayoutKey::DefaultText() const {
  switch (type) {
    case LayoutKeyType::Flag:
      return FlagText(def != 0);
    case LayoutKeyType::Number:
    case LayoutKeyType::ColumnPart:
      return std::to_string(def);
    case LayoutKeyType::ColourList:
      // The colour list's default is the colours of a freshly built record, that is,
      // BuiltInColours applied to the record's initial column colours.
      return FormatColourList(ScreenLayout().Farben);
    default:
      return std::string(textDefault);
  }
}

std::span<const LayoutKey> LayoutKeys() {
  return KeyTable();
}

const LayoutKey* FindLayoutKey(std::string_view key) {
  for (const LayoutKey& entry : LayoutKeys()) {
    // A linear search in table order; the first entry with that key wins.
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

// --- The record --------------------------------------------------------------------------------------

ScreenLayout::ScreenLayout() {
  // The built-in colours copy column colours; the constructor body runs after the members are
  // initialised, so Farbe already holds its initial values.
  Farben = BuiltInColours(*this);
}

int16_t& NumericKeyValue(ScreenLayout& layout, int index) {
  switch (index) {
    case numeric_key::kRandOben:
      return layout.RandOben;
    case numeric_key::kRandUnten:
      return layout.RandUnten;
    case numeric_key::kRandLinks:
      return layout.RandLinks;
    case numeric_key::kSpaltenabstand:
      return layout.Spaltenabstand;
    case numeric_key::kPfeilRot:
      return layout.PfeilRot;
    case numeric_key::kPfeilGruen:
      return layout.PfeilGruen;
    case numeric_key::kAnzeigenAbPlatz:
      return layout.AnzeigenAbPlatz;
    // Any index not listed, including an out-of-range one, yields AnzeigenPlaetze.
    default:
      return layout.AnzeigenPlaetze;
  }
}

int16_t NumericKeyValue(const ScreenLayout& layout, int index) {
  // Goes through the mutable overload only to share the switch; the value is returned by copy and
  // the record is not written.
  return NumericKeyValue(const_cast<ScreenLayout&>(layout), index);
}

std::array<int32_t, kColourRoleCount> BuiltInColours(const ScreenLayout& layout) {
  std::array<int32_t, kColourRoleCount> colours{};
  for (int role = 0; role < kColourRoleCount; ++role) {
    const ColourRole& r = ColourRoleAt(role);
    // Each role takes either a fixed colour or the colour of the given record's last-lap or name
    // column.
    switch (r.builtInSource) {
      case BuiltInColourSource::Value:
        colours[size_t(role)] = r.builtIn;
        break;
      case BuiltInColourSource::LastLapColumn:
        colours[size_t(role)] = layout.Farbe[column::kLastLap];
        break;
      case BuiltInColourSource::NameColumn:
        colours[size_t(role)] = layout.Farbe[column::kName];
        break;
    }
  }
  return colours;
}

std::string FormatColourList(const std::array<int32_t, kColourRoleCount>& colours) {
  std::string text;
  // Every entry is followed by ';', so the list ends in one: {255, 0} gives "FF;0;".
  for (int32_t colour : colours) text += HexText(colour) + ";";
  return text;
}

std::array<int32_t, kColourRoleCount> ParseColourList(std::string_view text) {
  std::array<int32_t, kColourRoleCount> colours{};
  for (int32_t& colour : colours) {
    // Reading stops when the text runs out. Missing trailing entries stay 0, and the trailing ';'
    // from FormatColourList ends the list cleanly. Entries beyond kColourRoleCount are ignored,
    // and an empty entry, as in "FF;;1", reads as 0.
    if (text.empty()) break;
    const size_t end = text.find(';');
    colour = HexEntry(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return colours;
}

// --- Values ------------------------------------------------------------------------------------------

std::string ReadLayoutValue(const ProfileFile& file, std::string_view section, std::string_view key,
                            std::string_view defaultValue) {
  return AsReadValue(file.Read(section, key, defaultValue));
}

int32_t ReadNumber(const ProfileFile& file, std::string_view section, std::string_view key, int32_t min, int32_t max,
                   int32_t defaultValue) {
  // The default is pulled into the range first, and a max below min is treated as min. Example:
  // min 0, max 5 and default 9 give a default of 5.
  const int32_t clamped = std::clamp(defaultValue, min, std::max(min, max));
  const std::string text = ReadLayoutValue(file, section, key, std::to_string(clamped));
  // The text is parsed against the key's own range, with the clamped default handed to IntFromText
  // as its fallback.
  settings::IntSetting range{section, key, clamped, settings::IntWidth::Bits32, min, max};
  return settings::IntFromText(text, range, clamped);
}

// --- Fonts -------------------------------------------------------------------------------------------

bool IsUsableFont(std::string_view name, const FontCatalog& fonts) {
  // An empty name is never usable. A symbol font counts as usable without checking whether it is
  // installed.
  return !name.empty() && (IsSymbolFont(name) || fonts.IsInstalled(name));
}

FontCheck CheckLayoutFont(std::string_view name, std::string_view fallback, FontCatalog& fonts) {
  // The first usable font of the name and the fallback is returned unmarked, so the record keeps
  // the name it read.
  if (IsUsableFont(name, fonts)) return {std::string(name), false};
  if (IsUsableFont(fallback, fonts)) return {std::string(fallback), false};
  // Neither font can be drawn: the operator picks one. Picking the missing font again asks again.
  for (;;) {
    std::string chosen = fonts.ChooseFont(name);
    // Cancelling the dialog keeps the missing name, unmarked, even though it cannot be drawn.
    if (chosen.empty()) return {std::string(name), false};
    if (!SameFontName(chosen, name)) return {std::move(chosen), true};
  }
}

// --- Reading and writing a layout ----------------------------------------------------------------------

namespace {

// A layout file named in the settings is found whatever the case of its name, as where layouts come
// from; one that is not there yet is created under the name as given.
std::filesystem::path LayoutFilePath(std::string_view layoutFile) {
  const std::filesystem::path path = AnsiToPath(layoutFile);
  return FindFileIgnoringCase(path).value_or(path);
}

}  // namespace

bool ReadLayout(ScreenLayout& layout, ScreenKind kind, int screen, const ScreenSettings& settings,
                LayoutContext& context, std::string* error) {
  // A value that is no screen kind reads nothing, marks nothing, leaves error untouched and
  // returns false.
  if (!IsScreenKind(kind)) return false;
  const std::string_view section = ScreenKindName(kind);
  if (context.keyLog) context.keyLog->LogKey("Defaultwerte ", Key(section, "\t") + std::to_string(screen));

  ProfileFile file;
  std::string loadError;
  // The section is read even when the file cannot be loaded; the file is then empty and every key
  // takes its default.
  const bool readable = file.Load(LayoutFilePath(settings.Einstellung), &loadError);
  ReadSection(layout, kind, file, section, settings, context);

  bool ok = false;
  if (readable) {
    // A readable file gets the section written back at once, in table order and with only the keys
    // the kind writes. Older or unknown keys in that section give way to the current form.
    ok = WriteLayout(layout, kind, settings.Einstellung, context, error);
  } else if (error) {
    *error = settings.Einstellung + ": " + Utf8ToAnsi(loadError);
  }
  // Called on both paths, once the section has been read.
  if (context.markLayoutKind) context.markLayoutKind(screen, kind);
  // False when the file could not be loaded or when writing it back failed.
  return ok;
}

std::vector<std::string> LayoutSectionLines(const ScreenLayout& layout, ScreenKind kind,
                                            const ColumnCatalogue& catalogue) {
  std::vector<std::string> lines;
  for (const LayoutKey& key : LayoutKeys()) {
    // A key is written only for the kinds in its writtenFor.
    if (!LayoutKindsInclude(key.writtenFor, kind)) continue;
    switch (key.type) {
      case LayoutKeyType::Flag:
        lines.push_back(FlagLine(key.key, layout.*key.flag));
        break;
      case LayoutKeyType::Number:
        // The 16-bit field is preferred where both are set.
        lines.push_back(Line(key.key, key.int16 ? int32_t(layout.*key.int16) : layout.*key.int32));
        break;
      case LayoutKeyType::Text:
        // A text key without a field, such as Version, writes its text default.
        lines.push_back(Line(key.key, key.text ? std::string_view(layout.*key.text) : key.textDefault));
        break;
      case LayoutKeyType::TextFamily:
        for (int n = 1; n <= key.count; ++n) lines.push_back(Line(Key(key.key, n), (layout.*key.texts)[size_t(n - 1)]));
        break;
      case LayoutKeyType::ColourList:
        lines.push_back(Line(key.key, FormatColourList(layout.Farben)));
        break;
      case LayoutKeyType::Column:
        for (int c = 0; c < kColumnCount; ++c) {
          // Only offered columns get a line, in the one-line form that ReadColumn splits:
          // position, alignment, width, colour, heading.
          if (!catalogue.Offered(c, kind)) continue;
          const size_t i = size_t(c);
          lines.push_back(Line(ColumnName(c), std::to_string(layout.Position[i]) + "," +
                                                  std::to_string(layout.Ausrichtung[i]) + "," +
                                                  std::to_string(layout.Breite[i]) + "," +
                                                  std::to_string(layout.Farbe[i]) + "," + layout.Ueberschrift[i]));
        }
        break;
      case LayoutKeyType::ColourRole:  // only read, from older files
      case LayoutKeyType::ColumnPart:
        break;
    }
  }
  return lines;
}

bool WriteLayout(ScreenLayout& layout, ScreenKind kind, std::string_view layoutFile, LayoutContext& context,
                 std::string* error) {
  if (!IsScreenKind(kind)) return false;
  for (int c = 0; c < kColumnCount; ++c) {
    // Columns the kind does not offer are hidden in the record before the lines are built, so the
    // saved positions show them at -1 too.
    if (!context.catalogue.Offered(c, kind)) layout.Position[size_t(c)] = -1;
  }
  const std::vector<std::string> lines = LayoutSectionLines(layout, kind, context.catalogue);
  // Taken before any file is touched, so the snapshot changes even when saving fails.
  layout.GespeichertePosition = layout.Position;

  // The other sections stay as they are: the file is read, one section replaced, and written whole.
  const std::filesystem::path path = LayoutFilePath(layoutFile);
  ProfileFile file;
  std::string fileError;
  // A file that cannot be loaded is not overwritten; error then reports the load error.
  bool ok = file.Load(path, &fileError);
  if (ok) {
    file.WriteSection(ScreenKindName(kind), lines);
    ok = file.Save(path, &fileError);
  }
  if (!ok && error) *error = std::string(layoutFile) + ": " + Utf8ToAnsi(fileError);
  // The file name is stored as the last layout setting whether or not saving succeeded.
  settings::WriteText(context.store, settings::kLetzteEinstellung, layoutFile);
  return ok;
}

// --- The default layout file -----------------------------------------------------------------------------

std::string DefaultLayoutFileText() {
  const std::string web(kMakerWebAddress);
  const std::string service(kMakerServiceAddress);
  std::array<int32_t, kColourRoleCount> colours{};
  // The default file's colour list comes from each role's defaultFile colour, not from the
  // built-in colours.
  for (int role = 0; role < kColourRoleCount; ++role) colours[size_t(role)] = ColourRoleAt(role).defaultFile;

  // The lines every section begins with. The running data and the race result show six columns: their
  // names are narrower, so that the times get room and the table still fits a 4:3 screen.
  const auto common = [&colours](int nameWidth) {
    // The column lines use the one-line form, so "Platz=3,2,250,…" puts that column at position 3
    // with alignment 2 and width 250.
    return std::vector<std::string>{
        "Zeilenzahl=12",
        "Anzeigen ab Platz=1",
        "Anzeigen Pl\xE4tze=10",
        "Platz=3,2,250,12648447,Pos",
        "StNr=4,2,350,8454016,StNr",
        "Name=5,0," + std::to_string(nameWidth) + ",12648447,Name",
        "Rand oben=90",
        "Rand unten=20",
        "Rand links=0",
        Line(kFarben, FormatColourList(colours)),
        "Darstellung Name=1",
        "Uhrzeit anzeigen=True",
        "Spaltenabstand=5",
        "Schriftart Text=Arial",
        "Schriftart Text Bold=False",
        "Schrift verkleinern=90",
        "Doppelzeilen=False",
        "Punkt bei Platzierung zeigen=False",
        "\xDC"
        "berschrift anzeigen=True",
    };
  };
  // The closing lines of the start list, result and championship sections; the second and fourth
  // advertising text lines carry the web and service addresses.
  const std::vector<std::string> lastLines = {
      "Umschaltzeit=5",
      "Umschalten=True",
      "Movenda Werbung T2=" + web,
      "Movenda Werbung T4=" + service,
  };
  // The result columns are added to every data and result section, all at position 0.
  const std::vector<std::string> resultColumns = {
      "FastLapNr=0,0,450,12648447,in Lap", "Differenz=0,0,400,12648447,Differenz", "Abstand=0,0,400,12648447,Abstand",
      "Platz in Klasse=0,0,400,12648447,PK", "Klasse=0,0,400,12648447,Klasse"};

  // The three running-data sections (race, training, regularity) differ only in these lines. The laps
  // stand centred, clear of the total time beside them; a total time of ten minutes and more, and
  // "Stop&Go" in the lap clock, fit their columns.
  struct DataSection {
    std::string_view name, footer, totalTime, lapTime, bestLap;
  };
  const std::string raceFooter = "Fusszeile 2=sr& Zeit: ld&    " + web;
  const std::string trainingFooter = "Fusszeile 2=Zeit: ld&    " + web;
  const DataSection dataSections[] = {
      {"Daten Rennen", raceFooter, "Gesamtzeit=9,1,720,12648447,Zeit", "Laptime=10,1,640,8454143,Laptime",
       "FastLap=0,1,720,12648447,FastLap"},
      {"Daten Training", trainingFooter, "Gesamtzeit=0,1,720,12648447,Zeit", "Laptime=10,1,640,12648447,Laptime",
       "FastLap=9,1,720,12648447,FastLap"},
      // A regularity run shows its data like a race, in the nameless section its kind reads.
      {ScreenKindName(ScreenKind::DatenGleichmaessigkeit), raceFooter, "Gesamtzeit=9,1,720,12648447,Zeit",
       "Laptime=10,1,640,8454143,Laptime", "FastLap=0,1,720,12648447,FastLap"},
  };

  std::string text;
  // Each line ends in CR LF.
  const auto add = [&text](std::string_view line) { text.append(line).append("\r\n"); };
  const auto addAll = [&add](const std::vector<std::string>& lines) {
    for (const std::string& line : lines) add(line);
  };

  for (const DataSection& s : dataSections) {
    // The header is "[" + name + "]"; the regularity entry's name is empty, so its header is "[]".
    add(Key(Key("[", s.name), "]"));
    addAll(common(1070));
    addAll({"Schriftart Pfeile=Wingdings 3", "Schriftart Pfeile Bold=False", std::string(s.footer),
            "Fusszeile Ausrichtung=1", "Ergebnis einblenden=10", "gez\xE4hlter Fahrer Anzeigezeit=5",
            "Beste Runde zeigen Offset=0", "Platzdiff anzeigen=2", "Runden=8,2,250,8454016,Rn",
            std::string(s.totalTime), "LastLap=0,1,610,12648447,LastLap", std::string(s.lapTime),
            std::string(s.bestLap)});
    addAll(resultColumns);
    addAll({"Pfeil Rot=152", "Pfeil Gr\xFCn=151", "Kreis verkleinern=100", "TendenzBerechnung=10",
            "Laufname anzeigen=True"});
    // Only the nameless regularity section gets GlSort, the one key read only for that kind.
    if (s.name.empty()) add("GlSort=False");
  }

  // The start list has neither arrow and footer keys nor result columns.
  add("[Startaufstellung]");
  addAll(common(1200));
  addAll(lastLines);

  add("[Ergebnis Rennen]");
  addAll(common(1070));
  // Result sections also carry the paging and hiding keys; 300 lies within the 0..600 range that
  // "Ergebnis ausblenden" accepts.
  addAll({"Ergebnis weiterschalten=10", "Ergebnis weiterschalten Zeile=4", "Ergebnis ausblenden=300",
          "Runden=8,2,225,12648447,Rn.", "Gesamtzeit=9,1,750,12648447,Zeit", "FastLap=11,1,580,12648447,Fastlap"});
  addAll(resultColumns);
  addAll({"Kreis verkleinern=100", "TendenzBerechnung=10"});
  addAll(lastLines);

  add("[Ergebnis Training]");
  addAll(common(1200));
  addAll({"Ergebnis weiterschalten=10", "Ergebnis weiterschalten Zeile=4", "Ergebnis ausblenden=300",
          "Runden=8,1,250,8454016,Rn", "Gesamtzeit=0,1,700,12648447,Zeit", "FastLap=9,1,700,12648447,FastLap"});
  addAll(resultColumns);
  addAll(lastLines);

  // The championship's own row count and page size stand first, so they win over the common lines.
  add("[Meisterschaft]");
  addAll({"Zeilenzahl=17", "Anzeigen Pl\xE4tze=15"});
  addAll(common(1200));
  addAll({"Punkte=5,1,450,12648447,Pkt.", "Laufname anzeigen=False"});
  addAll(lastLines);
  return text;
}

bool WriteDefaultLayoutFile(const std::filesystem::path& path, std::string* error) {
  // The whole text goes to WriteFileAtomically in one call, and that call's result and error are
  // passed on.
  return WriteFileAtomically(path, DefaultLayoutFileText(), error);
}

}  // namespace lumatafel
