/*
 * Socket fakes that add themselves to their FakeNetwork's lists when the network creates them and
 * remove themselves in their destructors, so those lists only ever hold live sockets. UDP sends go
 * into the network's shared `datagrams` log, which outlives the sockets, and can be made to fail
 * through `failBind` and `failSendToWith`. The test plays the remote side by calling Deliver,
 * Accept, Fail, Receive and PeerClose, which change the state and fire the socket's handlers.
 */
#include "support/fake_network.h"

#include <algorithm>

namespace lumatafel::testing {

FakeUdpSocket::~FakeUdpSocket() {
  auto& list = m_network->udpSockets;
  // Erase-remove of this socket's pointer keeps `udpSockets` free of dangling entries, which
  // UdpBoundTo walks.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool FakeUdpSocket::Bind(const std::string& localAddress, uint16_t localPort, std::string* error) {
  // The injected failure is checked before any field is touched, so a failed bind leaves the
  // socket as it was.
  if (const auto it = m_network->failBind.find(localPort); it != m_network->failBind.end()) {
    if (error) *error = it->second;
    return false;
  }
  boundAddress = localAddress;
  boundPort = localPort;
  bound = true;
  // Binding again reopens a socket that was closed.
  closed = false;
  return true;
}

bool FakeUdpSocket::SendTo(const std::string& address, uint16_t port, std::string_view bytes, std::string* error) {
  // The closed check comes first, so a closed socket reports "socket closed" even while
  // `failSendToWith` is set.
  if (closed) {
    if (error) *error = "socket closed";
    return false;
  }
  if (!m_network->failSendToWith.empty()) {
    if (error) *error = m_network->failSendToWith;
    return false;
  }
  // An unbound sender is logged with fromPort 0.
  m_network->datagrams.push_back({bound ? boundPort : uint16_t(0), address, port, std::string(bytes)});
  return true;
}

void FakeUdpSocket::Deliver(std::string_view bytes, const std::string& sender) {
  // Otherwise the datagram is dropped silently.
  if (bound && !closed && m_onDatagram) m_onDatagram(bytes, sender);
}

FakeTcpSocket::~FakeTcpSocket() {
  auto& list = m_network->tcpSockets;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void FakeTcpSocket::Connect(const std::string& address, uint16_t port) {
  connectedTo = address;
  connectedPort = port;
  ++connectCount;
  state = State::Connecting;
}

void FakeTcpSocket::Close() {
  ++closeCount;
  state = State::Closed;
}

bool FakeTcpSocket::Send(std::string_view bytes) {
  // Send fails before Accept as well, since Connect leaves the state at Connecting.
  if (state != State::Connected || failSends) return false;
  sent.emplace_back(bytes);
  return true;
}

void FakeTcpSocket::Accept() {
  // The state is set before the handler runs, so the handler already sees Connected.
  state = State::Connected;
  if (m_onConnected) m_onConnected();
}

void FakeTcpSocket::Receive(std::string_view bytes) {
  if (state == State::Connected && m_onData) m_onData(bytes);
}

void FakeTcpSocket::PeerClose() {
  // After PeerClose the state is Closing, so later Receive calls are dropped.
  state = State::Closing;
  if (m_onPeerClosed) m_onPeerClosed();
}

std::unique_ptr<UdpSocket> FakeNetwork::CreateUdpSocket() {
  auto socket = std::make_unique<FakeUdpSocket>(this);
  udpSockets.push_back(socket.get());
  return socket;
}

std::unique_ptr<TcpSocket> FakeNetwork::CreateTcpSocket() {
  auto socket = std::make_unique<FakeTcpSocket>(this);
  tcpSockets.push_back(socket.get());
  return socket;
}

FakeUdpSocket* FakeNetwork::UdpBoundTo(uint16_t port) const {
  // Walks from the newest socket back. If two open sockets are bound to 5000, the one created
  // later is returned.
  for (auto it = udpSockets.rbegin(); it != udpSockets.rend(); ++it) {
    if ((*it)->bound && !(*it)->closed && (*it)->boundPort == port) return *it;
  }
  return nullptr;
}

std::vector<SentDatagram> FakeNetwork::SentTo(uint16_t port) const {
  std::vector<SentDatagram> result;
  for (const auto& d : datagrams) {
    if (d.port == port) result.push_back(d);
  }
  return result;
}

}  // namespace lumatafel::testing
