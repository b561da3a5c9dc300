#include "feed/input_connection.h"

#include <gtest/gtest.h>

#include "feed/input_pipeline.h"
#include "feed/race_state.h"
#include "feed/receive_log.h"
#include "platform/serial.h"
#include "platform/settings_store.h"
#include "support/fake_dialogs.h"
#include "support/fake_outputs.h"
#include "support/fake_serial.h"
#include "support/recording_panels.h"
#include "support/temp_dir.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

using namespace testing;

struct Decoded : LineDecoder {
  // Records every decoded line so tests can compare the whole sequence.
  void DecodeLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

struct InputFixture : ::testing::Test {
  TempDir dir;
  VirtualEventLoop loop;
  ScriptedDialogs dialogs;
  RecordingPanels panels;
  RaceState state;
  Decoded decoder;
  InputPipeline pipeline{loop, state, decoder};
  ReceiveLog log{loop, panels};
  FolderSettingsStore store{dir / "config"};
  ComPortMap map{store};
  FakeSerialPortFactory serial;
  ComPort inputPort{serial, map};
  ComPort forwardPort{serial, map};
  RecordingBigDisplays displays{state, loop.GetClock()};
  // Members are built in declaration order and InputConnection holds references to the parts above
  // it, so it must stay after them.
  InputConnection input{loop, dialogs, panels, pipeline, log, state, inputPort, forwardPort};
  std::vector<bool> openStates;

  InputFixture() {
    // The hooks are wired before any toggle, so the first opening already reaches the log, the
    // displays and openStates.
    pipeline.SetReceiveLog(&log);
    input.SetBigDisplays(&displays);
    input.OnOpenChanged([this](bool open) { openStates.push_back(open); });
    map.Assign(3, "/dev/pts/7");
    map.Assign(4, "/dev/ttyUSB1");
  }

  InputSettings Serial() {
    // Baseline serial input: COM3 at 19200 baud, no parity, 8 data bits, 1 stop bit, logging into
    // the temporary folder.
    InputSettings s;
    s.inputViaNetwork = false;
    s.inputPort = 3;
    s.inputPortSettings = "19200,n,8,1";
    s.dataFolder = dir.path();
    return s;
  }
};

TEST_F(InputFixture, OpeningSerialInputShowsThePortOpensTheLogAndTheDisplays) {
  input.Configure(Serial());
  input.ToggleInput();
  ASSERT_TRUE(input.IsOpen());
  FakeSerialPort* port = serial.Last();
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->openedDevice, "/dev/pts/7");
  EXPECT_EQ(port->openedSettings.baud, 19200);
  EXPECT_EQ(panels.text(StatusPanel::Settings), "  COM3 19200,n,8,1");
  EXPECT_TRUE(panels.visible(StatusPanel::Settings));
  EXPECT_FALSE(panels.visible(StatusPanel::IP));
  EXPECT_EQ(log.Path(), dir / ReceiveLogName(loop.GetClock().Now()));
  EXPECT_EQ(displays.intents, std::vector<std::string>{"InputSwitched(true)"});
  // The reset comes only after SetPortsOpen(true), so the displays are reset once the ports are
  // open.
  EXPECT_EQ(displays.calls, (std::vector<std::string>{"SetPortsOpen(true)", "GaReset"})) << "reset once the ports are open";
  EXPECT_EQ(openStates, std::vector<bool>{true});

  // CP850 bytes from the line arrive as Windows-1252 text, framed 50 ms after the first chunk.
  port->Receive("%A;1;M\x81ller\r");
  // The line is framed 50 ms after the first chunk.
  loop.advance(50);
  EXPECT_EQ(decoder.lines, std::vector<std::string>{"A;1;M\xFCller"});
  // The log keeps the raw record, with its leading "%" and "\r", but in Windows-1252; the decoder
  // gets the line without them.
  EXPECT_EQ(ReadBytes(log.Path()), "%A;1;M\xFCller\r");
}

