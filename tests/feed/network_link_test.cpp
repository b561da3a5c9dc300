#include "feed/network_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feed/feed_context.h"
#include "feed/feed_settings.h"
#include "feed/input_pipeline.h"
#include "feed/race_state.h"
#include "platform/memory_settings_store.h"
#include "support/fake_dialogs.h"
#include "support/fake_network.h"
#include "support/recording_panels.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

using testing::FakeNetwork;
using testing::FakeTcpSocket;
using testing::FakeUdpSocket;
using State = TcpSocket::State;

struct RecordingDecoder : LineDecoder {
  void DecodeLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

constexpr const char* kOwn = "192.168.1.20";
constexpr const char* kServer = "192.168.1.50";

struct LinkFixture : ::testing::Test {
  LinkFixture() {
    loop.clock().SetNow({2026, 5, 16, 14, 3, 7, 0});
    network.addresses = {{"127.0.0.1", "255.0.0.0", true}, {kOwn, "255.255.255.0", false}};
  }

  std::string IpPanel() const { return panels.text(StatusPanel::IP); }
  FakeUdpSocket* SearchSocket() const { return network.UdpBoundTo(NetworkLink::kSearchLocalPort); }
  FakeUdpSocket* FeedSocket() const { return network.UdpBoundTo(NetworkLink::kBroadcastFeedPort); }
  FakeTcpSocket& Tcp() const { return *network.Tcp(); }
  void Announce(const std::string& text) { SearchSocket()->Deliver(text, kServer); }
  /// Started, told of the server and connected to it.
  void Connect() {
    link.StartNetwork();
    Announce(std::string("IP:") + kServer + ";Tembrix");
    Tcp().Accept();
  }

  testing::VirtualEventLoop loop;
  FakeNetwork network;
  testing::RecordingPanels panels;
  RaceState state;
  RecordingDecoder decoder;
  InputPipeline pipeline{loop, state, decoder};
  MemorySettingsStore store;
  // The first output screen is computer number 3: the keep-alive line names it.
  bool computerNumberStored =
      settings::WriteInt(store, settings::InSection(settings::kRechnernummer, ScreenSection(0)), 3);
  Translator translator;
  testing::ScriptedDialogs dialogs;
  NetworkLink link{loop, network, panels, pipeline, store, dialogs, state, translator};
};

TEST_F(LinkFixture, SearchesConnectsKeepsAliveAndReconnectsAfterLoss) {
  link.StartNetwork();
  ASSERT_NE(SearchSocket(), nullptr);
  EXPECT_EQ(SearchSocket()->boundAddress, "");  // any address, so the broadcast reply is seen
  ASSERT_NE(FeedSocket(), nullptr);
  EXPECT_EQ(FeedSocket()->boundAddress, "");
  auto searches = network.SentTo(NetworkLink::kSearchServerPort);
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_EQ(searches[0].address, "192.168.1.255");
  EXPECT_EQ(searches[0].fromPort, NetworkLink::kSearchLocalPort);
  EXPECT_EQ(searches[0].bytes, "Hallo Server;14:03:07\r\n");
  EXPECT_EQ(IpPanel(), "  IP:192.168.1.20 SN:255.255.255.0");
  EXPECT_EQ(Tcp().connectCount, 0);  // no server known yet

  Announce(std::string("IP:") + kServer + ";Tembrix");
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "ServerIP", ""), kServer);
  EXPECT_EQ(Tcp().connectCount, 1);  // in the same tick
  EXPECT_EQ(Tcp().connectedTo, kServer);
  EXPECT_EQ(Tcp().connectedPort, NetworkLink::kDefaultServerPort);

  loop.advance(1000);
  EXPECT_EQ(IpPanel(), "  Warte auf Verbindung");
  Tcp().Accept();
  EXPECT_EQ(IpPanel(), "  Verbunden mit 192.168.1.50");
  EXPECT_FALSE(link.connectTimer().IsActive());
  ASSERT_EQ(Tcp().sent.size(), 1u);
  EXPECT_EQ(Tcp().sent[0], "!14:03:08\tAnz3\r\n");
  loop.advance(10000);
  ASSERT_EQ(Tcp().sent.size(), 2u);
  EXPECT_EQ(Tcp().sent[1], "!14:03:18\tAnz3\r\n");

  Tcp().Receive("%A;1\r");
  loop.advance(50);
  EXPECT_EQ(decoder.lines, std::vector<std::string>{"A;1"});
  EXPECT_TRUE(link.TcpDataSeen());

  Tcp().PeerClose();
  EXPECT_EQ(IpPanel(), "  Connection lost");
  EXPECT_FALSE(link.TcpDataSeen());
  loop.advance(1000);  // the closing connection is closed ...
  EXPECT_EQ(Tcp().state, State::Closed);
  EXPECT_EQ(Tcp().connectCount, 1);
  loop.advance(1000);  // ... and connected again on the next tick
  EXPECT_EQ(Tcp().connectCount, 2);
  EXPECT_EQ(Tcp().connectedTo, kServer);

  // A server port changed in the settings while the link runs is taken for the next connection.
  settings::WriteInt(store, settings::kServerPort, 6000);
  Tcp().Fail();
  loop.advance(2000);
  EXPECT_EQ(Tcp().connectCount, 3);
  EXPECT_EQ(Tcp().connectedPort, 6000);
}

