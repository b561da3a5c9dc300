#include "support/pty_pair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace lumatafel::testing {

PtyPair::PtyPair() {
  // Close-on-exec: a child process the test starts (a tool on the other end) must not hold the far end
  // open, or closing it would never hang up the line.
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) {
    ADD_FAILURE() << "posix_openpt: " << std::strerror(errno);
    return;
  }
  const char* name = nullptr;
  if (grantpt(master) != 0 || unlockpt(master) != 0 || (name = ptsname(master)) == nullptr) {
    ADD_FAILURE() << "pty setup: " << std::strerror(errno);
    ::close(master);
    return;
  }
  m_slavePath = name;
  // Linux resets a pty's settings when its last slave descriptor closes; holding one open keeps raw mode
  // between the opens and closes of the port under test.
  m_slaveKeeper = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios tio{};
  if (m_slaveKeeper < 0 || tcgetattr(m_slaveKeeper, &tio) != 0) {
    ADD_FAILURE() << "open " << m_slavePath << ": " << std::strerror(errno);
    if (m_slaveKeeper >= 0) ::close(m_slaveKeeper);
    m_slaveKeeper = -1;
    ::close(master);
    return;
  }
  cfmakeraw(&tio);
  tcsetattr(m_slaveKeeper, TCSANOW, &tio);
  m_master = master;
}

PtyPair::~PtyPair() {
  CloseMaster();
  if (m_slaveKeeper >= 0) ::close(m_slaveKeeper);
}

bool PtyPair::Write(std::string_view bytes) {
  while (!bytes.empty() && m_master >= 0) {
    const ssize_t n = ::write(m_master, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(size_t(n));
  }
  return bytes.empty();
}

std::string PtyPair::Read(size_t count, int timeoutMs) {
  std::string result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (m_master >= 0 && result.size() < count) {
    // Polled at least once, so a zero timeout still takes what is already there.
    const auto left = std::max<int64_t>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    pollfd pfd{m_master, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, int(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(pfd.revents & POLLIN)) break;
    char buffer[4096];
    const ssize_t n = ::read(m_master, buffer, std::min(sizeof buffer, count - result.size()));
    if (n <= 0) break;
    result.append(buffer, size_t(n));
  }
  return result;
}

std::string PtyPair::ReadAvailable(int timeoutMs) {
  return Read(SIZE_MAX, timeoutMs);
}

void PtyPair::CloseMaster() {
  if (m_master >= 0) ::close(m_master);
  m_master = -1;
}

}  // namespace lumatafel::testing
