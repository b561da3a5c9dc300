#pragma once
// Runs a shell command as a user would and collects what it prints on standard output.

#include <string>

namespace lumatafel::testing {

struct CommandResult {
  int exitCode = -1;  ///< -1 when it could not run or did not exit normally
  std::string out;
};

/// Runs `shellCommand` with /bin/sh; redirections (e.g. " 2>&1") are the caller's.
CommandResult RunCommand(const std::string& shellCommand);

}  // namespace lumatafel::testing