// The keep-alive line names the first output screen's computer number as the settings hold it at
// each tick: a number the screen options change while connected, not the one at start, and 1 when
// none in 1..255 is stored. Other screens' numbers do not count.
TEST_F(LinkFixture, KeepAliveCarriesTheFirstOutputScreensComputerNumber) {
  const struct {
    const char* stored;  // "Rechnernummer" of "Bildschirm 1"
    const char* named;
  } cases[] = {{"17", "Anz17"}, {"255", "Anz255"}, {"0", "Anz1"}, {"256", "Anz1"}, {"x", "Anz1"}};
  Connect();
  settings::WriteInt(store, settings::InSection(settings::kRechnernummer, ScreenSection(1)), 42);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    store.Write("Lumatafel", "Bildschirm 1", "Rechnernummer", c.stored);
    const size_t before = Tcp().sent.size();
    loop.advance(NetworkLink::kKeepAliveTimerMs);
    ASSERT_EQ(Tcp().sent.size(), before + 1);
    EXPECT_NE(Tcp().sent.back().find(std::string("\t") + c.named + "\r\n"), std::string::npos) << Tcp().sent.back();
  }
  MemorySettingsStore none;
  EXPECT_EQ(ComputerNumber(none, 0), 1) << "no number stored";
}

// A busy feed whose chunks come closer than the 50 ms batch: every line is still framed no later than
// 50 ms after it arrived, not held back until the feed pauses.
TEST_F(LinkFixture, SteadyStreamIsFramedWithin50MsOfEachChunk) {
  Connect();
  constexpr int kChunkMs = 20, kChunks = 100;
  for (int i = 0; i < kChunks; ++i) {
    Tcp().Receive("%P;" + std::to_string(i) + "\r");
    loop.advance(kChunkMs);
    const int sentAt50MsAgo = (i + 1) * kChunkMs - InputPipeline::kInputTimerMs;  // chunk k arrived at k * 20 ms
    const size_t due = sentAt50MsAgo < 0 ? 0 : size_t(sentAt50MsAgo / kChunkMs + 1);
    ASSERT_GE(decoder.lines.size(), due) << "at " << (i + 1) * kChunkMs << " ms";
  }
  loop.advance(InputPipeline::kInputTimerMs);
  ASSERT_EQ(decoder.lines.size(), size_t(kChunks));
  EXPECT_EQ(decoder.lines.back(), "P;99");
}

