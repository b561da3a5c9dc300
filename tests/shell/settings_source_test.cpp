// The settings source seen from several modules: one declaration of a key serves every module
// that reads or writes it, every change reaches whoever listens, and the section tables list each
// key once with a default its own reader accepts.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "feed/feed_settings.h"
#include "feed/input_pipeline.h"
#include "feed/network_link.h"
#include "feed/race_state.h"
#include "platform/translator.h"
#include "platform/codepage.h"
#include "platform/memory_settings_store.h"
#include "screens/screen_settings.h"
#include "shell/general_settings.h"
#include "shell/program.h"
#include "shell/setting_descriptors.h"
#include "support/fake_dialogs.h"
#include "support/fake_network.h"
#include "support/fake_program_platform.h"
#include "support/no_windows.h"
#include "support/recording_panels.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

struct NoDecoder : LineDecoder {
  void DecodeLine(const std::string&) override {}
};

// The network link (feed) and the general settings (shell) share "ServerIP" and "ServerPort".
struct TwoModules : ::testing::Test {
  TwoModules() { network.addresses = {{"127.0.0.1", "255.0.0.0", true}, {"192.168.1.20", "255.255.255.0", false}}; }

  testing::VirtualEventLoop loop;
  testing::FakeNetwork network;
  testing::RecordingPanels panels;
  RaceState state;
  NoDecoder decoder;
  InputPipeline pipeline{loop, state, decoder};
  MemorySettingsStore store;
  Translator translator;
  testing::ScriptedDialogs dialogs;
  NetworkLink link{loop, network, panels, pipeline, store, dialogs, state, translator};
};

TEST_F(TwoModules, AKeyIsReadAndWrittenByBothThroughItsOneDeclaration) {
  GeneralSettings general;
  // The shell keeps its copy current by listening, whichever module writes.
  SettingsSubscription follow = store.Subscribe([&](const SettingChange& change) {
    if (settings::Is(change, settings::kServerIp)) general.serverIp = settings::ReadText(store, settings::kServerIp);
  });

  // Shell writes the port, the feed connects to it.
  ASSERT_TRUE(settings::WriteInt(store, settings::kServerPort, 6000));
  link.StartNetwork();
  network.UdpBoundTo(NetworkLink::kSearchLocalPort)->Deliver("IP:192.168.1.50;Tembrix", "192.168.1.50");
  ASSERT_NE(network.Tcp(), nullptr);
  EXPECT_EQ(network.Tcp()->connectedPort, 6000);

  // The feed writes the server it found; the shell's copy follows at once, and a fresh load agrees.
  EXPECT_EQ(general.serverIp, "192.168.1.50");
  LoadGeneralSettings(store, "/opt/lumatafel", general, nullptr);
  EXPECT_EQ(general.serverIp, "192.168.1.50");
  EXPECT_EQ(general.serverPort, 6000);
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "ServerIP", ""), "192.168.1.50");
}

// The clock take-over switched off for this run (the right to set the clock is missing) reaches
// every holder, stays off when the settings are stored again, and leaves the stored choice as it was.
TEST(SettingsSource, AValueSwitchedOffForTheRunSurvivesStoringTheSettings) {
  MemorySettingsStore store;
  ASSERT_TRUE(settings::WriteFlag(store, settings::kUhrzeitVonZeitnahmeUebernehmen, true));
  bool heard = false;
  SettingsSubscription follow = store.Subscribe([&](const SettingChange& change) {
    heard |= settings::Is(change, settings::kUhrzeitVonZeitnahmeUebernehmen) && change.runTime;
  });
  GeneralSettings general;
  LoadGeneralSettings(store, "/opt/lumatafel", general, [] { return false; });
  EXPECT_FALSE(general.takeOverClock);
  EXPECT_TRUE(heard);

  // A dialog confirmed later stores the operator's choice again.
  ASSERT_TRUE(settings::WriteFlag(store, settings::kUhrzeitVonZeitnahmeUebernehmen, true));
  LoadGeneralSettings(store, "/opt/lumatafel", general, [] { return true; });
  EXPECT_FALSE(general.takeOverClock) << "off until the program ends";
  EXPECT_TRUE(settings::ReadStoredFlag(store, settings::kUhrzeitVonZeitnahmeUebernehmen));
}

// --- The program ------------------------------------------------------------------------------------

