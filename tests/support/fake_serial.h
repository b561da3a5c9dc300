#pragma once
// Serial ports without devices: the test sees what was opened and written, and plays the device's part.

#include <string>
#include <vector>

#include "platform/serial.h"

namespace lumatafel::testing {

class FakeSerialPortFactory;

class FakeSerialPort : public SerialPort {
 public:
  explicit FakeSerialPort(FakeSerialPortFactory* factory) : m_factory(factory) {}
  ~FakeSerialPort() override;

  bool Open(const std::string& devicePath, const SerialLineSettings& settings, std::string* error) override;
  /// Closing lets out what waits, as a real line tries to, unless the device takes nothing.
  void Close() override {
    if (!stalled) written += waiting;
    waiting.clear();
    m_open = false;
  }
  bool IsOpen() const override { return m_open; }
  bool Write(std::string_view bytes, std::string* error) override;
  size_t BytesWaiting() const override { return m_open ? waiting.size() : 0; }

  /// Delivers bytes as the device would (only while open, like a real line).
  void Receive(std::string_view bytes);
  /// The device fails: the port closes and reports `error`. Each call reports, so a test can check that
  /// the layer above passes on only the first.
  void Fail(const std::string& error);
  /// The device takes up to `count` waiting bytes (all by default) and the port says so.
  void Take(size_t count = std::string::npos);

  std::string openedDevice;  // device of the last successful open
  SerialLineSettings openedSettings;
  int openCount = 0;           // successful opens
  std::string written;         // every byte written, in order
  std::string failWritesWith;  // when set, writes fail with this text
  bool stalled = false;        // the device takes nothing: written bytes wait in `waiting` until Take
  std::string waiting;         // bytes written but not yet taken by the device

 private:
  FakeSerialPortFactory* m_factory;
  bool m_open = false;
};

class FakeSerialPortFactory : public SerialPortFactory {
 public:
  std::unique_ptr<SerialPort> CreatePort() override;
  /// Ports made and still alive, in creation order.
  const std::vector<FakeSerialPort*>& Ports() const { return m_ports; }
  /// The newest live port, or nullptr.
  FakeSerialPort* Last() const { return m_ports.empty() ? nullptr : m_ports.back(); }

  /// Opening fails with this text while it is set (for the device given, or any device when empty).
  std::string failOpenWith;
  std::string failOpenDevice;

 private:
  friend class FakeSerialPort;
  std::vector<FakeSerialPort*> m_ports;
};

}  // namespace lumatafel::testing
