// The timing-program simulator as a user runs it: its feeds go through the replay tool line for line
// and leave the race state a real meeting leaves; its data server answers on loopback sockets.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "support/pty_pair.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

/// The simulator is built next to the replay tool.
std::string SimulatorPath() {
  // Takes the directory of the replay tool, whose path is compiled in as LUMATAFEL_REPLAY_TOOL,
  // and appends the simulator's file name. Whether that file exists is checked only by the first
  // test.
  return (std::filesystem::path(LUMATAFEL_REPLAY_TOOL).parent_path() / "lumatafel-sim").string();
}

using ToolRun = testing::CommandResult;

ToolRun RunCommand(const std::string& command) {
  // Standard error is thrown away, so only standard output and the exit code reach the tests. The
  // version test needs the error messages and calls testing::RunCommand directly with 2>&1
  // instead.
  return testing::RunCommand(command + " 2>/dev/null");
}

/// A program started in the background and stopped with SIGTERM when the test ends.
class Background {
 public:
  // args[0] must be a full path, because execv does not search PATH. If fork fails, m_pid stays -1
  // and Stop then does nothing.
  explicit Background(const std::vector<std::string>& args) {
    m_pid = fork();
    if (m_pid == 0) {
      std::vector<char*> argv;
      // The argv pointers point into the caller's strings. That is enough here, because the child
      // either replaces itself with execv or exits at once.
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only when execv fails. _exit leaves the child without running the parent's
      // destructors or atexit handlers, and 127 is the usual shell code for a program that could
      // not be run.
      _exit(127);
    }
  }
  ~Background() { Stop(); }
  // Can be called more than once: after the first call m_pid is -1 and the stored status is
  // returned. The status is the raw waitpid value, so callers decode it with WIFEXITED and
  // WEXITSTATUS.
  int Stop() {
    if (m_pid <= 0) return m_status;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, &m_status, 0);
    m_pid = -1;
    return m_status;
  }

 private:
  pid_t m_pid = -1;
  int m_status = -1;
};

/// The lines of a receive log the decoder gets: marked lines without marker and line end. The "%u" time
/// of day is left out: the replay tool takes "%u" lines for its own recording stamps and skips them.
std::vector<std::string> DecodedLines(const std::string& log) {
  // Example: "%A1\r\n%u12:00\r\nB\r\n%C" gives {"A1"}. The %u line is skipped, B has no marker,
  // and the trailing %C has no CR LF, so the loop stops before it.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < log.size()) {
    const size_t end = log.find("\r\n", start);
    if (end == std::string::npos) break;
    const std::string line = log.substr(start, end - start);
    // rfind with position 0 is a prefix test. It matches only a "%u" at the very start of the
    // line.
    if (!line.empty() && line[0] == '%' && line.rfind("%u", 0) != 0) lines.push_back(line.substr(1));
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> SplitLf(const std::string& text) {
  // getline drops each LF and yields no empty element after a final newline. A CR would stay in
  // the line, so the replay output must end its lines with LF alone to equal DecodedLines.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct SimCase {
  const char* kind;
  int seed;
  int competitors;
  int runKind;
  // runKind is expected both as the state's runKind and as the result's resultKind.
  int resultCount;  // who ends up in the result list
};

TEST(Simulator, FeedsReplayLineForLineAndLeaveTheExpectedState) {
  ASSERT_TRUE(std::filesystem::exists(SimulatorPath())) << "build the target lumatafel-sim first";
  // Regularity: the car that breaks down has no penalty value and stays out of the result list.
  const SimCase cases[] = {
      {"training", 1, 5, 3, 5}, {"training", 42, 60, 3, 60}, {"race", 1, 15, 4, 15},        {"race", 7, 5, 4, 5},
      {"race", 42, 60, 4, 60},  {"regularity", 3, 10, 9, 9}, {"regularity", 42, 60, 9, 59},
  };
  testing::TempDir dir;
  for (const SimCase& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " seed " + std::to_string(c.seed));
    // Every case writes to the same path in the one temporary folder.
    const std::string log = (dir / "feed.log").string();
    const ToolRun sim = RunCommand(SimulatorPath() + " --file " + log + " --seed " + std::to_string(c.seed) +
                                   " --kind " + c.kind + " --competitors " + std::to_string(c.competitors));
    ASSERT_EQ(sim.exitCode, 0);
    const std::string bytes = testing::ReadBytes(log);
    // Windows-1252, every line framed by its marker and CR LF.
    EXPECT_EQ(bytes.find("\xC3"), std::string::npos) << "UTF-8 in the feed";
    EXPECT_NE(bytes.find_first_of("\xE4\xF6\xFC\xDF\xC4\xD6\xDC"), std::string::npos) << "no umlauts in the names";
    // The feed must end with a whole line, since DecodedLines silently drops a last line that
    // lacks CR LF.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    const std::vector<std::string> expected = DecodedLines(bytes);

    const ToolRun lines = RunCommand(std::string(LUMATAFEL_REPLAY_TOOL) + " " + log + " --lines --quiet");
    ASSERT_EQ(lines.exitCode, 0);
    EXPECT_EQ(SplitLf(lines.out), expected);

    const ToolRun state = RunCommand(std::string(LUMATAFEL_REPLAY_TOOL) + " " + log + " --state-json --quiet");
    ASSERT_EQ(state.exitCode, 0);
    // If the replay output is not valid JSON, the result is an empty object. Then toInt gives 0
    // and the checks below fail instead of crashing.
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(state.out)).object();
    EXPECT_EQ(json["competitorCount"].toInt(), c.competitors);
    EXPECT_EQ(json["runKind"].toInt(), c.runKind);
    const QJsonObject result = json["result"].toObject();
    EXPECT_EQ(result["resultKind"].toInt(), c.runKind);
    EXPECT_EQ(result["resultCount"].toInt(), c.resultCount);
    EXPECT_EQ(result["entries"].toArray().size(), c.resultCount);
  }
}