TEST_F(LinkFixture, SearchGoesOutEverySixSeconds) {
  link.StartNetwork();
  loop.advance(1000);  // the countdown starts at 0: the first tick searches too
  EXPECT_EQ(network.SentTo(NetworkLink::kSearchServerPort).size(), 2u);
  loop.advance(5000);
  EXPECT_EQ(network.SentTo(NetworkLink::kSearchServerPort).size(), 2u);
  loop.advance(1000);
  auto searches = network.SentTo(NetworkLink::kSearchServerPort);
  ASSERT_EQ(searches.size(), 3u);
  EXPECT_EQ(searches[2].bytes, "Hallo Server;14:03:14\r\n");
}

TEST_F(LinkFixture, ConnectTickShowsTheConnectionState) {
  struct Case {
    State state;
    const char* panel;  // nullptr: the panel keeps its text
    bool closes;
  };
  const Case cases[] = {
      {State::ResolvingHost, "  Hostname wird aufgel\xF6st", false},
      {State::Connecting, "  Warte auf Verbindung", false},
      {State::Error, "  Fehler bei der Verbindung", true},
      {State::Closing, nullptr, true},
  };
  store.Write("Lumatafel", "Allgemein", "ServerIP", kServer);
  store.Write("Lumatafel", "Allgemein", "ServerPort", "6000");
  link.StartNetwork();
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.state));
    panels.SetPanelText(StatusPanel::IP, "before");
    Tcp().state = c.state;
    const int closes = Tcp().closeCount;
    loop.advance(1000);
    EXPECT_EQ(IpPanel(), c.panel ? c.panel : "before");
    EXPECT_EQ(Tcp().closeCount - closes, c.closes ? 1 : 0);
  }
  loop.advance(1000);  // closed: connect to the stored server and port
  EXPECT_EQ(Tcp().connectedTo, kServer);
  EXPECT_EQ(Tcp().connectedPort, 6000);
}

TEST_F(LinkFixture, KeepAliveOnALostConnectionEndsItAndConnectsAgain) {
  Connect();
  Tcp().state = State::Error;  // lost without a close event
  loop.advance(10000);
  EXPECT_EQ(IpPanel(), "  Verbindung beendet");
  EXPECT_EQ(Tcp().state, State::Closed);
  EXPECT_FALSE(link.keepAliveTimer().IsActive());
  loop.advance(1000);
  EXPECT_EQ(Tcp().connectCount, 2);
}

TEST_F(LinkFixture, AnnouncementOfTheConnectedServerChangesNothingAnotherOneReconnectsAtOnce) {
  link.StartNetwork();
  Announce(std::string("IP:") + kServer + ";Tembrix");
  ASSERT_EQ(Tcp().state, State::Connecting);
  Announce(std::string("IP:") + kServer + ";Tembrix");  // the answer to the next search, still connecting
  EXPECT_EQ(Tcp().connectCount, 1);
  Tcp().Accept();
  const int closes = Tcp().closeCount;
  Announce(std::string("IP:") + kServer + ";Tembrix");
  EXPECT_EQ(Tcp().state, State::Connected);
  EXPECT_EQ(Tcp().connectCount, 1);
  EXPECT_EQ(Tcp().closeCount, closes);
  EXPECT_TRUE(link.keepAliveTimer().IsActive());

  Announce("not an announcement");
  Announce("IP:192.168.1.77\r\n");
  EXPECT_EQ(Tcp().closeCount, closes + 1);
  EXPECT_EQ(Tcp().connectCount, 2);
  EXPECT_EQ(Tcp().connectedTo, "192.168.1.77");
  EXPECT_EQ(link.ServerAddress(), "192.168.1.77");
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "ServerIP", ""), "192.168.1.77");
  EXPECT_FALSE(link.keepAliveTimer().IsActive());
  EXPECT_TRUE(link.connectTimer().IsActive());
}

