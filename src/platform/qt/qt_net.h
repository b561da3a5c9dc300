#pragma once
// UDP and TCP sockets and the computer's addresses on Qt Network.

#include <QAbstractSocket>
#include <QObject>
#include <QTcpSocket>
#include <QUdpSocket>

#include "platform/net.h"

namespace lumatafel {

/// A UDP socket driven by the Qt event loop. Binding shares the port, so several programs on one computer
/// (two displays, a display and a test tool) can all listen for the same broadcasts.
class QtUdpSocket : public QObject, public UdpSocket {
  Q_OBJECT

 public:
  explicit QtUdpSocket(QObject* parent = nullptr);
  ~QtUdpSocket() override;

  bool Bind(const std::string& localAddress, uint16_t localPort, std::string* error) override;
  bool SendTo(const std::string& address, uint16_t port, std::string_view bytes, std::string* error) override;
  void Close() override;

 private:
  void HandleReadyRead();

  QUdpSocket m_socket;
};

/// A TCP connection driven by the Qt event loop. A failed connect or a broken connection leaves the socket in
/// state Error until Close or the next Connect.
class QtTcpSocket : public QObject, public TcpSocket {
  Q_OBJECT

 public:
  explicit QtTcpSocket(QObject* parent = nullptr);
  ~QtTcpSocket() override;

  void Connect(const std::string& address, uint16_t port) override;
  void Close() override;
  State GetState() const override;
  bool Send(std::string_view bytes) override;
  std::string PeerAddress() const override;

 private:
  void HandleConnected();
  void HandleDisconnected();
  void HandleReadyRead();
  void HandleError(QAbstractSocket::SocketError code);

  QTcpSocket m_socket;
  bool m_failed = false;        // an error ended the last connect or connection
  bool m_closingLocal = false;  // the disconnection under way was asked for here, not by the peer
};

/// Creates Qt sockets and lists the computer's IPv4 addresses.
class QtNetwork : public Network {
 public:
  std::unique_ptr<UdpSocket> CreateUdpSocket() override;
  std::unique_ptr<TcpSocket> CreateTcpSocket() override;
  AddressTable ReadAddressTable() const override;
};

}  // namespace lumatafel
