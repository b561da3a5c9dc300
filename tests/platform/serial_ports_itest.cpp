// The port list on this machine's own dev and sys trees, with a real pty mapped in a settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/product.h"
#include "platform/serial.h"
#include "platform/serial_ports.h"
#include "platform/settings_store.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::PtyPair;
using testing::TempDir;

TEST(SerialPortList, ListsAMappedPtyAsVirtual) {
  auto pty = std::make_unique<PtyPair>();
  ASSERT_TRUE(pty->IsValid());
  TempDir settings;
  FolderSettingsStore store(settings.path());
  ComPortMap map(store);
  ASSERT_TRUE(map.Assign(42, pty->SlavePath()));

  const std::vector<PortEntry> ports = ListPorts(map);
  const auto pty42 = std::find_if(ports.begin(), ports.end(), [](const PortEntry& e) { return e.number == 42; });
  ASSERT_NE(pty42, ports.end());
  EXPECT_EQ(PortEntryText(*pty42), "COM42  > (virtuell COM42)");
  EXPECT_EQ(pty42->devicePath, pty->SlavePath());
  EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end(),
                             [](const PortEntry& a, const PortEntry& b) { return a.number < b.number; }));
  // Whatever else the machine has, each entry names its number and a device that exists.
  for (const PortEntry& e : ports) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.name, "COM" + std::to_string(e.number));
    EXPECT_NE(e.description.find("COM" + std::to_string(e.number) + ")"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(e.devicePath));
  }

  // Once the pty is gone, its number stays mapped but is no longer listed.
  const std::string path = pty->SlavePath();
  pty.reset();
  const std::vector<PortEntry> after = ListPorts(map);
  const bool listed = std::any_of(after.begin(), after.end(), [](const PortEntry& e) { return e.number == 42; });
  EXPECT_EQ(listed, std::filesystem::exists(path));  // another program may have been given the same pty since
  EXPECT_EQ(store.Read(kProductName, "Schnittstellen", "COM42", ""), path);
}

}  // namespace
}  // namespace lumatafel