TEST(Simulator, SeedDecidesTheMeetingAndTheWholeMeetingEndsWithTheRace) {
  testing::TempDir dir;
  // The fixed --date keeps two runs with the same seed byte-equal. EXPECT inside the lambda lets
  // the remaining runs go ahead after a failure.
  const auto make = [&](const std::string& name, const std::string& args) {
    const std::string path = (dir / name).string();
    EXPECT_EQ(RunCommand(SimulatorPath() + " --date 05/16/2026 --file " + path + " " + args).exitCode, 0);
    return testing::ReadBytes(path);
  };
  const std::string first = make("a.log", "--seed 5");
  EXPECT_EQ(make("b.log", "--seed 5"), first);
  EXPECT_NE(make("c.log", "--seed 6"), first);

  const std::string meeting = (dir / "meeting.log").string();
  // The whole meeting has to end in the race run, so the final state carries runKind 4. The cases
  // above also pair 4 with "race".
  ASSERT_EQ(RunCommand(SimulatorPath() + " --meeting --championship --competitors 8 --file " + meeting).exitCode, 0);
  const ToolRun state = RunCommand(std::string(LUMATAFEL_REPLAY_TOOL) + " " + meeting + " --state-json --quiet");
  const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(state.out)).object();
  EXPECT_EQ(json["runKind"].toInt(), 4);
  EXPECT_EQ(json["result"].toObject()["resultCount"].toInt(), 8);
  // substr shows the start of the JSON on failure. It clamps when the output is shorter than 400
  // characters.
  EXPECT_EQ(json["championship"].toObject()["championshipCount"].toInt(), 8) << state.out.substr(0, 400);

  // Exit code 2 is expected for argument sets the simulator refuses, while --help exits 0.
  EXPECT_EQ(RunCommand(SimulatorPath() + " --file x --competitors 4").exitCode, 2);
  EXPECT_EQ(RunCommand(SimulatorPath() + " --seed 1").exitCode, 2);  // no output chosen
  EXPECT_EQ(RunCommand(SimulatorPath() + " --help").exitCode, 0);
}

