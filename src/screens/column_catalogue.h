#pragma once
// The vocabulary every layout of an output screen is written in: the ten screen kinds, the 28
// column kinds, which columns each screen kind offers, the 22 colour roles and the eight numeric
// layout keys. The German names double as section names and keys in layout files, so they are
// Windows-1252 text spelled exactly as the files have always spelled them.
//
// The fixed tables are free functions; what can change while the program runs (the diagnostic
// columns, the column "Grafik") lives in one ColumnCatalogue that the program owns and passes on.

#include <array>
#include <cstdint>
#include <string_view>

#include "feed/screen_kind.h"

namespace lumatafel {

inline constexpr int kColumnCount = 28;
inline constexpr int kColourRoleCount = 22;
inline constexpr int kNumericKeyCount = 8;

/// Column kinds 0..27, in catalogue order.
namespace column {
inline constexpr int kPlatzhalter = 0;
inline constexpr int kPfeile = 1;
inline constexpr int kPlatz = 2;
inline constexpr int kStNr = 3;
inline constexpr int kName = 4;
inline constexpr int kZf1 = 5;  ///< extra fields 1..5 are kZf1 + 0..4
inline constexpr int kGrafik = 10;
inline constexpr int kRunden = 11;
inline constexpr int kGesamtzeit = 12;
inline constexpr int kLastLap = 13;
inline constexpr int kLaptime = 14;
inline constexpr int kFastLap = 15;
inline constexpr int kFastLapNr = 16;
inline constexpr int kDifferenz = 17;
inline constexpr int kAbstand = 18;
inline constexpr int kSpeed = 19;    ///< "Speed Ø": offered by no screen kind
inline constexpr int kPitStop = 20;  ///< offered by no screen kind
inline constexpr int kPunkte = 21;
inline constexpr int kPlatzInKlasse = 22;
inline constexpr int kKlasse = 23;
inline constexpr int kHits = 24;     ///< diagnostic mode only
inline constexpr int kSignal = 25;   ///< diagnostic mode only
inline constexpr int kLowBatt = 26;  ///< diagnostic mode only
inline constexpr int kPrognose = 27;
}  // namespace column

/// Colour roles 0..21 of a layout ("HG" background, "SF" font colour).
namespace colour_role {
inline constexpr int kHgNormal = 0;
inline constexpr int kHgHell = 1;
inline constexpr int kHgSchnellsteEigeneRunde = 2;
inline constexpr int kSfSchnellsteEigeneRunde = 3;
inline constexpr int kHgGezaehlterFahrer = 4;
inline constexpr int kSfMarkierterFahrer = 5;
inline constexpr int kSfSchnellsteRundeAusRangliste = 6;
inline constexpr int kHgSchnellsteRundeAusRangliste = 7;
inline constexpr int kSfPlatzgewinn = 8;
inline constexpr int kHgPlatzgewinn = 9;
inline constexpr int kSfPlatzverlust = 10;
inline constexpr int kHgPlatzverlust = 11;
inline constexpr int kSfFahrerFertig = 12;
inline constexpr int kHgFahrerFertig = 13;
inline constexpr int kHgSchnellsteRundeGesamt = 14;
inline constexpr int kSfSchnellsteRundeGesamt = 15;
inline constexpr int kHgSchnellsteRundeSp = 16;
inline constexpr int kSfSchnellsteRundeSp = 17;
inline constexpr int kSchriftfarbe = 18;
inline constexpr int kSfUhrzeit = 19;
inline constexpr int kSfMovenda = 20;    ///< advertising lines
inline constexpr int kSfFusszeile = 21;  ///< footer lines and message ticker
}  // namespace colour_role

/// The eight numeric layout keys, in the order they are kept and written.
namespace numeric_key {
inline constexpr int kRandOben = 0;
inline constexpr int kRandUnten = 1;
inline constexpr int kRandLinks = 2;
inline constexpr int kSpaltenabstand = 3;
inline constexpr int kPfeilRot = 4;
inline constexpr int kPfeilGruen = 5;
inline constexpr int kAnzeigenAbPlatz = 6;
inline constexpr int kAnzeigenPlaetze = 7;
}  // namespace numeric_key

// --- Screen kinds ---------------------------------------------------------------------------------

/// Section name of a kind's layout; empty for the nameless kinds 2, 5, 8, 9 (and outside 0..9).
std::string_view ScreenKindName(ScreenKind kind);
/// Caption of the kind in a screen's layout menu ("Daten Gleichmäßigkeit" ...); empty outside 0..9.
std::string_view ScreenKindCaption(ScreenKind kind);
/// Whether the layout menu shows the kind: only the kinds that have a section name of their own.
bool ScreenKindInMenu(ScreenKind kind);

// --- Columns --------------------------------------------------------------------------------------

/// Catalogue name of a column kind: the key of its column line and its default heading; empty outside 0..27.
std::string_view ColumnName(int column);

// --- Colour roles ---------------------------------------------------------------------------------

/// Where a colour role's value comes from when a layout has no colour keys at all.
enum class BuiltInColourSource {
  Value,          ///< the fixed value `builtIn`
  LastLapColumn,  ///< the font colour the record held for column "LastLap" before the read
  NameColumn,     ///< the font colour the record held for column "Name" before the read
};

struct ColourRole {
  std::string_view shortKey;  ///< key in current layout files
  std::string_view longKey;   ///< old key still read; empty when the role never had one
  int32_t defaultFile = 0;    ///< value in the default layout file
  BuiltInColourSource builtInSource = BuiltInColourSource::Value;
  int32_t builtIn = 0;  ///< with BuiltInColourSource::Value
};

/// Colour role 0..21 (index checked by the caller).
const ColourRole& ColourRoleAt(int role);
const std::array<ColourRole, kColourRoleCount>& ColourRoles();

// --- Numeric layout keys --------------------------------------------------------------------------

struct NumericKey {
  std::string_view key;
  int16_t min = 0;
  int16_t max = 0;  ///< for "Anzeigen Plätze" the layout's `Zeilenzahl` replaces it (maxIsRowCount)
  int16_t def = 0;  ///< for "Anzeigen Plätze" also at most `Zeilenzahl`
  bool maxIsRowCount = false;
};

/// Numeric key 0..7 (index checked by the caller).
const NumericKey& NumericKeyAt(int index);
const std::array<NumericKey, kNumericKeyCount>& NumericKeys();

// --- Offered columns ------------------------------------------------------------------------------

/// Which column kinds each screen kind offers. Built once at start; afterwards only the column
/// "Grafik" comes and goes with the general setting "zFeldFlagge". The program owns one and passes it
/// by reference to every screen and to the layout reader and writer.
class ColumnCatalogue {
 public:
  /// `diagnosticMode` adds the transponder columns "Hits", "Signal" and "LowBatt" to the data kinds.
  explicit ColumnCatalogue(bool diagnosticMode = false);

  /// Whether screen kind `kind` offers column kind `column`; false for indices out of range.
  bool Offered(int column, ScreenKind kind) const;
  /// The column "Grafik" in kinds 0..8: on while an extra field is shown as a picture ("zFeldFlagge" >= 0).
  void SetGraphicOffered(bool offered);
  bool DiagnosticMode() const { return m_diagnosticMode; }

 private:
  bool m_diagnosticMode = false;
  std::array<std::array<bool, kScreenKindCount>, kColumnCount> m_offered{};  // [column][kind]
};

}  // namespace lumatafel
