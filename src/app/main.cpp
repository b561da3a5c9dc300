// Lumatafel: shows a live motor race from the timing program's feed.

#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/codepage.h"
#include "platform/product.h"
#include "platform/qt/qt_cell_window.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_monitors.h"
#include "platform/qt/qt_net.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/serial.h"
#include "platform/serial_ports.h"
#include "platform/settings_store.h"
#include "screens/race_data_screen.h"
#include "screens/screen_dump.h"
#include "screens/ui/clock_window_view.h"
#include "shell/command_line.h"
#include "shell/console_windows.h"
#include "shell/program.h"
#include "shell/ui/dialog_placement.h"
#include "shell/ui/main_window.h"

namespace {

int g_signalPipe[2] = {-1, -1};
// What a signal asks for, as the byte its handler writes into the pipe (a handler may only write).
constexpr char kEndRequest = 1;
constexpr char kDumpRequest = 2;

void OnTerminationSignal(int) {
  const char byte = kEndRequest;
  [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &byte, 1);
}

void OnDumpSignal(int) {
  const char byte = kDumpRequest;
  [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &byte, 1);
}

// Output screen 1 as data (--cells-json). The file is replaced whole, so a reader never sees half a
// dump; a dump that cannot be written is told on stderr and the program runs on.
void WriteCellsDump(const lumatafel::Program& program, const std::filesystem::path& path) {
  if (program.outputScreens().empty()) {
    std::fprintf(stderr, "lumatafel: --cells-json: there is no output screen yet\n");
    return;
  }
  const std::string json = lumatafel::ScreenCellsJson(*program.outputScreens().front());
  std::filesystem::path temp = path;
  temp += ".tmp";
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  out.write(json.data(), std::streamsize(json.size()));
  out.close();
  std::error_code ec;
  if (out) std::filesystem::rename(temp, path, ec);
  if (!out || ec) {
    std::fprintf(stderr, "lumatafel: --cells-json: %s cannot be written\n", path.string().c_str());
    std::filesystem::remove(temp, ec);
  }
}

// The installed data (default layout, logo, language files): beside an installed program in
// ../share/lumatafel, in the source tree's data/ for a program run from its build folder.
std::filesystem::path InstalledDataFolder() {
  if (const char* env = std::getenv("LUMATAFEL_DATA"); env && *env) return env;
  const std::filesystem::path exeDir = QCoreApplication::applicationDirPath().toStdString();
  for (const auto& candidate : {exeDir / "../share/lumatafel", exeDir / "../data"}) {
    std::error_code ec;
    if (std::filesystem::is_directory(candidate, ec)) return std::filesystem::weakly_canonical(candidate, ec);
  }
  return LUMATAFEL_SOURCE_DATA_DIR;
}

void NameApplication() {
  QCoreApplication::setApplicationName(
      QString::fromLatin1(lumatafel::kProductName.data(), int(lumatafel::kProductName.size())));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(lumatafel::kProductVersion.data()));
}

// SIGTERM (system shutdown, service stop) and Ctrl+C end the program the orderly way, without the
// question: every loop returns (an open message box too), then Run closes the receive log and saves
// the settings. With --cells-json, SIGUSR1 writes output screen 1 as data; without it SIGUSR1 keeps
// its default.
void CatchSignals(lumatafel::Program& program, const lumatafel::CommandLine& commandLine) {
  std::filesystem::path cellsJson;
  if (commandLine.cellsJson) cellsJson = std::filesystem::absolute(*commandLine.cellsJson);
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(), [&program, cellsJson] {
    char bytes[16];
    const auto n = ::read(g_signalPipe[0], bytes, sizeof bytes);  // else it fires forever
    bool end = n <= 0, dump = false;
    for (ssize_t i = 0; i < n; ++i) (bytes[i] == kDumpRequest ? dump : end) = true;
    if (dump && !cellsJson.empty()) WriteCellsDump(program, cellsJson);
    if (end) program.RequestEnd();
  });
  std::signal(SIGTERM, OnTerminationSignal);
  std::signal(SIGINT, OnTerminationSignal);
  std::signal(SIGHUP, OnTerminationSignal);
  if (!cellsJson.empty()) std::signal(SIGUSR1, OnDumpSignal);
}

