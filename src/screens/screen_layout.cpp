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

// Keys of a layout section besides the column names, colour roles and numeric keys of the catalogue.
constexpr std::string_view kVersion = "Version";
constexpr std::string_view kFarben = "Farben";
constexpr std::string_view kPlatzdiffAnzeigen = "Platzdiff anzeigen";
constexpr std::string_view kGezaehlterFahrerAnzeigezeit = "gez\xE4hlter Fahrer Anzeigezeit";
constexpr std::string_view kSchriftartText = "Schriftart Text";
constexpr std::string_view kSchriftartTextBold = "Schriftart Text Bold";
constexpr std::string_view kSchriftartPfeile = "Schriftart Pfeile";
constexpr std::string_view kSchriftartPfeileBold = "Schriftart Pfeile Bold";
constexpr std::string_view kTendenzBerechnung = "TendenzBerechnung";
constexpr std::string_view kSchriftVerkleinern = "Schrift verkleinern";
constexpr std::string_view kKreisVerkleinern = "Kreis verkleinern";
constexpr std::string_view kGlSort = "GlSort";
constexpr std::string_view kZeilenzahl = "Zeilenzahl";
constexpr std::string_view kMovendaWerbung = "Movenda Werbung T";  // + 1..4
constexpr std::string_view kUmschaltzeit = "Umschaltzeit";
constexpr std::string_view kUmschalten = "Umschalten";
constexpr std::string_view kDoppelzeilen = "Doppelzeilen";
constexpr std::string_view kDarstellungName = "Darstellung Name";
constexpr std::string_view kUhrzeitAnzeigen = "Uhrzeit anzeigen";
constexpr std::string_view kLaufnameAnzeigen = "Laufname anzeigen";
constexpr std::string_view kUeberschriftAnzeigen =
    "\xDC"
    "berschrift anzeigen";
constexpr std::string_view kPunktBeiPlatzierung = "Punkt bei Platzierung zeigen";
constexpr std::string_view kErgebnisWeiterschalten = "Ergebnis weiterschalten";
constexpr std::string_view kErgebnisWeiterschaltenZeile = "Ergebnis weiterschalten Zeile";
constexpr std::string_view kErgebnisAusblenden = "Ergebnis ausblenden";
constexpr std::string_view kErgebnisEinblenden = "Ergebnis einblenden";
constexpr std::string_view kTextKopfzeile = "Text Kopfzeile";
constexpr std::string_view kBesteRundeZeigenOffset = "Beste Runde zeigen Offset";
constexpr std::string_view kFusszeilePrefix = "Fusszeile ";  // + 1..4
constexpr std::string_view kFusszeileAusrichtung = "Fusszeile Ausrichtung";

// Older files describe a column by five keys: catalogue name + one of these.
constexpr std::string_view kOldBreite = " Breite";
constexpr std::string_view kOldFarbe = " Farbe";
constexpr std::string_view kOldPosition = " Position";
constexpr std::string_view kOldUeberschrift =
    " \xDC"
    "berschrift";
constexpr std::string_view kOldAusrichtung = " Ausrichtung";

constexpr std::string_view kTextFontFallback = "Arial";
constexpr std::string_view kArrowFontFallback = "Wingdings";

std::string Key(std::string_view prefix, int number) {
  return std::string(prefix) + std::to_string(number);
}

std::string Key(std::string_view a, std::string_view b) {
  return std::string(a) + std::string(b);
}

// A value as the 499-character buffer of the profile reader leaves it, trailing blanks removed.
std::string AsReadValue(std::string text) {
  if (text.size() > kLayoutValueMaxLength) text.resize(kLayoutValueMaxLength);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

std::optional<std::string> FindLayoutValue(const ProfileFile& file, std::string_view section, std::string_view key) {
  std::optional<std::string> value = file.Find(section, key);
  if (value) *value = AsReadValue(std::move(*value));
  return value;
}

bool ReadFlagValue(const ProfileFile& file, std::string_view section, std::string_view key) {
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
      break;
    }
    value = value * 16 + uint64_t(digit);
    if (value > 0xFFFFFFFFull) return 0;
  }
  return int32_t(uint32_t(value));
}

std::string HexText(int32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%X", unsigned(uint32_t(value)));
  return buffer;
}

bool SameFontName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// --- Reading one section -----------------------------------------------------------------------

