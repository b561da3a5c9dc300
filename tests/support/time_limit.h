#pragma once
// Runs a piece of a test in a child process with a time limit: a regression that waits for ever
// (a read from a FIFO, an endless loop) fails the test instead of stopping the whole suite.

#include <chrono>
#include <functional>
#include <optional>

namespace lumatafel::testing {

/// Runs `body` in a forked child and returns what it returned (0..255), or nullopt when the child
/// did not end within `limit` (it is then killed) or died of a signal. The verdict is the return
/// value: gtest assertions inside `body` do not reach the parent.
std::optional<int> RunInChildWithin(std::chrono::milliseconds limit, const std::function<int()>& body);

}  // namespace lumatafel::testing