TEST_F(InputFixture, ClosingAsksFirstAndNoKeepsItOpen) {
  input.Configure(Serial());
  input.ToggleInput();
  dialogs.answers = {Answer::No};
  // With No the input stays open, and the question is asked exactly once.
  input.ToggleInput();
  EXPECT_TRUE(input.IsOpen());
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].text,
            "Schnittstelle wirklich schlie\xDF"
            "en");
  EXPECT_EQ(dialogs.calls[0].title,
            "Schnittstelle schlie\xDF"
            "en");

  dialogs.answers = {Answer::Yes};
  input.ToggleInput();
  EXPECT_FALSE(input.IsOpen());
  EXPECT_FALSE(serial.Last()->IsOpen());
  EXPECT_EQ(panels.text(StatusPanel::Settings), "");
  EXPECT_EQ(displays.intents, (std::vector<std::string>{"InputSwitched(true)", "InputClosing", "InputSwitched(false)"}));
  // On closing, the reset comes before SetPortsOpen(false).
  EXPECT_EQ(displays.calls, (std::vector<std::string>{"SetPortsOpen(true)", "GaReset", "GaReset", "SetPortsOpen(false)"}))
      << "reset while the ports are still open";
}

TEST_F(InputFixture, PortThatCannotOpenIsReportedAndTheInputStaysClosed) {
  // The open error from the port must appear in a warning dialog, and the input stays closed.
  serial.failOpenWith = "Permission denied";
  input.Configure(Serial());
  input.ToggleInput();
  EXPECT_FALSE(input.IsOpen());
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].title, "Dateneingang");
  EXPECT_NE(dialogs.calls[0].text.find("Permission denied"), std::string::npos);
  EXPECT_EQ(dialogs.calls[0].icon, MessageIcon::Warning);
}

TEST_F(InputFixture, RejectedLineSettingsAreReportedOnceAndTheNextToggleExplains) {
  InputSettings s = Serial();
  // An invalid parity letter is rejected at Configure time, with one report.
  s.inputPortSettings = "9600,x,8,1";
  input.Configure(s);
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].title, "Dateneingang");
  input.ToggleInput();
  EXPECT_FALSE(input.IsOpen());
  EXPECT_EQ(serial.Ports().size(), 0u) << "no port is opened with settings the line rejected";
}

TEST_F(InputFixture, UnpluggedPortIsReportedOnceAndReopenedWhenItComesBack) {
  input.Configure(Serial());
  input.ToggleInput();
  FakeSerialPort* port = serial.Last();
  // Two failures in a row must lead to a single report.
  port->Fail("Input/output error");
  port->Fail("Input/output error");
  EXPECT_FALSE(input.IsOpen());
  EXPECT_EQ(panels.text(StatusPanel::Status), "  COM3 getrennt");
  ASSERT_EQ(dialogs.calls.size(), 1u) << "one report, however often the line fails";
  EXPECT_EQ(dialogs.calls[0].title, "Dateneingang");
  EXPECT_EQ(dialogs.calls[0].text, "COM3 (/dev/pts/7): Input/output error");
  // It does not wait for the operator, and a failure of the same device again shows in its box.
  EXPECT_EQ(dialogs.calls[0].kind, ScriptedDialogs::Kind::Report);
  EXPECT_EQ(dialogs.calls[0].key, "/dev/pts/7");

  serial.failOpenWith = "No such file or directory";
  // A reopen is tried every kReopenMs; the first try fails silently and the second succeeds, after
  // which the status text resets after kStatusResetMs.
  loop.advance(InputConnection::kReopenMs);
  EXPECT_FALSE(input.IsOpen());
  serial.failOpenWith.clear();
  loop.advance(InputConnection::kReopenMs);
  EXPECT_TRUE(input.IsOpen());
  EXPECT_EQ(panels.text(StatusPanel::Status), "  COM3 wieder verbunden");
  EXPECT_EQ(dialogs.calls.size(), 1u) << "failed reopen attempts are silent";
  loop.advance(InputConnection::kStatusResetMs);
  EXPECT_EQ(panels.text(StatusPanel::Status), "  Status:");
}