TEST(Simulator, CommandsStandWhereTheDecoderReadsThem) {
  testing::TempDir dir;
  const std::string log = (dir / "race.log").string();
  ASSERT_EQ(RunCommand(SimulatorPath() + " --date 05/16/2026 --seed 1 --file " + log).exitCode, 0);
  const std::vector<std::string> lines = DecodedLines(testing::ReadBytes(log));
  // Returns the index of the first line that starts with the given text, or lines.size() when
  // there is none. The ASSERT_LT checks below catch that case.
  auto first = [&](const std::string& start) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(start, 0) == 0) return i;
    return lines.size();
  };

  // ">VERSION": the version right after the keyword, as it is compared.
  EXPECT_EQ(lines.at(0), ">VERSION5.7");

  // ">STARTGRID": one separator, then the grid order the "D" records set up, split at ";".
  const size_t grid = first(">STARTGRID");
  ASSERT_LT(grid, lines.size());
  std::vector<int> order;
  // The 11 characters skipped are ">STARTGRID" plus its one separator. Example: ">STARTGRID 3;1;2"
  // gives {3, 1, 2}. stoi throws on a field that is not a number.
  std::istringstream fields(lines[grid].substr(11));
  for (std::string field; std::getline(fields, field, ';');) order.push_back(std::stoi(field));
  const ToolRun state = RunCommand(std::string(LUMATAFEL_REPLAY_TOOL) + " " + log + " --state-json --quiet");
  const QJsonArray gridSlots =
      QJsonDocument::fromJson(QByteArray::fromStdString(state.out)).object()["competitorAtGridSlot"].toArray();
  ASSERT_EQ(int(order.size()), 15);
  ASSERT_EQ(gridSlots.size(), 15);
  // Field i of the grid line must equal slot i of competitorAtGridSlot. The message prints the
  // slot counting from 1.
  for (int slot = 0; slot < 15; ++slot) EXPECT_EQ(order[size_t(slot)], gridSlots[slot].toInt()) << "slot " << slot + 1;

  // ">SG": the fields right after the keyword, split at ";". The feed up to the mark leaves it set,
  // the whole feed (the kart has served it) cleared.
  const size_t mark = first(">SG");
  ASSERT_LT(mark, lines.size());
  const std::string& sg = lines[mark];
  ASSERT_TRUE(sg.ends_with(";S")) << sg;
  // Example: ">SG12;S" leaves "12;S", and stoi stops at ";", giving 12. The next line rebuilds the
  // whole text, which rules out a leading zero, a space or extra fields.
  const int kart = std::stoi(sg.substr(3));
  EXPECT_EQ(sg, ">SG" + std::to_string(kart) + ";S");
  std::string upToMark;
  // The partial log gets the same "%" and CR LF framing that DecodedLines stripped. The %u lines
  // are already gone, so it has no time stamps.
  for (size_t i = 0; i <= mark; ++i) upToMark += "%" + lines[i] + "\r\n";
  const std::string partLog = (dir / "part.log").string();
  testing::WriteBytes(partLog, upToMark);
  auto stopAndGo = [&](const std::string& path) {
    const ToolRun run = RunCommand(std::string(LUMATAFEL_REPLAY_TOOL) + " " + path + " --state-json --quiet");
    const QJsonArray competitors =
        QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object()["competitors"].toArray();
    // The competitors array is read with kart - 1, so kart numbers are taken as counting from 1.
    return competitors.at(kart - 1).toObject()["stopAndGo"].toBool();
  };
  EXPECT_TRUE(stopAndGo(partLog));
  EXPECT_FALSE(stopAndGo(log));
  // The clearing line, with an empty field after ";", must appear somewhere in the feed.
  EXPECT_NE(std::find(lines.begin(), lines.end(), ">SG" + std::to_string(kart) + ";"), lines.end());
}

