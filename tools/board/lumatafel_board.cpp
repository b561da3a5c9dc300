// lumatafel-board: stands in for an LED scoreboard. It reads frames from a serial line or pty as the
// family's board does, shows the board's face in the terminal and, if asked, as a picture, and logs
// every frame it receives.

#include <fcntl.h>
#include <poll.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "board/board_face.h"
#include "board/board_png.h"
#include "tool_options.h"

namespace lumatafel::board {
namespace {

// Printed to standard output for --help, and after the reason on standard error for a bad command
// line. It keeps the options, the defaults and each family's framing rules in one place.
constexpr const char* kUsage =
    "Usage: lumatafel-board --family movenda|kloft|amca|dmc --serial DEVICE [options]\n"
    "Stands in for an LED scoreboard: reads frames from a serial line or pty as that family's board does\n"
    "and shows the board's face.\n"
    "\n"
    "  --family F        movenda: frames \"!\" + 3-digit address + text, ending with \"$\" CR LF; 61\n"
    "                    positions shown as the big 7-character field and six 9-character lines;\n"
    "                    \"!950001HHNNSSH:MS\" starts the board's own clock, \"!951\" stops it\n"
    "                    kloft: frames \"$KT\" + 2-digit line + text, ending with CR; \"$KT0reset\" blanks\n"
    "                    the board; \"#R\" red, \"#G\" green, \"#M\" neutral (amber) for what follows\n"
    "                    amca: frames of SOH, block address (\" \" lines 1..8, \"!\" lines 9..12) and FS,\n"
    "                    then per line its digit in the block, 20 characters of CP850 text and FS, SYN\n"
    "                    after each block, ending with CR LF; ESC \"Q\", chr(brightness + 32), FS sets the\n"
    "                    brightness (shown below the face; the picture dims the LEDs, 15 and up full)\n"
    "                    dmc: frames SOH + command + EOT NUL; ENQ + group letter + STX SUB \"C\" + one CR\n"
    "                    per row + BS \"00\" SI (data) or SO \"00\" (plain) + text + ETX writes a row, FF\n"
    "                    blanks the board, ESC + 2 digits sets the brightness; rows of 128 LED columns in\n"
    "                    the board's proportional font: the clock row, the headline row, 12 data lines\n"
    "  --serial DEVICE   the serial line or pty to read (opened raw, 8N1); a plain file is read to its end\n"
    "  --baud N          1200 2400 4800 9600 19200 38400 57600 115200 (default movenda 19200, kloft 9600,\n"
    "                    amca 9600, dmc 38400)\n"
    "  --lines N         kloft: lines of the board, 1..99 (its \"Zeilen\" setting; default 1)\n"
    "  --width N         kloft: characters a line shows, 1..200 (default 24)\n"
    "  --log             print every frame received with the time it came (hh:nn:ss.zzz, TAB, the frame\n"
    "                    without its end, bytes below 0x20, 0x7F and above 0x7E as \\xNN, a backslash as \\\\)\n"
    "  --png FILE        write the face as a picture after every frame (frames that come in one read: after\n"
    "                    the last of them; the file is replaced whole)\n"
    "  --at-end          show the face (and write the picture) only once, when the tool ends\n"
    "  --color           colour the face with ANSI escapes also when standard output is no terminal\n"
    "  --exit-after S    end after S seconds\n"
    "  --help            show this text\n"
    "\n"
    "The tool ends when the line hangs up or reaches its end, on SIGINT or SIGTERM, or after --exit-after,\n"
    "and then shows the final face. Exit status 0; 1 when the device or the picture cannot be used;\n"
    "2 for a bad command line or a family not supported yet.\n"
    "\n"
    "Bytes the boards do not define are logged with the reason and change nothing: bytes before a frame's\n"
    "start (\"!\", \"$KT\", SOH) are dropped; a movenda frame without \"$\" before CR LF, a dmc frame without\n"
    "EOT before NUL, an unknown address or command, a kloft line beyond the board's lines (or 00 other than\n"
    "\"0reset\"), a dmc row beyond its 14 rows, a group letter that does not address the row, a dmc row\n"
    "without its mode or ETX are ignored; text beyond position 61, beyond the line width or beyond the 128\n"
    "LED columns of a dmc row is cut (a dmc character is cut at the row's edge); more than 256 (movenda),\n"
    "512 (dmc) or 1024 (kloft) bytes without a frame end are dropped up to the next end; an unfinished frame\n"
    "when the line ends is dropped. Control characters inside a text show as a middle dot; on a dmc row a\n"
    "character the board's font lacks takes one blank LED column. amca: an unknown block address, a line\n"
    "digit beyond its block, text outside a block and an ESC command other than \"Q\" are ignored, the rest\n"
    "of the frame is shown; text beyond 20 characters is cut; after the last FS the rest is ignored; a CP850\n"
    "byte shows as its character, 0x7F lights the whole cell; more than 2048 bytes without CR LF are dropped.\n";

// Set only by OnSignal and read by Run's loop at each turn. The type sig_atomic_t together with
// volatile makes the write from a signal handler well defined.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
  g_stop = 1;
}

// The command line as ParseArguments leaves it. baud 0 means no rate was given, until the family's
// default fills it in. exitAfter 0 means the tool runs until the line ends or a signal comes.
struct Options {
  std::string family, serial, png;
  int baud = 0;
  BoardOptions board;
  // Kept apart from the values so that --lines or --width can be refused for a family other than
  // kloft even when the value given equals the default.
  bool linesGiven = false, widthGiven = false;
  bool log = false, atEnd = false, colour = false;
  double exitAfter = 0;
};

// Maps the eight allowed rates to their termios constants. Any other rate gives B0, which
// ParseArguments treats as a bad --baud, so OpenLine only sees listed rates.
speed_t BaudConstant(int baud) {
  switch (baud) {
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
  }
  return B0;
}

/// Parses the command line; returns 0 to go on, otherwise the exit code (after printing why).
int ParseArguments(int argc, char** argv, Options& o) {
  // Options are read left to right, and a repeated option keeps its last value. value() consumes
  // the following argument whatever it is, so "--png --log" names the picture "--log".
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    auto bad = [&]() {
      std::fprintf(stderr, "lumatafel-board: bad or missing value for %s\n\n%s", arg.c_str(), kUsage);
      return 2;
    };
    std::string text;
    // -1 tells main to exit with status 0 without running; every error path returns 2.
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return -1;
    } else if (arg == "--family") {
      if (!value(o.family)) return bad();
      if (o.family != "movenda" && o.family != "kloft" && o.family != "amca" && o.family != "dmc") return bad();
    } else if (arg == "--serial") {
      if (!value(o.serial) || o.serial.empty()) return bad();
    } else if (arg == "--baud") {
      // ParseInt checks the range 1..1000000, then BaudConstant refuses rates outside the list.
      // For example, 14400 passes the range but maps to B0 and is refused.
      if (!value(text) || !ParseInt(text, 1, 1000000, o.baud) || BaudConstant(o.baud) == B0) return bad();
    } else if (arg == "--lines") {
      if (!value(text) || !ParseInt(text, 1, 99, o.board.lines)) return bad();
      o.linesGiven = true;
    } else if (arg == "--width") {
      if (!value(text) || !ParseInt(text, 1, 200, o.board.width)) return bad();
      o.widthGiven = true;
    } else if (arg == "--log") {
      o.log = true;
    } else if (arg == "--png") {
      if (!value(o.png) || o.png.empty()) return bad();
    } else if (arg == "--at-end") {
      o.atEnd = true;
    } else if (arg == "--color") {
      o.colour = true;
    } else if (arg == "--exit-after") {
      char* end = nullptr;
      if (!value(text)) return bad();
      o.exitAfter = std::strtod(text.c_str(), &end);
      // strtod accepts a prefix, so *end catches trailing text such as "5s". The empty test
      // catches an empty value, and !(x > 0) refuses zero, negative numbers and NaN alike.
      if (text.empty() || *end || !(o.exitAfter > 0) || o.exitAfter > 1e7) return bad();
    } else {
      std::fprintf(stderr, "lumatafel-board: unknown option %s\n\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  if (o.family.empty() || o.serial.empty()) {
    std::fprintf(stderr, "lumatafel-board: --family and --serial are needed\n\n%s", kUsage);
    return 2;
  }
  if (o.family != "kloft" && (o.linesGiven || o.widthGiven)) {
    std::fprintf(stderr, "lumatafel-board: --lines and --width are for the kloft board only\n");
    return 2;
  }
  // Fills in the family's default only when --baud was absent: movenda 19200, dmc 38400, kloft and
  // amca 9600.
  if (o.baud == 0) o.baud = o.family == "movenda" ? 19200 : o.family == "dmc" ? 38400 : 9600;
  return 0;
}

// Seconds on the monotonic clock, so the waits, --exit-after and the board clocks are not moved
// when the wall clock changes. Only differences between two values mean anything.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Wall-clock time for the log, with milliseconds truncated rather than rounded. For example,
// 14:05:09 and 123999 microseconds give "14:05:09.123".
std::string TimeOfDay() {
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03ld", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<long>(now.tv_usec / 1000));
  return text;
}

void LogEvent(const FrameEvent& event) {
  std::string line = TimeOfDay() + "\t" + EscapeBytes(event.garbage + event.frame);
  // The count of dropped leading bytes is added only for a frame that was applied without a note,
  // for example "(3 bytes before the frame dropped)". Otherwise the note stands alone, and the
  // dropped bytes still appear at the start of the escaped text.
  if (!event.garbage.empty() && event.note.empty() && event.applied) {
    line += "\t(" + std::to_string(event.garbage.size()) + (event.garbage.size() == 1 ? " byte" : " bytes") +
            " before the frame dropped)";
  }
  if (!event.note.empty()) line += std::string("\t(") + (event.applied ? "" : "ignored: ") + event.note + ")";
  line += '\n';
  std::fputs(line.c_str(), stdout);
}

// Draws the face on standard output and, with --png, into the picture. It remembers the last text
// it drew so that Tick redraws only when that text has changed.
class Viewer {
 public:
  Viewer(const Options& options, bool terminal) : m_options(options), m_terminal(terminal) {}

