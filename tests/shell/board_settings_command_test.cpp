// "Großanzeigen" in a whole program on fakes: the dialog opens with the dialog flag set and offers the
// slots of the command line and the free ports; OK stores, sets the slots up anew and opens their
// ports while the input is open, and the main window's scoreboard commands follow; cancel changes
// nothing; a port that fails leaves its slot not in use.
#include <gtest/gtest.h>

#include <functional>

#include "feed/feed_settings.h"
#include "platform/serial_ports.h"
#include "shell/board_settings_dialog.h"
#include "shell/program.h"
#include "support/fake_program_platform.h"
#include "support/no_windows.h"
#include "support/pty_pair.h"

namespace lumatafel {
namespace {

using testing::FakeProgramPlatform;
using testing::FakeSerialPort;
using testing::PtyPair;
using testing::ReadBytes;

// Windows whose scoreboard dialog does what the test says.
struct BoardWindows : testing::NoWindows {
  std::function<bool(BoardSettingsDialog&)> edit;
  bool EditBoardSettings(BoardSettingsDialog& dialog) override { return edit(dialog); }
};

struct BoardSettingsCommand : ::testing::Test, FakeProgramPlatform {
  BoardWindows windows;
  std::unique_ptr<Program> program;
  PtyPair board;  // the device behind COM7: listed as present

  void Start() {
    ASSERT_TRUE(board.IsValid());
    ComPortMap map(store);
    map.Assign(7, board.SlavePath());
    map.Assign(2, "/dev/null");  // the timing input's line
    settings::WriteInt(store, settings::kComAnschluss, 2);
    // The ports the system has are numbered by the first list, as any earlier dialog would have done.
    ListPorts(map);
    CommandLine commandLine = Command();
    commandLine.offerBigDisplaySlot = {false, false, true, false, true};  // "/GA3", "/GA5"
    program = std::make_unique<Program>(Platform(), windows, commandLine);
    ASSERT_TRUE(program->Main());
  }
  bool Shown(CommandId id) const { return program->commands().State(id).visible; }
  // The port of the serial factory last opened on the board's device.
  const FakeSerialPort* BoardPort() const {
    const FakeSerialPort* found = nullptr;
    for (const FakeSerialPort* port : serial.Ports())
      if (port->IsOpen() && port->openedDevice == board.SlavePath()) found = port;
    return found;
  }
  std::string Stored(std::string_view section, std::string_view key) {
    return store.Read("Lumatafel", section, key, "<none>");
  }
};

TEST_F(BoardSettingsCommand, OkSetsTheSlotUpAndOpensItsPortCancelChangesNothing) {
  Start();
  ASSERT_TRUE(program->input().IsOpen());
  EXPECT_FALSE(Shown(CommandId::ClearBigDisplay));
  const std::string before = ReadBytes(store.FileFor("Lumatafel"));

  bool flagWhileOpen = false;
  PortChoice offered;
  windows.edit = [&](BoardSettingsDialog& d) {
    flagWhileOpen = program->display().dialogOpen;
    offered = d.Ports();
    EXPECT_EQ(d.OfferedSlots(), (std::vector<int>{board_slot::kAmca, board_slot::kDmc}));
    d.SetSlotChecked(board_slot::kDmc, true);
    d.SetValue(BoardValue::Port, 7);
    return false;  // "Abbrechen"
  };
  ASSERT_TRUE(program->commands().Execute(CommandId::BigDisplaySettings));
  EXPECT_TRUE(flagWhileOpen);
  EXPECT_FALSE(program->display().dialogOpen);
  // The input's port (COM2) is not offered, though present; the board's is.
  ComPortMap map(store);
  const std::vector<PortEntry> present = ListPorts(map);
  EXPECT_EQ(std::count_if(present.begin(), present.end(), [](const PortEntry& e) { return e.number == 2; }), 1);
  EXPECT_EQ(std::count(offered.numbers.begin(), offered.numbers.end(), 2), 0);
  EXPECT_EQ(std::count(offered.numbers.begin(), offered.numbers.end(), 7), 1);
  EXPECT_EQ(ReadBytes(store.FileFor("Lumatafel")), before);
  EXPECT_EQ(BoardPort(), nullptr);
  EXPECT_EQ(program->engine().boardSettings().SlotInUse(), board_slot::kNone);

  windows.edit = [](BoardSettingsDialog& d) {
    d.SetSlotChecked(board_slot::kAmca, true);
    d.SetValue(BoardValue::Port, 7);
    return d.Accept();
  };
  ASSERT_TRUE(program->commands().Execute(CommandId::BigDisplaySettings));
  EXPECT_EQ(Stored("GrossAnzeige AMCA", "verwenden"), "T");
  EXPECT_EQ(Stored("GrossAnzeige AMCA", "COM-Anschlu\xDF"), "7");
  ASSERT_NE(BoardPort(), nullptr);
  EXPECT_EQ(BoardPort()->openedSettings.baud, 9600);
  EXPECT_EQ(program->engine().boardSettings().SlotInUse(), board_slot::kAmca);
  EXPECT_TRUE(Shown(CommandId::ClearBigDisplay));
  EXPECT_TRUE(Shown(CommandId::BigDisplayTest));

  // DMC: its own baud; it has no test pattern.
  windows.edit = [](BoardSettingsDialog& d) {
    d.SetSlotChecked(board_slot::kDmc, true);
    d.SetValue(BoardValue::Port, 7);
    return d.Accept();
  };
  ASSERT_TRUE(program->commands().Execute(CommandId::BigDisplaySettings));
  EXPECT_EQ(Stored("GrossAnzeige AMCA", "verwenden"), "F");
  EXPECT_EQ(Stored("GrossAnzeige DMC-LED", "Einstellungen"), "38400,N,8,1");
  ASSERT_NE(BoardPort(), nullptr);
  EXPECT_EQ(BoardPort()->openedSettings.baud, 38400);
  EXPECT_TRUE(Shown(CommandId::ClearBigDisplay));
  EXPECT_FALSE(Shown(CommandId::BigDisplayTest));
  EXPECT_TRUE(dialogs.calls.empty());

  // OK without changes: the file stays as it is, the port is opened anew.
  const std::string stored = ReadBytes(store.FileFor("Lumatafel"));
  windows.edit = [](BoardSettingsDialog& d) { return d.Accept(); };
  ASSERT_TRUE(program->commands().Execute(CommandId::BigDisplaySettings));
  EXPECT_EQ(ReadBytes(store.FileFor("Lumatafel")), stored);
  EXPECT_NE(BoardPort(), nullptr);
}

TEST_F(BoardSettingsCommand, APortThatFailsIsReportedAndLeavesTheSlotNotInUse) {
  Start();
  serial.failOpenWith = "Zugriff verweigert";
  serial.failOpenDevice = board.SlavePath();
  windows.edit = [](BoardSettingsDialog& d) {
    d.SetSlotChecked(board_slot::kAmca, true);
    d.SetValue(BoardValue::Port, 7);
    return d.Accept();
  };
  ASSERT_TRUE(program->commands().Execute(CommandId::BigDisplaySettings));
  dialogs.AnswerPosted();
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_NE(dialogs.calls[0].text.find("Zugriff verweigert"), std::string::npos);
  EXPECT_EQ(Stored("GrossAnzeige AMCA", "verwenden"), "F");
  EXPECT_EQ(program->engine().boardSettings().SlotInUse(), board_slot::kNone);
  EXPECT_FALSE(Shown(CommandId::ClearBigDisplay));
}

}  // namespace
}  // namespace lumatafel
