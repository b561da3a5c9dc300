// The feed from a real serial line (a pty) through the input, the framing and the forwarding port,
// on the Qt event loop, as at the track.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "feed/input_connection.h"
#include "feed/input_pipeline.h"
#include "feed/race_state.h"
#include "feed/receive_log.h"
#include "platform/codepage.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/serial.h"
#include "platform/settings_store.h"
#include "support/fake_dialogs.h"
#include "support/pty_pair.h"
#include "support/qt/qt_wait.h"
#include "support/recording_panels.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using namespace testing;

struct Decoded : LineDecoder {
  void DecodeLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// The input side of the program on the Qt event loop with real serial ports.
struct SerialInputFixture : ::testing::Test {
  TempDir dir;
  QtEventLoop loop;
  ScriptedDialogs dialogs;
  RecordingPanels panels;
  RaceState state;
  Decoded decoder;
  InputPipeline pipeline{loop, state, decoder};
  ReceiveLog log{loop, panels};
  FolderSettingsStore store{dir / "config"};
  ComPortMap map{store};
  QtSerialPortFactory factory;
  ComPort inputPort{factory, map}, forwardPort{factory, map};
  InputConnection input{loop, dialogs, panels, pipeline, log, state, inputPort, forwardPort};

  InputSettings SerialOnCom3() {
    InputSettings settings;
    settings.inputViaNetwork = false;
    settings.inputPort = 3;
    settings.inputPortSettings = "9600,n,8,1";
    settings.dataFolder = dir.path();
    return settings;
  }
};

TEST_F(SerialInputFixture, Cp850FeedIsDecodedLoggedAndForwardedByteExact) {
  PtyPair timing;      // the timing program's end of the input line
  PtyPair scoreboard;  // whatever listens on the forwarding port
  ASSERT_TRUE(timing.IsValid() && scoreboard.IsValid());
  pipeline.SetReceiveLog(&log);
  map.Assign(3, timing.SlavePath());
  map.Assign(5, scoreboard.SlavePath());

  InputSettings settings = SerialOnCom3();
  settings.forwardData = true;
  settings.forwardPort = 5;
  settings.forwardPortSettings = "19200,n,8,1";
  settings.dataFolder = dir.path();
  input.Configure(settings);
  input.ToggleInput();
  ASSERT_TRUE(input.IsOpen()) << (dialogs.calls.empty() ? "" : dialogs.calls[0].text);

  // "Müller", "Weiß", "Grün" and "é" in CP850, as the timing program writes them; one line in two
  // pieces, a comment, a line with the hundredths marker.
  const std::string cp850 = "%D1;11;M\x81ller\\J\x81rgen\\\r\n%D2;12;Wei\xE1\\";
  const std::string cp850Rest = "Ren\x82\\ \xF5 Kommentar\r\n!A2;1;6234\r\n";
  ASSERT_TRUE(timing.Write(cp850));
  ASSERT_TRUE(WaitUntil([&] { return decoder.lines.size() == 1; }));
  ASSERT_TRUE(timing.Write(cp850Rest));
  ASSERT_TRUE(WaitUntil([&] { return decoder.lines.size() == 3; }));

  EXPECT_EQ(decoder.lines,
            (std::vector<std::string>{"D1;11;M\xFCller\\J\xFCrgen\\", "D2;12;Wei\xDF\\Ren\xE9\\", "A2;1;6234"}));
  EXPECT_EQ(state.timeUnitsPerSecond, 100);

  // Forwarded in CP850 with "%" and CR LF, whatever marker the line came with.
  const std::string expectedForward = "%D1;11;M\x81ller\\J\x81rgen\\\r\n%D2;12;Wei\xE1\\Ren\x82\\\r\n%A2;1;6234\r\n";
  std::string forwarded;
  WaitUntil([&] {
    forwarded += scoreboard.ReadAvailable(0);  // the port writes from the event loop, so keep it running
    return forwarded.size() >= expectedForward.size();
  });
  EXPECT_EQ(forwarded, expectedForward);

  // The receive log holds the stream in Windows-1252, comment and all.
  EXPECT_EQ(ReadBytes(log.Path()), OemToAnsi(cp850 + cp850Rest));
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(SerialInputFixture, UnpluggedLineIsReportedOnceAndComesBackByItself) {
  auto timing = std::make_unique<PtyPair>();
  ASSERT_TRUE(timing->IsValid());
  // A stable name for the line, as /dev/serial/by-id gives a USB adapter.
  const auto link = dir / "ttyTiming";
  std::filesystem::create_symlink(timing->SlavePath(), link);
  map.Assign(3, link.string());
  InputSettings settings = SerialOnCom3();
  input.Configure(settings);
  input.ToggleInput();
  ASSERT_TRUE(input.IsOpen());

  timing.reset();  // the cable is pulled: the pty goes away
  ASSERT_TRUE(WaitUntil([&] { return !input.IsOpen(); }));
  ProcessEventsFor(300);
  EXPECT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(panels.text(StatusPanel::Status), "  COM3 getrennt");

  // The adapter comes back under the same name.
  timing = std::make_unique<PtyPair>();
  std::filesystem::remove(link);
  std::filesystem::create_symlink(timing->SlavePath(), link);
  ASSERT_TRUE(WaitUntil([&] { return input.IsOpen(); }, InputConnection::kReopenMs + 5000));
  ASSERT_TRUE(timing->Write("%back\r"));
  ASSERT_TRUE(WaitUntil([&] { return !decoder.lines.empty(); }));
  EXPECT_EQ(decoder.lines.back(), "back");
  EXPECT_EQ(dialogs.calls.size(), 1u);
}

}  // namespace
}  // namespace lumatafel