TEST_F(InputFixture, ForwardsOnTheOutputPortOrOnTheInputPortItself) {
  InputSettings s = Serial();
  s.forwardData = true;
  s.forwardPort = 4;
  s.forwardPortSettings = "38400,e,7,2";
  input.Configure(s);
  input.ToggleInput();
  ASSERT_EQ(serial.Ports().size(), 2u);
  FakeSerialPort* in = serial.Ports()[0];
  FakeSerialPort* out = serial.Ports()[1];
  EXPECT_EQ(out->openedDevice, "/dev/ttyUSB1");
  EXPECT_EQ(out->openedSettings.parity, 'E');
  // The received record is forwarded with its leading "!" written as "%" and the line ended by
  // "\r\n"; nothing is written back on the input port.
  in->Receive("!Z 5 0 3 2 2 +\r");
  loop.advance(50);
  EXPECT_EQ(out->written, "%Z 5 0 3 2 2 +\r\n");
  EXPECT_EQ(in->written, "");

  // Forwarding through the input port itself.
  ScriptedDialogs dialogs2;
  RecordingPanels panels2;
  FakeSerialPortFactory serial2;
  ComPort in2{serial2, map}, out2{serial2, map};
  InputPipeline pipeline2{loop, state, decoder};
  ReceiveLog log2{loop, panels2};
  InputConnection input2{loop, dialogs2, panels2, pipeline2, log2, state, in2, out2};
  s.forwardPort = 3;
  s.forwardOnInputPort = true;
  input2.Configure(s);
  input2.ToggleInput();
  ASSERT_EQ(serial2.Ports().size(), 1u) << "no separate output port";
  serial2.Last()->Receive("%A;2\r");
  loop.advance(50);
  EXPECT_EQ(serial2.Last()->written, "%A;2\r\n");
}

// The forwarding port fails while lines come in: the feed goes on, and one box that does not wait
// tells of it once per run of failures, not once per line.
TEST_F(InputFixture, ForwardingPortThatCannotWriteIsReportedOnceAndTheFeedGoesOn) {
  InputSettings s = Serial();
  s.forwardData = true;
  s.forwardPort = 4;
  input.Configure(s);
  input.ToggleInput();
  ASSERT_EQ(serial.Ports().size(), 2u);
  FakeSerialPort* in = serial.Ports()[0];
  FakeSerialPort* out = serial.Ports()[1];
  // Fails the test if a dialog that waits opens while lines are framed, since a report must not
  // block reception.
  dialogs.whileOpen = [](const ScriptedDialogs::Call& call) {
    ADD_FAILURE() << "waited inside the framing: " << call.text;
  };
  out->failWritesWith = "Input/output error";
  in->Receive("%A;1\r%A;2\r");
  loop.advance(50);
  in->Receive("%A;3\r");
  loop.advance(50);
  // Every line is decoded although every forward fails.
  EXPECT_EQ(decoder.lines, (std::vector<std::string>{"A;1", "A;2", "A;3"}));
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].kind, ScriptedDialogs::Kind::Report);
  EXPECT_EQ(dialogs.calls[0].title, "Datenausgabe");
  EXPECT_EQ(dialogs.calls[0].text, "COM4 (/dev/ttyUSB1): Input/output error");
  EXPECT_EQ(dialogs.calls[0].key, "/dev/ttyUSB1");

  // Writing again, then failing again: a new report.
  out->failWritesWith.clear();
  in->Receive("%A;4\r");
  loop.advance(50);
  EXPECT_EQ(out->written, "%A;4\r\n");
  out->failWritesWith = "Input/output error";
  in->Receive("%A;5\r");
  loop.advance(50);
  // A successful write ends the run of failures, so the next failure gives a second report.
  EXPECT_EQ(dialogs.calls.size(), 2u);
}

TEST_F(InputFixture, NetworkInputFlipsTheStateAndRunsTheLink) {
  InputSettings s;
  s.inputViaNetwork = true;
  s.dataFolder = dir.path();
  int starts = 0, closes = 0;
  // The two callbacks stand in for starting and closing the network link.
  input.SetNetworkLink([&] { ++starts; }, [&] { ++closes; });
  input.Configure(s);
  input.ToggleInput();
  EXPECT_TRUE(input.IsOpen());
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(panels.visible(StatusPanel::IP));
  EXPECT_FALSE(panels.visible(StatusPanel::Settings));
  EXPECT_TRUE(serial.Ports().empty());
  dialogs.answers = {Answer::Yes};
  input.ToggleInput();
  EXPECT_FALSE(input.IsOpen());
  EXPECT_EQ(closes, 1);
}

TEST_F(InputFixture, ReceiveLogThatCannotWriteStaysInTheStatusPanel) {
  const LocalDateTime today = loop.GetClock().Now();
  // The log file links to /dev/full, so it opens but every write fails.
  std::filesystem::create_symlink("/dev/full", dir / ReceiveLogName(today));  // a disk that is full
  input.Configure(Serial());
  input.ToggleInput();
  ASSERT_TRUE(log.IsOpen());
  serial.Last()->Receive("%A;1\r");
  loop.advance(50);
  EXPECT_EQ(decoder.lines.size(), 1u) << "reception goes on";
  EXPECT_TRUE(dialogs.calls.empty()) << "nobody is asked";
  const std::string failure = "  " + log.FailureText();
  EXPECT_EQ(panels.text(StatusPanel::Status), failure);
  loop.advance(InputConnection::kStatusResetMs);  // the reset after a serial event
  // The failure text stays in the status panel even after the timer that resets it following
  // serial events.
  EXPECT_EQ(panels.text(StatusPanel::Status), failure);
}