TEST_F(LinkFixture, BroadcastFeedIsUsedUntilTcpDataAndAgainAfterLoss) {
  Connect();
  struct Step {
    const char* what;
    const char* sender;
    const char* text;
    bool used;
  };
  auto deliver = [&](const Step& s) {
    SCOPED_TRACE(s.what);
    decoder.lines.clear();
    FeedSocket()->Deliver(s.text, s.sender);
    loop.advance(50);
    EXPECT_EQ(decoder.lines.size(), s.used ? 1u : 0u);
  };
  deliver({"before TCP data", kServer, "%B1\r", true});
  deliver({"from the own address", kOwn, "%B2\r", false});
  Tcp().Receive("%T1\r");
  loop.advance(50);
  deliver({"after TCP data", kServer, "%B3\r", false});
  Tcp().PeerClose();
  deliver({"after the connection was lost", kServer, "%B4\r", true});
}

TEST_F(LinkFixture, PingIsAnsweredOnceWithTheTimingTime) {
  state.clockOffset = 1.0 / 24;  // the timing program is an hour ahead
  Connect();
  Tcp().Receive("?*?");
  Tcp().Receive("?*?\r\n");  // not exactly the ping
  auto replies = network.SentTo(NetworkLink::kBroadcastFeedPort);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].address, "255.255.255.255");
  EXPECT_EQ(replies[0].bytes, "! 16.05.26 15:03:07\r\n");
  loop.advance(50);
  EXPECT_TRUE(decoder.lines.empty());  // the ping forms no line
  EXPECT_EQ(pipeline.inputBuffer(), "");
}

TEST_F(LinkFixture, LongTextGoesOutInPiecesPacedByTheShownSecond) {
  struct Case {
    int millisecond;  // local time when the first piece goes
    int gapMs;        // until the next piece
  };
  const Case cases[] = {{0, 100}, {950, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.millisecond);
    loop.clock().SetNow({2026, 5, 16, 14, 3, 7, c.millisecond});
    link.StartNetwork();
    network.datagrams.clear();
    link.SendText(std::string(1024, 'a') + std::string(1024, 'b') + std::string(452, 'c'));
    EXPECT_EQ(network.datagrams.size(), 1u);  // sent at once, the rest waits without blocking
    loop.advance(c.gapMs - 1);
    EXPECT_EQ(network.datagrams.size(), 1u);
    loop.advance(1);
    EXPECT_EQ(network.datagrams.size(), 2u);
    loop.advance(100);
    ASSERT_EQ(network.datagrams.size(), 3u);
    EXPECT_EQ(network.datagrams[0].bytes, std::string(1024, 'a'));
    EXPECT_EQ(network.datagrams[1].bytes, std::string(1024, 'b'));
    EXPECT_EQ(network.datagrams[2].bytes, std::string(452, 'c'));
    for (const auto& d : network.datagrams) {
      EXPECT_EQ(d.address, "255.255.255.255");
      EXPECT_EQ(d.port, NetworkLink::kBroadcastFeedPort);
    }
  }
}

TEST_F(LinkFixture, TextSentWhilePiecesWaitKeepsItsOrder) {
  link.StartNetwork();
  network.datagrams.clear();
  link.SendText(std::string(1500, 'a'));
  link.SendText("b");
  loop.advance(1000);
  const auto sent = network.SentTo(NetworkLink::kBroadcastFeedPort);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].bytes, std::string(476, 'a'));
  EXPECT_EQ(sent[2].bytes, "b");
}

TEST_F(LinkFixture, BroadcastAddressFromMaskOrAddress) {
  struct Case {
    const char* address;
    const char* mask;  // "" = the system tells none
    const char* broadcast;
  };
  const Case cases[] = {
      {"169.254.10.20", "", "169.254.255.255"},
      {"192.168.1.20", "", "192.168.1.255"},
      {"169.254.10.20", "255.255.0.0", "169.254.255.255"},
      {"10.1.2.3", "255.0.0.0", "10.255.255.255"},
      {"10.1.2.3", "255.255.255.0", "10.1.2.255"},
      {"172.16.5.9", "255.255.240.0", "172.16.15.255"},  // the host bits, not whole octets
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.address) + "/" + c.mask);
    network.addresses = {{c.address, c.mask, false}};
    panels.SetPanelText(StatusPanel::IP, "");
    EXPECT_EQ(link.BroadcastAddress(c.address), c.broadcast);
    EXPECT_EQ(IpPanel(), *c.mask ? std::string("  IP:") + c.address + " SN:" + c.mask : "");
  }
}

