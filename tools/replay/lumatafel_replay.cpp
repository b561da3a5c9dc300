// lumatafel-replay: runs a receive log through the program's engine with no windows, exactly as
// "Logdatei einlesen" does, and prints what came out. A debugging tool for users and the harness
// of our golden tests.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bigdisplay/board_settings.h"
#include "feed/log_replay.h"
#include "feed/state_json.h"
#include "headless/headless_feed.h"
#include "platform/codepage.h"
#include "platform/json_writer.h"
#include "replay/frame_recorder.h"
#include "screens/screen_settings.h"
#ifdef LUMATAFEL_REPLAY_PNG
#include "replay/replay_screen.h"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: lumatafel-replay LOG [options]\n"
    "Runs a receive log (TempLog-yymmdd.log) through the program's engine with no windows.\n"
    "\n"
    "Options:\n"
    "  --lines            print every line handed to the decoder, one per output line\n"
    "                     (Windows-1252 bytes followed by LF)\n"
    "  --state-json       print the race state at the end as JSON (UTF-8)\n"
    "  --data DIR         data directory for result files and the key log (default: none written);\n"
    "                     a file that cannot be written there is named on stderr and the exit\n"
    "                     status is 1\n"
    "  --now 'YYYY-MM-DD hh:mm:ss'\n"
    "                     the local time the replay starts at (default: now)\n"
    "  --png FILE         draw output screen 1 into a PNG as it stands a while after the replay\n"
    "                     (black while the screen is covered)\n"
    "  --cells-json FILE  write output screen 1 as data (JSON, UTF-8): the screen and every shown\n"
    "                     cell in paint order, as it stands a while after the replay\n"
    "    --at S1,S2,...     write it at each of these moments instead: seconds after the replay\n"
    "                       started (the whole log passes in an instant at 0)\n"
    "    --settle SECONDS   how long the screen runs on after the last line (default 10)\n"
    "    --width N          screen width in pixels (default: from --config, else 1920)\n"
    "    --height N         screen height in pixels (default: from --config, else 1080)\n"
    "                       Without --width, settings that place the screen on a part of the\n"
    "                       monitor (\"Relativ\") find a monitor of 1920 x 1080\n"
    "    --layout FILE      layout file (default: the one --config names, else the shipped\n"
    "                       default-cs.ini); it is only read\n"
    "  --config DIR       take the settings from DIR/Lumatafel.ini (only read), as the program\n"
    "                     reads them: the general settings and those of output screen 1; results\n"
    "                     and the key log go to --data all the same\n"
    "  --frames FILE      write every frame the scoreboard slot in use sends, one line per frame:\n"
    "                     seconds on the virtual clock (three decimals), TAB, slot number, TAB, the\n"
    "                     frame with bytes below 0x20, 0x7F and above as \\xNN and a backslash as \\\\;\n"
    "                     the slot comes from --config, its port counts as open; the boards' timers\n"
    "                     run on for --settle seconds after the last line\n"
    "  --verbose          also print the status panel texts on stderr\n"
    "  --quiet            no messages on stderr\n"
    "  --help             show this text\n";

// Hands each framed line to the feed decoder, printing it first when asked to.
class Tee : public lumatafel::LineDecoder {
 public:
  Tee(lumatafel::LineDecoder& next, bool print) : m_next(next), m_print(print) {}
  void DecodeLine(const std::string& line) override {
    ++count;
    if (m_print) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
    }
    m_next.DecodeLine(line);
  }
  unsigned long count = 0;

 private:
  lumatafel::LineDecoder& m_next;
  bool m_print;
};

// The shipped default layout: beside an installed tool in ../share/lumatafel, in the source tree's
// data/ for a tool run from its build folder.
std::string DefaultLayoutFile() {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    const std::filesystem::path exeDir = std::filesystem::path(std::string(self, size_t(n))).parent_path();
    for (const auto& candidate : {exeDir / "../share/lumatafel/default-cs.ini", exeDir / "../data/default-cs.ini"}) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
    }
  }
#ifdef LUMATAFEL_SOURCE_DATA_DIR
  return std::string(LUMATAFEL_SOURCE_DATA_DIR) + "/default-cs.ini";
#else
  return "default-cs.ini";
#endif
}

// The screen sizes the program itself takes from its settings.
bool ParseSize(const std::string& text, int& value) {
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || n < lumatafel::kScreenSizeMin || n > lumatafel::kScreenSizeMax)
    return false;
  value = int(n);
  return true;
}

// Seconds of the replay, 0 to a day.
bool ParseSeconds(const std::string& text, double& seconds) {
  char* end = nullptr;
  seconds = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' && seconds >= 0 && seconds <= 86400;
}

// "S1,S2,...": the moments in time order.
bool ParseMoments(const std::string& text, std::vector<double>& moments) {
  size_t from = 0;
  while (true) {
    const size_t comma = text.find(',', from);
    double seconds = 0;
    if (!ParseSeconds(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from), seconds))
      return false;
    moments.push_back(seconds);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  std::stable_sort(moments.begin(), moments.end());
  return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  return bool(out);
}

