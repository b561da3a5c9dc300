/*
 * Turns the argument vector main() receives into a CommandLine record and supplies the usage text
 * for the terminal. An argument that starts with '/' is read as one of the older switches, with
 * case ignored. "-h" and "--help" set help. Every other argument must start with "--" and is
 * matched, case mattering, against the options that take a value (given after '=' or as the next
 * argument) and then the plain flags. Parsing never stops early: each argument that cannot be read
 * adds one text to errors, and the caller decides what follows.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <string_view>

namespace lumatafel {

namespace {

// Only the ASCII letters a..z are raised; every other byte passes through unchanged, so the result
// never depends on the locale.
std::string Upper(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c); });
  return result;
}

/// Sets `slot` when `name` is a big display switch ("GA1" .. "GA5", already upper-cased).
bool BigDisplaySwitch(std::string_view name, std::array<bool, 5>& slots) {
  // Exactly three characters are needed: "GA0", "GA6" and "GA12" are refused. "GA3" sets slots[2].
  if (name.size() != 3 || name.substr(0, 2) != "GA" || name[2] < '1' || name[2] > '5') return false;
  slots[size_t(name[2] - '1')] = true;
  return true;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    // A null argv entry reads as empty and ends in the "unexpected argument" error below.
    const std::string_view arg = argv[i] ? argv[i] : "";

    // A lone "/" has size 1, so it is not taken as a switch and is reported as unexpected. "/ga2"
    // becomes "GA2" and offers slot index 1.
    if (arg.size() > 1 && arg[0] == '/') {
      // Windows-style switches, which never cared about case.
      const std::string name = Upper(arg.substr(1));
      if (name == "NOCP") {
        line.noCp = true;
      } else if (name == "MM") {
        line.monitorMenu = true;
      } else if (!BigDisplaySwitch(name, line.offerBigDisplaySlot)) {
        line.errors.push_back("unknown option: " + std::string(arg));
      }
      continue;
    }

    if (arg == "-h" || arg == "--help") {
      line.help = true;
      continue;
    }
    // Single-dash forms other than "-h", and bare words, are refused here.
    if (arg.substr(0, 2) != "--") {
      line.errors.push_back("unexpected argument: " + std::string(arg));
      continue;
    }

    std::string_view name = arg.substr(2);
    std::optional<std::string_view> inlineValue;
    // The split is at the first '=': "--home=a=b" gives name "home" and value "a=b". "--home="
    // gives an empty inline value, which is an error, and the next argument is then left alone.
    if (const size_t eq = name.find('='); eq != std::string_view::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }

    std::optional<std::string>* valueTarget = nullptr;
    if (name == "home")
      valueTarget = &line.home;
    else if (name == "config")
      valueTarget = &line.config;
    else if (name == "ip")
      valueTarget = &line.ip;
    else if (name == "replay")
      valueTarget = &line.replay;
    else if (name == "cells-json")
      valueTarget = &line.cellsJson;

    if (valueTarget) {
      std::string value;
      if (inlineValue) {
        value = std::string(*inlineValue);
      } else if (i + 1 < argc && argv[i + 1]) {
        value = argv[++i];
      }
      // An empty value leaves the option as it was. Repeating an option overwrites it, so the last
      // one wins.
      if (value.empty())
        line.errors.push_back("option --" + std::string(name) + " needs a value");
      else
        *valueTarget = value;
      continue;
    }

    // Flags take no value: "--nocp=1" is an error and sets nothing.
    if (inlineValue) {
      line.errors.push_back("option --" + std::string(name) + " takes no value");
      continue;
    }
    // Long flags are compared with case: "--NoCP" is unknown. A name starting with "ga" is
    // upper-cased for BigDisplaySwitch: "--ga3" offers slot 2, while "--ga" and "--ga7" are errors
    // quoting the whole argument.
    if (name == "nocp")
      line.noCp = true;
    else if (name == "mm")
      line.monitorMenu = true;
    else if (name == "diagnostic")
      line.diagnostic = true;
    else if (name == "list-ports")
      line.listPorts = true;
    else if (name == "no-screens")
      line.noScreens = true;
    else if (name.substr(0, 2) != "ga" || !BigDisplaySwitch(Upper(name), line.offerBigDisplaySlot))
      line.errors.push_back("unknown option: " + std::string(arg));
  }
  return line;
}

// A fixed string; nothing ties it to the names ParseCommandLine accepts, so both must be kept in
// step by hand.
std::string HelpText() {
  return "Usage: lumatafel [options]\n"
         "\n"
         "Shows a live race from the feed of the timing program.\n"
         "\n"
         "Options:\n"
         "  --home DIR      program folder (layouts, language files, start logo);\n"
         "                  default $LUMATAFEL_HOME, else $XDG_DATA_HOME/lumatafel,\n"
         "                  else ~/.local/share/lumatafel\n"
         "  --config DIR    settings folder; default $LUMATAFEL_CONFIG, else\n"
         "                  $XDG_CONFIG_HOME/lumatafel, else ~/.config/lumatafel\n"
         "  --ip ADDRESS    local network address for talking to the timing program\n"
         "  --replay FILE   replay a receive log once started (as \"Logdatei einlesen\")\n"
         "  --cells-json FILE\n"
         "                  on signal SIGUSR1 write output screen 1 as data (JSON) to FILE\n"
         "  --nocp, /NoCP   do not check where the program folder is\n"
         "  --mm, /MM       show the monitor list command\n"
         "  --ga1 .. --ga5, /GA1 .. /GA5\n"
         "                  offer big display slot 1 .. 5 in the big display dialog\n"
         "  --diagnostic    diagnostic mode: replay of receive logs and the monitor list\n"
         "  --list-ports    print the serial ports as the settings dialogs offer them (COM numbers\n"
         "                  from the settings folder's \"Schnittstellen\"), and end\n"
         "  --no-screens    no window and no display server: the feed and the scoreboards run,\n"
         "                  the program's state is printed on standard output\n"
         "  -h, --help      show this text and end\n"
         "\n"
         "Only one instance runs per settings folder.\n";
}

}  // namespace lumatafel