TEST_F(LinkFixture, SubnetMaskFallsBackToTheStoredMaskWhenTheSystemCannotTell) {
  network.addresses = {{"10.1.2.3", "255.255.255.0", false}};
  EXPECT_EQ(link.SubnetMask("10.1.2.3"), "255.255.255.0");
  EXPECT_EQ(link.SubnetMask("10.9.9.9"), "");  // not ours: no mask

  network.tableReadable = false;
  store.Write("Lumatafel", "Allgemein", "SubNet 172.16.5.9", "255.255.240.0");
  EXPECT_EQ(link.BroadcastAddress("172.16.5.9"), "172.16.15.255");
  EXPECT_EQ(link.BroadcastAddress("192.168.7.7"), "192.168.7.255");  // none stored: the address rule
  EXPECT_TRUE(dialogs.calls.empty()) << "only the start asks";
}

// The start may run from a timer tick or at program start: the mask question is posted, and the link
// starts once it is answered -- with what was typed, and never asking twice for one address.
TEST_F(LinkFixture, AMaskTheSystemCannotTellIsAskedForAndTheLinkStartsOnceAnswered) {
  network.tableReadable = false;
  network.tableErrorNumber = 12;
  network.tableErrorText = "Cannot allocate memory";
  struct Case {
    const char* typed;
    const char* broadcast;
  } const cases[] = {
      {"255.255.240.0", "172.16.15.255"},
      {"", "172.16.5.255"},            // cancelled: the address rule
      {"not a mask", "172.16.5.255"},  // nonsense: the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    MemorySettingsStore freshStore;
    testing::ScriptedDialogs freshDialogs;
    NetworkLink fresh{loop, network, panels, pipeline, freshStore, freshDialogs, state, translator};
    fresh.SetOwnAddress("172.16.5.9");
    fresh.StartNetwork();
    ASSERT_EQ(freshDialogs.calls.size(), 1u);
    const auto& asked = freshDialogs.calls[0];
    EXPECT_EQ(asked.kind, testing::ScriptedDialogs::Kind::InputBox);
    EXPECT_TRUE(asked.posted);
    EXPECT_EQ(asked.text, "Fehler bei SubNetBestimmung: 12\nCannot allocate memory\nBitte Subnetmaske eingeben");
    EXPECT_EQ(asked.initialPath, "255.255.0.0");  // the offered default
    EXPECT_FALSE(fresh.Started());
    fresh.StartNetwork();  // started again while the box is open: still one box
    EXPECT_EQ(freshDialogs.calls.size(), 1u);

    freshDialogs.inputs = {c.typed};
    EXPECT_EQ(freshDialogs.AnswerPosted(), 1);
    EXPECT_TRUE(fresh.Started());
    EXPECT_EQ(fresh.BroadcastAddressInUse(), c.broadcast);
    EXPECT_EQ(freshStore.Read("Lumatafel", "Allgemein", "SubNet 172.16.5.9", "-"), c.typed);
    const auto searches = network.SentTo(NetworkLink::kSearchServerPort);
    ASSERT_FALSE(searches.empty());
    EXPECT_EQ(searches.back().address, c.broadcast);

    fresh.CloseSockets();
    fresh.StartNetwork();  // the answer holds for this run of the program, whatever it was
    EXPECT_EQ(freshDialogs.calls.size(), 1u);
    EXPECT_TRUE(fresh.Started());
  }
}

