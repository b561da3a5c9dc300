#pragma once
// The scoreboard ports of a replay: every frame the slot in use writes becomes one line of text
// instead of going to a device, stamped with the virtual clock, so a replay shows to the byte what
// a board would have received and when.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/serial.h"

namespace lumatafel {

class Clock;

/// A frame as one line of text: bytes below 0x20, 0x7F and above 0x7E as \xNN (uppercase hex), a
/// backslash as \\, every other byte as it is.
std::string EscapedFrame(std::string_view bytes);

/// Ports that always open and write each frame as "seconds TAB slot TAB frame" (EscapedFrame), the
/// seconds with three decimals on `clock` from the moment Begin was called (0 before).
class FrameRecorder : public SerialPortFactory {
 public:
  /// `slotOfDevice` names the slot whose port is `devicePath` (-1 when none).
  explicit FrameRecorder(std::function<int(const std::string& devicePath)> slotOfDevice);
  std::unique_ptr<SerialPort> CreatePort() override;

  /// Time 0 is now on `clock`, which outlives the recorder's use.
  void Begin(const Clock& clock);
  /// The lines written so far, each ending with LF.
  const std::string& Lines() const { return m_lines; }

 private:
  friend class RecordingPort;
  void Record(const std::string& devicePath, std::string_view bytes);

  const Clock* m_clock = nullptr;
  std::function<int(const std::string&)> m_slotOfDevice;
  int64_t m_startNs = 0;
  std::string m_lines;
};

}  // namespace lumatafel
