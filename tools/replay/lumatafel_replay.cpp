// lumatafel-replay: runs a receive log through the program's core with no windows, exactly as
// "Logdatei einlesen" does, and prints what came out. A debugging tool for users and the harness of
// our golden tests.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "feed/input_pipeline.h"
#include "feed/log_replay.h"
#include "feed/race_state.h"
#include "platform/virtual_event_loop.h"

namespace {

constexpr const char* kUsage =
    "Usage: lumatafel-replay LOG [options]\n"
    "Runs a receive log (TempLog-yymmdd.log) through the feed with no windows.\n"
    "\n"
    "Options:\n"
    "  --lines    print every line handed to the decoder, one per output line\n"
    "             (Windows-1252 bytes followed by LF)\n"
    "  --help     show this text\n";

class PrintingDecoder : public lumatafel::LineDecoder {
 public:
  explicit PrintingDecoder(bool print) : m_print(print) {}
  void DecodeLine(const std::string& line) override {
    ++count;
    if (!m_print) return;
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  unsigned long count = 0;

 private:
  bool m_print;
};

}  // namespace

int main(int argc, char** argv) {
  std::string logPath;
  bool printLines = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--lines") {
      printLines = true;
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

  lumatafel::VirtualEventLoop loop;
  lumatafel::RaceState state;
  PrintingDecoder decoder(printLines);
  lumatafel::InputPipeline pipeline(loop, state, decoder);
  lumatafel::LogReplay replay;
  std::string error;
  if (!replay.Open(logPath, &error)) {
    std::fprintf(stderr, "lumatafel-replay: %s: %s\n", logPath.c_str(), error.c_str());
    return 1;
  }
  replay.RunToEnd(pipeline);
  loop.runPending();
  if (!printLines)
    std::fprintf(stdout, "%lu lines decoded from %llu bytes\n", decoder.count,
                 static_cast<unsigned long long>(replay.TotalBytes()));
  return std::fflush(stdout) == 0 ? 0 : 1;
}
