#pragma once
// A serial line from the program to an emulated board: a pty pair made by socat, and the settings
// that put the program's Movenda slot on its program end.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace lumatafel::testing {

/// Polls `done` every 50 ms until it holds or `limit` has passed; its last answer.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit);

/// The pty pair: the program writes to `programSide`, the emulator reads `boardSide` (links in `dir`).
struct BoardLine {
  explicit BoardLine(const std::filesystem::path& dir);
  /// False when socat made no pair within a few seconds.
  bool Ready() const;

  std::string programSide, boardSide;
  ChildProcess socat;
};

/// Writes `configFolder`/Lumatafel.ini: input over the network, COM9 = `programSide`, and the lines of a
/// board slot's section (which puts the slot on COM9).
void WriteBoardSettings(const std::filesystem::path& configFolder, const std::string& programSide,
                        const std::vector<std::string>& slotSection);
/// The Movenda slot's section: on COM9 at 19200 baud with two rolling lines shown at once.
std::vector<std::string> MovendaSlotSection();
/// WriteBoardSettings with the Movenda slot.
void WriteMovendaBoardSettings(const std::filesystem::path& configFolder, const std::string& programSide);

}  // namespace lumatafel::testing
