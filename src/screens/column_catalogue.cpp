/*
 * Holds the fixed tables behind the layouts: section names and menu captions of the screen kinds,
 * column names, colour roles with their built-in values, and numeric layout keys. ColumnCatalogue
 * builds, once in its constructor, a grid of which column each screen kind offers; afterwards only
 * SetGraphicOffered changes it. The name lookups return an empty view for a kind or column out of
 * range, while ColourRoleAt and NumericKeyAt go through at() and throw std::out_of_range instead.
 */
#include "screens/column_catalogue.h"

#include <initializer_list>

namespace lumatafel {
namespace {

// Section names double as the layout menu's captions; the four kinds without a section name share
// the nameless section "[]" of a layout file and are hidden in the menu.
constexpr std::array<std::string_view, kScreenKindCount> kKindNames = {"Daten Training",
                                                                       "Daten Rennen",
                                                                       "",
                                                                       "Ergebnis Training",
                                                                       "Ergebnis Rennen",
                                                                       "",
                                                                       "Startaufstellung",
                                                                       "Meisterschaft",
                                                                       "",
                                                                       ""};

// Unlike the section names, every kind has a caption, including the four left out of the menu.
constexpr std::array<std::string_view, kScreenKindCount> kKindCaptions = {
    "Daten Training",      "Daten Rennen",    "Daten Gleichm\xE4\xDFigkeit",
    "Ergebnis Training",   "Ergebnis Rennen", "Ergebnis Gleichm\xE4\xDFigkeit",
    "Startaufstellung",    "Meisterschaft",   "Sektordarstellung",
    "Ticker und Meldungen"};

// The position of each name is the column number that ColumnName and Offered take. The order must
// stay in step with the column numbers used in the constructor, where the five "ZF" columns are
// reached as kZf1 to kZf1 + 4.
constexpr std::array<std::string_view, kColumnCount> kColumnNames = {"Platzhalter",
                                                                     "Pfeile",
                                                                     "Platz",
                                                                     "StNr",
                                                                     "Name",
                                                                     "ZF 1",
                                                                     "ZF 2",
                                                                     "ZF 3",
                                                                     "ZF 4",
                                                                     "ZF 5",
                                                                     "Grafik",
                                                                     "Runden",
                                                                     "Gesamtzeit",
                                                                     "LastLap",
                                                                     "Laptime",
                                                                     "FastLap",
                                                                     "FastLapNr",
                                                                     "Differenz",
                                                                     "Abstand",
                                                                     "Speed \xD8",
                                                                     "PitStop",
                                                                     "Punkte",
                                                                     "Platz in Klasse",
                                                                     "Klasse",
                                                                     "Hits",
                                                                     "Signal",
                                                                     "LowBatt",
                                                                     "Prognose"};

using Source = BuiltInColourSource;

// The position of each entry is the role number ColourRoleAt takes. Each entry has two names, a
// colour, the BuiltInColourSource it is tied to and a second colour.
constexpr std::array<ColourRole, kColourRoleCount> kColourRoles = {{
    {"HG normal", "Hintergrundfarbe normal", 0x0F0F0F, Source::Value, 0x400000},
    {"HG hell", "Hintergrundfarbe hell", 0x2F2F2F, Source::Value, 0x800000},
    {"HG schnellste eigene Runde", "schnellste eigene Runde Hintergrund", 0x0F0F0F, Source::Value, 0x400000},
    {"SF schnellste eigene Runde", "schnellste eigene Runde Schriftfarbe", 0x01FF00, Source::LastLapColumn, 0},
    {"HG gez\xE4hlter Fahrer", "gez\xE4hlter Fahrer Hintergrund", 0x800000, Source::Value, 0x400000},
    {"SF markierter Fahrer", "markierter Fahrer Schriftfarbe", 0xC0FFFF, Source::NameColumn, 0},
    {"SF schnellste Runde aus Rangliste", "schnellste Runde aus Rangliste Schriftfarbe", 0xFFFF00,
     Source::LastLapColumn, 0},
    {"HG schnellste Runde aus Rangliste", "schnellste Runde aus Rangliste Hintergrund", 0x0F0F0F, Source::Value,
     0x400000},
    {"SF Platzgewinn", "Schriftfarbe Platzgewinn", 0xC0FFFF, Source::Value, 0xC0FFFF},
    {"HG Platzgewinn", "Hintergrundfarbe Platzgewinn", 0x400000, Source::Value, 0x400000},
    {"SF Platzverlust", "Schriftfarbe Platzverlust", 0xC0FFFF, Source::Value, 0xC0FFFF},
    {"HG Platzverlust", "Hintergrundfarbe Platzverlust", 0x400000, Source::Value, 0x400000},
    {"SF Fahrer fertig", "SF Fahrer fertig", 0xC0FFFF, Source::Value, 0xC0FFFF},
    {"HG Fahrer fertig", "HG Fahrer fertig", 0x400000, Source::Value, 0x400000},
    {"HG schnellste Runde gesamt", "schnellste Runde gesamt Hintergrund", 0x0F0F0F, Source::Value, 0x400000},
    {"SF schnellste Runde gesamt", "schnellste Runde gesamt Schriftfarbe", 0xFF00FF, Source::LastLapColumn, 0},
    {"HG schnellste Runde SP", "", 0xC0FFFF, Source::Value, 0x400000},
    {"SF schnellste Runde SP", "", 0xC0FFFF, Source::LastLapColumn, 0},
    {"Schriftfarbe", "Schriftfarbe", 0xC0FFFF, Source::Value, 0xC0FFFF},
    {"SF Uhrzeit", "Uhrzeit Farbe", 0xC0FFFF, Source::Value, 0xC0FFFF},
    // Older default files stopped their colour list after role 19, so that these two read as 0 there
    // and drew the bottom row's texts black on black; the file shipped now names them.
    {"SF Movenda", "Farbe Movenda", 0xC0FFFF, Source::Value, 0xC0FFFF},
    {"SF Fusszeile", "Fusszeile Farbe", 0xC0FFFF, Source::Value, 0xC0FFFF},
}};

// Each entry is a key name followed by two bounds, a third number that lies within them, and a
// flag that only the last entry sets.
constexpr std::array<NumericKey, kNumericKeyCount> kNumericKeys = {{
    {"Rand oben", 0, 500, 0, false},
    {"Rand unten", 0, 500, 0, false},
    {"Rand links", 0, 500, 0, false},
    {"Spaltenabstand", 0, 500, 0, false},
    {"Pfeil Rot", 1, 255, 226, false},
    {"Pfeil Gr\xFCn", 1, 255, 225, false},
    {"Anzeigen ab Platz", 1, 120, 1, false},
    {"Anzeigen Pl\xE4tze", 1, 30, 10, true},
}};

}  // namespace

std::string_view ScreenKindName(ScreenKind kind) {
  return IsScreenKind(kind) ? kKindNames[ScreenKindIndex(kind)] : std::string_view{};
}

std::string_view ScreenKindCaption(ScreenKind kind) {
  return IsScreenKind(kind) ? kKindCaptions[ScreenKindIndex(kind)] : std::string_view{};
}

// A kind is in the menu exactly when it has a section name, so the four kinds with empty names,
// and any invalid kind, are not.
bool ScreenKindInMenu(ScreenKind kind) {
  return !ScreenKindName(kind).empty();
}

std::string_view ColumnName(int column) {
  return column >= 0 && column < kColumnCount ? kColumnNames[size_t(column)] : std::string_view{};
}

// Uses at(), so a role outside 0 to kColourRoleCount - 1 throws rather than returning an empty
// entry.
const ColourRole& ColourRoleAt(int role) {
  return kColourRoles.at(size_t(role));
}

const std::array<ColourRole, kColourRoleCount>& ColourRoles() {
  return kColourRoles;
}

// Uses at(), so an index out of range throws just as in ColourRoleAt.
const NumericKey& NumericKeyAt(int index) {
  return kNumericKeys.at(size_t(index));
}

const std::array<NumericKey, kNumericKeyCount>& NumericKeys() {
  return kNumericKeys;
}

ColumnCatalogue::ColumnCatalogue(bool diagnosticMode) : m_diagnosticMode(diagnosticMode) {
  using namespace column;
  using enum ScreenKind;
  // Only sets entries to true; naming a column twice is harmless.
  auto offer = [this](ScreenKind kind, std::initializer_list<int> columns) {
    for (int c : columns) m_offered[size_t(c)][ScreenKindIndex(kind)] = true;
  };
  // Overwrites the target kind's entire column set with the source's current one. Whatever was
  // offered to the target before is lost, and later offers to the source are not carried over.
  auto copyKind = [this](ScreenKind from, ScreenKind to) {
    for (auto& row : m_offered) row[ScreenKindIndex(to)] = row[ScreenKindIndex(from)];
  };

  // The order matters: kinds 1 and 2 copy kind 0 as it stands after its own columns, and the
  // copies of kind 3 take the picture column with them.
  for (ScreenKind kind : kScreenKinds) {
    // Each kind that lists drivers gets the picture column before its own list. SetGraphicOffered
    // later switches the same set of kinds.
    if (ListsDrivers(kind)) offer(kind, {kGrafik});
  }

  // The list has no kGrafik; this kind offers it only if the loop above gave it.
  offer(DatenTraining, {kPlatzhalter, kPlatz, kStNr, kName, kZf1, kZf1 + 1, kZf1 + 2, kZf1 + 3, kZf1 + 4, kRunden,
                        kGesamtzeit, kLastLap, kFastLap, kFastLapNr, kDifferenz, kAbstand, kPlatzInKlasse, kKlasse});
  // Added before the copies, so in diagnostic mode all three data kinds offer these columns.
  if (m_diagnosticMode) offer(DatenTraining, {kHits, kSignal, kLowBatt});
  // Also before the copies, so all three data kinds offer the lap time and the arrows.
  offer(DatenTraining, {kLaptime, kPfeile});
  copyKind(DatenTraining, DatenRennen);
  copyKind(DatenTraining, DatenGleichmaessigkeit);
  // Added after the copy, so only the race data kind offers the forecast.
  offer(DatenRennen, {kPrognose});

  // Unlike the data kinds, this list names kGrafik itself and leaves out the last lap, the lap
  // time and the arrows.
  offer(ErgebnisTraining, {kPlatzhalter, kPlatz, kStNr, kName, kZf1, kZf1 + 1, kZf1 + 2, kZf1 + 3, kZf1 + 4, kGrafik,
                           kRunden, kGesamtzeit, kFastLap, kFastLapNr, kDifferenz, kAbstand, kPlatzInKlasse, kKlasse});
  copyKind(ErgebnisTraining, ErgebnisRennen);
  copyKind(ErgebnisTraining, ErgebnisGleichmaessigkeit);

  // The starting grid and the championship offer the same base columns; only the championship adds
  // points below.
  for (ScreenKind kind : {Startaufstellung, Meisterschaft}) {
    offer(kind, {kPlatz, kStNr, kName, kZf1, kZf1 + 1, kZf1 + 2, kZf1 + 3, kZf1 + 4});
  }
  offer(Meisterschaft, {kPunkte});

  // This kind offers just the number and the name here. The last kind gets a column only if it
  // lists drivers.
  offer(Sektordarstellung, {kStNr, kName});
}

bool ColumnCatalogue::Offered(int column, ScreenKind kind) const {
  // A column or kind out of range answers false instead of indexing outside the grid.
  if (column < 0 || column >= kColumnCount || !IsScreenKind(kind)) return false;
  return m_offered[size_t(column)][ScreenKindIndex(kind)];
}

// Touches only the kinds that list drivers. For those kinds it also overrides the picture column
// that the result kinds name in their own list; kinds that don't list drivers keep what the
// constructor gave them.
void ColumnCatalogue::SetGraphicOffered(bool offered) {
  for (ScreenKind kind : kScreenKinds) {
    if (ListsDrivers(kind)) m_offered[column::kGrafik][ScreenKindIndex(kind)] = offered;
  }
}

}  // namespace lumatafel
