#pragma once
// The operations of the big display in use, in the family format of its slot: what the big display
// module asks of the slots and their senders.

#include <string>

#include "bigdisplay/board_slots.h"

namespace lumatafel {

class BoardOperations {
 public:
  virtual ~BoardOperations() = default;
  /// Clears every big display in use.
  virtual void GaReset() = 0;
  /// Opens or closes the serial ports of the display slots in use.
  virtual void SetPortsOpen(bool open) = 0;
  /// Shows the running order from a position on (0: all).
  virtual void GaShowOrder(int fromPosition) = 0;
  /// Builds and shows the result pages of a result kind; `championship` for the championship table.
  virtual void GaBuildResults(int kind, bool championship) = 0;
  /// Stops the result page cycle and the title rotation.
  virtual void GaStopResultPages() = 0;
  /// Shows a time of day "hh:nn:ss".
  virtual void GaShowClock(const std::string& timeOfDay) = 0;
  /// Shows the remaining (or elapsed) run time in seconds.
  virtual void GaShowRemaining(int seconds) = 0;
  virtual void GaLapsToGo(int laps) = 0;
  /// Switches the Movenda display's own clock on or off.
  virtual void GaMovendaClock(bool on) = 0;
  /// Whether the Movenda display's own clock is on.
  virtual bool MovendaClockOn() const = 0;
  /// The display slot in use (board_slot), and the AMCA clock option.
  virtual int SlotInUse() const = 0;
  virtual int AmcaClockOption() const = 0;
};

}  // namespace lumatafel