void ReadColours(ScreenLayout& layout, ScreenKind kind, const ProfileFile& file, std::string_view section) {
  std::array<int32_t, kColourRoleCount> colours = BuiltInColours(layout);
  for (int role = 0; role < kColourRoleCount; ++role) {
    const ColourRole& r = ColourRoleAt(role);
    if (!r.longKey.empty()) {
      colours[size_t(role)] = Int32Of(ReadLayoutValue(file, section, r.longKey, std::to_string(colours[size_t(role)])));
    }
    colours[size_t(role)] = Int32Of(ReadLayoutValue(file, section, r.shortKey, std::to_string(colours[size_t(role)])));
  }
  // The single keys only make the default of the list: "Farben" wins.
  layout.Farben = ParseColourList(ReadLayoutValue(file, section, kFarben, FormatColourList(colours)));
  // Result pages show no advertising lines of their own: they take the footer colour.
  if (IsResultKind(kind)) {
    layout.Farben[colour_role::kSfMovenda] = layout.Farben[colour_role::kSfFusszeile];
  }
}

void ReadFonts(ScreenLayout& layout, ScreenKind kind, const ProfileFile& file, std::string_view section,
               std::string_view screenFont, FontCatalog& fonts) {
  layout.SchriftartText = ReadLayoutValue(file, section, kSchriftartText, screenFont);
  FontCheck text = CheckLayoutFont(layout.SchriftartText, kTextFontFallback, fonts);
  if (text.chosenInDialog) layout.SchriftartText = text.font;
  layout.DrawnTextFont = std::move(text.font);
  layout.SchriftartTextBold = ReadFlagValue(file, section, kSchriftartTextBold);
  layout.SchriftartPfeileBold = ReadFlagValue(file, section, kSchriftartPfeileBold);
  layout.TendenzBerechnung = int16_t(ReadNumber(file, section, kTendenzBerechnung, 0, 1000, 10));
  layout.SchriftVerkleinern = int16_t(ReadNumber(file, section, kSchriftVerkleinern, 60, 100, 100));
  layout.KreisVerkleinern = int16_t(ReadNumber(file, section, kKreisVerkleinern, 60, 100, 100));
  if (IsDataKind(kind)) {
    layout.SchriftartPfeile = ReadLayoutValue(file, section, kSchriftartPfeile, kArrowFontFallback);
    FontCheck arrows = CheckLayoutFont(layout.SchriftartPfeile, kArrowFontFallback, fonts);
    if (arrows.chosenInDialog) layout.SchriftartPfeile = arrows.font;
    layout.DrawnArrowFont = std::move(arrows.font);
  }
}

void ReadColumn(ScreenLayout& layout, int c, const ProfileFile& file, std::string_view section) {
  const size_t i = size_t(c);
  const std::string_view name = ColumnName(c);
  if (std::optional<std::string> line = FindLayoutValue(file, section, name)) {
    // "position,alignment,width,colour,heading"; the heading is the rest of the line, commas and all.
    std::array<std::string_view, 4> fields{};
    std::string_view rest = *line;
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
    return;
  }
  layout.Breite[i] = Int16Of(ReadLayoutValue(file, section, Key(name, kOldBreite), "400"));
  layout.Farbe[i] = Int32Of(
      ReadLayoutValue(file, section, Key(name, kOldFarbe), std::to_string(layout.Farben[colour_role::kSchriftfarbe])));
  layout.Position[i] = Int16Of(ReadLayoutValue(file, section, Key(name, kOldPosition), "0"));
  layout.Ueberschrift[i] = ReadLayoutValue(file, section, Key(name, kOldUeberschrift), name);
  layout.Ausrichtung[i] =
      Int16Of(ReadLayoutValue(file, section, Key(name, kOldAusrichtung), std::to_string(layout.Ausrichtung[i])));
}

