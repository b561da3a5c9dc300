/*
 * Runs a program in a forked child and ends it. The pid is -1 while there is no child, and the
 * destructor kills and reaps the child if it still runs.
 */
#include "support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace lumatafel::testing {

// execv does not search PATH, so argv[0] must be a path; if execv fails, _exit(127) ends the child
// without running the test's exit handlers.
ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::pair<std::string, std::string>>& env) {
  if (argv.empty()) return;
  m_pid = fork();
  if (m_pid == 0) {
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
}

ChildProcess::~ChildProcess() {
  if (m_pid > 0) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
}

void ChildProcess::Signal(int signal) {
  if (m_pid > 0) kill(m_pid, signal);
}

// Polls every 50 ms, seconds * 20 times. On a timeout the pid stays set, so the destructor still
// kills the child.
int ChildProcess::Terminate(int seconds, int signal) {
  if (m_pid <= 0) return -1;
  kill(m_pid, signal);
  for (int i = 0; i < seconds * 20; ++i) {
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

}  // namespace lumatafel::testing
