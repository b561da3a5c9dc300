#include "shell/system_clock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace lumatafel {
namespace {

// The kernel also shows the effective capabilities in /proc; the answer must agree with it.
TEST(SystemClock, AgreesWithTheEffectiveCapabilities) {
  std::ifstream status("/proc/self/status");
  std::string line;
  unsigned long long effective = 0;
  bool found = false;
  while (std::getline(status, line)) {
    if (line.rfind("CapEff:", 0) == 0) {
      effective = std::stoull(line.substr(7), nullptr, 16);
      found = true;
    }
  }
  if (!found) GTEST_SKIP() << "no /proc/self/status";
  constexpr int kCapSysTime = 25;
  EXPECT_EQ(ProcessMaySetClock(), ((effective >> kCapSysTime) & 1) != 0);
}

}  // namespace
}  // namespace lumatafel