void ReadSection(ScreenLayout& layout, ScreenKind kind, const ProfileFile& file, std::string_view section,
                 const ScreenSettings& settings, LayoutContext& context) {
  ReadColours(layout, kind, file, section);

  layout.PlatzdiffAnzeigen = int16_t(ReadNumber(file, section, kPlatzdiffAnzeigen, 0, 5, 2));
  layout.GezaehlterFahrerAnzeigezeit = int16_t(ReadNumber(file, section, kGezaehlterFahrerAnzeigezeit, 1, 10, 5));
  ReadFonts(layout, kind, file, section, settings.Schriftart, context.fonts);
  if (kind == ScreenKind::DatenGleichmaessigkeit) layout.GlSort = ReadFlagValue(file, section, kGlSort);
  layout.Zeilenzahl = int16_t(ReadNumber(file, section, kZeilenzahl, 1, 30, 10));

  // The first six numeric keys; the two page keys follow later, once the row count is known.
  for (int index = numeric_key::kRandOben; index <= numeric_key::kPfeilGruen; ++index) {
    const NumericKey& k = NumericKeyAt(index);
    NumericKeyValue(layout, index) = int16_t(ReadNumber(file, section, k.key, k.min, k.max, k.def));
  }

  for (int c = 0; c < kColumnCount; ++c) {
    if (context.catalogue.Offered(c, kind)) {
      ReadColumn(layout, c, file, section);
    } else {
      layout.Position[size_t(c)] = -1;
      layout.Breite[size_t(c)] = 0;
      layout.Ueberschrift[size_t(c)].clear();
    }
    int16_t& alignment = layout.Ausrichtung[size_t(c)];
    if (alignment < kAlignLeft || alignment > kAlignCentre) alignment = kAlignRight;
  }
  layout.Ueberschrift[column::kPfeile].clear();  // the arrow column never has a heading

  for (int n = 1; n <= 4; ++n)
    layout.WerbungText[size_t(n - 1)] = ReadLayoutValue(file, section, Key(kMovendaWerbung, n), "");
  layout.Umschaltzeit = ReadNumber(file, section, kUmschaltzeit, 2, 60, 3);
  layout.Umschalten = ReadFlagValue(file, section, kUmschalten);
  layout.Doppelzeilen = ReadFlagValue(file, section, kDoppelzeilen);
  layout.DarstellungName = int16_t(ReadNumber(file, section, kDarstellungName, std::numeric_limits<int16_t>::min(),
                                              std::numeric_limits<int16_t>::max(), 2));
  layout.UhrzeitAnzeigen = ReadFlagValue(file, section, kUhrzeitAnzeigen);
  layout.LaufnameAnzeigen = ReadFlagValue(file, section, kLaufnameAnzeigen);
  layout.UeberschriftAnzeigen = ReadFlagValue(file, section, kUeberschriftAnzeigen);
  layout.PunktBeiPlatzierung = ReadFlagValue(file, section, kPunktBeiPlatzierung);
  // A result page turns after 5 s at the earliest and is hidden after no less than 20 s (a shorter
  // time becomes 30 s); 0 switches paging or hiding off.
  layout.ErgebnisWeiterschalten = ReadNumber(file, section, kErgebnisWeiterschalten, 0, 60, 10);
  if (layout.ErgebnisWeiterschalten >= 1 && layout.ErgebnisWeiterschalten <= 4) layout.ErgebnisWeiterschalten = 5;
  layout.ErgebnisWeiterschaltenZeile = ReadNumber(file, section, kErgebnisWeiterschaltenZeile, 0, 10, 4);
  layout.ErgebnisAusblenden = ReadNumber(file, section, kErgebnisAusblenden, 0, 600, 30);
  if (layout.ErgebnisAusblenden >= 1 && layout.ErgebnisAusblenden <= 19) layout.ErgebnisAusblenden = 30;
  layout.ErgebnisEinblenden = ReadNumber(file, section, kErgebnisEinblenden, 0, 600, 0);
  layout.TextKopfzeile = ReadLayoutValue(file, section, kTextKopfzeile, layout.TextKopfzeile);

  const NumericKey& from = NumericKeyAt(numeric_key::kAnzeigenAbPlatz);
  layout.AnzeigenAbPlatz = int16_t(ReadNumber(file, section, from.key, from.min, from.max, from.def));
  layout.LiveAnzeigenAbPlatz = layout.AnzeigenAbPlatz;
  const NumericKey& count = NumericKeyAt(numeric_key::kAnzeigenPlaetze);
  layout.AnzeigenPlaetze = int16_t(ReadNumber(file, section, count.key, count.min, layout.Zeilenzahl, count.def));
  layout.LiveAnzeigenPlaetze = layout.AnzeigenPlaetze;

  layout.BesteRundeZeigenOffset = int16_t(ReadNumber(file, section, kBesteRundeZeigenOffset, 0, 9, 0));
  for (int n = 1; n <= 4; ++n) {
    layout.Fusszeile[size_t(n - 1)] =
        IsDataKind(kind) ? ReadLayoutValue(file, section, Key(kFusszeilePrefix, n), "") : std::string();
  }
  layout.FusszeileAusrichtung = int16_t(ReadNumber(file, section, kFusszeileAusrichtung, 0, 2, 1));
}

// --- Writing ---------------------------------------------------------------------------------------

std::string Line(std::string_view key, std::string_view value) {
  return Key(key, "=") + std::string(value);
}

std::string Line(std::string_view key, int32_t value) {
  return Line(key, std::to_string(value));
}

std::string FlagLine(std::string_view key, bool value) {
  return Line(key, FlagText(value));
}

}  // namespace

// --- The record --------------------------------------------------------------------------------------

