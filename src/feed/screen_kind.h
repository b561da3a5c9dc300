#pragma once
// The screen kinds: what an output screen shows. Their numbers are the ones layout files, the screen
// settings, the menus and the screen dump use; a kind turns into a number only where it meets a file,
// a dump or a table (ScreenKindNumber, ScreenKindIndex), everywhere else it stays a ScreenKind.

#include <array>
#include <cstddef>
#include <cstdint>

namespace lumatafel {

/// What an output screen shows. The German names are the layout sections' and the menus'.
enum class ScreenKind : int8_t {
  None = -1,  ///< a screen before its first layout; it shows the running data layout
  DatenTraining = 0,
  DatenRennen = 1,
  DatenGleichmaessigkeit = 2,  ///< regularity run; nameless section
  ErgebnisTraining = 3,
  ErgebnisRennen = 4,             ///< also every result that is not a training result
  ErgebnisGleichmaessigkeit = 5,  ///< never chosen by the program; nameless section
  Startaufstellung = 6,
  Meisterschaft = 7,
  Sektordarstellung = 8,   ///< nameless section
  TickerUndMeldungen = 9,  ///< nameless section
};

inline constexpr int kScreenKindCount = 10;

/// The ten kinds in their order (None is none of them).
inline constexpr std::array<ScreenKind, kScreenKindCount> kScreenKinds = {
    ScreenKind::DatenTraining,     ScreenKind::DatenRennen,    ScreenKind::DatenGleichmaessigkeit,
    ScreenKind::ErgebnisTraining,  ScreenKind::ErgebnisRennen, ScreenKind::ErgebnisGleichmaessigkeit,
    ScreenKind::Startaufstellung,  ScreenKind::Meisterschaft,  ScreenKind::Sektordarstellung,
    ScreenKind::TickerUndMeldungen};

/// The kind's number as files, dumps and recorded calls spell it (-1 for None).
constexpr int ScreenKindNumber(ScreenKind kind) {
  return int(kind);
}

/// Whether `kind` is one of the ten kinds (not None, nothing out of range).
constexpr bool IsScreenKind(ScreenKind kind) {
  return kind >= ScreenKind::DatenTraining && kind <= ScreenKind::TickerUndMeldungen;
}

/// The kind's place in a table of kScreenKindCount entries; only for IsScreenKind(kind).
constexpr size_t ScreenKindIndex(ScreenKind kind) {
  return size_t(ScreenKindNumber(kind));
}

/// Kinds 0, 1, 2: running data; the arrow font, the footer lines and the live highlighting keys exist
/// only for them.
constexpr bool IsDataKind(ScreenKind kind) {
  return kind >= ScreenKind::DatenTraining && kind <= ScreenKind::DatenGleichmaessigkeit;
}

/// A data kind, or a screen before its first layout, which shows the running data layout: the live
/// pages move on for these.
constexpr bool ShowsRunningData(ScreenKind kind) {
  return kind == ScreenKind::None || IsDataKind(kind);
}

/// Kinds 3, 4, 5: the result pages of a run.
constexpr bool IsResultKind(ScreenKind kind) {
  return kind >= ScreenKind::ErgebnisTraining && kind <= ScreenKind::ErgebnisGleichmaessigkeit;
}

/// Kinds 3, 4, 5, 7: only their sections keep the result paging keys.
constexpr bool IsResultLikeKind(ScreenKind kind) {
  return IsResultKind(kind) || kind == ScreenKind::Meisterschaft;
}

/// Kinds 6..9: grid, championship, sector display and ticker, which belong to no run's data or result.
constexpr bool IsBeyondRunKind(ScreenKind kind) {
  return kind >= ScreenKind::Startaufstellung && kind <= ScreenKind::TickerUndMeldungen;
}

/// Kinds 0..8 list drivers in rows (the column "Grafik", the circle and trend keys); the ticker does not.
constexpr bool ListsDrivers(ScreenKind kind) {
  return kind >= ScreenKind::DatenTraining && kind <= ScreenKind::Sektordarstellung;
}

}  // namespace lumatafel