// The program's keep-alive line names output screen 1's computer number, and follows it when it changes.
TEST(ProgramSettings, TheKeepAliveLineNamesTheFirstOutputScreensComputerNumber) {
  testing::FakeProgramPlatform platform;
  testing::NoWindows windows;
  settings::WriteInt(platform.store, settings::InSection(settings::kRechnernummer, ScreenSection(0)), 7);
  CommandLine commandLine = platform.Command();
  commandLine.ip = "127.0.0.1";
  Program program(platform.Platform(), windows, commandLine);
  ASSERT_TRUE(program.Main());
  testing::FakeUdpSocket* search = platform.network.UdpBoundTo(NetworkLink::kSearchLocalPort);
  ASSERT_NE(search, nullptr);
  search->Deliver("IP:127.0.0.1;Tembrix", "127.0.0.1");
  ASSERT_NE(platform.network.Tcp(), nullptr);
  platform.network.Tcp()->Accept();
  ASSERT_EQ(platform.network.Tcp()->sent.size(), 1u);
  EXPECT_NE(platform.network.Tcp()->sent[0].find("\tAnz7\r\n"), std::string::npos) << platform.network.Tcp()->sent[0];

  settings::WriteInt(platform.store, settings::InSection(settings::kRechnernummer, ScreenSection(0)), 12);
  platform.loop.advance(NetworkLink::kKeepAliveTimerMs);
  ASSERT_EQ(platform.network.Tcp()->sent.size(), 2u);
  EXPECT_NE(platform.network.Tcp()->sent[1].find("\tAnz12\r\n"), std::string::npos) << platform.network.Tcp()->sent[1];
}

// A general setting changed while the program runs reaches the feed and the screens, not only the
// shell; a value the feed switches off for the run stays off when the settings are stored again.
TEST(ProgramSettings, EveryPartFollowsAChangedSettingAndARunTimeValueSurvivesStoring) {
  testing::FakeProgramPlatform platform;
  testing::NoWindows windows;
  Program program(platform.Platform(), windows, platform.Command());
  ASSERT_TRUE(program.Main());

  ASSERT_TRUE(settings::WriteInt(platform.store, settings::kFormatRundenzeiten, 2));
  ASSERT_TRUE(settings::WriteInt(platform.store, settings::kBlinkintervall, 250));
  EXPECT_EQ(program.generalSettings().lapTimeFormat, 2);
  EXPECT_EQ(program.feed().settings.lapTimeFormat, 2);
  EXPECT_EQ(program.generalSettings().blinkIntervalMs, 250);

  // As the decoder does when the computer's clock cannot be set.
  settings::SetRunTimeFlag(platform.store, settings::kUhrzeitVonZeitnahmeUebernehmen, false);
  ASSERT_TRUE(settings::WriteFlag(platform.store, settings::kUhrzeitVonZeitnahmeUebernehmen, true));
  EXPECT_FALSE(program.generalSettings().takeOverClock);
  EXPECT_FALSE(program.feed().settings.takeOverClock);
  EXPECT_EQ(platform.store.Read("Lumatafel", "Allgemein",
                                "Uhrzeit von Zeitnahme \xFC"
                                "bernehmen",
                                ""),
            "T");

  // "Schieben" acts from the next start only.
  ASSERT_TRUE(settings::WriteFlag(platform.store, settings::kSchieben, true));
  EXPECT_FALSE(program.feed().settings.rowSliding);
}

// Each key appears once in all the tables; every default is one its reader reads back unchanged,
// and every entry reads and writes its value through the table alone.
TEST(SettingTables, ListEachKeyOnceWithADefaultItsReaderKeeps) {
  std::set<std::pair<std::string, std::string>> seen;
  auto upper = [](std::string_view text) {
    std::string result;
    for (char c : text) result += char(AnsiUpper(static_cast<unsigned char>(c)));
    return result;
  };
  std::vector<std::pair<std::string_view, settings::SettingTable>> tables;
  for (const auto& section : settings::kGeneralSettingSections) tables.emplace_back(section.section, section.table);
  tables.emplace_back("Bildschirm 1", settings::kScreenSettingTable);
  for (const auto& [section, table] : tables) {
    for (const settings::SettingEntry& entry : table) {
      SCOPED_TRACE(std::string(section) + "/" + std::string(entry.Key()));
      if (!entry.Section().empty()) {
        EXPECT_EQ(entry.Section(), section);
      }
      EXPECT_TRUE(seen.emplace(upper(section), upper(entry.Key())).second) << "declared twice";
      EXPECT_LE(entry.Min(), entry.Max());

      MemorySettingsStore store;
      EXPECT_EQ(entry.ReadText(store, section, "x"), entry.DefaultText()) << "the default reads as itself";
      if (entry.Int()) {
        EXPECT_GE(entry.Int()->def, entry.Min());
        EXPECT_LE(entry.Int()->def, entry.Max());
      }
      const std::string value = entry.Flag()  ? "T"
                                : entry.Int() ? std::to_string(entry.Max() == INT32_MAX ? 7 : entry.Max())
                                              : "Wert";
      ASSERT_TRUE(entry.WriteText(store, value, section, "x"));
      EXPECT_EQ(entry.ReadText(store, section, "x"), value);
      EXPECT_EQ(settings::FindSetting(table, upper(entry.Key())), &entry);
    }
  }
  EXPECT_EQ(settings::FindSetting(settings::kAllgemeinTable, "kein Schl\xFCssel"), nullptr);
}

}  // namespace
}  // namespace lumatafel