// The scoreboard-only display (--no-screens): Qt's core alone, so no display server is needed; the
// feed and the scoreboard slots run as usual, and what the main window would show is printed on
// standard output. Boxes are printed and answered with their default at once.
int RunWithoutScreens(int argc, char** argv, const lumatafel::CommandLine& commandLine) {
  QCoreApplication app(argc, argv);
  NameApplication();

  const std::filesystem::path settingsFolder = lumatafel::ResolveSettingsFolder(commandLine.config);
  lumatafel::FolderSettingsStore settings(settingsFolder);
  lumatafel::QtEventLoop loop;
  lumatafel::HeadlessDialogs dialogs(loop, stdout);
  lumatafel::QtSerialPortFactory serialPorts;
  lumatafel::QtNetwork network;
  lumatafel::ConsoleWindows windows(loop, stdout);

  lumatafel::Program program(
      {loop, dialogs, serialPorts, network, settings, nullptr, InstalledDataFolder(), settingsFolder}, windows,
      commandLine);
  windows.Follow(program.raceState());
  CatchSignals(program, commandLine);
  lumatafel::PrintLine(
      stdout, "",
      std::string(lumatafel::kProductName) + " " + std::string(lumatafel::kProductVersion) + ": no screens");

  const int exitCode = program.Run([] { return QCoreApplication::exec(); });
  lumatafel::PrintLine(stdout, "", "ended");
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  lumatafel::CommandLine commandLine = lumatafel::ParseCommandLine(argc, argv);
  if (commandLine.help) {
    std::fputs(lumatafel::HelpText().c_str(), stdout);
    return 0;
  }
  if (!commandLine.errors.empty()) {
    for (const auto& e : commandLine.errors) std::fprintf(stderr, "lumatafel: %s\n", e.c_str());
    std::fputs(lumatafel::HelpText().c_str(), stderr);
    return 2;
  }

  if (commandLine.listPorts) {
    // The list the settings dialogs offer; a device seen for the first time gets its COM number here.
    lumatafel::FolderSettingsStore settings(lumatafel::ResolveSettingsFolder(commandLine.config));
    lumatafel::ComPortMap map(settings);
    for (const lumatafel::PortEntry& entry : lumatafel::ListPorts(map))
      std::printf("%s\t%s\n", lumatafel::AnsiToUtf8(lumatafel::PortEntryText(entry)).c_str(), entry.devicePath.c_str());
    return 0;
  }

  if (commandLine.noScreens) return RunWithoutScreens(argc, argv, commandLine);

  QApplication app(argc, argv);
  NameApplication();

  const std::filesystem::path settingsFolder = lumatafel::ResolveSettingsFolder(commandLine.config);
  lumatafel::FolderSettingsStore settings(settingsFolder);
  lumatafel::QtEventLoop loop;
  lumatafel::QtDialogs dialogs;
  lumatafel::QtSerialPortFactory serialPorts;
  lumatafel::QtNetwork network;
  lumatafel::QtCellWindowFactory screenWindows;
  lumatafel::QtFonts fonts;
  lumatafel::QtMonitors monitors;
  lumatafel::QtClockWindowFactory clockWindows(dialogs);
  const lumatafel::ScreenPlatform screens{screenWindows, fonts, monitors, &clockWindows};
  lumatafel::MainWindow window;
  dialogs.SetParent(&window);
  dialogs.SetBoxPlacer(lumatafel::StoredBoxPlaces(settings, &window));
  fonts.SetParent(&window);

  lumatafel::Program program(
      {loop, dialogs, serialPorts, network, settings, &screens, InstalledDataFolder(), settingsFolder}, window,
      commandLine);
  window.Attach(&program);
  dialogs.SetTranslator(program.engine().translator());
  clockWindows.SetTranslator(program.engine().translator());
  CatchSignals(program, commandLine);

  return program.Run([] { return QApplication::exec(); });
}
