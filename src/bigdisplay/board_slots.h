#pragma once
// The display slots: one per scoreboard family, fixed by the program. Only one slot is in use at a
// time; its settings section is "GrossAnzeige " + the slot name.

#include <array>
#include <string_view>

namespace lumatafel {

/// The slot numbers, as the settings and the frame dumps name them.
namespace board_slot {
inline constexpr int kNone = -1;
inline constexpr int kMovenda = 0;
inline constexpr int kMovendaLed = 1;  ///< has its settings section and port, but nothing is ever built for it
inline constexpr int kAmca = 2;
inline constexpr int kKloft = 3;
inline constexpr int kDmc = 4;
inline constexpr int kCount = 5;
}  // namespace board_slot

/// How a family's frames go out (terminators and pacing).
enum class BoardFamily { Movenda, None, Amca, Kloft, Dmc };

struct BoardSlot {
  int number;
  std::string_view name;       ///< "MOVENDA", "", "AMCA", "Kloft-LED", "DMC-LED"
  BoardFamily family;
  int lines;                   ///< fixed line count; 0 where a setting gives it (Kloft) or there are none
  std::string_view logPrefix;  ///< send log file name prefix; empty: no sender
};

inline constexpr std::array<BoardSlot, board_slot::kCount> kBoardSlots{{
    {board_slot::kMovenda, "MOVENDA", BoardFamily::Movenda, 6, "GaMovenda-"},
    {board_slot::kMovendaLed, "", BoardFamily::None, 0, ""},
    {board_slot::kAmca, "AMCA", BoardFamily::Amca, 12, "GaAmCa-"},
    {board_slot::kKloft, "Kloft-LED", BoardFamily::Kloft, 0, "GaKloftLed-"},
    {board_slot::kDmc, "DMC-LED", BoardFamily::Dmc, 12, "GaDMCLed-"},
}};

}  // namespace lumatafel
