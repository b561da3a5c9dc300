#pragma once
// Regression tests of hangs: the case runs in a child process that is killed when it takes too long,
// so a hang that comes back fails its test instead of stopping the whole suite.

#include <chrono>
#include <functional>
#include <optional>

namespace lumatafel::testing {

/// Runs `work` in a child process and waits at most `limit` for it. The exit code `work` returned, or
/// nullopt when the child did not end in time (it is then killed) or did not exit normally. Whatever
/// the child leaves on disk stays for the caller to check; its memory does not.
std::optional<int> ExitCodeWithin(std::chrono::milliseconds limit, const std::function<int()>& work);

}  // namespace lumatafel::testing
