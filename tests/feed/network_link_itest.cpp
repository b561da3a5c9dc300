// The network link on real sockets against a data server of this test: discovery, connection,
// keep-alive, loss and reconnection, and servers that misbehave. The link's own address is loopback,
// so every datagram stays on this computer (the test suite runs in its own network namespace too).

#include <gtest/gtest.h>

#include <unistd.h>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <memory>
#include <string>
#include <vector>

#include "feed/feed_context.h"
#include "feed/feed_settings.h"
#include "feed/input_pipeline.h"
#include "feed/network_link.h"
#include "feed/race_state.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_net.h"
#include "support/fake_dialogs.h"
#include "support/qt/qt_wait.h"
#include "support/recording_panels.h"

namespace lumatafel {
namespace {

using testing::WaitUntil;

struct RecordingDecoder : LineDecoder {
  void DecodeLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

/// A timing program's data server: answers the server search, accepts displays on TCP and records
/// what they send. The test decides what it sends back.
class TestDataServer {
 public:
  explicit TestDataServer(const LinkPorts& ports) : m_ports(ports) {
    listening = m_tcp.listen(QHostAddress::LocalHost, 0);
    searchBound = m_search.bind(QHostAddress::AnyIPv4, ports.searchServer);
    QObject::connect(&m_search, &QUdpSocket::readyRead, [this] {
      while (m_search.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_search.receiveDatagram();
        searches.push_back(datagram.data().toStdString());
        if (answerSearches) {
          m_search.writeDatagram(QByteArray("IP:127.0.0.1;\r\n"), QHostAddress::LocalHost, m_ports.searchLocal);
        }
      }
    });
    QObject::connect(&m_tcp, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* client = m_tcp.nextPendingConnection()) {
        ++accepted;
        m_client.reset(client);
        QObject::connect(client, &QTcpSocket::readyRead,
                         [this, client] { fromDisplay += client->readAll().toStdString(); });
      }
    });
  }

  uint16_t Port() const { return m_tcp.serverPort(); }
  bool Connected() const { return m_client && m_client->state() == QAbstractSocket::ConnectedState; }
  void Send(const std::string& bytes) {
    ASSERT_TRUE(Connected());
    m_client->write(bytes.data(), qint64(bytes.size()));
    m_client->flush();
  }
  void CloseClient() {
    if (m_client) m_client->disconnectFromHost();
  }
  /// The server program ends: its connection closes and its port refuses.
  void Stop() {
    m_port = m_tcp.serverPort();
    CloseClient();
    m_tcp.close();
  }
  /// ... and starts again on the same port.
  bool Restart() { return m_tcp.listen(QHostAddress::LocalHost, m_port); }

  bool listening = false;
  bool searchBound = false;
  bool answerSearches = true;
  int accepted = 0;
  std::vector<std::string> searches;
  std::string fromDisplay;

 private:
  LinkPorts m_ports;
  QTcpServer m_tcp;
  QUdpSocket m_search;
  std::unique_ptr<QTcpSocket> m_client;
  uint16_t m_port = 0;
};

/// UDP ports of this test process, so tests running side by side do not meet.
LinkPorts PortsOfThisProcess() {
  const auto base = uint16_t(20000 + (getpid() % 4000) * 3);
  return LinkPorts{base, uint16_t(base + 1), uint16_t(base + 2)};
}

class LinkOnLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.listening);
    ASSERT_TRUE(server.searchBound) << "port " << ports.searchServer << " is taken";
    link.SetPorts(ports);
    store.Write("Lumatafel", "Allgemein", "ServerPort", std::to_string(server.Port()));
    link.SetOwnAddress("127.0.0.1");
  }

  /// Starts the link and waits until it is connected to the server.
  void StartAndConnect() {
    link.StartNetwork();
    // A short keep-alive period, so a test sees several of them.
    link.keepAliveTimer().SetInterval(200);
    ASSERT_TRUE(WaitUntil([&] { return server.Connected(); }, 10000)) << IpPanel();
    ASSERT_TRUE(WaitUntil([&] { return IpPanel().find("Verbunden mit 127.0.0.1") != std::string::npos; })) << IpPanel();
  }
  std::string IpPanel() const { return panels.text(StatusPanel::IP); }
  bool Decoded(const std::string& line) const {
    for (const auto& l : decoder.lines)
      if (l == line) return true;
    return false;
  }

  LinkPorts ports = PortsOfThisProcess();
  TestDataServer server{ports};
  QtEventLoop loop;
  QtNetwork network;
  testing::RecordingPanels panels;
  RaceState state;
  RecordingDecoder decoder;
  InputPipeline pipeline{loop, state, decoder};
  MemorySettingsStore store;
  // The first output screen is computer number 3: the keep-alive line names it.
  bool computerNumberStored =
      settings::WriteInt(store, settings::InSection(settings::kRechnernummer, ScreenSection(0)), 3);
  testing::ScriptedDialogs dialogs;
  Translator translator;
  NetworkLink link{loop, network, panels, pipeline, store, dialogs, state, translator};
};

