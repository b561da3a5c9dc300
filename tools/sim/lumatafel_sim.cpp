// lumatafel-sim: stands in for the timing program Tembrix. It makes up a meeting from a seed and sends
// it as the timing feed: into a receive log, over a serial line, or as a data server on the network.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "meeting_generator.h"
#include "platform/codepage.h"
#include "tool_options.h"

namespace lumatafel {
namespace {

// Builds the whole feed up front from the seeded generator and then delivers it in one of three
// ways, chosen on the command line: a receive log written at once, a paced write to a serial
// device, or a poll-driven TCP/UDP server loop. ParseArguments fills Options and requires exactly
// one output; main then installs the signal handlers and picks the writer. The serial and network
// paths share DueAt, which maps each line's feed moment to a steady-clock time scaled by --speed.
// The only state shared with the signal handlers is g_stop, which the sending loops check between
// lines; kUsage is printed on --help and after every argument error.
constexpr const char* kUsage =
    "Usage: lumatafel-sim (--file PATH | --serve | --serial DEVICE) [options]\n"
    "Makes up a meeting from a seed and sends it as the timing feed (\"%\" lines, CR LF, Windows-1252).\n"
    "\n"
    "Meeting:\n"
    "  --seed N             the meeting to make up (default 1); the same seed gives the same feed\n"
    "  --kind K             training | race | regularity (default race)\n"
    "  --meeting            a training and then a race with the same field\n"
    "  --competitors N      5..60 (default 15)\n"
    "  --laps N             laps of a race (default 10) or regularity run (default 5); minutes of a training\n"
    "                       (default 10)\n"
    "  --classes N          1..3 (default 2)\n"
    "  --championship       a championship table after the race\n"
    "  --date MM/DD/YYYY    date of the time-of-day line \"u\" (default today)\n"
    "  --feed-version V     the feed version the \">VERSION\" line announces (default 5.7); a newer one,\n"
    "                       e.g. 6.0, makes the display program warn once\n"
    "\n"
    "Output (exactly one):\n"
    "  --file PATH          write the feed as a receive log, all at once\n"
    "  --serial DEVICE      write the feed to a serial line or pty in code page 850 (raw line settings)\n"
    "  --serve              act as the timing program's data server until interrupted:\n"
    "     --bind ADDRESS        TCP listen address (default 127.0.0.1)\n"
    "     --tcp-port N          TCP data port (default 5151); every client gets the feed from its start\n"
    "     --search-port N       UDP server search port, bound to any address (default 5565)\n"
    "     --reply-port N        port the search answer goes to, at the sender's address (default 5566)\n"
    "     --announce ADDRESS    address named in the search answer \"IP:<address>;\" (default 127.0.0.1)\n"
    "     --answer-any          also answer searches from outside 127.0.0.0/8 (default: loopback only)\n"
    "     --broadcast ADDRESS   send every line as UDP to ADDRESS port 1004 (default 127.255.255.255)\n"
    "     --broadcast-port N    port of those datagrams (default 1004)\n"
    "     --no-broadcast        send no UDP lines\n"
    "  --speed F            time factor: 1 real time, 10 ten times faster, 0 no pacing (default 1)\n"
    "  --help               show this text\n";

// Set by OnSignal on SIGINT or SIGTERM and read by WriteSerial and Serve between lines.
// sig_atomic_t makes the single store from a handler well defined. Nothing clears it once it is
// set.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
  g_stop = 1;
}

// Holds everything parsed from the command line, with defaults matching those named in kUsage.
// file and serial stay empty unless they are chosen, which is how ParseArguments counts the chosen
// outputs.
struct Options {
  MeetingOptions meeting;
  bool wholeMeeting = false;
  std::string file, serial;
  bool serve = false;
  std::string bind = "127.0.0.1", announce = "127.0.0.1", broadcast = "127.255.255.255";
  int tcpPort = 5151, searchPort = 5565, replyPort = 5566, broadcastPort = 1004;
  bool noBroadcast = false, answerAny = false;
  double speed = 1.0;
};

// Gives the local date as MM/DD/YYYY, the default for --date. localtime_r is the reentrant form,
// so no shared static tm is touched, and 16 bytes hold the 10 characters plus the terminator.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m/%d/%Y", &local);
  return text;
}