bool ParseNow(const std::string& text, lumatafel::LocalDateTime& t) {
  return std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second) == 6;
}

// The scoreboard slot in use whose port is `device`; -1 when none.
int SlotOfDevice(lumatafel::HeadlessFeed& feed, const std::string& device) {
  const lumatafel::BoardSettings& boards = feed.engine().boardSettings();
  const lumatafel::ComPortMap ports(feed.store());
  for (int slot = 0; slot < int(boards.slotSettings.size()); ++slot)
    if (boards.slotSettings[size_t(slot)].inUse && ports.DevicePathFor(boards.slotSettings[size_t(slot)].comPort) == device)
      return slot;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string logPath, dataDir, now, pngPath, cellsPath, atList, layoutFile, configDir, width, height, framesPath,
      settle = "10";
  bool printLines = false, stateJson = false, quiet = false, verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& target) {
      if (i + 1 >= argc) return false;
      target = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--lines") {
      printLines = true;
    } else if (arg == "--state-json") {
      stateJson = true;
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--verbose") {
      verbose = true;
    } else if (arg == "--data" || arg == "--now" || arg == "--png" || arg == "--layout" || arg == "--width" ||
               arg == "--height" || arg == "--settle" || arg == "--config" || arg == "--cells-json" || arg == "--at" ||
               arg == "--frames") {
      std::string& target = arg == "--data"         ? dataDir
                            : arg == "--now"        ? now
                            : arg == "--png"        ? pngPath
                            : arg == "--layout"     ? layoutFile
                            : arg == "--width"      ? width
                            : arg == "--height"     ? height
                            : arg == "--config"     ? configDir
                            : arg == "--cells-json" ? cellsPath
                            : arg == "--at"         ? atList
                            : arg == "--frames"     ? framesPath
                                                    : settle;
      if (!value(target)) {
        std::fprintf(stderr, "lumatafel-replay: %s needs a value\n\n%s", arg.c_str(), kUsage);
        return 2;
      }
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "lumatafel-replay: unknown option %s\n\n%s", arg.c_str(), kUsage);
      return 2;
    } else if (logPath.empty()) {
      logPath = arg;
    } else {
      std::fprintf(stderr, "lumatafel-replay: only one log file, please\n\n%s", kUsage);
      return 2;
    }
  }
  if (logPath.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  lumatafel::LocalDateTime start;
  if (!now.empty()) {
    if (!ParseNow(now, start)) {
      std::fprintf(stderr, "lumatafel-replay: --now wants 'YYYY-MM-DD hh:mm:ss', not '%s'\n", now.c_str());
      return 2;
    }
  } else {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    start = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
  }
  if (!dataDir.empty() && dataDir.back() != '/') dataDir += '/';

  std::vector<double> moments;
  if (!atList.empty() && (cellsPath.empty() || !ParseMoments(atList, moments))) {
    std::fprintf(stderr, "lumatafel-replay: --at wants --cells-json and seconds from 0 to 86400, as S1,S2,...\n");
    return 2;
  }
  double settleSeconds = 0;
  if (!ParseSeconds(settle, settleSeconds) || settleSeconds > 3600) {
    std::fprintf(stderr, "lumatafel-replay: --settle wants seconds from 0 to 3600\n");
    return 2;
  }
  // Without --at the data is the screen the picture shows.
  if (!cellsPath.empty() && moments.empty()) moments.push_back(settleSeconds);

    // The screen's platform comes first: the engine is built on it.
#ifdef LUMATAFEL_REPLAY_PNG
  std::unique_ptr<lumatafel::ReplayScreen> screen;
  if (!pngPath.empty() || !cellsPath.empty()) {
    lumatafel::ReplayScreenOptions options;
    options.pngPath = pngPath;
    options.layoutFile = layoutFile;
    options.fromSettings = !configDir.empty();
    if ((!width.empty() && !ParseSize(width, options.width)) ||
        (!height.empty() && !ParseSize(height, options.height))) {
      std::fprintf(stderr, "lumatafel-replay: --width and --height want pixels from %d to %d\n",
                   int(lumatafel::kScreenSizeMin), int(lumatafel::kScreenSizeMax));
      return 2;
    }
    screen = lumatafel::CreateReplayScreen(argc, argv, options);
  }
  const lumatafel::ScreenPlatform* screens = screen ? &screen->Platform() : nullptr;
#else
  if (!pngPath.empty() || !cellsPath.empty()) {
    std::fprintf(stderr,
                 "lumatafel-replay: --png and --cells-json need a build with the Qt user interface (BUILD_UI)\n");
    return 2;
  }
  const lumatafel::ScreenPlatform* screens = nullptr;
#endif

  // The scoreboard's port writes into the frame list; the slot of a device is the slot in use whose
  // port maps to it.
  std::unique_ptr<lumatafel::FrameRecorder> frames;
  std::ofstream framesFile;
  lumatafel::HeadlessFeed* feedForSlots = nullptr;
  if (!framesPath.empty()) {
    // Written as the boards send, so a long log needs no memory for its frames.
    framesFile.open(framesPath, std::ios::binary | std::ios::trunc);
    if (!framesFile) {
      std::fprintf(stderr, "lumatafel-replay: %s: cannot be written\n", framesPath.c_str());
      return 1;
    }
    frames = std::make_unique<lumatafel::FrameRecorder>(framesFile, [&](const std::string& device) {
      return feedForSlots ? SlotOfDevice(*feedForSlots, device) : -1;
    });
  }
  // The clock is set before the engine starts: the key log belongs to the replay's day.
  lumatafel::HeadlessFeed feed(start, screens, frames.get());
  feedForSlots = &feed;
  feed.dialogs().verbose = !quiet;
  feed.panels().verbose = verbose && !quiet;
  {
    std::string error;
    // The settings as the program would read them, every general setting and the screen's.
    bool ready = configDir.empty() || feed.ReadSettings(configDir, &error);
    const std::string defaultLayout = DefaultLayoutFile();
#ifdef LUMATAFEL_REPLAY_PNG
    // The screen is there before the first line, so it is drawn as the feed goes, like the program's.
    if (ready && screen) ready = screen->PrepareSettings(feed.store(), defaultLayout, &error);
#endif
    if (ready)
      ready = feed.Start(lumatafel::Utf8ToAnsi(dataDir), std::filesystem::path(defaultLayout).parent_path(), &error);
#ifdef LUMATAFEL_REPLAY_PNG
    if (ready && screen) ready = screen->Attach(feed, &error);
#endif
    if (!ready) {
      std::fprintf(stderr, "lumatafel-replay: %s\n", error.c_str());
      return 1;
    }
  }

  lumatafel::LogReplay replay;
  std::string error;
  if (!replay.Open(logPath, &error)) {
    std::fprintf(stderr, "lumatafel-replay: %s: %s\n", logPath.c_str(), error.c_str());
    return 1;
  }
  const int64_t startMs = feed.loop().nowMs();
  if (frames) {
    if (feed.engine().boardSettings().SlotInUse() < 0) {
      std::fprintf(stderr, "lumatafel-replay: --frames: no scoreboard is in use in the settings%s\n",
                   configDir.empty() ? " (give them with --config)" : "");
      return 2;
    }
    // The program opens the timing input at its start, and the boards' ports with it.
    frames->Begin(feed.loop().GetClock());
    feed.engine().bigDisplays().InputSwitched(true);
  }

  // The replay runs line by line like the program's; the tee sees what the decoder gets.
  Tee tee(feed.decoder(), printLines);
  feed.pipeline().SetDecoder(tee);
  replay.RunToEnd(feed.pipeline());
  feed.loop().runPending();

  std::vector<std::string> failures;
#ifdef LUMATAFEL_REPLAY_PNG
  if (screen) {
    // The screen as spectators see it at each moment, in time order. The picture comes a while after
    // the last line: highlights have ended, the lap clocks and the clock show the time, delayed
    // pages have come.
    const auto Ms = [](double seconds) { return int64_t(std::llround(seconds * 1000)); };
    lumatafel::JsonWriter cells;
    cells.BeginObject();
    cells.BeginArray("moments");
    bool pictureDue = !pngPath.empty();
    const auto DrawPicture = [&] {
      screen->RunUntil(Ms(settleSeconds));
      std::string error;
      if (!screen->SavePng(&error)) failures.push_back(error);
      pictureDue = false;
    };
    for (double at : moments) {
      if (pictureDue && Ms(settleSeconds) <= Ms(at)) DrawPicture();
      screen->RunUntil(Ms(at));
      cells.BeginObject();
      cells.Value("at", at);
      screen->WriteCells(cells);
      cells.EndObject();
    }
    if (pictureDue) DrawPicture();
    cells.EndArray();
    cells.EndObject();
    cells.out += '\n';
    if (!cellsPath.empty() && !WriteFile(cellsPath, cells.out)) failures.push_back(cellsPath + ": cannot be written");
  }
#endif
  if (frames) {
    // The boards' timers run on: result pages cycle, queued lines scroll in, paced frames go out.
    const int64_t due = startMs + int64_t(std::llround(settleSeconds * 1000));
    if (due > feed.loop().nowMs()) feed.loop().advance(due - feed.loop().nowMs());
    framesFile.close();
    if (!framesFile) failures.push_back(framesPath + ": cannot be written");
  }
  if (stateJson) {
    const std::string json = lumatafel::RaceStateToJson(feed.state());
    std::fwrite(json.data(), 1, json.size(), stdout);
  } else if (!printLines && pngPath.empty() && cellsPath.empty() && framesPath.empty()) {
    std::fprintf(stdout, "%lu lines decoded from %llu bytes\n", tee.count,
                 static_cast<unsigned long long>(replay.TotalBytes()));
  }
  // A result or a key log line that did not reach the data folder is an error of the replay, even
  // with --quiet: scripts must not take a missing file for a run without results.
  for (std::string& failure : feed.WriteFailures()) failures.push_back(std::move(failure));
  for (const std::string& failure : failures) std::fprintf(stderr, "lumatafel-replay: %s\n", failure.c_str());
  const bool flushed = std::fflush(stdout) == 0;
  return flushed && failures.empty() ? 0 : 1;
}