TEST(Simulator, ANewerFeedVersionMakesTheDisplayWarn) {
  testing::TempDir dir;
  struct Case {
    const char* version;
    bool warns;
  } const cases[] = {{"", false}, {"--feed-version 6.0", true}, {"--feed-version 5.8", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::string log = (dir / "feed.log").string();
    ASSERT_EQ(RunCommand(SimulatorPath() + " --seed 2 --competitors 5 --file " + log + " " + c.version).exitCode, 0);
    // The replay answers messages on standard error.
    const ToolRun replay = testing::RunCommand(std::string(LUMATAFEL_REPLAY_TOOL) + " " + log + " 2>&1");
    EXPECT_EQ(replay.exitCode, 0);
    // The warning is searched in standard output and standard error together. In the cases, 6.0
    // warns while the default and 5.8 do not.
    EXPECT_EQ(replay.out.find("Versions-Konflikt") != std::string::npos, c.warns) << replay.out;
  }
  // A version with a space in it is refused with exit code 2.
  EXPECT_EQ(RunCommand(SimulatorPath() + " --file x --feed-version '6 0'").exitCode, 2);
}

TEST(Simulator, SerialLineCarriesTheFeedInCodePage850) {
  testing::TempDir dir;
  const std::string log = (dir / "feed.log").string();
  ASSERT_EQ(RunCommand(SimulatorPath() + " --date 05/16/2026 --seed 9 --competitors 6 --file " + log).exitCode, 0);
  // The serial run below uses the same date, seed and competitor count. So the file feed, turned
  // from Windows-1252 into code page 850, is exactly the byte stream expected on the line.
  const std::string expected = AnsiToOem(testing::ReadBytes(log));

  testing::PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  // The destructor sends SIGTERM when the test ends, even if an assertion returns early.
  Background sim({SimulatorPath(), "--date", "05/16/2026", "--seed", "9", "--competitors", "6", "--speed", "0",
                  "--serial", pty.SlavePath()});
  const std::string received = pty.Read(expected.size(), 10000);
  EXPECT_EQ(received, expected);
  // Once the whole feed has arrived, nothing further may come within a short wait.
  EXPECT_EQ(pty.ReadAvailable(200), "") << "more than the feed on the line";
  EXPECT_NE(received.find('\x81'), std::string::npos);  // "ü" in code page 850
}

int Udp(uint16_t bindPort) {
  // Bound to loopback only. If socket fails, bind on -1 fails as well, so -1 is returned either
  // way.
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(bindPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Gives "" on timeout, on a poll or recv error and on an empty datagram, so callers cannot tell
// these apart. Datagrams longer than 2048 bytes are cut short.
std::string ReceiveDatagram(int fd, int timeoutMs) {
  pollfd pfd{fd, POLLIN, 0};
  if (poll(&pfd, 1, timeoutMs) <= 0) return "";
  char buffer[2048];
  const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
}

TEST(Simulator, DataServerFeedsClientsAndAnswersTheServerSearch) {
  // The base depends on the process id and lies in 30000 to 49999, so parallel test runs are
  // unlikely to collide. base + 3 stays below 65536.
  const uint16_t base = static_cast<uint16_t>(30000 + getpid() % 20000);
  const uint16_t tcpPort = base, searchPort = base + 1, replyPort = base + 2, linePort = base + 3;
  const int lineSocket = Udp(linePort);
  const int replySocket = Udp(replyPort);
  ASSERT_GE(lineSocket, 0);
  ASSERT_GE(replySocket, 0);
  Background sim({SimulatorPath(), "--serve", "--speed", "0", "--seed", "2", "--competitors", "5", "--tcp-port",
                  std::to_string(tcpPort), "--search-port", std::to_string(searchPort), "--reply-port",
                  std::to_string(replyPort), "--broadcast", "127.0.0.1", "--broadcast-port", std::to_string(linePort)});

  // Two clients at once; each gets the feed from its start.
  std::string received[2];
  for (std::string& text : received) {
    int fd = -1;
    // Up to 100 attempts, 50 ms apart, give the server time to start listening. Each attempt uses
    // a fresh socket, because a failed one is closed.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(tcpPort);
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        fd = -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    ASSERT_GE(fd, 0) << "no data server on port " << tcpPort;
    const std::string keepAlive = "Hallo Server\r\n";
    EXPECT_EQ(send(fd, keepAlive.data(), keepAlive.size(), 0), static_cast<ssize_t>(keepAlive.size()));
    // Reading stops at the end marker "%S X\r\n", after 5 s of silence, or when the server closes
    // the connection.
    while (text.find("%S X\r\n") == std::string::npos) {
      pollfd pfd{fd, POLLIN, 0};
      if (poll(&pfd, 1, 5000) <= 0) break;
      char buffer[4096];
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    // rfind at position 0 checks that the text starts with these lines. Both clients must pass, so
    // each connection gets the feed from its start.
    EXPECT_EQ(text.rfind("%>VERSION5.7\r\n%>CLEARBOARD\r\n", 0), 0u);
    EXPECT_NE(text.find("%S X\r\n"), std::string::npos);
  }

  // The line datagrams carry the feed from its first line.
  EXPECT_EQ(ReceiveDatagram(lineSocket, 5000), "%>VERSION5.7\r\n");

  const std::string search = "Hallo Server;Lumatafel;";
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(searchPort);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Sent from replySocket, which is bound to the port given to the simulator as --reply-port. The
  // answer is then read on that same socket.
  sendto(replySocket, search.data(), search.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  EXPECT_EQ(ReceiveDatagram(replySocket, 5000), "IP:127.0.0.1;\r\n");

  const int status = sim.Stop();
  // The exit must be normal with code 0, meaning the server handles SIGTERM and ends by itself
  // rather than being killed by the signal.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the server does not end cleanly on SIGTERM";
  close(lineSocket);
  close(replySocket);
}

}  // namespace
}  // namespace lumatafel
