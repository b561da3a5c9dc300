/*
 * Fake serial ports that record what was opened and written and let a test play the device. The
 * factory's CreatePort puts each port in its list, and the port's destructor takes itself out
 * again, so Ports() and Last() list only live ports. A write goes straight to `written` unless the
 * port is stalled or bytes already wait. Otherwise it queues in `waiting`, so the byte order
 * holds, until Take moves bytes across and fires the written callback.
 */
#include "support/fake_serial.h"

#include <algorithm>

namespace lumatafel::testing {

FakeSerialPort::~FakeSerialPort() {
  auto& ports = m_factory->m_ports;
  ports.erase(std::remove(ports.begin(), ports.end(), this), ports.end());
}

bool FakeSerialPort::Open(const std::string& devicePath, const SerialLineSettings& settings, std::string* error) {
  // The open check runs first, so a refused open leaves m_open, openedDevice, openedSettings and
  // openCount as they were; an empty failOpenDevice refuses every path.
  if (!m_factory->failOpenWith.empty() &&
      (m_factory->failOpenDevice.empty() || m_factory->failOpenDevice == devicePath)) {
    if (error) *error = m_factory->failOpenWith;
    return false;
  }
  m_open = true;
  openedDevice = devicePath;
  openedSettings = settings;
  ++openCount;
  return true;
}

bool FakeSerialPort::Write(std::string_view bytes, std::string* error) {
  if (!m_open) {
    if (error) *error = "fake port not open";
    return false;
  }
  if (!failWritesWith.empty()) {
    if (error) *error = failWritesWith;
    return false;
  }
  (stalled || !waiting.empty() ? waiting : written).append(bytes);
  return true;
}

void FakeSerialPort::Take(size_t count) {
  const size_t n = std::min(count, waiting.size());
  written.append(waiting, 0, n);
  waiting.erase(0, n);
  // The callback fires only when bytes moved, so Take(0) or a Take with nothing waiting stays
  // silent.
  if (n > 0 && m_onWritten) m_onWritten();
}

void FakeSerialPort::Receive(std::string_view bytes) {
  if (m_open && m_onReceive) m_onReceive(bytes);
}

void FakeSerialPort::Fail(const std::string& error) {
  m_open = false;
  waiting.clear();
  if (m_onFailure) m_onFailure(error);
}

std::unique_ptr<SerialPort> FakeSerialPortFactory::CreatePort() {
  auto port = std::make_unique<FakeSerialPort>(this);
  m_ports.push_back(port.get());
  return port;
}

}  // namespace lumatafel::testing
