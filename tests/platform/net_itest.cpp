// UDP and TCP through the Qt sockets on the loopback network only.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "platform/qt/qt_net.h"
#include "support/qt/qt_wait.h"

namespace lumatafel {
namespace {

using testing::ProcessEventsFor;
using testing::WaitUntil;

std::string AllByteValues() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(char(i));
  return bytes;
}

/// A high port picked at random, so parallel runs and other programs on the machine rarely clash.
uint16_t RandomHighPort() {
  std::random_device seed;
  return uint16_t(45000 + seed() % 15000);
}

/// A loopback port on which nobody listens: taken from the system and released again.
uint16_t ClosedPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  const uint16_t port = probe.serverPort();
  probe.close();
  return port;
}

TEST(QtUdpSocket, DeliversDatagramUnchangedWithSenderAddress) {
  QtNetwork network;
  auto receiver = network.CreateUdpSocket();
  auto secondListener = network.CreateUdpSocket();
  std::string error;
  const uint16_t port = RandomHighPort();
  ASSERT_TRUE(receiver->Bind("", port, &error)) << error;
  // A second program on the same computer listens on the same port for the same broadcasts.
  ASSERT_TRUE(secondListener->Bind("", port, &error)) << error;
  secondListener->Close();

  std::string received;
  std::string sender;
  int datagrams = 0;
  receiver->OnDatagram([&](std::string_view bytes, const std::string& from) {
    received.assign(bytes);
    sender = from;
    ++datagrams;
  });

  auto sending = network.CreateUdpSocket();
  // Windows-1252 text with an umlaut (0xFC), a NUL inside, then every byte value.
  const std::string payload = std::string("IP:127.0.0.1;M\xFCller\0x", 21) + AllByteValues();
  ASSERT_TRUE(sending->SendTo("127.0.0.1", port, payload, &error)) << error;
  ASSERT_TRUE(WaitUntil([&] { return datagrams > 0; }));
  EXPECT_EQ(received, payload);
  EXPECT_EQ(sender, "127.0.0.1");

  // After Close nothing more arrives.
  receiver->Close();
  ASSERT_TRUE(sending->SendTo("127.0.0.1", port, "late", &error)) << error;
  ProcessEventsFor(100);
  EXPECT_EQ(datagrams, 1);
}

TEST(QtUdpSocket, RejectsMalformedAddresses) {
  QtNetwork network;
  auto socket = network.CreateUdpSocket();
  std::string error;
  EXPECT_FALSE(socket->Bind("127.0.0.300", RandomHighPort(), &error));
  EXPECT_NE(error.find("127.0.0.300"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(socket->SendTo("no address", RandomHighPort(), "x", &error));
  EXPECT_FALSE(error.empty());
}

/// A client socket and the loopback server it talks to.
class TcpLink : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
    m_client->OnConnected([this] { ++m_connectedCalls; });
    m_client->OnPeerClosed([this] { ++m_peerClosedCalls; });
    m_client->OnData([this](std::string_view bytes) { m_clientReceived.append(bytes); });
  }

  /// Connects the client and accepts it on the server; returns the server's end.
  QTcpSocket* Establish() {
    m_client->Connect("127.0.0.1", m_server.serverPort());
    if (!WaitUntil([&] { return m_connectedCalls > 0 && m_server.hasPendingConnections(); })) return nullptr;
    return m_server.nextPendingConnection();
  }

  QtNetwork m_network;
  QTcpServer m_server;
  std::unique_ptr<TcpSocket> m_client = m_network.CreateTcpSocket();
  int m_connectedCalls = 0;
  int m_peerClosedCalls = 0;
  std::string m_clientReceived;
};

