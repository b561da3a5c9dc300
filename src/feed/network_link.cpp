#include "feed/network_link.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "feed/feed_context.h"
#include "feed/feed_settings.h"
#include "feed/fields.h"
#include "feed/formatters.h"
#include "feed/input_pipeline.h"
#include "feed/race_state.h"
#include "feed/status_panels.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"

namespace lumatafel {
namespace {

constexpr const char* kLoopbackBroadcast = "127.255.255.255";
constexpr const char* kNoNetworkAddress = "127.0.0.1";

/// Dotted IPv4 text as a number; nothing when the text is not four octets.
std::optional<uint32_t> ParseIpv4(std::string_view text) {
  uint32_t value = 0;
  int octets = 0;
  size_t pos = 0;
  while (octets < 4) {
    size_t end = pos;
    uint32_t octet = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - pos < 3) {
      octet = octet * 10 + uint32_t(text[end] - '0');
      ++end;
    }
    if (end == pos || octet > 255) return std::nullopt;
    value = (value << 8) | octet;
    ++octets;
    if (octets < 4) {
      if (end >= text.size() || text[end] != '.') return std::nullopt;
      pos = end + 1;
    } else if (end != text.size()) {
      return std::nullopt;
    }
  }
  return value;
}

std::string FormatIpv4(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", (value >> 24) & 255u, (value >> 16) & 255u, (value >> 8) & 255u,
                value & 255u);
  return buffer;
}

bool IsLoopback(std::string_view address) {
  const auto value = ParseIpv4(address);
  return value && (*value >> 24) == 127;
}

/// The address with its last `count` octets replaced by 255 (unchanged when it has too few).
std::string WithLastOctetsBroadcast(const std::string& address, int count) {
  size_t cut = address.size();
  for (int i = 0; i < count; ++i) {
    if (cut == 0) return address;
    cut = address.rfind('.', cut - 1);
    if (cut == std::string::npos) return address;
  }
  std::string result = address.substr(0, cut);
  for (int i = 0; i < count; ++i) result += ".255";
  return result;
}

}  // namespace

NetworkLink::NetworkLink(EventLoop& loop, Network& network, StatusPanels& panels, InputPipeline& pipeline,
                         SettingsStore& store, Dialogs& dialogs, const RaceState& state, const Translator& translator)
    : m_loop(loop),
      m_network(network),
      m_panels(panels),
      m_pipeline(pipeline),
      m_store(store),
      m_dialogs(dialogs),
      m_state(state),
      m_translator(translator),
      m_replies(loop, [this](const std::string& piece) { SendReplyPiece(piece); }, [this] { return ReplyGapMs(); }) {
  m_connectTimer = loop.CreateTimer([this] { OnConnectTick(); });
  m_connectTimer->SetInterval(kConnectTimerMs);
  m_keepAliveTimer = loop.CreateTimer([this] { OnKeepAliveTick(); });
  m_keepAliveTimer->SetInterval(kKeepAliveTimerMs);
  m_addressRetryTimer = loop.CreateTimer([this] { StartNetwork(); });
  m_addressRetryTimer->SetInterval(kAddressRetryMs);
  m_addressRetryTimer->SetSingleShot(true);
}

NetworkLink::~NetworkLink() {
  CloseSockets();
}

void NetworkLink::SetOwnAddress(const std::string& address) {
  m_ownAddress = address;
  m_ownAddressFixed = !address.empty();
  m_broadcastAddress.clear();
}

std::string NetworkLink::ChooseOwnAddress() const {
  const auto addresses = m_network.LocalAddresses();
  for (const std::string& wanted : {m_preferredAddress, settings::ReadText(m_store, settings::kIp)}) {
    if (wanted.empty()) continue;
    for (const auto& a : addresses) {
      if (a.address == wanted) return wanted;
    }
  }
  for (const auto& a : addresses) {
    if (!a.loopback && !IsLoopback(a.address) && ParseIpv4(a.address)) return a.address;
  }
  return kNoNetworkAddress;
}

