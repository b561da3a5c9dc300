// Every text the operator sees passes the language lookup, by section and German text, at the edge:
// a table that marks what it is given shows the whole German texts (and only the fixed pieces of
// composed ones) arriving in the dialogs and status panels of a few typical paths.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "feed/decoder.h"
#include "feed/input_connection.h"
#include "feed/input_pipeline.h"
#include "feed/network_link.h"
#include "feed/receive_log.h"
#include "feed/run_clock.h"
#include "platform/memory_settings_store.h"
#include "platform/serial.h"
#include "support/fake_network.h"
#include "support/fake_outputs.h"
#include "support/fake_serial.h"
#include "support/marking_translator.h"

namespace lumatafel::testing {
namespace {

TEST(OperatorTexts, DialogAndPanelTextsPassTheLookup) {
  MarkingTranslator texts;

  // The decoder: its notices and the run's panel.
  FeedTestbed bed(&texts);
  FeedDecoder decoder(bed.feed);
  bed.settings.takeOverClock = true;
  bed.systemClock.succeed = false;
  decoder.DecodeLine(">VERSION9.9");
  decoder.DecodeLine("U12:00:05 05/01/2024");
  decoder.DecodeLine("S E");
  ASSERT_EQ(bed.dialogs.calls.size(), 2u);
  EXPECT_EQ(bed.dialogs.calls[0].text, "[Allgemein:Versions-Konflikt\nBitte das Anzeigeprogramm aktualisieren]");
  EXPECT_EQ(bed.dialogs.calls[0].title, "Lumatafel") << "a product name is no text to translate";
  EXPECT_EQ(bed.dialogs.calls[1].text,
            "[Allgemein:Fehler beim Uhrzeit Auswerten / Stellen]\nOperation not permitted\n1");
  EXPECT_EQ(bed.panels.text(StatusPanel::ConnectTime), "  [Allgemein:Lauf ist beendet]");

  // The serial input: the question before closing, the panel when the cable is pulled.
  ComPortMap map{bed.store};
  FakeSerialPortFactory serial;
  ComPort inputPort{serial, map}, forwardPort{serial, map};
  map.Assign(3, "/dev/pts/7");
  InputPipeline pipeline{bed.loop, bed.state, decoder};
  ReceiveLog log{bed.loop, bed.panels, texts};
  InputConnection input{bed.loop, bed.dialogs, bed.panels, pipeline, log, bed.state, inputPort, forwardPort, texts};
  InputSettings settings;
  settings.inputViaNetwork = false;
  settings.inputPort = 3;
  settings.dataFolder = bed.dir.path();
  input.Configure(settings);
  input.ToggleInput();
  ASSERT_TRUE(input.IsOpen());
  bed.dialogs.calls.clear();
  input.ToggleInput();  // not answered: stays open
  ASSERT_EQ(bed.dialogs.calls.size(), 1u);
  EXPECT_EQ(bed.dialogs.calls[0].text,
            "[Allgemein:Schnittstelle wirklich schlie\xDF"
            "en]");
  EXPECT_EQ(bed.dialogs.calls[0].title,
            "[Allgemein:Schnittstelle schlie\xDF"
            "en]");
  serial.Last()->Fail("Input/output error");
  EXPECT_EQ(bed.panels.text(StatusPanel::Status), "  COM3 [Allgemein:getrennt]");
  EXPECT_EQ(bed.dialogs.calls.back().title, "[Allgemein:Dateneingang]");
  EXPECT_EQ(bed.dialogs.calls.back().text, "COM3 (/dev/pts/7): Input/output error") << "the system's own text";

  // The network link: the mask question and the connection's panel.
  FakeNetwork network;
  network.tableReadable = false;
  network.tableErrorNumber = 12;
  network.tableErrorText = "Cannot allocate memory";
  MemorySettingsStore store;
  bed.dialogs.calls.clear();
  NetworkLink link{bed.loop, network, bed.panels, pipeline, store, bed.dialogs, bed.state, texts};
  link.SetOwnAddress("127.0.0.1");
  link.StartNetwork();
  ASSERT_EQ(bed.dialogs.calls.size(), 1u);
  EXPECT_EQ(
      bed.dialogs.calls[0].text,
      "[Allgemein:Fehler bei SubNetBestimmung:] 12\nCannot allocate memory\n[Allgemein:Bitte Subnetmaske eingeben]");
  store.Write("Lumatafel", "Allgemein", "ServerIP", "127.0.0.5");
  bed.dialogs.inputs = {"255.0.0.0"};
  bed.dialogs.AnswerPosted();
  EXPECT_EQ(bed.panels.text(StatusPanel::IP), "  [Allgemein:IP:]127.0.0.1 [Allgemein:SN:]255.0.0.0")
      << "the labels pass, the addresses do not";
  bed.loop.advance(NetworkLink::kConnectTimerMs);
  network.Tcp()->Accept();
  EXPECT_EQ(bed.panels.text(StatusPanel::IP), "  [Allgemein:Verbunden mit] 127.0.0.5");
}

TEST(OperatorTexts, RunClockCaptionPassesTheLookup) {
  MarkingTranslator texts;
  FeedTestbed bed(&texts);
  bed.state.runKind = RunKind::Race;
  bed.state.runDataActive = true;
  bed.state.runClock = 65;
  bed.state.runClockDirection = 1;
  bed.state.runClockStamp = int32_t(std::lround(bed.state.timeUnitsPerSecond * bed.stopwatch.pSplit()));
  StartRunClock(bed.feed);
  bed.loop.advance(RunClockTimer::kIntervalMs);
  EXPECT_EQ(bed.panels.text(StatusPanel::ConnectTime), "  [Allgemein:Laufdauer: ]1:05")
      << "the caption passes with its blank, the time does not";
}

}  // namespace
}  // namespace lumatafel::testing
