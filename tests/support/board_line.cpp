/*
 * Builds an emulated serial line for end-to-end tests. A socat child links two raw ptys at paths
 * in a folder, and Ready waits until both links exist. The settings writer then points the
 * program's COM9 at the program end.
 */
#include "support/board_line.h"

#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace lumatafel::testing {

using namespace std::chrono_literals;

// Time is counted in sleeps, not measured, and done() gets one last look after the limit, so a
// limit of 0 still checks once.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  for (auto waited = 0ms; waited < limit; waited += 50ms) {
    if (done()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return done();
}

// programSide and boardSide are declared before socat, so both paths exist when socat's arguments
// are built; destroying the line kills socat.
BoardLine::BoardLine(const std::filesystem::path& dir)
    : programSide((dir / "program-side").string()),
      boardSide((dir / "board-side").string()),
      socat({"/usr/bin/socat", "pty,raw,echo=0,link=" + programSide, "pty,raw,echo=0,link=" + boardSide}) {}

bool BoardLine::Ready() const {
  return WaitFor([&] { return std::filesystem::exists(programSide) && std::filesystem::exists(boardSide); }, 5s);
}

void WriteBoardSettings(const std::filesystem::path& configFolder, const std::string& programSide,
                        const std::vector<std::string>& slotSection) {
  std::filesystem::create_directories(configFolder);
  // Every line ends in \r\n, including the slot section's lines.
  std::string ini;
  // The language is chosen once for all, so the shipped language file does not hold the start at its dialog.
  for (const std::string& line : std::vector<std::string>{
           "[Allgemein]", "Anzeige via TCP/IP=T", "Sprachauswahl=Deutsch", "[Schnittstellen]", "COM9=" + programSide})
    ini += line + "\r\n";
  for (const std::string& line : slotSection) ini += line + "\r\n";
  WriteBytes(configFolder / "Lumatafel.ini", ini);
}

std::vector<std::string> MovendaSlotSection() {
  return {"[GrossAnzeige MOVENDA]",     "verwenden=T",    "COM-Anschlu\xDF=9",
          "Einstellungen=19200,N,8,1", "Scrollzeilen=2", "DZ=0"};
}

void WriteMovendaBoardSettings(const std::filesystem::path& configFolder, const std::string& programSide) {
  WriteBoardSettings(configFolder, programSide, MovendaSlotSection());
}

}  // namespace lumatafel::testing