void NetworkLink::StartNetwork() {
  CloseSockets();
  if (!m_ownAddressFixed) {
    const std::string chosen = ChooseOwnAddress();
    if (chosen != m_ownAddress) m_broadcastAddress.clear();
    m_ownAddress = chosen;
    // A computer whose only address is loopback has no network yet; an address fixed by the user
    // is taken as it is (a loopback one runs the link on this computer alone).
    if (m_ownAddress == kNoNetworkAddress) {
      m_ownAddress.clear();
      ShowStatus("warte auf Netzwerk seit ", LocalTime());
      m_addressRetryTimer->Start();
      return;
    }
  }
  if (m_ownAddress.empty()) return;
  if (m_broadcastAddress.empty()) {
    // The start can come from a timer tick: the operator is asked for a missing mask by a posted box,
    // and the link starts when the answer is in.
    if (!MaskKnown(m_ownAddress)) {
      AskSubnetMask(m_ownAddress);
      return;
    }
    m_broadcastAddress = BroadcastAddress(m_ownAddress);
  }
  m_started = true;

  m_serverIp = settings::ReadText(m_store, settings::kServerIp);

  m_broadcastFeedSocket = m_network.CreateUdpSocket();
  m_broadcastFeedSocket->OnDatagram(
      [this](std::string_view bytes, const std::string& sender) { OnBroadcastFeed(bytes, sender); });
  Bind(*m_broadcastFeedSocket, m_ports.broadcastFeed);
  m_replySocket = m_network.CreateUdpSocket();

  m_searchSocket = m_network.CreateUdpSocket();
  m_searchSocket->OnDatagram([this](std::string_view bytes, const std::string&) { OnAnnouncement(bytes); });
  // Bound to any address: on Linux a socket bound to one address does not see the broadcasts.
  Bind(*m_searchSocket, m_ports.searchLocal);

  m_feedConnection = m_network.CreateTcpSocket();
  m_feedConnection->OnConnected([this] { OnConnected(); });
  m_feedConnection->OnPeerClosed([this] { OnPeerClosed(); });
  m_feedConnection->OnData([this](std::string_view bytes) { OnTcpData(bytes); });

  SendSearch();
  m_searchCountdown = 0;
  m_connectTimer->Start();
}

void NetworkLink::CloseSockets() {
  m_connectTimer->Stop();
  m_keepAliveTimer->Stop();
  m_addressRetryTimer->Stop();
  m_replies.Clear();
  if (m_feedConnection) m_feedConnection->Close();
  if (m_searchSocket) m_searchSocket->Close();
  if (m_broadcastFeedSocket) m_broadcastFeedSocket->Close();
  if (m_replySocket) m_replySocket->Close();
  m_feedConnection.reset();
  m_searchSocket.reset();
  m_broadcastFeedSocket.reset();
  m_replySocket.reset();
  m_tcpDataSeen = false;
  m_started = false;
  m_startWhenMaskKnown = false;
}

// A port another program holds (a second display program on this computer, say) leaves that socket
// deaf. The operator is told which port and why, without waiting; the link goes on with the rest: a
// known server is still connected to.
void NetworkLink::Bind(UdpSocket& socket, uint16_t port) {
  std::string error;
  if (socket.Bind("", port, &error)) return;
  const std::string portText = std::to_string(port);
  m_dialogs.Report("UDP " + portText,
                   m_translator.Text("Netzwerkport kann nicht ge\xF6"
                                     "ffnet werden:") +
                       " " + portText + "\n" + error,
                   m_translator.Text("Netzwerk"), MessageIcon::Warning);
}

std::string NetworkLink::SubnetMask(const std::string& address) const {
  const AddressTable table = m_network.ReadAddressTable();
  if (table.readable) {
    for (const auto& a : table.addresses) {
      if (a.address == address) return a.netmask;
    }
    return {};
  }
  return settings::ReadText(m_store, settings::kSubNet, address);
}

bool NetworkLink::MaskKnown(const std::string& address) const {
  return m_network.ReadAddressTable().readable || !settings::ReadText(m_store, settings::kSubNet, address).empty();
}

