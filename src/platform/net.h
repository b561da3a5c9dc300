#pragma once
// UDP and TCP sockets and the computer's network addresses. Texts on the wire are the program's
// Windows-1252 bytes, unchanged.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumatafel {

/// A UDP socket. Sockets that receive broadcasts bind to any address: on Linux a socket bound to
/// one address does not see broadcasts sent to the subnet.
class UdpSocket {
 public:
  virtual ~UdpSocket() = default;
  /// Binds to `localPort` on `localAddress` ("" = any address). False with the system's reason.
  virtual bool Bind(const std::string& localAddress, uint16_t localPort, std::string* error) = 0;
  /// Sends one datagram (broadcast permitted). False with the system's reason.
  virtual bool SendTo(const std::string& address, uint16_t port, std::string_view bytes, std::string* error) = 0;
  virtual void Close() = 0;
  /// Called with each datagram received and its sender's IPv4 address.
  void OnDatagram(std::function<void(std::string_view bytes, const std::string& sender)> handler) {
    m_onDatagram = std::move(handler);
  }

 protected:
  std::function<void(std::string_view, const std::string&)> m_onDatagram;
};

/// A TCP connection. The states are the ones the link shows.
class TcpSocket {
 public:
  enum class State { Closed, ResolvingHost, Connecting, Connected, Closing, Error };
  virtual ~TcpSocket() = default;
  /// Starts connecting; the result arrives as OnConnected or as a state of Error.
  virtual void Connect(const std::string& address, uint16_t port) = 0;
  virtual void Close() = 0;
  virtual State GetState() const = 0;
  /// Queues bytes for sending; false when not connected.
  virtual bool Send(std::string_view bytes) = 0;
  /// The peer's IPv4 address while connected.
  virtual std::string PeerAddress() const = 0;
  void OnConnected(std::function<void()> handler) { m_onConnected = std::move(handler); }
  /// The peer closed the connection (the socket is then in state Closing or Closed).
  void OnPeerClosed(std::function<void()> handler) { m_onPeerClosed = std::move(handler); }
  void OnData(std::function<void(std::string_view bytes)> handler) { m_onData = std::move(handler); }

 protected:
  std::function<void()> m_onConnected;
  std::function<void()> m_onPeerClosed;
  std::function<void(std::string_view)> m_onData;
};

/// One IPv4 address of this computer with its subnet mask ("" when the system does not tell).
struct LocalAddress {
  std::string address;
  std::string netmask;
  bool loopback = false;
  std::string adapter = {};  ///< the name of the interface it belongs to ("" when not known)
};

/// This computer's table of IPv4 addresses, or why it could not be read.
struct AddressTable {
  std::vector<LocalAddress> addresses;
  bool readable = true;
  int errorNumber = 0;    ///< the system's error number when not readable
  std::string errorText;  ///< its description
};

/// The addresses of this computer's interfaces that are up, loopback included, read from the system.
AddressTable ReadHostAddressTable();

class Network {
 public:
  virtual ~Network() = default;
  virtual std::unique_ptr<UdpSocket> CreateUdpSocket() = 0;
  virtual std::unique_ptr<TcpSocket> CreateTcpSocket() = 0;
  /// The computer's IPv4 addresses that are up, loopback included.
  virtual AddressTable ReadAddressTable() const = 0;
  /// The addresses alone (empty when the table cannot be read).
  std::vector<LocalAddress> LocalAddresses() const { return ReadAddressTable().addresses; }
};

}  // namespace lumatafel
