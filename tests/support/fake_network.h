#pragma once
// Sockets without a network: the test sees binds, connects and everything sent, and plays the part of
// the other computers (datagrams, connect results, data, the peer closing).

#include <map>
#include <string>
#include <vector>

#include "platform/net.h"

namespace lumatafel::testing {

class FakeNetwork;

/// One datagram sent by any socket of the network, kept after its socket is gone.
struct SentDatagram {
  uint16_t fromPort = 0;  ///< the sending socket's bound port, 0 when unbound
  std::string address;
  uint16_t port = 0;
  std::string bytes;
};

class FakeUdpSocket : public UdpSocket {
 public:
  explicit FakeUdpSocket(FakeNetwork* network) : m_network(network) {}
  ~FakeUdpSocket() override;

  bool Bind(const std::string& localAddress, uint16_t localPort, std::string* error) override;
  bool SendTo(const std::string& address, uint16_t port, std::string_view bytes, std::string* error) override;
  void Close() override { closed = true; }

  /// Delivers a datagram as another computer would (only to a socket that is bound and open).
  void Deliver(std::string_view bytes, const std::string& sender);

  std::string boundAddress;
  uint16_t boundPort = 0;
  bool bound = false;
  bool closed = false;

 private:
  FakeNetwork* m_network;
};

class FakeTcpSocket : public TcpSocket {
 public:
  explicit FakeTcpSocket(FakeNetwork* network) : m_network(network) {}
  ~FakeTcpSocket() override;

  void Connect(const std::string& address, uint16_t port) override;
  void Close() override;
  State GetState() const override { return state; }
  bool Send(std::string_view bytes) override;
  std::string PeerAddress() const override { return state == State::Connected ? connectedTo : ""; }

  /// The server accepts the pending connect: state Connected and the connected event.
  void Accept();
  /// The pending connect fails: state Error, as the platform reports it.
  void Fail() { state = State::Error; }
  /// The server sends bytes.
  void Receive(std::string_view bytes);
  /// The server closes the connection: state Closing and the peer-closed event.
  void PeerClose();

  State state = State::Closed;
  std::string connectedTo;  ///< address of the last Connect
  uint16_t connectedPort = 0;
  int connectCount = 0;
  int closeCount = 0;
  std::vector<std::string> sent;  ///< each Send while connected
  bool failSends = false;         ///< Send fails (the connection is gone under the socket)

 private:
  FakeNetwork* m_network;
};

class FakeNetwork : public Network {
 public:
  std::unique_ptr<UdpSocket> CreateUdpSocket() override;
  std::unique_ptr<TcpSocket> CreateTcpSocket() override;
  AddressTable ReadAddressTable() const override {
    if (!tableReadable) return AddressTable{{}, false, tableErrorNumber, tableErrorText};
    return AddressTable{addresses, true, 0, {}};
  }

  /// The newest open UDP socket bound to `port`, or nullptr.
  FakeUdpSocket* UdpBoundTo(uint16_t port) const;
  /// The newest TCP socket still alive, or nullptr.
  FakeTcpSocket* Tcp() const { return tcpSockets.empty() ? nullptr : tcpSockets.back(); }
  /// The datagrams sent to `port`, in order.
  std::vector<SentDatagram> SentTo(uint16_t port) const;

  std::vector<LocalAddress> addresses;
  /// A table the system cannot read: ReadAddressTable reports this error.
  bool tableReadable = true;
  int tableErrorNumber = 0;
  std::string tableErrorText;
  /// Binding one of these ports fails with the text given (another program holds it, say).
  std::map<uint16_t, std::string> failBind;
  /// When set, every datagram fails to go out with this text.
  std::string failSendToWith;
  std::vector<SentDatagram> datagrams;     ///< every datagram sent, in order
  std::vector<FakeUdpSocket*> udpSockets;  ///< alive, in creation order
  std::vector<FakeTcpSocket*> tcpSockets;  ///< alive, in creation order
};

}  // namespace lumatafel::testing