void NetworkLink::AskSubnetMask(const std::string& address) {
  m_startWhenMaskKnown = true;
  if (m_maskAskedFor == address) return;  // its box is open already
  m_maskAskedFor = address;
  const AddressTable table = m_network.ReadAddressTable();
  m_dialogs.InputBoxLater(m_translator.Text("Fehler bei SubNetBestimmung:") + " " + std::to_string(table.errorNumber) +
                              "\n" + table.errorText + "\n" + m_translator.Text("Bitte Subnetmaske eingeben"),
                          "", "255.255.0.0", [this, alive = std::weak_ptr<void>(m_alive), address](std::string mask) {
                            if (alive.expired()) return;
                            OnSubnetMaskEntered(address, mask);
                          });
}

// What the operator typed is kept (as typed: nonsense or nothing then gives the address rule), and the
// broadcast address follows from it at once, so a cancelled box is not asked again on the next start.
void NetworkLink::OnSubnetMaskEntered(const std::string& address, const std::string& mask) {
  m_maskAskedFor.clear();
  settings::WriteText(m_store, settings::kSubNet, address, mask);
  if (address != m_ownAddress) return;  // another address came meanwhile; its start asks for itself
  m_broadcastAddress = BroadcastFromMask(address, mask);
  if (m_startWhenMaskKnown) StartNetwork();
}

std::string NetworkLink::BroadcastAddress(const std::string& address) {
  return BroadcastFromMask(address, SubnetMask(address));
}

std::string NetworkLink::BroadcastFromMask(const std::string& address, const std::string& mask) {
  if (!mask.empty()) {
    SetStatus(m_panels, StatusPanel::IP, m_translator.Text("IP:") + address + " " + m_translator.Text("SN:") + mask);
    const auto value = ParseIpv4(address);
    const auto bits = ParseIpv4(mask);
    // The host part of any mask, not only whole octets, becomes all ones.
    if (value && bits) return FormatIpv4(*value | ~*bits);
  }
  const int octets = address.rfind("169.254", 0) == 0 ? 2 : 1;
  return WithLastOctetsBroadcast(address, octets);
}

void NetworkLink::NetworkText(std::string_view text) {
  m_pipeline.AppendInput(text);
  if (text == "?*?") SendText("! " + TimingNow(m_state, m_loop.GetClock()) + "\r\n");
}

void NetworkLink::SendText(std::string_view text) {
  if (!m_started || !m_replySocket) return;
  std::vector<std::string> pieces;
  for (size_t pos = 0; pos < text.size(); pos += kDatagramSize) pieces.emplace_back(text.substr(pos, kDatagramSize));
  m_replies.Push(std::move(pieces));
}

void NetworkLink::SendReplyPiece(const std::string& piece) {
  if (m_replySocket) SendDatagram(m_replySocket.get(), "255.255.255.255", m_ports.broadcastFeed, piece);
}

int NetworkLink::ReplyGapMs() const {
  // Only a piece with more to follow waits. The shown time (local time plus the clock offset, to the
  // second) changes with the local second, so the next piece goes after 0.1 s or at the next full
  // second, whichever comes first.
  if (m_replies.Waiting() == 0) return 0;
  const int millisecond = m_loop.GetClock().Now().millisecond;
  return std::max(1, std::min(kPieceGapMs, 1000 - millisecond));
}

void NetworkLink::OnConnectTick() {
  if (!m_feedConnection) return;
  const TcpSocket::State state = m_feedConnection->GetState();
  if (--m_searchCountdown < 0) {
    SendSearch();
    m_searchCountdown = 5;
  }
  switch (state) {
    case TcpSocket::State::ResolvingHost:
      ShowStatus("Hostname wird aufgel\xF6st");
      break;
    case TcpSocket::State::Connecting:
      ShowStatus("Warte auf Verbindung");
      break;
    case TcpSocket::State::Closing:
      m_feedConnection->Close();
      break;
    case TcpSocket::State::Error:
      ShowStatus("Fehler bei der Verbindung");
      m_feedConnection->Close();
      break;
    case TcpSocket::State::Connected:
      break;
    case TcpSocket::State::Closed:
      // Without a server address there is nothing to connect to; the search goes on. The server port is
      // read for every attempt: the general settings may have changed it while the link runs.
      if (ServerAllowed(m_serverIp))
        m_feedConnection->Connect(m_serverIp, uint16_t(settings::ReadInt(m_store, settings::kServerPort)));
      break;
  }
}

