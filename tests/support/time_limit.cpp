/*
 * Forks a child that runs the body and returns its result as the exit status. The parent polls
 * every 5 ms with a non-blocking waitpid until the child ends or the limit passes. Only the low 8
 * bits of the result cross back.
 */
#include "support/time_limit.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace lumatafel::testing {

std::optional<int> RunInChildWithin(std::chrono::milliseconds limit, const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    int result = 255;
    try {
      result = body();
    } catch (...) {
      // An exception becomes exit code 254 instead of unwinding through the child's copy of the
      // test run.
      result = 254;
    }
    ::_exit(result & 0xFF);  // no exit handlers: they belong to the parent's test run
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    // A waitpid error is treated like a timeout. The kill and a blocking waitpid reap the child,
    // so it does not stay behind as a zombie.
    if (done < 0 || std::chrono::steady_clock::now() >= deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

}  // namespace lumatafel::testing