TEST_F(LinkFixture, AMaskAnsweredAfterTheInputWasClosedOrTheLinkIsGoneStartsNothing) {
  network.tableReadable = false;
  link.SetOwnAddress("172.16.5.9");
  link.StartNetwork();
  link.CloseSockets();  // the operator closes the input while the box is open
  dialogs.inputs = {"255.255.240.0"};
  EXPECT_EQ(dialogs.AnswerPosted(), 1);
  EXPECT_FALSE(link.Started());
  EXPECT_TRUE(network.udpSockets.empty());
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "SubNet 172.16.5.9", ""), "255.255.240.0");  // kept all the same

  testing::ScriptedDialogs otherDialogs;
  {
    NetworkLink gone{loop, network, panels, pipeline, store, otherDialogs, state, translator};
    gone.SetOwnAddress("172.16.9.9");
    gone.StartNetwork();
  }
  ASSERT_EQ(otherDialogs.OpenPosted(), 1u);
  EXPECT_EQ(otherDialogs.AnswerPosted(), 1);  // the answer finds no link: nothing happens
  EXPECT_TRUE(network.udpSockets.empty());
}

// A port another program holds leaves that socket deaf: the operator is told which port and why by
// a box that does not wait, and the link goes on with the rest -- the stored server is connected to.
TEST_F(LinkFixture, APortThatCannotBeBoundIsReportedAndTheLinkGoesOn) {
  store.Write("Lumatafel", "Allgemein", "ServerIP", kServer);
  network.failBind = {{NetworkLink::kSearchLocalPort, "Address already in use"}};
  dialogs.whileOpen = [](const testing::ScriptedDialogs::Call& call) { ADD_FAILURE() << "waited: " << call.text; };
  link.StartNetwork();
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].kind, testing::ScriptedDialogs::Kind::Report);
  EXPECT_EQ(dialogs.calls[0].text,
            "Netzwerkport kann nicht ge\xF6"
            "ffnet werden: 5566\nAddress already in use");
  EXPECT_EQ(dialogs.calls[0].title, "Netzwerk");
  EXPECT_EQ(SearchSocket(), nullptr);
  ASSERT_NE(FeedSocket(), nullptr);
  EXPECT_TRUE(link.Started());
  loop.advance(1000);
  EXPECT_EQ(Tcp().connectCount, 1);
  EXPECT_EQ(Tcp().connectedTo, kServer);

  // Started again while the port is still held: the same box is told again, not a second one.
  link.StartNetwork();
  ASSERT_EQ(dialogs.calls.size(), 2u);
  EXPECT_EQ(dialogs.calls[1].key, dialogs.calls[0].key);
  EXPECT_EQ(dialogs.openReports.size(), 1u);
}

// Datagrams that cannot go out are lost as on the wire; a keep-alive that cannot be written ends the
// connection, which is then made again.
TEST_F(LinkFixture, WritesThatFailLoseTheDatagramAndEndTheConnection) {
  Connect();
  ASSERT_EQ(Tcp().sent.size(), 1u);
  network.failSendToWith = "Network is unreachable";
  const size_t datagrams = network.datagrams.size();
  link.SendText("hello");
  EXPECT_EQ(network.datagrams.size(), datagrams);
  EXPECT_TRUE(dialogs.calls.empty());

  Tcp().failSends = true;
  loop.advance(NetworkLink::kKeepAliveTimerMs);
  EXPECT_EQ(IpPanel(), "  Verbindung beendet");
  EXPECT_FALSE(link.keepAliveTimer().IsActive());
  EXPECT_TRUE(link.connectTimer().IsActive());
  Tcp().failSends = false;
  loop.advance(NetworkLink::kConnectTimerMs);
  EXPECT_EQ(Tcp().connectCount, 2);
}

TEST_F(LinkFixture, WithoutNetworkWaitsAndRetriesEveryTwoSeconds) {
  network.addresses = {{"127.0.0.1", "255.0.0.0", true}};
  link.StartNetwork();
  EXPECT_EQ(IpPanel(), "  warte auf Netzwerk seit 14:03:07");
  EXPECT_FALSE(link.Started());
  link.SendText("hello");
  loop.advance(1999);
  EXPECT_TRUE(network.udpSockets.empty());
  EXPECT_TRUE(network.datagrams.empty());
  loop.advance(1);
  EXPECT_EQ(IpPanel(), "  warte auf Netzwerk seit 14:03:09");
  network.addresses.push_back({kOwn, "255.255.255.0", false});
  loop.advance(2000);
  EXPECT_TRUE(link.Started());
  EXPECT_EQ(link.OwnAddress(), kOwn);
  EXPECT_EQ(network.SentTo(NetworkLink::kSearchServerPort).size(), 1u);
  EXPECT_FALSE(link.addressRetryTimer().IsActive());
}

