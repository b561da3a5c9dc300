#pragma once
// What the feed needs of the big displays (LED scoreboards). Implemented by the big display module.

namespace lumatafel {

class BigDisplays {
 public:
  virtual ~BigDisplays() = default;
  /// Clears every big display in use.
  virtual void GaReset() = 0;
  /// Opens or closes the serial ports of the display slots in use.
  virtual void SetPortsOpen(bool open) = 0;
};

}  // namespace lumatafel
