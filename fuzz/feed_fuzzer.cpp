// Feeds arbitrary bytes through the framing and the whole decoder, as a broken line or a wrong
// device on the input would. Every input gets a fresh engine, so a finding replays exactly.

#include <cstddef>
#include <cstdint>
#include <string>

#include "headless/headless_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lumatafel::HeadlessFeed feed;
  feed.dialogs().verbose = false;
  feed.Start();
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Two chunks, so the framing's carry-over between calls is exercised too.
  const size_t half = size / 2;
  feed.pipeline().SplitLines(text.substr(0, half), false);
  feed.pipeline().SplitLines(text.substr(half), false);
  feed.pipeline().SplitLines("\r", false);
  // Timers the records started (run clock, display timer) run for a while.
  feed.loop().advance(2000);
  return 0;
}
