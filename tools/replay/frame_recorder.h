#pragma once
// The scoreboard ports of a replay: every frame the slot in use writes becomes one line of text
// instead of going to a device, stamped with the virtual clock, so a replay shows to the byte what
// a board would have received and when.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/serial.h"

namespace lumatafel {

class Clock;

/// A frame as one line of text: bytes below 0x20, 0x7F and above 0x7E as \xNN (uppercase hex), a
/// backslash as \\, every other byte as it is.
std::string EscapedFrame(std::string_view bytes);

/// Ports that always open and write each frame to `out` as a line "seconds TAB slot TAB frame"
/// (EscapedFrame), the seconds with three decimals on `clock` from the moment Begin was called (0
/// before). Nothing is kept: a long replay writes as it goes.
class FrameRecorder : public SerialPortFactory {
 public:
  /// `slotOfDevice` names the slot whose port is `devicePath` (-1 when none).
  FrameRecorder(std::ostream& out, std::function<int(const std::string& devicePath)> slotOfDevice);
  std::unique_ptr<SerialPort> CreatePort() override;

  /// Time 0 is now on `clock`, which outlives the recorder's use.
  void Begin(const Clock& clock);

 private:
  friend class RecordingPort;
  void Record(const std::string& devicePath, std::string_view bytes);

  const Clock* m_clock = nullptr;
  std::function<int(const std::string&)> m_slotOfDevice;
  int64_t m_startNs = 0;
  std::ostream& m_out;
};

}  // namespace lumatafel