  /// Shows the face; false when the picture cannot be written (said on standard error).
  bool Show(const BoardModel& board, double now) {
    // The face is taken once and used for both the terminal and the picture, so the two match.
    const BoardFace face = board.Face(now);
    ShowText(face);
    if (m_options.png.empty()) return true;
    std::string error;
    if (WriteFacePng(face, m_options.png, error)) return true;
    // Said once: the board goes on showing its face in the terminal.
    if (!m_pngFailed) std::fprintf(stderr, "lumatafel-board: %s: %s\n", m_options.png.c_str(), error.c_str());
    // The flag only stops the message from repeating. Every later failure still returns false, so
    // Run's exit status becomes 1.
    m_pngFailed = true;
    return false;
  }

  /// The face in the terminal only.
  void ShowText(const BoardFace& face) { ShowText(FaceText(face, m_terminal || m_options.colour)); }

  /// The face in the terminal again when it has moved on by itself (a running clock).
  void Tick(const BoardModel& board, double now) {
    // Run calls this at each turn of its loop (at most 250 ms apart) while the clock runs. The
    // clock shows whole seconds, so most calls find the same text and draw nothing.
    const std::string text = FaceText(board.Face(now), m_terminal || m_options.colour);
    if (text != m_shown) ShowText(text);
  }

