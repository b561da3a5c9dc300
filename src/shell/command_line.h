#pragma once
// The program's command line. The switches of older installations ("/NoCP", "/MM", "/GA1" ..
// "/GA5", in any case) are kept beside their Linux spellings.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace lumatafel {

struct CommandLine {
  bool noCp = false;         ///< skip the program folder check ("/NoCP", --nocp)
  bool monitorMenu = false;  ///< offer the monitor list command ("/MM", --mm)
  bool diagnostic = false;   ///< diagnostic mode: "Logdatei einlesen" and "&Monitor" shown (--diagnostic)
  bool help = false;         ///< --help, -h
  bool listPorts = false;    ///< --list-ports: print the serial ports as the settings dialogs offer them, and end
  bool noScreens = false;    ///< --no-screens: no window; the feed and the boards run, the state goes to stdout
  std::array<bool, 5> offerBigDisplaySlot{};  ///< "/GA1" .. "/GA5", --ga1 .. --ga5: slot 0..4 offered in its dialog
  std::optional<std::string> home;            ///< --home DIR: the program folder
  std::optional<std::string> config;          ///< --config DIR: the settings folder
  std::optional<std::string> ip;              ///< --ip ADDRESS: the local network address to use
  std::optional<std::string> replay;          ///< --replay FILE: replay a receive log once the program has started
  std::optional<std::string> cellsJson;       ///< --cells-json FILE: output screen 1 as data, written on SIGUSR1
  std::vector<std::string> errors;            ///< one text per argument that could not be understood
};

/// Reads argc/argv as main() receives them (argv[0], the program, is skipped). "--opt VALUE" and
/// "--opt=VALUE" both work.
CommandLine ParseCommandLine(int argc, const char* const* argv);

/// Usage text listing every option (English, for the terminal).
std::string HelpText();

}  // namespace lumatafel
