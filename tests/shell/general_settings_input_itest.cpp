// "Generell" switching the input of a running program between the network and a real serial line (a pty)
// on the Qt event loop: the port chosen opens, what the timing program writes on it reaches the decoder,
// and going back to the network closes it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/serial.h"
#include "platform/serial_ports.h"
#include "platform/settings_store.h"
#include "shell/general_settings_dialog.h"
#include "shell/program.h"
#include "support/fake_dialogs.h"
#include "support/fake_network.h"
#include "support/no_windows.h"
#include "support/pty_pair.h"
#include "support/qt/qt_wait.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using namespace testing;

constexpr int kTimingPort = 6;

// Windows whose general settings dialog does what the test says.
struct EditingWindows : NoWindows {
  std::function<bool(GeneralSettingsDialog&)> edit;
  bool EditGeneralSettings(GeneralSettingsDialog& dialog) override { return edit(dialog); }
};

// How many descriptors of this process have `device` open (the pty keeps one of its own).
int OpenCount(const std::string& device) {
  int count = 0;
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec))
    if (std::filesystem::read_symlink(fd.path(), ec) == device) ++count;
  return count;
}

TEST(GeneralSettingsInput, NetworkToASerialPortAndBack) {
  PtyPair timing;  // the timing program's end of the line
  ASSERT_TRUE(timing.IsValid());
  TempDir dir;
  std::filesystem::create_directories(dir / "installed");
  WriteBytes(dir / "installed" / "default-cs.ini", "[Daten Rennen]\r\n");
  QtEventLoop loop;
  ScriptedDialogs dialogs;
  QtSerialPortFactory serial;
  FakeNetwork network;  // nothing leaves the machine
  FolderSettingsStore store(dir / "config");
  ComPortMap(store).Assign(kTimingPort, timing.SlavePath());
  EditingWindows windows;
  CommandLine commandLine;
  commandLine.home = (dir / "home").string();
  commandLine.ip = "127.0.0.1";
  auto program = std::make_unique<Program>(
      ProgramPlatform{loop, dialogs, serial, network, store, nullptr, dir / "installed", dir / "config"}, windows,
      commandLine);
  ASSERT_TRUE(program->Main());
  ASSERT_TRUE(program->generalSettings().inputViaNetwork);
  ASSERT_EQ(OpenCount(timing.SlavePath()), 1);

  // The operator chooses the pty's port from the list.
  windows.edit = [](GeneralSettingsDialog& d) {
    const PortChoice ports = d.InputChoice();
    if (std::find(ports.numbers.begin(), ports.numbers.end(), kTimingPort) == ports.numbers.end()) return false;
    d.SetInput(kTimingPort);
    return d.Accept();
  };
  ASSERT_TRUE(program->commands().Execute(CommandId::GeneralSettings));
  EXPECT_FALSE(program->generalSettings().inputViaNetwork);
  EXPECT_EQ(program->generalSettings().inputPort, kTimingPort);
  EXPECT_TRUE(program->input().IsOpen());
  EXPECT_EQ(OpenCount(timing.SlavePath()), 2);
  ASSERT_TRUE(timing.Write("%KI Team;Nation;Motor\r\n"));
  EXPECT_TRUE(WaitUntil([&] { return program->raceState().extraFieldName[0] == "Team"; }));
  EXPECT_TRUE(dialogs.calls.empty()) << dialogs.calls.front().text;

  // Back to the network: the port closes and what comes on the line is no longer read.
  windows.edit = [](GeneralSettingsDialog& d) {
    d.SetInput(0);
    return d.Accept();
  };
  ASSERT_TRUE(program->commands().Execute(CommandId::GeneralSettings));
  EXPECT_TRUE(program->generalSettings().inputViaNetwork);
  EXPECT_TRUE(program->input().IsOpen());
  EXPECT_EQ(OpenCount(timing.SlavePath()), 1);
  ASSERT_TRUE(timing.Write("%KI Auto\r\n"));
  ProcessEventsFor(300);
  EXPECT_EQ(program->raceState().extraFieldName[0], "Team");
  EXPECT_EQ(store.Read("Lumatafel", "Einstellungen", "COM-Anschlu\xDF", ""), std::to_string(kTimingPort));
}

}  // namespace
}  // namespace lumatafel