TEST_F(InputFixture, ReceiveLogThatCannotOpenIsReportedAndReceptionGoesOn) {
  InputSettings s = Serial();
  // A missing folder stops the log from opening; one dialog reports it and reception still goes
  // on.
  s.dataFolder = dir / "no-such-folder";
  input.Configure(s);
  input.ToggleInput();
  EXPECT_TRUE(input.IsOpen());
  EXPECT_FALSE(log.IsOpen());
  ASSERT_EQ(dialogs.calls.size(), 1u);
  serial.Last()->Receive("%A;1\r");
  loop.advance(50);
  EXPECT_EQ(decoder.lines.size(), 1u);
}

// New settings while the program runs: what they no longer use closes, an open input goes on the new
// way, a closed one stays closed.
TEST_F(InputFixture, ReconfiguredInputGoesOnItsNewWay) {
  int networkStarts = 0, socketCloses = 0;
  input.SetNetworkLink([&] { ++networkStarts; }, [&] { ++socketCloses; });
  InputSettings forwarding = Serial();
  forwarding.forwardData = true;
  forwarding.forwardPort = 4;
  input.Configure(forwarding);
  input.ToggleInput();
  ASSERT_TRUE(input.IsOpen());
  ASSERT_EQ(serial.Ports().size(), 2u);
  FakeSerialPort* in = serial.Ports()[0];
  FakeSerialPort* out = serial.Ports()[1];
  ASSERT_TRUE(in->IsOpen() && out->IsOpen());

  InputSettings network = forwarding;
  network.inputViaNetwork = true;
  network.forwardData = false;
  // Going to network closes both serial ports and starts the link while the input stays open.
  input.Reconfigure(network);
  EXPECT_FALSE(in->IsOpen());
  EXPECT_FALSE(out->IsOpen());
  EXPECT_TRUE(input.IsOpen());
  EXPECT_EQ(networkStarts, 1);
  EXPECT_TRUE(panels.visible(StatusPanel::IP));
  EXPECT_FALSE(panels.visible(StatusPanel::Settings));

  // And back: the sockets close and the serial port opens again.
  input.Reconfigure(forwarding);
  EXPECT_EQ(socketCloses, 1);
  EXPECT_TRUE(input.IsOpen());
  EXPECT_TRUE(serial.Last()->IsOpen());
  EXPECT_EQ(panels.text(StatusPanel::Settings), "  COM3 19200,n,8,1");
  EXPECT_FALSE(panels.visible(StatusPanel::IP));

  // Another baud on the same ports: both are opened anew with it (an open port keeps the line it was
  // opened with).
  InputSettings faster = forwarding;
  faster.inputPortSettings = "57600,n,8,1";
  faster.forwardPortSettings = "2400,e,7,1";
  // Both ports are opened again with the new line settings, since an open port keeps the ones it
  // was opened with.
  input.Reconfigure(faster);
  int open = 0;
  // Ports() also holds the ports closed earlier, so only open ones are counted, and the device
  // path tells input from forwarding.
  for (const FakeSerialPort* port : serial.Ports()) {
    if (!port->IsOpen()) continue;
    ++open;
    EXPECT_EQ(port->openedSettings.baud, port->openedDevice == in->openedDevice ? 57600 : 2400);
  }
  EXPECT_EQ(open, 2);
  EXPECT_EQ(panels.text(StatusPanel::Settings), "  COM3 57600,n,8,1");

  // A closed input stays closed whatever the settings say.
  dialogs.answers = {Answer::Yes};
  input.ToggleInput();
  ASSERT_FALSE(input.IsOpen());
  // A closed input stays closed after Reconfigure; the link is not started and no new dialog
  // appears.
  input.Reconfigure(network);
  EXPECT_FALSE(input.IsOpen());
  EXPECT_EQ(networkStarts, 1);
  EXPECT_EQ(dialogs.calls.size(), 1u);  // only the question before closing
}

}  // namespace
}  // namespace lumatafel
