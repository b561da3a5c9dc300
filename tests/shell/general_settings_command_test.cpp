// "Generell" in a whole program on fakes: the dialog opens with the dialog flag set, cancel leaves the
// settings file and the running program as they were, OK puts the new values in effect at once, and a
// serial input stays as it is until the operator chooses the network.
#include <gtest/gtest.h>

#include <functional>

#include "platform/serial.h"
#include "platform/serial_ports.h"
#include "screens/column_catalogue.h"
#include "shell/general_settings_dialog.h"
#include "shell/program.h"
#include "support/fake_program_platform.h"
#include "support/no_windows.h"
#include "support/recording_panels.h"

namespace lumatafel {
namespace {

using testing::FakeProgramPlatform;
using testing::FakeSerialPort;
using testing::ReadBytes;

// Windows whose general settings dialog does what the test says.
struct EditingWindows : testing::NoWindows {
  std::function<bool(GeneralSettingsDialog&)> edit;
  testing::RecordingPanels panels;
  bool EditGeneralSettings(GeneralSettingsDialog& dialog) override { return edit(dialog); }
  void SetPanelVisible(StatusPanel panel, bool visible) override { panels.SetPanelVisible(panel, visible); }
};

struct GeneralSettingsCommand : ::testing::Test, FakeProgramPlatform {
  EditingWindows windows;
  std::unique_ptr<Program> program;

  void Start() {
    // The ports the system has are numbered by the first list, as any earlier dialog would have done.
    ComPortMap map(store);
    ListPorts(map);
    CommandLine commandLine = Command();
    commandLine.ip = "127.0.0.1";
    program = std::make_unique<Program>(Platform(), windows, commandLine);
    ASSERT_TRUE(program->Main());
  }
  std::string SettingsFile() { return ReadBytes(store.FileFor("Lumatafel")); }
};

TEST_F(GeneralSettingsCommand, CancelChangesNothingOkTakesEffectAtOnce) {
  Start();
  EXPECT_TRUE(program->commands().State(CommandId::GeneralSettings).enabled);
  const std::string before = SettingsFile();
  bool flagWhileOpen = false;
  windows.edit = [&](GeneralSettingsDialog& d) {
    flagWhileOpen = program->display().dialogOpen;
    d.SetNumber(GeneralField::BlinkInterval, 250);
    d.SetGraphic(1, true);
    return false;  // "Abbrechen"
  };
  ASSERT_TRUE(program->commands().Execute(CommandId::GeneralSettings));
  EXPECT_TRUE(flagWhileOpen);
  EXPECT_FALSE(program->display().dialogOpen);
  EXPECT_EQ(SettingsFile(), before);
  EXPECT_EQ(program->generalSettings().blinkIntervalMs, 500);
  EXPECT_FALSE(program->columnCatalogue().Offered(column::kGrafik, ScreenKind::DatenRennen));

  // OK without changes: the file stays as it was.
  windows.edit = [](GeneralSettingsDialog& d) { return d.Accept(); };
  ASSERT_TRUE(program->commands().Execute(CommandId::GeneralSettings));
  EXPECT_EQ(SettingsFile(), before);

  windows.edit = [](GeneralSettingsDialog& d) {
    d.SetNumber(GeneralField::BlinkInterval, 250);
    d.SetGraphic(1, true);
    d.SetNumber(GeneralField::TimeFormat, 1);
    return d.Accept();
  };
  program->commands().SetVisible(CommandId::PidInfo, true);
  ASSERT_TRUE(program->commands().Execute(CommandId::GeneralSettings));
  EXPECT_EQ(program->generalSettings().blinkIntervalMs, 250);
  EXPECT_EQ(program->generalSettings().lapTimeFormat, 1);
  EXPECT_TRUE(program->columnCatalogue().Offered(column::kGrafik, ScreenKind::DatenRennen));
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "zFeldFlagge", ""), "1");
  EXPECT_FALSE(program->commands().State(CommandId::PidInfo).visible);
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(GeneralSettingsCommand, SerialInputStaysOnOkAndTurnsToTheNetworkWhenChosen) {
  store.Write("Lumatafel", "Einstellungen", "COM-Anschlu\xDF", "3");
  store.Write("Lumatafel", "Schnittstellen", "COM3", "/dev/ttyUSB0");
  store.Write("Lumatafel", "Schnittstellen", "COM5", "/dev/ttyUSB4");
  Start();
  ASSERT_TRUE(program->input().IsOpen());
  FakeSerialPort* port = serial.Last();
  ASSERT_TRUE(port && port->IsOpen());
  ASSERT_TRUE(network.datagrams.empty());

  // OK without changes: the serial feed goes on, the file stays as it was.
  const std::string before = SettingsFile();
  windows.edit = [](GeneralSettingsDialog& d) { return d.Accept(); };
  ASSERT_TRUE(program->commands().Execute(CommandId::GeneralSettings));
  EXPECT_TRUE(port->IsOpen());
  EXPECT_EQ(SettingsFile(), before);
  EXPECT_FALSE(program->generalSettings().inputViaNetwork);

  // Passing the feed on through COM5: its port opens at once, the input goes on.
  windows.edit = [](GeneralSettingsDialog& d) {
    d.SetChecked(GeneralField::ForwardData, true);
    d.SetForwardPort(5);
    return d.Accept();
  };
  ASSERT_TRUE(program->commands().Execute(CommandId::GeneralSettings));
  FakeSerialPort* forward = serial.Last();
  ASSERT_TRUE(forward && forward != port);
  EXPECT_TRUE(forward->IsOpen());
  EXPECT_EQ(forward->openedDevice, "/dev/ttyUSB4");
  EXPECT_TRUE(port->IsOpen());

  // A new server port, the network chosen and no passing on: both ports close and the link searches
  // its server.
  windows.edit = [](GeneralSettingsDialog& d) {
    d.SetInput(0);
    d.SetChecked(GeneralField::ForwardData, false);
    d.SetText(GeneralField::ServerPort, "6000");
    return d.Accept();
  };
  ASSERT_TRUE(program->commands().Execute(CommandId::GeneralSettings));
  EXPECT_FALSE(port->IsOpen());
  EXPECT_FALSE(forward->IsOpen());
  EXPECT_TRUE(program->input().IsOpen());
  EXPECT_TRUE(program->generalSettings().inputViaNetwork);
  EXPECT_EQ(program->generalSettings().serverPort, 6000);
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "Anzeige via TCP/IP", ""), "T");
  EXPECT_EQ(store.Read("Lumatafel", "Einstellungen", "COM-Anschlu\xDF", ""), "3");
  // The network link searches its server, and the status bar shows the network side.
  loop.RunFor(2000);
  ASSERT_FALSE(network.datagrams.empty());
  for (const auto& datagram : network.datagrams) EXPECT_EQ(datagram.address.rfind("127.", 0), 0u);
  EXPECT_TRUE(windows.panels.visible(StatusPanel::IP));
  EXPECT_FALSE(windows.panels.visible(StatusPanel::Settings));
}

}  // namespace
}  // namespace lumatafel
