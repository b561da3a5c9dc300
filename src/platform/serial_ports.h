#pragma once
// The serial ports a settings dialog offers: read from the system each time it is asked, nothing kept.
// Every port has a COM number from the "Schnittstellen" map (ComPortMap); a device seen for the first
// time is given one there and keeps it.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/translator.h"

namespace lumatafel {

class ComPortMap;

/// One port as the drop-down lists show it.
struct PortEntry {
  std::string name;         ///< "COM" and the number, such as "COM3"
  int number = 0;           ///< the COM number
  std::string description;  ///< Windows-1252, such as "FTDI FT232R USB UART (COM5)" or "(virtuell COM7)"
  std::string devicePath;   ///< the device opened for this number
};

/// The serial ports present, by ascending COM number, each number once: USB serial adapters (the links
/// in /dev/serial/by-id, described by the maker and product of the USB device), the on-board ports
/// ttyS<k> that the kernel found hardware for, and the devices mapped in "Schnittstellen" that exist
/// (a pseudo-terminal or another device the system describes nowhere reads "(virtuell COM<n>)").
/// `root` stands for "/" of the system (tests give a folder with their own dev and sys trees); device
/// paths in the map and in the entries are the system's, without it.
/// The words the program adds ("Serielle Schnittstelle", "virtuell") pass `translator`.
std::vector<PortEntry> ListPorts(ComPortMap& map, const std::filesystem::path& root = "/",
                                 const Translator& translator = GermanTexts());

/// The text of a list item: name, two blanks, ">", a blank and the description ("COM3  > ...").
std::string PortEntryText(const PortEntry& entry);

/// The baud rates the settings dialogs offer for a serial line.
inline constexpr std::array<int, 10> kBaudRates{1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 56000, 57600};

/// The baud part of a port settings text ("19200,N,8,1" -> 19200); 0 when there is none.
int BaudOf(std::string_view portSettings);
/// `portSettings` with its baud part replaced by `baud`; the rest ("n,8,1") stays as stored. A text
/// without a rest gets ",n,8,1".
std::string WithBaud(std::string_view portSettings, int baud);

/// A port list as a dialog offers it: what the list shows and the COM number behind each item.
struct PortChoice {
  std::vector<std::string> texts;
  std::vector<int> numbers;
  int selected = -1;  ///< the item of the port in use; -1 when it is not in the list
};

/// The ports of `ports` but those in `excluded` (open for something else), with `selected` (a COM
/// number) marked when it is among them.
PortChoice OfferedPorts(const std::vector<PortEntry>& ports, const std::vector<int>& excluded, int selected);

}  // namespace lumatafel
