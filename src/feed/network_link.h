#pragma once
// The network link to the timing program: finds its data server by UDP broadcast, keeps a TCP
// connection to it alive, takes feed text broadcast over UDP until the TCP connection delivers, and
// sends replies to all displays. Everything runs on the event loop's thread; nothing here blocks.
//
// Safety: the link sends nothing until it has an own address. With a loopback own address (a demo
// on one computer) every datagram goes to 127.255.255.255 or to the own address, and the TCP
// connection only to loopback servers, so a demo never reaches the venue network.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net.h"
#include "platform/paced_queue.h"
#include "platform/timer.h"

namespace lumatafel {

class Dialogs;
class InputPipeline;
class SettingsStore;
class StatusPanels;
class Translator;
struct RaceState;

/// The UDP ports of the link; the timing program uses the defaults. Tests that run side by side
/// give each link ports of its own.
struct LinkPorts {
  uint16_t searchServer = 5565;  ///< the data server listens for "Hallo Server;"
  uint16_t searchLocal = 5566;   ///< and announces itself to this port
  uint16_t broadcastFeed = 1004;
};

class NetworkLink {
 public:
  static constexpr uint16_t kSearchServerPort = 5565;  ///< the data server listens for "Hallo Server;"
  static constexpr uint16_t kSearchLocalPort = 5566;   ///< and announces itself to this port
  static constexpr uint16_t kBroadcastFeedPort = 1004;
  static constexpr uint16_t kDefaultServerPort = 5151;
  static constexpr int kConnectTimerMs = 1000;     ///< TimerV
  static constexpr int kKeepAliveTimerMs = 10000;  ///< TimerHallo
  static constexpr int kAddressRetryMs = 2000;     ///< TimerIPs
  static constexpr size_t kDatagramSize = 1024;
  static constexpr int kPieceGapMs = 100;

  /// The clock offset of `state` gives the timing program's time for the "?*?" reply and the send pacing.
  /// `store` holds the server address and port, the chosen own address and the first output screen's
  /// `Rechnernummer`, which the keep-alive line carries. `dialogs` asks for a subnet mask when the
  /// system's address table cannot be read.
  NetworkLink(EventLoop& loop, Network& network, StatusPanels& panels, InputPipeline& pipeline, SettingsStore& store,
              Dialogs& dialogs, const RaceState& state, const Translator& translator);
  ~NetworkLink();
  NetworkLink(const NetworkLink&) = delete;
  NetworkLink& operator=(const NetworkLink&) = delete;

  /// Other UDP ports than the timing program's; takes effect at the next StartNetwork.
  void SetPorts(const LinkPorts& ports) { m_ports = ports; }
  const LinkPorts& Ports() const { return m_ports; }

  /// Fixes the own address (the --ip option); a loopback address then means a demo on this computer.
  void SetOwnAddress(const std::string& address);
  /// The own address in use; "" before StartNetwork found one.
  const std::string& OwnAddress() const { return m_ownAddress; }
  /// The address the operator chose (the address dialog); it is used while it is one of this computer's
  /// addresses. "" forgets it.
  void SetPreferredAddress(const std::string& address) { m_preferredAddress = address; }
  /// The operator's chosen address while this computer has it, else the stored "IP" when it is one of
  /// this computer's addresses, else the first non-loopback IPv4 address, else "127.0.0.1".
  std::string ChooseOwnAddress() const;

  /// Opens the sockets, sends the first server search and starts connecting; while this computer has
  /// no network address it shows since when it waits and tries again every 2 s.
  void StartNetwork();
  /// Closes all four sockets and stops the link's timers and any text still waiting to be sent.
  void CloseSockets();
  /// The subnet mask of one of this computer's addresses ("" when it is not one of them). When the
  /// system cannot tell, the mask stored under "SubNet " + address; StartNetwork asks the operator for
  /// one when none is stored, and stores the answer.
  std::string SubnetMask(const std::string& address) const;
  /// The broadcast address of `address` from its subnet mask (shown in the IP panel); without a
  /// mask the last octet, or the last two for 169.254 addresses, become 255.
  std::string BroadcastAddress(const std::string& address);
  /// Text received from the network: into the input pipeline; "?*?" is answered with the time.
  void NetworkText(std::string_view text);
  /// Sends text to all displays in datagrams of up to 1024 characters, paced as the timing program
  /// expects (0.1 s or the next second of the shown time, whichever comes first).
  void SendText(std::string_view text);

  bool Started() const { return m_started; }
  const std::string& ServerAddress() const { return m_serverIp; }
  const std::string& BroadcastAddressInUse() const { return m_broadcastAddress; }
  bool TcpDataSeen() const { return m_tcpDataSeen; }
  Timer& connectTimer() { return *m_connectTimer; }
  Timer& keepAliveTimer() { return *m_keepAliveTimer; }
  Timer& addressRetryTimer() { return *m_addressRetryTimer; }

 private:
  void Bind(UdpSocket& socket, uint16_t port);
  bool MaskKnown(const std::string& address) const;
  void AskSubnetMask(const std::string& address);
  void OnSubnetMaskEntered(const std::string& address, const std::string& mask);
  std::string BroadcastFromMask(const std::string& address, const std::string& mask);
  void OnConnectTick();
  void OnKeepAliveTick();
  void OnAnnouncement(std::string_view bytes);
  void OnBroadcastFeed(std::string_view bytes, const std::string& sender);
  void OnConnected();
  void OnPeerClosed();
  void OnTcpData(std::string_view bytes);
  void SendSearch();
  void SendReplyPiece(const std::string& piece);
  int ReplyGapMs() const;
  /// Sends one datagram, sending nothing without an own address and keeping a loopback link on loopback.
  void SendDatagram(UdpSocket* socket, const std::string& address, uint16_t port, std::string_view bytes);
  bool ServerAllowed(const std::string& address) const;
  bool LoopbackOnly() const;
  void ShowStatus(const std::string& german, const std::string& suffix = "");
  std::string LocalTime() const;

  EventLoop& m_loop;
  Network& m_network;
  StatusPanels& m_panels;
  InputPipeline& m_pipeline;
  SettingsStore& m_store;
  Dialogs& m_dialogs;
  const RaceState& m_state;
  const Translator& m_translator;

  LinkPorts m_ports;
  std::string m_ownAddress;
  bool m_ownAddressFixed = false;
  std::string m_preferredAddress;
  std::string m_broadcastAddress;
  std::string m_serverIp;
  bool m_tcpDataSeen = false;
  bool m_started = false;
  std::string m_maskAskedFor;                                ///< the address whose subnet mask question is open
  bool m_startWhenMaskKnown = false;                         ///< the link starts once that question is answered
  std::shared_ptr<void> m_alive = std::make_shared<char>();  ///< lets an answer tell the link is gone
  int m_searchCountdown = 0;

  std::unique_ptr<TcpSocket> m_feedConnection;
  std::unique_ptr<UdpSocket> m_searchSocket;
  std::unique_ptr<UdpSocket> m_broadcastFeedSocket;
  std::unique_ptr<UdpSocket> m_replySocket;

  std::unique_ptr<Timer> m_connectTimer;
  std::unique_ptr<Timer> m_keepAliveTimer;
  std::unique_ptr<Timer> m_addressRetryTimer;
  PacedQueue m_replies;  ///< datagrams of SendText, in order and paced
};

}  // namespace lumatafel
