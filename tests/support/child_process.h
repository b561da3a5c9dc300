#pragma once
// A program run as a child process the way a user starts it; a test that fails half-way never
// leaves it running.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace lumatafel::testing {

class ChildProcess {
 public:
  /// Starts `argv[0]` with `argv` and the extra environment variables `env` (name, value).
  explicit ChildProcess(const std::vector<std::string>& argv,
                        const std::vector<std::pair<std::string, std::string>>& env = {});
  /// Kills the child if it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return m_pid > 0; }
  void Signal(int signal);
  /// Sends `signal` (SIGTERM by default) and waits up to `seconds` for the end; the exit code, or -1
  /// when it did not end or did not exit normally.
  int Terminate(int seconds, int signal = 15);

 private:
  pid_t m_pid = -1;
};

}  // namespace lumatafel::testing