void NetworkLink::OnKeepAliveTick() {
  if (!m_feedConnection) return;
  // The first output screen's computer number as it stands now: the screen options may change it while the
  // link runs. A keep-alive that cannot be written means the connection is gone, though it may not say so yet.
  if (m_feedConnection->GetState() == TcpSocket::State::Connected &&
      m_feedConnection->Send("!" + LocalTime() + "\tAnz" + std::to_string(ComputerNumber(m_store, 0)) + "\r\n"))
    return;
  m_feedConnection->Close();
  m_keepAliveTimer->Stop();
  ShowStatus("Verbindung beendet");
  m_connectTimer->Start();
}

void NetworkLink::OnAnnouncement(std::string_view bytes) {
  if (bytes.substr(0, 3) != "IP:") return;
  std::string rest(bytes.substr(3));
  std::string announced = NextField(rest);
  // An announcement without a field separator may still carry its line end.
  while (!announced.empty() && (announced.back() == '\r' || announced.back() == '\n' || announced.back() == ' ')) {
    announced.pop_back();
  }
  if (!m_feedConnection || !ServerAllowed(announced)) return;
  // The server we are connected to, or are connecting to right now, answers every search: starting
  // that attempt again would only cost the server a stray connection.
  const TcpSocket::State state = m_feedConnection->GetState();
  if (announced == m_serverIp && (state == TcpSocket::State::Connected || state == TcpSocket::State::Connecting ||
                                  state == TcpSocket::State::ResolvingHost)) {
    return;
  }
  m_connectTimer->Stop();
  m_serverIp = announced;
  settings::WriteText(m_store, settings::kServerIp, m_serverIp);
  m_feedConnection->Close();
  m_keepAliveTimer->Stop();
  m_connectTimer->Start();
  OnConnectTick();
}

void NetworkLink::OnBroadcastFeed(std::string_view bytes, const std::string& sender) {
  if (sender == m_ownAddress || m_tcpDataSeen) return;
  NetworkText(bytes);
}

void NetworkLink::OnConnected() {
  m_pipeline.EndOfStream();  // a fresh stream: nothing unfinished of an earlier one may run into it
  m_connectTimer->Stop();
  m_keepAliveTimer->Start();
  OnKeepAliveTick();
  ShowStatus("Verbunden mit", " " + m_feedConnection->PeerAddress());
}

void NetworkLink::OnPeerClosed() {
  m_pipeline.EndOfStream();
  ShowStatus("Connection lost");
  m_connectTimer->Start();
  m_tcpDataSeen = false;
}

void NetworkLink::OnTcpData(std::string_view bytes) {
  NetworkText(bytes);
  m_tcpDataSeen = true;
}

void NetworkLink::SendSearch() {
  SendDatagram(m_searchSocket.get(), m_broadcastAddress, m_ports.searchServer, "Hallo Server;" + LocalTime() + "\r\n");
}

void NetworkLink::SendDatagram(UdpSocket* socket, const std::string& address, uint16_t port, std::string_view bytes) {
  if (!socket || m_ownAddress.empty()) return;
  std::string target = address;
  if (LoopbackOnly() && target != m_ownAddress) target = kLoopbackBroadcast;
  std::string ignored;  // a datagram that cannot be sent is lost, as on the wire
  socket->SendTo(target, port, bytes, &ignored);
}

bool NetworkLink::ServerAllowed(const std::string& address) const {
  if (address.empty()) return false;
  return !LoopbackOnly() || IsLoopback(address);
}

bool NetworkLink::LoopbackOnly() const {
  return IsLoopback(m_ownAddress);
}

void NetworkLink::ShowStatus(const std::string& german, const std::string& suffix) {
  SetStatus(m_panels, StatusPanel::IP, m_translator.Text(german) + suffix);
}

std::string NetworkLink::LocalTime() const {
  const LocalDateTime now = m_loop.GetClock().Now();
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", now.hour, now.minute, now.second);
  return buffer;
}

}  // namespace lumatafel