TEST_F(LinkOnLoopback, FindsTheServerTakesItsFeedKeepsAliveAndReconnectsAfterTheServerCloses) {
  StartAndConnect();
  ASSERT_FALSE(server.searches.empty());
  EXPECT_EQ(server.searches[0].rfind("Hallo Server;", 0), 0u);
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "ServerIP", ""), "127.0.0.1");

  server.Send("%>VERSION 5.7\r\n%A 1\r\n");
  ASSERT_TRUE(WaitUntil([&] { return Decoded("A 1"); }));
  EXPECT_TRUE(link.TcpDataSeen());
  ASSERT_TRUE(WaitUntil([&] { return server.fromDisplay.find("\tAnz3\r\n") != std::string::npos; }));
  EXPECT_EQ(server.fromDisplay.front(), '!');

  server.CloseClient();
  ASSERT_TRUE(WaitUntil([&] { return IpPanel().find("Connection lost") != std::string::npos; })) << IpPanel();
  EXPECT_FALSE(link.TcpDataSeen());
  ASSERT_TRUE(WaitUntil([&] { return server.accepted == 2 && server.Connected(); }, 10000));
  server.Send("%A 2\r\n");
  ASSERT_TRUE(WaitUntil([&] { return Decoded("A 2"); }));
  EXPECT_TRUE(Decoded("A 1"));  // nothing received before is lost
}

TEST_F(LinkOnLoopback, GarbageAndAnEndMidLineLoseNothingThatWasComplete) {
  StartAndConnect();
  std::string garbage;
  for (int i = 0; i < 4; ++i)
    for (int b = 0; b < 256; ++b) garbage += char(b);
  garbage += std::string(200000, 'x');  // a "line" without end
  server.Send("%A 1\r\n" + garbage + "\r\n%A 2\r\n%A 3 cut he");
  ASSERT_TRUE(WaitUntil([&] { return Decoded("A 1"); }));
  server.CloseClient();
  ASSERT_TRUE(WaitUntil([&] { return IpPanel().find("Connection lost") != std::string::npos; })) << IpPanel();

  ASSERT_TRUE(WaitUntil([&] { return server.accepted == 2 && server.Connected(); }, 10000));
  server.Send("%A 4\r\n");
  ASSERT_TRUE(WaitUntil([&] { return Decoded("A 4"); }));
  EXPECT_TRUE(Decoded("A 2"));  // it waited behind the garbage; the end of the connection framed it
  for (const auto& line : decoder.lines) EXPECT_EQ(line.find("cut he"), std::string::npos) << line;
}

TEST_F(LinkOnLoopback, ASilentServerKeepsTheConnectionAndAServerThatGoesAwayIsWaitedFor) {
  StartAndConnect();
  // Nothing comes: the display keeps saying it is connected and keeps the line alive.
  const size_t before = server.fromDisplay.size();
  testing::ProcessEventsFor(1000);
  EXPECT_GT(server.fromDisplay.size(), before);
  EXPECT_NE(IpPanel().find("Verbunden mit"), std::string::npos) << IpPanel();
  EXPECT_EQ(server.accepted, 1);

  // The server program ends: the port refuses, and the panel says so rather than "connected".
  server.Stop();
  ASSERT_TRUE(WaitUntil([&] { return IpPanel().find("Fehler bei der Verbindung") != std::string::npos; }, 10000))
      << IpPanel();
  // It comes back: the display finds it again on its own.
  ASSERT_TRUE(server.Restart());
  ASSERT_TRUE(WaitUntil([&] { return server.accepted == 2 && server.Connected(); }, 10000)) << IpPanel();
  ASSERT_TRUE(WaitUntil([&] { return IpPanel().find("Verbunden mit 127.0.0.1") != std::string::npos; })) << IpPanel();
}

TEST_F(LinkOnLoopback, AFloodOfLinesArrivesCompleteAndInOrder) {
  StartAndConnect();
  constexpr int kLines = 50000;
  std::string flood;
  for (int i = 0; i < kLines; ++i) flood += "%L " + std::to_string(i) + "\r\n";
  server.Send(flood);
  ASSERT_TRUE(WaitUntil([&] { return decoder.lines.size() >= size_t(kLines); }, 60000)) << decoder.lines.size();
  for (int i = 0; i < kLines; ++i) ASSERT_EQ(decoder.lines[size_t(i)], "L " + std::to_string(i));
  // The link kept its own timers going while the flood was taken in.
  const size_t before = server.fromDisplay.size();
  ASSERT_TRUE(WaitUntil([&] { return server.fromDisplay.size() > before; }));
}

}  // namespace
}  // namespace lumatafel
