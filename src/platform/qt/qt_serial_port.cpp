#include "platform/qt/qt_serial_port.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QMetaObject>

#include "platform/qt/qt_text.h"

namespace lumatafel {

namespace {
/// The longest a closing port waits for the bytes still queued to leave.
constexpr int kCloseDrainMs = 1000;
}  // namespace

QtSerialPort::QtSerialPort(QObject* parent) : QObject(parent) {
  connect(&m_port, &QSerialPort::readyRead, this, &QtSerialPort::HandleReadyRead);
  connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialPort::HandleError);
  connect(&m_port, &QSerialPort::bytesWritten, this, [this] {
    if (m_onWritten) m_onWritten();
  });
}

QtSerialPort::~QtSerialPort() {
  m_port.disconnect(this);
  m_port.close();
}

bool QtSerialPort::ApplySettings(const SerialLineSettings& settings, std::string* error) {
  const auto unsupported = [error](const std::string& what) {
    if (error) *error = "Nicht unterst\xFCtzte Schnittstelleneinstellung: " + what;
    return false;
  };
  if (settings.dataBits < 5 || settings.dataBits > 8)
    return unsupported(std::to_string(settings.dataBits) + " Datenbits");
  // POSIX terminals know one or two stop bits only; 1.5 exists on Windows alone.
  if (settings.stopBitsTimesTen != 10 && settings.stopBitsTimesTen != 20) return unsupported("1,5 Stoppbits");
  QSerialPort::Parity parity = QSerialPort::NoParity;
  switch (settings.parity) {
    case 'N':
      parity = QSerialPort::NoParity;
      break;
    case 'E':
      parity = QSerialPort::EvenParity;
      break;
    case 'O':
      parity = QSerialPort::OddParity;
      break;
    case 'M':
      parity = QSerialPort::MarkParity;
      break;
    case 'S':
      parity = QSerialPort::SpaceParity;
      break;
    default:
      return unsupported(std::string("Parit\xE4t ") + settings.parity);
  }
  // Before open() these only record the values; open() applies them and fails if the device refuses.
  m_port.setBaudRate(settings.baud);
  m_port.setDataBits(QSerialPort::DataBits(settings.dataBits));
  m_port.setParity(parity);
  m_port.setStopBits(settings.stopBitsTimesTen == 20 ? QSerialPort::TwoStop : QSerialPort::OneStop);
  m_port.setFlowControl(QSerialPort::NoFlowControl);
  return true;
}

bool QtSerialPort::Open(const std::string& devicePath, const SerialLineSettings& settings, std::string* error) {
  Close();
  if (!ApplySettings(settings, error)) return false;
  // QSerialPort takes a name starting with "/" (or "./", "../") as the device path itself, so symlinks such as
  // /dev/serial/by-id/... open as given; a bare name is looked up in /dev.
  m_port.setPortName(ToQString(devicePath));
  m_opening = true;
  const bool opened = m_port.open(QIODevice::ReadWrite);
  if (opened) {
    // Raise DTR as serial equipment expects of a terminal. A pty has no modem lines; its refusal is no failure.
    m_port.setDataTerminalReady(true);
  }
  m_opening = false;
  if (!opened) {
    if (error) *error = FromQString(m_port.errorString());
    m_port.clearError();
    return false;
  }
  m_port.clearError();
  ++m_session;
  return true;
}

void QtSerialPort::Close() {
  if (m_port.isOpen()) {
    // What was written before the close still goes out (a scoreboard's idle picture at the program's
    // end, say); a line that takes nothing is not waited for longer than a second.
    QDeadlineTimer deadline(kCloseDrainMs);
    while (m_port.bytesToWrite() > 0 && !deadline.hasExpired() &&
           m_port.waitForBytesWritten(int(deadline.remainingTime()))) {
    }
    m_port.close();
  }
  m_port.clearError();
}

bool QtSerialPort::IsOpen() const {
  return m_port.isOpen();
}

bool QtSerialPort::Write(std::string_view bytes, std::string* error) {
  if (!m_port.isOpen()) {
    if (error) *error = "Schnittstelle ist nicht ge\366ffnet";
    return false;
  }
  if (bytes.empty()) return true;
  // QSerialPort queues what the device cannot take at once and sends it from the event loop.
  const qint64 written = m_port.write(bytes.data(), qint64(bytes.size()));
  if (written != qint64(bytes.size())) {
    if (error) *error = FromQString(m_port.errorString());
    return false;
  }
  return true;
}

size_t QtSerialPort::BytesWaiting() const {
  return m_port.isOpen() ? size_t(m_port.bytesToWrite()) : 0;
}

void QtSerialPort::HandleReadyRead() {
  const QByteArray bytes = m_port.readAll();
  if (!bytes.isEmpty() && m_onReceive) m_onReceive(std::string_view(bytes.constData(), size_t(bytes.size())));
}

void QtSerialPort::HandleError(QSerialPort::SerialPortError code) {
  if (m_opening || !m_port.isOpen()) return;
  switch (code) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
      // A vanished device or a hung-up pty keeps the descriptor readable, so Qt raises the same error again on
      // every pass of the event loop: close at the first one. The read that failed usually just saw the end of
      // the line and left errno from some earlier call, so Qt's text would mislead; say what happened instead.
      Fail("Verbindung zum Ger\xE4t unterbrochen");
      break;
    case QSerialPort::WriteError:
      Fail(FromQString(m_port.errorString()));
      break;
    default:
      // Unsupported operations (modem lines on a pty), timeouts and the like leave the line usable.
      break;
  }
}

void QtSerialPort::Fail(const std::string& text) {
  m_port.close();
  m_port.clearError();
  // Reported from the event loop rather than from inside QSerialPort's signal, so the handler may show a
  // message box, reopen the port or delete it. A report meant for a session that has been reopened is dropped.
  const uint64_t session = m_session;
  QMetaObject::invokeMethod(
      this,
      [this, session, text] {
        if (session == m_session && m_onFailure) m_onFailure(text);
      },
      Qt::QueuedConnection);
}

std::unique_ptr<SerialPort> QtSerialPortFactory::CreatePort() {
  return std::make_unique<QtSerialPort>();
}

}  // namespace lumatafel
