#pragma once
// Serial lines on QSerialPort.

#include <QObject>
#include <QSerialPort>

#include "platform/serial.h"

namespace lumatafel {

/// A serial device driven by the Qt event loop: received bytes arrive through OnReceive as the device
/// delivers them; a device that goes away (unplugged adapter, pty whose peer hung up) is closed and
/// reported once through OnFailure.
class QtSerialPort : public QObject, public SerialPort {
  Q_OBJECT

 public:
  explicit QtSerialPort(QObject* parent = nullptr);
  ~QtSerialPort() override;

  /// `devicePath` is a device path ("/dev/ttyUSB0", "/dev/pts/3", a symlink such as
  /// "/dev/serial/by-id/..."); a bare name ("ttyS0") means a device in /dev.
  bool Open(const std::string& devicePath, const SerialLineSettings& settings, std::string* error) override;
  void Close() override;
  bool IsOpen() const override;
  bool Write(std::string_view bytes, std::string* error) override;
  size_t BytesWaiting() const override;

 private:
  void HandleReadyRead();
  void HandleError(QSerialPort::SerialPortError code);
  void Fail(const std::string& text);
  bool ApplySettings(const SerialLineSettings& settings, std::string* error);

  QSerialPort m_port;
  bool m_opening = false;  // errors raised while opening are returned by Open, not reported
  uint64_t m_session = 0;  // counts opens, so a failure report queued for an earlier session is dropped
};

class QtSerialPortFactory : public SerialPortFactory {
 public:
  std::unique_ptr<SerialPort> CreatePort() override;
};

}  // namespace lumatafel
