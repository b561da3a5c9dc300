#pragma once
// A pseudo-terminal standing in for a serial line: the code under test opens the slave device as its port,
// the test plays the far end through the master.

#include <string>
#include <string_view>

namespace lumatafel::testing {

class PtyPair {
 public:
  /// Makes the pty and puts the line in raw mode (no echo, no CR/LF mapping, all 8 bits through).
  /// Fails the test (and leaves IsValid() false) when the system has no ptys to give.
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool IsValid() const { return m_master >= 0; }
  /// The device path to open as a serial port, e.g. "/dev/pts/5".
  const std::string& SlavePath() const { return m_slavePath; }

  /// Writes all bytes to the line from the far end. False when the write fails.
  bool Write(std::string_view bytes);
  /// Reads what the far end has received: waits up to `timeoutMs` for `count` bytes and returns what came.
  std::string Read(size_t count, int timeoutMs);
  /// Whatever arrives within `timeoutMs`, without waiting for a count.
  std::string ReadAvailable(int timeoutMs);
  /// The far end goes away (the other program ends, the cable is pulled).
  void CloseMaster();

 private:
  int m_master = -1;
  int m_slaveKeeper = -1;  // keeps the line's settings alive while the port under test is closed
  std::string m_slavePath;
};

}  // namespace lumatafel::testing