 private:
  void ShowText(const std::string& text) {
    // On a terminal the face stays in place; elsewhere (a log, a pipe) every face follows the last.
    if (m_terminal && !m_options.log) std::fputs("\x1b[H\x1b[2J", stdout);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    m_shown = text;
  }

  // A reference: the Options given must outlive the Viewer, as they do in Run.
  const Options& m_options;
  bool m_terminal;
  bool m_pngFailed = false;
  std::string m_shown;
};

// Opens the device for reading and, when it is a terminal device, sets it to raw 8N1 at the chosen
// rate. Returns the descriptor, or -1 with errno set for the caller to report.
int OpenLine(const Options& o) {
  // O_NONBLOCK keeps open from waiting on a serial line's modem signals and makes read return
  // EAGAIN instead of blocking. O_NOCTTY keeps the line from becoming the tool's controlling
  // terminal.
  const int fd = ::open(o.serial.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  termios tio{};
  if (::tcgetattr(fd, &tio) == 0) {  // a plain file or pipe has no line settings
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines, so a pty or a cable without them still delivers
    // bytes; CREAD enables the receiver.
    tio.c_cflag |= CLOCAL | CREAD;
    ::cfsetspeed(&tio, BaudConstant(o.baud));
    // Bytes already waiting on the line stay: a board reads what was sent before it looked.
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
      // close may overwrite errno, so the reason tcsetattr failed is put back for the caller's
      // strerror.
      const int saved = errno;
      ::close(fd);
      errno = saved;
      return -1;
    }
  }
  return fd;
}

// Loops over four steps: wait for bytes, hand them to the board model, log the frames, redraw. It
// stops on a signal, at the end of the line or after --exit-after, then shows the final face.
// Returns 0, or 1 when the device or the picture failed.
int Run(const Options& o) {
  std::unique_ptr<BoardModel> board = MakeBoard(o.family, o.board);
  const int fd = OpenLine(o);
  if (fd < 0) {
    std::fprintf(stderr, "lumatafel-board: %s: %s\n", o.serial.c_str(), std::strerror(errno));
    return 1;
  }
  // No SA_RESTART: a signal during poll makes it return with EINTR. The loop then runs on with
  // nothing read and sees g_stop at the next check.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);

  const bool terminal = ::isatty(STDOUT_FILENO) == 1;
  Viewer viewer(o, terminal);
  const double start = SteadySeconds();
  // Someone watching sees the (blank) board at once, not only after the first frame.
  if (terminal && !o.atEnd) viewer.ShowText(board->Face(start));
  int status = 0;
  bool ended = false;
  while (!g_stop && !ended) {
    const double now = SteadySeconds();
    // The cap makes sure a signal, a running clock and --exit-after are noticed within a quarter
    // second even when no bytes arrive.
    int waitMs = 250;
    if (o.exitAfter > 0) {
      const double left = start + o.exitAfter - now;
      if (left <= 0) break;
      // Rounded up so that the last wait reaches the deadline. For example, 0.1234 s left gives a
      // 124 ms wait; after it, left is at most zero and the loop breaks.
      waitMs = std::min(waitMs, static_cast<int>(std::ceil(left * 1000)));
    }
    pollfd watch{fd, POLLIN, 0};
    const int ready = ::poll(&watch, 1, waitMs);
    if (ready < 0 && errno != EINTR) {
      std::fprintf(stderr, "lumatafel-board: %s: %s\n", o.serial.c_str(), std::strerror(errno));
      status = 1;
      break;
    }
    bool changed = false;
    // POLLIN is tested before the hang-up flags, so bytes that arrive together with a hang-up are
    // still read. The end then shows on a later read.
    if (ready > 0 && (watch.revents & POLLIN)) {
      char bytes[4096];
      // All frames completed in one read are handled as one batch, and the face is drawn once
      // after the last of them.
      const ssize_t n = ::read(fd, bytes, sizeof bytes);
      if (n > 0) {
        for (const FrameEvent& event :
             board->Receive(std::string_view(bytes, static_cast<size_t>(n)), SteadySeconds())) {
          if (o.log) LogEvent(event);
          changed = changed || event.applied;
        }
        if (o.log) std::fflush(stdout);
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        ended = true;  // the end of a file, or the line hung up (EIO on a pty whose far end closed)
      }
    } else if (ready > 0 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL))) {
      ended = true;
    }
    // With --at-end nothing is drawn during the run; the only face comes after the loop.
    if (o.atEnd) continue;
    // A picture that fails sets status 1, but the run continues and keeps showing the face in the
    // terminal.
    if (changed) {
      if (!viewer.Show(*board, SteadySeconds())) status = 1;
    } else if (terminal && !o.log && board->Ticking()) {
      // A running clock moves on a terminal; a log or a picture follows the frames only.
      viewer.Tick(*board, SteadySeconds());
    }
  }
  ::close(fd);
  // Finish hands back what is left of an unfinished frame, if anything; it is printed only with
  // --log.
  if (const std::optional<FrameEvent> rest = board->Finish(); rest && o.log) LogEvent(*rest);
  // The final face is always shown, also with --at-end, and a picture that fails here can still
  // set status 1.
  if (!viewer.Show(*board, SteadySeconds())) status = 1;
  return status;
}

}  // namespace
}  // namespace lumatafel::board

// A return of -1 from ParseArguments (after --help) becomes exit status 0; any other non-zero
// value is used as the exit status.
int main(int argc, char** argv) {
  lumatafel::board::Options options;
  const int parsed = lumatafel::board::ParseArguments(argc, argv, options);
  if (parsed != 0) return parsed < 0 ? 0 : parsed;
  // The picture needs fonts, which need a GUI application; the tool never opens a window.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QGuiApplication> app;
  // The application object is created only when a picture is wanted, and it lives until Run has
  // returned.
  if (!options.png.empty()) app = std::make_unique<QGuiApplication>(argc, argv);
  return lumatafel::board::Run(options);
}