TEST_F(LinkFixture, OwnAddressIsTheStoredOneWhenThisComputerHasIt) {
  network.addresses = {{"127.0.0.1", "255.0.0.0", true}, {"10.0.0.5", "", false}, {kOwn, "", false}};
  EXPECT_EQ(link.ChooseOwnAddress(), "10.0.0.5");
  store.Write("Lumatafel", "Allgemein", "IP", kOwn);
  EXPECT_EQ(link.ChooseOwnAddress(), kOwn);
  store.Write("Lumatafel", "Allgemein", "IP", "192.168.9.9");
  EXPECT_EQ(link.ChooseOwnAddress(), "10.0.0.5");
}

TEST_F(LinkFixture, NothingIsSentWithoutAnOwnAddressOrAfterClosing) {
  link.SendText("early");
  EXPECT_TRUE(network.datagrams.empty());
  Connect();
  link.SendText(std::string(3000, 'x'));
  link.CloseSockets();
  const size_t sent = network.datagrams.size();
  loop.advance(20000);
  EXPECT_EQ(network.datagrams.size(), sent);
  EXPECT_TRUE(network.udpSockets.empty());
  EXPECT_TRUE(network.tcpSockets.empty());
  EXPECT_EQ(loop.activeTimers(), 0);
}

// A demo on one computer: every datagram stays on loopback, and only loopback servers are used.
struct LoopbackFixture : LinkFixture {
  LoopbackFixture() { link.SetOwnAddress("127.0.0.1"); }
  void ExpectAllOnLoopback() const {
    ASSERT_FALSE(network.datagrams.empty());
    for (const auto& d : network.datagrams) {
      EXPECT_TRUE(d.address == "127.255.255.255" || d.address == "127.0.0.1") << d.address;
    }
  }
};

TEST_F(LoopbackFixture, EveryDatagramStaysOnLoopback) {
  link.StartNetwork();
  EXPECT_TRUE(link.Started());  // a loopback address set on purpose is not "no network yet"
  auto searches = network.SentTo(NetworkLink::kSearchServerPort);
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_EQ(searches[0].address, "127.255.255.255");
  link.SendText(std::string(1500, 'r'));
  loop.advance(200);
  Announce("IP:127.0.0.1;Tembrix");
  Tcp().Accept();
  Tcp().Receive("?*?");
  loop.advance(7000);
  EXPECT_GE(network.SentTo(NetworkLink::kSearchServerPort).size(), 2u);
  EXPECT_EQ(network.SentTo(NetworkLink::kBroadcastFeedPort).size(), 3u);
  ExpectAllOnLoopback();
}

TEST_F(LoopbackFixture, ServersOutsideLoopbackAreNeitherConnectedNorStored) {
  store.Write("Lumatafel", "Allgemein", "ServerIP", kServer);
  link.StartNetwork();
  loop.advance(3000);
  EXPECT_EQ(Tcp().connectCount, 0);
  Announce(std::string("IP:") + kServer);
  EXPECT_EQ(Tcp().connectCount, 0);
  Announce("IP:127.0.0.2");
  EXPECT_EQ(Tcp().connectedTo, "127.0.0.2");
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "ServerIP", ""), "127.0.0.2");
}

TEST_F(LoopbackFixture, OwnDatagramsComingBackAreIgnored) {
  link.StartNetwork();
  FeedSocket()->Deliver("%own\r", "127.0.0.1");
  FeedSocket()->Deliver("%other\r", "127.0.0.2");
  loop.advance(50);
  EXPECT_EQ(decoder.lines, std::vector<std::string>{"other"});
}

}  // namespace
}  // namespace lumatafel
