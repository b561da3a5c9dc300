#include "platform/qt/qt_net.h"

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkDatagram>

#include "platform/qt/qt_text.h"

namespace lumatafel {
namespace {

/// An address as dotted IPv4 text. Sockets bound to "any" may report IPv4 peers in IPv6-mapped form
/// ("::ffff:127.0.0.1"); the link compares addresses as the plain IPv4 text.
std::string Ipv4Text(const QHostAddress& address) {
  bool isIpv4 = false;
  const quint32 ipv4 = address.toIPv4Address(&isIpv4);
  if (isIpv4) return FromQString(QHostAddress(ipv4).toString());
  QString text = address.toString();
  if (text.startsWith(QStringLiteral("::ffff:"), Qt::CaseInsensitive)) text = text.mid(7);
  return FromQString(text);
}

bool ParseAddress(const std::string& text, QHostAddress* address, std::string* error) {
  if (address->setAddress(ToQString(text))) return true;
  if (error) *error = "Ung\xFCltige Netzwerkadresse: " + text;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// QtUdpSocket

QtUdpSocket::QtUdpSocket(QObject* parent) : QObject(parent) {
  connect(&m_socket, &QUdpSocket::readyRead, this, &QtUdpSocket::HandleReadyRead);
}

QtUdpSocket::~QtUdpSocket() {
  m_socket.disconnect(this);
  m_socket.close();
}

bool QtUdpSocket::Bind(const std::string& localAddress, uint16_t localPort, std::string* error) {
  QHostAddress address(QHostAddress::AnyIPv4);
  if (!localAddress.empty() && !ParseAddress(localAddress, &address, error)) return false;
  if (m_socket.state() != QAbstractSocket::UnconnectedState) m_socket.close();
  if (!m_socket.bind(address, localPort, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
    if (error) *error = FromQString(m_socket.errorString());
    return false;
  }
  return true;
}

bool QtUdpSocket::SendTo(const std::string& address, uint16_t port, std::string_view bytes, std::string* error) {
  QHostAddress target;
  if (!ParseAddress(address, &target, error)) return false;
  // Qt switches broadcasting on for every UDP socket it creates, so broadcast addresses need nothing more here.
  // An unbound socket is bound to an ephemeral port by the first send and then receives the replies to it.
  const qint64 sent = m_socket.writeDatagram(bytes.data(), qint64(bytes.size()), target, port);
  if (sent != qint64(bytes.size())) {
    if (error) *error = FromQString(m_socket.errorString());
    return false;
  }
  return true;
}

void QtUdpSocket::Close() {
  m_socket.close();
}

void QtUdpSocket::HandleReadyRead() {
  // The handler may close this socket; hasPendingDatagrams is false on a closed socket, which ends the loop.
  while (m_socket.hasPendingDatagrams()) {
    const QNetworkDatagram datagram = m_socket.receiveDatagram();
    if (!datagram.isValid()) break;
    const QByteArray data = datagram.data();
    if (m_onDatagram)
      m_onDatagram(std::string_view(data.constData(), size_t(data.size())), Ipv4Text(datagram.senderAddress()));
  }
}

// ---------------------------------------------------------------------------------------------------------------
// QtTcpSocket

QtTcpSocket::QtTcpSocket(QObject* parent) : QObject(parent) {
  connect(&m_socket, &QTcpSocket::connected, this, &QtTcpSocket::HandleConnected);
  connect(&m_socket, &QTcpSocket::disconnected, this, &QtTcpSocket::HandleDisconnected);
  connect(&m_socket, &QTcpSocket::readyRead, this, &QtTcpSocket::HandleReadyRead);
  connect(&m_socket, &QTcpSocket::errorOccurred, this, &QtTcpSocket::HandleError);
}

QtTcpSocket::~QtTcpSocket() {
  m_socket.disconnect(this);
  m_socket.abort();
}

void QtTcpSocket::Connect(const std::string& address, uint16_t port) {
  // Whatever the socket was doing ends without being reported as the peer's doing.
  m_closingLocal = true;
  m_socket.abort();
  m_closingLocal = false;
  m_failed = false;
  // IPv4 only: the link shows and compares the server's IPv4 address, and "localhost" may resolve to ::1 first.
  m_socket.connectToHost(ToQString(address), port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

void QtTcpSocket::Close() {
  // A graceful close still delivers bytes queued by Send (a keep-alive just written) before the connection ends.
  m_closingLocal = true;
  m_failed = false;
  m_socket.close();
}

TcpSocket::State QtTcpSocket::GetState() const {
  if (m_failed) return State::Error;
  switch (m_socket.state()) {
    case QAbstractSocket::HostLookupState:
      return State::ResolvingHost;
    case QAbstractSocket::ConnectingState:
      return State::Connecting;
    case QAbstractSocket::ConnectedState:
      return State::Connected;
    case QAbstractSocket::ClosingState:
      return State::Closing;
    default:
      return State::Closed;
  }
}

bool QtTcpSocket::Send(std::string_view bytes) {
  if (m_failed || m_socket.state() != QAbstractSocket::ConnectedState) return false;
  if (bytes.empty()) return true;
  // QTcpSocket queues what the system cannot take at once and sends it from the event loop.
  return m_socket.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

std::string QtTcpSocket::PeerAddress() const {
  if (m_socket.state() != QAbstractSocket::ConnectedState) return {};
  return Ipv4Text(m_socket.peerAddress());
}

void QtTcpSocket::HandleConnected() {
  if (m_onConnected) m_onConnected();
}

void QtTcpSocket::HandleDisconnected() {
  if (m_closingLocal) return;
  // Bytes that arrived together with the peer's close are handed on before the close is reported.
  HandleReadyRead();
  if (m_onPeerClosed) m_onPeerClosed();
}

void QtTcpSocket::HandleReadyRead() {
  if (m_socket.bytesAvailable() <= 0) return;
  const QByteArray bytes = m_socket.readAll();
  if (!bytes.isEmpty() && m_onData) m_onData(std::string_view(bytes.constData(), size_t(bytes.size())));
}

void QtTcpSocket::HandleError(QAbstractSocket::SocketError code) {
  // The peer closing the connection is an ordinary end, reported through OnPeerClosed, not an error.
  if (m_closingLocal || code == QAbstractSocket::RemoteHostClosedError) return;
  m_failed = true;
}

// ---------------------------------------------------------------------------------------------------------------
// QtNetwork

std::unique_ptr<UdpSocket> QtNetwork::CreateUdpSocket() {
  return std::make_unique<QtUdpSocket>();
}

std::unique_ptr<TcpSocket> QtNetwork::CreateTcpSocket() {
  return std::make_unique<QtTcpSocket>();
}

AddressTable QtNetwork::ReadAddressTable() const {
  // Straight from the system rather than QNetworkInterface, which turns a failure into an empty list:
  // the subnet fallback needs to know the table could not be read, and why.
  return ReadHostAddressTable();
}

}  // namespace lumatafel