/// Parses the command line; returns 0 to go on, otherwise the exit code (after printing why).
int ParseArguments(int argc, char** argv, Options& o) {
  // The default is set before the loop, so a later --date overrides it.
  o.meeting.date = Today();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the argument after the option and advances i past it, so the loop never treats the
    // value as an option. It returns false when the option is the last argument.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    int number = 0;
    // Every bad value prints the option and the usage and makes the program exit with 2.
    auto bad = [&]() {
      std::fprintf(stderr, "lumatafel-sim: bad or missing value for %s\n\n%s", arg.c_str(), kUsage);
      return 2;
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      // -1 tells main to exit with 0 after the help text, which sets it apart from the positive
      // error codes.
      return -1;
    } else if (arg == "--seed") {
      // The range check keeps the value within int before the cast, so --seed 42 gives seed 42u.
      if (!value(text) || !ParseInt(text, 0, 2147483647, number)) return bad();
      o.meeting.seed = static_cast<uint32_t>(number);
    } else if (arg == "--kind") {
      if (!value(text)) return bad();
      if (text == "training")
        o.meeting.kind = SimRunKind::Training;
      else if (text == "race")
        o.meeting.kind = SimRunKind::Race;
      else if (text == "regularity")
        o.meeting.kind = SimRunKind::Regularity;
      else
        return bad();
    } else if (arg == "--meeting") {
      o.wholeMeeting = true;
    } else if (arg == "--competitors") {
      if (!value(text) || !ParseInt(text, 5, 60, o.meeting.competitors)) return bad();
    } else if (arg == "--laps") {
      if (!value(text) || !ParseInt(text, 1, 200, o.meeting.laps)) return bad();
    } else if (arg == "--classes") {
      if (!value(text) || !ParseInt(text, 1, 3, o.meeting.classes)) return bad();
    } else if (arg == "--championship") {
      o.meeting.championship = true;
    } else if (arg == "--date") {
      // Only the length is checked, so any 10-character text is taken as the date.
      if (!value(o.meeting.date) || o.meeting.date.size() != 10) return bad();
    } else if (arg == "--feed-version") {
      // One short word of digits, letters, "." and "-": a blank, a line end or a line marker ("%", "!")
      // would break the line it stands in.
      if (!value(o.meeting.feedVersion) || o.meeting.feedVersion.empty() || o.meeting.feedVersion.size() > 16 ||
          o.meeting.feedVersion.find_first_not_of("0123456789.-abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") !=
              std::string::npos)
        return bad();
    } else if (arg == "--file") {
      if (!value(o.file)) return bad();
    } else if (arg == "--serial") {
      if (!value(o.serial)) return bad();
    } else if (arg == "--serve") {
      o.serve = true;
    } else if (arg == "--bind") {
      if (!value(o.bind)) return bad();
    } else if (arg == "--announce") {
      if (!value(o.announce)) return bad();
    } else if (arg == "--broadcast") {
      if (!value(o.broadcast)) return bad();
    } else if (arg == "--tcp-port") {
      if (!value(text) || !ParseInt(text, 1, 65535, o.tcpPort)) return bad();
    } else if (arg == "--search-port") {
      if (!value(text) || !ParseInt(text, 1, 65535, o.searchPort)) return bad();
    } else if (arg == "--reply-port") {
      if (!value(text) || !ParseInt(text, 1, 65535, o.replyPort)) return bad();
    } else if (arg == "--broadcast-port") {
      if (!value(text) || !ParseInt(text, 1, 65535, o.broadcastPort)) return bad();
    } else if (arg == "--no-broadcast") {
      o.noBroadcast = true;
    } else if (arg == "--answer-any") {
      o.answerAny = true;
    } else if (arg == "--speed") {
      char* end = nullptr;
      if (!value(text)) return bad();
      // strtod leaves end at the first unparsed character, so "1.5x" fails on *end and an empty
      // text fails on text.empty(). 0 is accepted and means no pacing.
      o.speed = std::strtod(text.c_str(), &end);
      if (text.empty() || *end || o.speed < 0) return bad();
    } else {
      std::fprintf(stderr, "lumatafel-sim: unknown option %s\n\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  // The three tests add as 0 or 1 each. No output chosen gives 0 and two chosen give 2, and both
  // are rejected.
  if (!o.file.empty() + !o.serial.empty() + o.serve != 1) {
    std::fprintf(stderr, "lumatafel-sim: choose exactly one of --file, --serial, --serve\n\n%s", kUsage);
    return 2;
  }
  return 0;
}

using Clock = std::chrono::steady_clock;

/// The real moment a feed line is due, after the start of sending.
Clock::time_point DueAt(Clock::time_point start, const FeedLine& line, double speed) {
  // With zero speed every line is due at start, so the senders write all lines without waiting.
  // Otherwise line.at seconds are divided by speed: a line at 30 s with --speed 10 is due 3 s
  // after start.
  if (speed <= 0) return start;
  return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(line.at / speed));
}

// write may take fewer bytes than asked, so the loop continues from the first unsent byte and
// retries a call interrupted by a signal. An error or a zero-byte write returns false and leaves
// errno for the caller's message.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// There is no pacing here: every framed line goes out at once, in the bytes the generator built. A
// failed open or write leaves the stream failed, so the single check after close covers both.
int WriteFile(const Options& o, const std::vector<FeedLine>& feed) {
  std::ofstream out(o.file, std::ios::binary | std::ios::trunc);
  for (const FeedLine& line : feed) out << FrameLine(line.text);
  out.close();
  if (!out) {
    std::fprintf(stderr, "lumatafel-sim: %s: %s\n", o.file.c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}

int WriteSerial(const Options& o, const std::vector<FeedLine>& feed) {
  // O_NOCTTY keeps the device from becoming the controlling terminal when it is a tty.
  const int fd = ::open(o.serial.c_str(), O_WRONLY | O_NOCTTY);
  if (fd < 0) {
    std::fprintf(stderr, "lumatafel-sim: %s: %s\n", o.serial.c_str(), std::strerror(errno));
    return 1;
  }
  termios tio{};
  // cfmakeraw turns off line editing and output translation, so CR LF and 8-bit bytes reach the
  // line unchanged.
  if (::tcgetattr(fd, &tio) == 0) {  // a plain file has no line settings; that is fine
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B9600);
    ::tcsetattr(fd, TCSANOW, &tio);
  }
  // One start moment serves the whole feed, so each line waits for its own due time and not for a
  // gap after the previous write. Time spent writing therefore does not push later lines back.
  const Clock::time_point start = Clock::now();
  for (const FeedLine& line : feed) {
    // A signal stops the feed between lines; the lines already written stay sent.
    if (g_stop) break;
    std::this_thread::sleep_until(DueAt(start, line, o.speed));
    // The serial feed travels in the DOS code page.
    if (!WriteAll(fd, AnsiToOem(FrameLine(line.text)))) {
      std::fprintf(stderr, "lumatafel-sim: %s: %s\n", o.serial.c_str(), std::strerror(errno));
      ::close(fd);
      return 1;
    }
  }
  ::close(fd);
  return 0;
}

// Tests only the top octet of the host-order address, so any 127.x.y.z counts as loopback.
bool IsLoopback(const sockaddr_in& address) {
  return (ntohl(address.sin_addr.s_addr) >> 24) == 127;
}

// Fills a zeroed IPv4 address with the port in network order. inet_pton returns 1 only for
// dotted-decimal text, so a host name such as "localhost" is rejected.
bool MakeAddress(const std::string& text, int port, sockaddr_in& out) {
  out = {};
  out.sin_family = AF_INET;
  out.sin_port = htons(static_cast<uint16_t>(port));
  return ::inet_pton(AF_INET, text.c_str(), &out.sin_addr) == 1;
}

// Reports the failed step with errno's text and gives exit code 1 for the caller to return.
int Fail(const char* what) {
  std::fprintf(stderr, "lumatafel-sim: %s: %s\n", what, std::strerror(errno));
  return 1;
}

/// One connected client of the data server: it gets the feed from its start, at its own pace.
struct Client {
  int fd = -1;
  // Index of the next feed line this client has not yet been sent.
  size_t next = 0;
  // The moment the client was accepted. DueAt runs this client's feed from here, so a late client
  // still gets every line, with the original gaps between them.
  Clock::time_point start;
  std::string peer;
  std::string received;  // keep-alive text not yet closed by a line end
};

// Runs a single-threaded poll loop. Each turn first sends every line now due, to each client on
// its own clock and to the broadcast address on the server's clock. It then waits on the listener,
// the search socket and every client until the next due moment, and one second at most. The loop
// ends only when g_stop is set, so after the last line it keeps accepting clients, answering
// searches and logging client text.
int Serve(const Options& o, const std::vector<FeedLine>& feed) {
  sockaddr_in tcpAddress{}, broadcastAddress{};
  if (!MakeAddress(o.bind, o.tcpPort, tcpAddress)) {
    std::fprintf(stderr, "lumatafel-sim: --bind %s is not an IPv4 address\n", o.bind.c_str());
    return 2;
  }
  if (!o.noBroadcast && !MakeAddress(o.broadcast, o.broadcastPort, broadcastAddress)) {
    std::fprintf(stderr, "lumatafel-sim: --broadcast %s is not an IPv4 address\n", o.broadcast.c_str());
    return 2;
  }
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&tcpAddress), sizeof tcpAddress) < 0) return Fail("TCP bind");
  if (::listen(listener, 8) < 0) return Fail("listen");

  const int search = ::socket(AF_INET, SOCK_DGRAM, 0);
  ::setsockopt(search, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in searchAddress{};
  searchAddress.sin_family = AF_INET;
  searchAddress.sin_port = htons(static_cast<uint16_t>(o.searchPort));
  searchAddress.sin_addr.s_addr = htonl(INADDR_ANY);
  // The search socket is bound to any address, so searches from the network reach it; whether they
  // are answered is decided per datagram below.
  if (::bind(search, reinterpret_cast<sockaddr*>(&searchAddress), sizeof searchAddress) < 0) return Fail("UDP bind");

  // One unbound UDP socket sends both the line datagrams and the search answers. SO_BROADCAST is
  // needed for sendto to a broadcast address.
  const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
  ::setsockopt(sender, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);

  std::fprintf(stderr, "lumatafel-sim: serving %zu lines on %s:%d, server search on port %d\n", feed.size(),
               o.bind.c_str(), o.tcpPort, o.searchPort);
  std::vector<Client> clients;
  const Clock::time_point start = Clock::now();
  // Starting at feed.size() means the broadcast loop never finds a line due, so --no-broadcast
  // needs no other test.
  size_t nextBroadcast = o.noBroadcast ? feed.size() : 0;
  while (!g_stop) {
    // Send whatever is due: to every client by its own clock, and once to the broadcast address.
    const Clock::time_point now = Clock::now();
    // Capping the wait at one second makes the loop look at g_stop at least that often.
    Clock::time_point wake = now + std::chrono::seconds(1);
    for (Client& client : clients) {
      // A failed write closes the client but still advances next. The fd test then ends this
      // client's loop, and the entry is removed below.
      while (client.fd >= 0 && client.next < feed.size() && DueAt(client.start, feed[client.next], o.speed) <= now) {
        if (!WriteAll(client.fd, FrameLine(feed[client.next].text))) {
          std::fprintf(stderr, "lumatafel-sim: client %s gone\n", client.peer.c_str());
          ::close(client.fd);
          client.fd = -1;
        }
        ++client.next;
      }
      if (client.fd >= 0 && client.next < feed.size())
        wake = std::min(wake, DueAt(client.start, feed[client.next], o.speed));
    }
    while (nextBroadcast < feed.size() && DueAt(start, feed[nextBroadcast], o.speed) <= now) {
      const std::string datagram = FrameLine(feed[nextBroadcast++].text);
      ::sendto(sender, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&broadcastAddress),
               sizeof broadcastAddress);
    }
    if (nextBroadcast < feed.size()) wake = std::min(wake, DueAt(start, feed[nextBroadcast], o.speed));
    // Closed clients are removed before the pollfd list is built, so fds[i] matches clients[i - 2]
    // below.
    std::erase_if(clients, [](const Client& client) { return client.fd < 0; });

    std::vector<pollfd> fds{{listener, POLLIN, 0}, {search, POLLIN, 0}};
    for (const Client& client : clients) fds.push_back({client.fd, POLLIN, 0});
    // A due moment that has already passed gives a negative wait, which is clamped to 0 so poll
    // returns at once.
    const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count();
    if (::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, waitMs))) < 0) {
      // A signal that interrupts poll restarts the loop, where g_stop is tested.
      if (errno == EINTR) continue;
      return Fail("poll");
    }
    if (fds[0].revents & POLLIN) {
      sockaddr_in peer{};
      socklen_t length = sizeof peer;
      const int fd = ::accept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
      if (fd >= 0) {
        char text[INET_ADDRSTRLEN] = "";
        ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        // The peer text is "address:port" and is used only in log messages.
        clients.push_back({fd, 0, Clock::now(), std::string(text) + ":" + std::to_string(ntohs(peer.sin_port)), ""});
        std::fprintf(stderr, "lumatafel-sim: client %s connected\n", clients.back().peer.c_str());
      }
    }
    if (fds[1].revents & POLLIN) {
      char buffer[1024];
      sockaddr_in peer{};
      socklen_t length = sizeof peer;
      const ssize_t n = ::recvfrom(search, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer), &length);
      // The datagram's content is not examined: anything arriving on the search port counts as a
      // search.
      if (n >= 0) {
        char text[INET_ADDRSTRLEN] = "";
        ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        if (IsLoopback(peer) || o.answerAny) {
          // The answer goes to the searching machine, on the port its client listens on.
          const std::string answer = "IP:" + o.announce + ";\r\n";
          // Only the port is replaced, so the answer goes back to the sender's address.
          peer.sin_port = htons(static_cast<uint16_t>(o.replyPort));
          ::sendto(sender, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
          std::fprintf(stderr, "lumatafel-sim: server search from %s answered\n", text);
        } else {
          std::fprintf(stderr, "lumatafel-sim: server search from %s not answered (not loopback, no --answer-any)\n",
                       text);
        }
      }
    }
    for (size_t i = 2; i < fds.size(); ++i) {
      // Hangup and error are handled by a read as well; it then returns 0 or -1, and the client is
      // closed.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Client& client = clients[i - 2];
      char buffer[1024];
      const ssize_t n = ::read(client.fd, buffer, sizeof buffer);
      if (n <= 0) {
        std::fprintf(stderr, "lumatafel-sim: client %s disconnected\n", client.peer.c_str());
        ::close(client.fd);
        client.fd = -1;
        continue;
      }
      client.received.append(buffer, static_cast<size_t>(n));
      size_t end;
      // Text is split at either CR or LF. A CR LF pair leaves an empty piece, which is skipped,
      // and an unfinished tail stays in received for the next read.
      while ((end = client.received.find_first_of("\r\n")) != std::string::npos) {
        const std::string line = client.received.substr(0, end);
        client.received.erase(0, end + 1);
        if (!line.empty()) std::fprintf(stderr, "lumatafel-sim: %s sends: %s\n", client.peer.c_str(), line.c_str());
      }
    }
  }
  // Only clients still open are closed; the others were closed where their failure was seen.
  for (const Client& client : clients)
    if (client.fd >= 0) ::close(client.fd);
  ::close(listener);
  ::close(search);
  ::close(sender);
  return 0;
}

}  // namespace
}  // namespace lumatafel

int main(int argc, char** argv) {
  using namespace lumatafel;
  Options options;
  const int parsed = ParseArguments(argc, argv, options);
  // ParseArguments gives 0 to go on, -1 after the help text (exit 0), or an error code that
  // becomes the exit code.
  if (parsed != 0) return parsed < 0 ? 0 : parsed;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGPIPE, SIG_IGN);  // a client that goes away is noticed by the failed write
  // The whole feed is built before any output starts, so the same options always send the same
  // lines whichever output is chosen.
  const std::vector<FeedLine> feed =
      options.wholeMeeting ? GenerateMeeting(options.meeting) : GenerateRun(options.meeting);
  if (!options.file.empty()) return WriteFile(options, feed);
  if (!options.serial.empty()) return WriteSerial(options, feed);
  return Serve(options, feed);
}
