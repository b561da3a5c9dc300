/*
 * Runs a command through popen, reads its whole standard output, then takes the exit status from
 * pclose. A command that cannot start leaves exitCode at -1 and out empty.
 */
#include "support/run_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace lumatafel::testing {

CommandResult RunCommand(const std::string& shellCommand) {
  CommandResult result;
  FILE* pipe = popen(shellCommand.c_str(), "r");
  if (!pipe) return result;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace lumatafel::testing
