#pragma once
// A whole program's platform on fakes: virtual time, scripted dialogs, fake serial ports and network,
// fake output screen windows and fonts, one 1920 x 1080 monitor, and its folders in a temp dir with an
// installation that ships the race layout.

#include "platform/monitors.h"
#include "platform/settings_store.h"
#include "shell/program.h"
#include "support/fake_cell_window.h"
#include "support/fake_dialogs.h"
#include "support/fake_fonts.h"
#include "support/fake_network.h"
#include "support/fake_serial.h"
#include "support/temp_dir.h"
#include "support/virtual_event_loop.h"

namespace lumatafel::testing {

struct FakeProgramPlatform {
  TempDir dir;
  VirtualEventLoop loop;
  ScriptedDialogs dialogs;
  FakeSerialPortFactory serial;
  FakeNetwork network;
  FolderSettingsStore store{dir / "config"};
  FakeCellWindowFactory screenWindows;
  FakeFonts fonts;
  FixedMonitors monitors{{{0, 0, 1920, 1080}}};
  ScreenPlatform screens{screenWindows, fonts, monitors};

  FakeProgramPlatform() {
    std::filesystem::create_directories(dir / "installed");
    WriteBytes(dir / "installed" / "default-cs.ini", "[Daten Rennen]\r\n");
  }
  ProgramPlatform Platform() {
    return {loop, dialogs, serial, network, store, &screens, dir / "installed", dir / "config"};
  }
  /// A command line whose program folder is in the temp dir.
  CommandLine Command() {
    CommandLine commandLine;
    commandLine.home = (dir / "home").string();
    return commandLine;
  }
};

}  // namespace lumatafel::testing
