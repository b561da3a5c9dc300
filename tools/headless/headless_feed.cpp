/*
 * Runs the program's engine with no operator. A virtual event loop serves as its time, and it uses
 * headless dialogs and panels, a settings store in memory and a clock setter that always refuses.
 * The caller constructs it, fills the store (ReadSettings copies a Lumatafel.ini), calls Start,
 * drives the loop and may then ask WriteFailures what could not be written.
 */
#include "headless/headless_feed.h"

#include <cerrno>
#include <cstdio>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/profile_file.h"
#include "shell/folders.h"
#include "shell/setting_descriptors.h"

namespace lumatafel {
bool RefusingClockSetter::SetDate(int, int, int, ClockSetError* error) {
  // error may be null. Either way the call fails, with EPERM as the reason.
  if (error) *error = {"the replay does not set the computer's clock", EPERM};
  return false;
}

bool RefusingClockSetter::SetTime(int, int, int, ClockSetError* error) {
  if (error) *error = {"the replay does not set the computer's clock", EPERM};
  return false;
}

HeadlessFeed::HeadlessFeed(std::optional<LocalDateTime> start, const ScreenPlatform* screens,
                           SerialPortFactory* boardPorts) {
  // The clock is set before the engine is built.
  if (start) m_loop.clock().SetNow(*start);
  m_engine = std::make_unique<Engine>(
      EnginePlatform{m_loop, m_dialogs, m_panels, m_store, m_clockSetter, screens, false, boardPorts});
}

HeadlessFeed::~HeadlessFeed() = default;

bool HeadlessFeed::ReadSettings(const std::filesystem::path& folder, std::string* error) {
  const std::filesystem::path path = folder / "Lumatafel.ini";
  // Checked first so that a missing file gets its own message instead of the loader's.
  if (!std::filesystem::exists(path)) {
    *error = path.string() + ": no such settings file";
    return false;
  }
  ProfileFile file;
  std::string loadError;
  if (!file.Load(path, &loadError)) {
    *error = path.string() + ": " + loadError;
    return false;
  }
  for (const std::string& section : file.Sections())
    for (const std::string& key : file.Keys(section))
      m_store.Write(settings::kAppName, section, key, file.Read(section, key, ""));
  return true;
}

bool HeadlessFeed::Start(const std::string& dataFolder, const std::filesystem::path& programFolder,
                         std::string* error) {
  Engine& engine = *m_engine;
  engine.Begin();
  // A replay never sets this computer's clock, whatever the settings say.
  engine.LoadSettings(programFolder, [] { return false; });
  // Results and the key log go where the caller says, never into the data directory of the settings.
  engine.FixDataFolder(dataFolder);
  // With no data folder the daily folder is not made, and m_dailyFolderError stays empty.
  if (!dataFolder.empty()) {
    // A folder that cannot be made is one of the WriteFailures the tool reports at its end.
    MakeFolder(AnsiToPath(DailyFolder(dataFolder, m_loop.GetClock().Now())), &m_dailyFolderError);
  }
  // The engine's layout error is passed through AnsiToUtf8 before it reaches the caller.
  if (const std::string layoutError = engine.CreateOutputScreens(); !layoutError.empty()) {
    *error = AnsiToUtf8(layoutError);
    return false;
  }
  engine.Start();
  if (engine.generalSettings().showRaceDataAtStart) engine.ShowOutputScreens();
  return true;
}

void HeadlessFeed::Start() {
  std::string ignored;
  // The error text is discarded; this overload gives the caller no way to see a failed layout.
  Start("", std::filesystem::path(), &ignored);
}

std::vector<std::string> HeadlessFeed::WriteFailures() {
  std::vector<std::string> failures;
  if (!m_dailyFolderError.empty()) failures.push_back("daily folder: " + AnsiToUtf8(m_dailyFolderError));
  const KeyLog& keyLog = m_engine->keyLog();
  // Reported only when the key log dropped at least one line; the text carries the count and the
  // last error.
  if (keyLog.DroppedLines() > 0)
    failures.push_back("key log " + AnsiToUtf8(keyLog.FilePath()) + ": " + std::to_string(keyLog.DroppedLines()) +
                       " line(s) not written: " + AnsiToUtf8(keyLog.LastError()));
  for (const RaceState::UnwrittenResultFile& file : state().unwrittenResultFiles)
    failures.push_back("result file " + AnsiToUtf8(file.folder + file.name) +
                       " not written: " + AnsiToUtf8(file.error));
  return failures;
}

}  // namespace lumatafel