ScreenLayout::ScreenLayout() {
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
    default:
      return layout.AnzeigenPlaetze;
  }
}

int16_t NumericKeyValue(const ScreenLayout& layout, int index) {
  return NumericKeyValue(const_cast<ScreenLayout&>(layout), index);
}

std::array<int32_t, kColourRoleCount> BuiltInColours(const ScreenLayout& layout) {
  std::array<int32_t, kColourRoleCount> colours{};
  for (int role = 0; role < kColourRoleCount; ++role) {
    const ColourRole& r = ColourRoleAt(role);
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
  for (int32_t colour : colours) text += HexText(colour) + ";";
  return text;
}

std::array<int32_t, kColourRoleCount> ParseColourList(std::string_view text) {
  std::array<int32_t, kColourRoleCount> colours{};
  for (int32_t& colour : colours) {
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
  const int32_t clamped = std::clamp(defaultValue, min, std::max(min, max));
  const std::string text = ReadLayoutValue(file, section, key, std::to_string(clamped));
  settings::IntSetting range{section, key, clamped, settings::IntWidth::Bits32, min, max};
  return settings::IntFromText(text, range, clamped);
}

// --- Fonts -------------------------------------------------------------------------------------------

bool IsUsableFont(std::string_view name, const FontCatalog& fonts) {
  return !name.empty() && (IsSymbolFont(name) || fonts.IsInstalled(name));
}

FontCheck CheckLayoutFont(std::string_view name, std::string_view fallback, FontCatalog& fonts) {
  if (IsUsableFont(name, fonts)) return {std::string(name), false};
  if (IsUsableFont(fallback, fonts)) return {std::string(fallback), false};
  // Neither font can be drawn: the operator picks one. Picking the missing font again asks again.
  for (;;) {
    std::string chosen = fonts.ChooseFont(name);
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
  if (!IsScreenKind(kind)) return false;
  const std::string_view section = ScreenKindName(kind);
  if (context.keyLog) context.keyLog->LogKey("Defaultwerte ", Key(section, "\t") + std::to_string(screen));

  ProfileFile file;
  std::string loadError;
  const bool readable = file.Load(LayoutFilePath(settings.Einstellung), &loadError);
  ReadSection(layout, kind, file, section, settings, context);

  bool ok = false;
  if (readable) {
    ok = WriteLayout(layout, kind, settings.Einstellung, context, error);
  } else if (error) {
    *error = settings.Einstellung + ": " + Utf8ToAnsi(loadError);
  }
  if (context.markLayoutKind) context.markLayoutKind(screen, kind);
  return ok;
}

std::vector<std::string> LayoutSectionLines(const ScreenLayout& layout, ScreenKind kind,
                                            const ColumnCatalogue& catalogue) {
  std::vector<std::string> lines;
  lines.push_back(Line(kVersion, kLayoutFormatVersion));
  if (IsResultLikeKind(kind)) {
    lines.push_back(Line(kErgebnisWeiterschalten, layout.ErgebnisWeiterschalten));
    lines.push_back(Line(kErgebnisWeiterschaltenZeile, layout.ErgebnisWeiterschaltenZeile));
    lines.push_back(Line(kErgebnisAusblenden, layout.ErgebnisAusblenden));
  } else if (IsDataKind(kind)) {
    lines.push_back(Line(kSchriftartPfeile, layout.SchriftartPfeile));
    lines.push_back(FlagLine(kSchriftartPfeileBold, layout.SchriftartPfeileBold));
    for (int n = 1; n <= 4; ++n) lines.push_back(Line(Key(kFusszeilePrefix, n), layout.Fusszeile[size_t(n - 1)]));
    lines.push_back(Line(kFusszeileAusrichtung, layout.FusszeileAusrichtung));
    lines.push_back(Line(kErgebnisEinblenden, layout.ErgebnisEinblenden));
    lines.push_back(Line(kGezaehlterFahrerAnzeigezeit, layout.GezaehlterFahrerAnzeigezeit));
    lines.push_back(Line(kBesteRundeZeigenOffset, layout.BesteRundeZeigenOffset));
    lines.push_back(Line(kPlatzdiffAnzeigen, layout.PlatzdiffAnzeigen));
  }
  lines.push_back(Line(kTextKopfzeile, layout.TextKopfzeile));
  if (kind == ScreenKind::DatenGleichmaessigkeit) lines.push_back(FlagLine(kGlSort, layout.GlSort));

  for (int c = 0; c < kColumnCount; ++c) {
    if (!catalogue.Offered(c, kind)) continue;
    const size_t i = size_t(c);
    lines.push_back(Line(ColumnName(c), std::to_string(layout.Position[i]) + "," +
                                            std::to_string(layout.Ausrichtung[i]) + "," +
                                            std::to_string(layout.Breite[i]) + "," + std::to_string(layout.Farbe[i]) +
                                            "," + layout.Ueberschrift[i]));
  }
  for (int index = 0; index < kNumericKeyCount; ++index) {
    lines.push_back(Line(NumericKeyAt(index).key, NumericKeyValue(layout, index)));
  }

  lines.push_back(Line(kSchriftartText, layout.SchriftartText));
  lines.push_back(FlagLine(kSchriftartTextBold, layout.SchriftartTextBold));
  lines.push_back(Line(kSchriftVerkleinern, layout.SchriftVerkleinern));
  if (ListsDrivers(kind)) {
    lines.push_back(Line(kKreisVerkleinern, layout.KreisVerkleinern));
    lines.push_back(Line(kTendenzBerechnung, layout.TendenzBerechnung));
    lines.push_back(FlagLine(kPunktBeiPlatzierung, layout.PunktBeiPlatzierung));
  }

  lines.push_back(Line(kFarben, FormatColourList(layout.Farben)));
  lines.push_back(Line(kZeilenzahl, layout.Zeilenzahl));
  lines.push_back(FlagLine(kDoppelzeilen, layout.Doppelzeilen));
  for (int n = 1; n <= 4; ++n) lines.push_back(Line(Key(kMovendaWerbung, n), layout.WerbungText[size_t(n - 1)]));
  lines.push_back(Line(kUmschaltzeit, layout.Umschaltzeit));
  lines.push_back(FlagLine(kUmschalten, layout.Umschalten));
  lines.push_back(Line(kDarstellungName, layout.DarstellungName));
  lines.push_back(FlagLine(kUhrzeitAnzeigen, layout.UhrzeitAnzeigen));
  lines.push_back(FlagLine(kLaufnameAnzeigen, layout.LaufnameAnzeigen));
  lines.push_back(FlagLine(kUeberschriftAnzeigen, layout.UeberschriftAnzeigen));
  return lines;
}

bool WriteLayout(ScreenLayout& layout, ScreenKind kind, std::string_view layoutFile, LayoutContext& context,
                 std::string* error) {
  if (!IsScreenKind(kind)) return false;
  for (int c = 0; c < kColumnCount; ++c) {
    if (!context.catalogue.Offered(c, kind)) layout.Position[size_t(c)] = -1;
  }
  const std::vector<std::string> lines = LayoutSectionLines(layout, kind, context.catalogue);
  layout.GespeichertePosition = layout.Position;

  // The other sections stay as they are: the file is read, one section replaced, and written whole.
  const std::filesystem::path path = LayoutFilePath(layoutFile);
  ProfileFile file;
  std::string fileError;
  bool ok = file.Load(path, &fileError);
  if (ok) {
    file.WriteSection(ScreenKindName(kind), lines);
    ok = file.Save(path, &fileError);
  }
  if (!ok && error) *error = std::string(layoutFile) + ": " + Utf8ToAnsi(fileError);
  settings::WriteText(context.store, settings::kLetzteEinstellung, layoutFile);
  return ok;
}

// --- The default layout file -----------------------------------------------------------------------------

std::string DefaultLayoutFileText() {
  const std::string web(kMakerWebAddress);
  const std::string service(kMakerServiceAddress);
  std::array<int32_t, kColourRoleCount> colours{};
  for (int role = 0; role < kColourRoleCount; ++role) colours[size_t(role)] = ColourRoleAt(role).defaultFile;

  // The lines every section begins with. The running data and the race result show six columns: their
  // names are narrower, so that the times get room and the table still fits a 4:3 screen.
  const auto common = [&colours](int nameWidth) {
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
  const std::vector<std::string> lastLines = {
      "Umschaltzeit=5",
      "Umschalten=True",
      "Movenda Werbung T2=" + web,
      "Movenda Werbung T4=" + service,
  };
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
  const auto add = [&text](std::string_view line) { text.append(line).append("\r\n"); };
  const auto addAll = [&add](const std::vector<std::string>& lines) {
    for (const std::string& line : lines) add(line);
  };

  for (const DataSection& s : dataSections) {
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
    if (s.name.empty()) add("GlSort=False");
  }

  add("[Startaufstellung]");
  addAll(common(1200));
  addAll(lastLines);

  add("[Ergebnis Rennen]");
  addAll(common(1070));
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
  return WriteFileAtomically(path, DefaultLayoutFileText(), error);
}

}  // namespace lumatafel
