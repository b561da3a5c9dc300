/*
 * Turns every write to a scoreboard port into one timestamped text line. CreatePort hands out
 * RecordingPorts that hold a reference to the recorder, so the recorder must outlive them. Each
 * Write on an open port calls Record with the path last given to Open. Record stamps the
 * milliseconds since Begin (0 before Begin) and the slot the callback names, then appends the
 * escaped bytes.
 */
#include "replay/frame_recorder.h"

#include <cinttypes>
#include <cstdio>

#include "platform/clock.h"

namespace lumatafel {

std::string EscapedFrame(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() + 8);
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == '\\') {
      text += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7F) {
      // Four characters plus the terminator: byte 0x0D becomes \x0D.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(byte));
      text += hex;
    } else {
      text += ch;
    }
  }
  return text;
}

/// A port with no device behind it: it opens whatever it is given and hands every write to the recorder.
class RecordingPort : public SerialPort {
 public:
  explicit RecordingPort(FrameRecorder& recorder) : m_recorder(recorder) {}
  bool Open(const std::string& devicePath, const SerialLineSettings&, std::string*) override {
    m_device = devicePath;
    m_open = true;
    return true;
  }
  void Close() override { m_open = false; }
  bool IsOpen() const override { return m_open; }
  // A write to a port never opened, or closed again, is refused and recorded nowhere.
  bool Write(std::string_view bytes, std::string* error) override {
    if (!m_open) {
      if (error) *error = "port closed";
      return false;
    }
    m_recorder.Record(m_device, bytes);
    return true;
  }

 private:
  FrameRecorder& m_recorder;
  std::string m_device;
  bool m_open = false;
};

FrameRecorder::FrameRecorder(std::ostream& out, std::function<int(const std::string&)> slotOfDevice)
    : m_slotOfDevice(std::move(slotOfDevice)), m_out(out) {}

std::unique_ptr<SerialPort> FrameRecorder::CreatePort() {
  return std::make_unique<RecordingPort>(*this);
}

void FrameRecorder::Begin(const Clock& clock) {
  m_clock = &clock;
  m_startNs = clock.MonotonicNanoseconds();
}

void FrameRecorder::Record(const std::string& devicePath, std::string_view bytes) {
  // Integer division truncates: 1 234 567 890 ns after Begin gives 1234 ms.
  const int64_t ms = m_clock ? (m_clock->MonotonicNanoseconds() - m_startNs) / 1'000'000 : 0;
  char stamp[48];
  // 1234 ms prints as 1.234, and %03 keeps 5 ms as 0.005, not 0.5.
  std::snprintf(stamp, sizeof stamp, "%" PRId64 ".%03" PRId64 "\t%d\t", ms / 1000, ms % 1000,
                m_slotOfDevice ? m_slotOfDevice(devicePath) : -1);
  m_out << stamp << EscapedFrame(bytes) << '\n';
}

}  // namespace lumatafel