TEST_F(TcpLink, CarriesBytesBothWaysAndReportsThePeerClosing) {
  EXPECT_EQ(m_client->GetState(), TcpSocket::State::Closed);
  EXPECT_FALSE(m_client->Send("too early"));
  QTcpSocket* serverSide = Establish();
  ASSERT_NE(serverSide, nullptr);
  EXPECT_EQ(m_connectedCalls, 1);
  EXPECT_EQ(m_client->GetState(), TcpSocket::State::Connected);
  EXPECT_EQ(m_client->PeerAddress(), "127.0.0.1");

  const std::string all = AllByteValues();
  ASSERT_TRUE(m_client->Send(all));
  QByteArray serverReceived;
  ASSERT_TRUE(WaitUntil([&] {
    serverReceived += serverSide->readAll();
    return serverReceived.size() >= qsizetype(all.size());
  }));
  EXPECT_EQ(serverReceived.toStdString(), all);

  // The server's last words arrive before its close is reported.
  std::string fromServer = all;
  std::reverse(fromServer.begin(), fromServer.end());
  serverSide->write(fromServer.data(), qint64(fromServer.size()));
  serverSide->flush();
  serverSide->disconnectFromHost();
  ASSERT_TRUE(WaitUntil([&] { return m_peerClosedCalls > 0; }));
  EXPECT_EQ(m_clientReceived, fromServer);
  EXPECT_EQ(m_peerClosedCalls, 1);
  const TcpSocket::State state = m_client->GetState();
  EXPECT_TRUE(state == TcpSocket::State::Closed || state == TcpSocket::State::Closing) << int(state);
  EXPECT_FALSE(m_client->Send("after the end"));
  EXPECT_EQ(m_client->PeerAddress(), "");
}

TEST_F(TcpLink, ClosingHereIsNotReportedAsThePeerClosing) {
  QTcpSocket* serverSide = Establish();
  ASSERT_NE(serverSide, nullptr);
  ASSERT_TRUE(m_client->Send("keep-alive\r\n"));
  m_client->Close();
  // The bytes queued before Close still reach the server, which then sees the connection end.
  QByteArray serverReceived;
  ASSERT_TRUE(WaitUntil([&] {
    serverReceived += serverSide->readAll();
    return serverSide->state() == QAbstractSocket::UnconnectedState;
  }));
  serverReceived += serverSide->readAll();
  EXPECT_EQ(serverReceived.toStdString(), "keep-alive\r\n");
  ProcessEventsFor(50);
  EXPECT_EQ(m_peerClosedCalls, 0);
  EXPECT_EQ(m_client->GetState(), TcpSocket::State::Closed);

  // The same socket connects again.
  QTcpSocket* secondServerSide = Establish();
  ASSERT_NE(secondServerSide, nullptr);
  EXPECT_EQ(m_connectedCalls, 2);
  EXPECT_EQ(m_client->GetState(), TcpSocket::State::Connected);
}

TEST_F(TcpLink, RefusedConnectionStaysInErrorUntilClosed) {
  const uint16_t port = ClosedPort();
  ASSERT_NE(port, 0);
  m_client->Connect("127.0.0.1", port);
  ASSERT_TRUE(WaitUntil([&] { return m_client->GetState() == TcpSocket::State::Error; }));
  ProcessEventsFor(50);
  EXPECT_EQ(m_client->GetState(), TcpSocket::State::Error);
  EXPECT_EQ(m_connectedCalls, 0);
  EXPECT_EQ(m_peerClosedCalls, 0);
  EXPECT_FALSE(m_client->Send("x"));
  m_client->Close();
  EXPECT_EQ(m_client->GetState(), TcpSocket::State::Closed);

  // A later connect to a listening server clears the error.
  ASSERT_NE(Establish(), nullptr);
  EXPECT_EQ(m_client->GetState(), TcpSocket::State::Connected);
}

TEST(QtNetwork, LocalAddressesIncludeLoopbackWithItsMask) {
  QtNetwork network;
  const std::vector<LocalAddress> addresses = network.LocalAddresses();
  const auto loopback = std::find_if(addresses.begin(), addresses.end(),
                                     [](const LocalAddress& entry) { return entry.address == "127.0.0.1"; });
  ASSERT_NE(loopback, addresses.end());
  EXPECT_EQ(loopback->netmask, "255.0.0.0");
  EXPECT_TRUE(loopback->loopback);
  for (const LocalAddress& entry : addresses) {
    EXPECT_EQ(entry.address.find(':'), std::string::npos) << "not IPv4: " << entry.address;
  }
}

}  // namespace
}  // namespace lumatafel
