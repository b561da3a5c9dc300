#include "platform/serial_ports.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>

#include "platform/codepage.h"
#include "platform/serial.h"

namespace fs = std::filesystem;

namespace lumatafel {
namespace {

constexpr std::string_view kOnBoardPrefix = "ttyS";
// A USB serial adapter's tty sits below its interface, which sits below the USB device that carries
// the maker and product texts; a few levels more cover hubs' composite devices.
constexpr int kUsbDeviceLevels = 4;

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return text.substr(start);
}

// A small text attribute of sysfs (one line); nullopt when it cannot be read.
std::optional<std::string> ReadAttribute(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(256, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(in.gcount()));
  return Trimmed(text);
}

std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// A path of the system seen below `root`; a bare device name means one in /dev, as the port opens it.
fs::path UnderRoot(const fs::path& root, const std::string& systemPath) {
  const fs::path path = systemPath.find('/') == std::string::npos ? "/dev/" + systemPath : systemPath;
  return root / path.relative_path();
}

// The device a path leads to, for telling two names of one device apart; empty when it does not exist.
fs::path DeviceOf(const fs::path& path) {
  std::error_code ec;
  fs::path canonical = fs::canonical(path, ec);
  return ec ? fs::path() : canonical;
}

// The maker goes before the product unless it says nothing: empty, the system's generic maker, or a
// reference into a driver's text table ("@...").
std::string WithMaker(const std::string& maker, const std::string& product) {
  if (maker.empty() || maker == "(Standardanschlusstypen)" || maker.front() == '@') return product;
  return maker + " " + product;
}

// What sysfs tells of a tty: the maker and product of the USB device above it, else nothing.
std::optional<std::string> UsbDescription(const fs::path& root, const std::string& ttyName) {
  const fs::path sysRoot = DeviceOf(root / "sys");
  fs::path dir = DeviceOf(root / "sys/class/tty" / ttyName / "device");
  if (dir.empty() || sysRoot.empty()) return std::nullopt;
  for (int level = 0; level <= kUsbDeviceLevels && dir != sysRoot && dir.has_relative_path(); ++level) {
    if (const auto product = ReadAttribute(dir / "product"); product && !product->empty()) {
      return Utf8ToAnsi(WithMaker(ReadAttribute(dir / "manufacturer").value_or(""), *product));
    }
    dir = dir.parent_path();
  }
  return std::nullopt;
}

bool HasSysfsDevice(const fs::path& root, const std::string& ttyName) {
  std::error_code ec;
  return fs::exists(root / "sys/class/tty" / ttyName / "device", ec);
}

// The kernel keeps a ttyS node for every possible on-board port; only those with a device behind
// them and a port type other than "unknown" (0) have a UART.
bool OnBoardPortPresent(const fs::path& root, const std::string& ttyName) {
  if (!HasSysfsDevice(root, ttyName)) return false;
  const auto type = ReadAttribute(root / "sys/class/tty" / ttyName / "type");
  const auto value = type ? WholeNumber(*type) : std::nullopt;
  std::error_code ec;
  return value && *value > 0 && fs::exists(root / "dev" / ttyName, ec);
}

// The on-board ports present with their index k (ttyS<k>), by index.
std::vector<std::pair<int, std::string>> OnBoardPorts(const fs::path& root) {
  std::vector<std::pair<int, std::string>> found;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(root / "sys/class/tty", ec)) {
    const std::string name = item.path().filename().string();
    if (name.rfind(kOnBoardPrefix, 0) != 0) continue;
    const auto index = WholeNumber(std::string_view(name).substr(kOnBoardPrefix.size()));
    // COM numbers go up to 9999, so ttyS9998 is the last that has one by convention.
    if (index && *index >= 0 && *index < 9999 && OnBoardPortPresent(root, name)) found.emplace_back(*index, name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<std::string> UsbAdapterLinks(const fs::path& root) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(root / "dev/serial/by-id", ec)) {
    names.push_back(item.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class PortList {
 public:
  PortList(ComPortMap& map, const fs::path& root, const Translator& translator)
      : m_map(map), m_root(root), m_translator(translator) {
    for (const auto& [number, path] : map.Entries()) {
      const fs::path device = DeviceOf(UnderRoot(root, path));
      if (device.empty()) continue;
      m_mapped.emplace_back(number, path, device);
      m_numberOfDevice.emplace(device, number);  // numbers come in ascending order: the lowest stays
    }
  }

  // A device found by the system: its mapped number, else a new one kept in the map. `fallback`
  // (Windows-1252) describes it when its maker does not.
  void AddFound(const std::string& systemPath, const std::string& ttyName, const std::string& fallback) {
    const fs::path device = DeviceOf(UnderRoot(m_root, systemPath));
    if (device.empty()) return;
    const auto mapped = m_numberOfDevice.find(device);
    const int number = mapped != m_numberOfDevice.end() ? mapped->second : m_map.NumberFor(systemPath);
    Add(number, systemPath, UsbDescription(m_root, ttyName).value_or(fallback));
  }

  // Mapped devices the system did not list: a tty it knows by its sysfs name, else virtual.
  void AddMapped() {
    for (const auto& [number, path, device] : m_mapped) {
      const std::string ttyName = device.filename().string();
      std::string description = "(" + m_translator.Text("virtuell") + " COM" + std::to_string(number) + ")";
      if (HasSysfsDevice(m_root, ttyName)) {
        description = UsbDescription(m_root, ttyName).value_or(OnBoardDescription(ttyName));
        description += " (COM" + std::to_string(number) + ")";
      }
      m_entries.emplace(number, PortEntry{"COM" + std::to_string(number), number, description, path});
    }
  }

  /// "Serielle Schnittstelle ttyS0": what an on-board port without a maker's description reads.
  std::string OnBoardDescription(const std::string& ttyName) const {
    return m_translator.Text("Serielle Schnittstelle") + " " + ttyName;
  }

  std::vector<PortEntry> Entries() const {
    std::vector<PortEntry> entries;
    for (const auto& [number, entry] : m_entries) entries.push_back(entry);
    return entries;
  }

 private:
  void Add(int number, const std::string& path, const std::string& description) {
    if (number < 1) return;
    const std::string name = "COM" + std::to_string(number);
    m_entries.emplace(number, PortEntry{name, number, description + " (" + name + ")", path});
  }

  ComPortMap& m_map;
  fs::path m_root;
  const Translator& m_translator;
  std::vector<std::tuple<int, std::string, fs::path>> m_mapped;
  std::map<fs::path, int> m_numberOfDevice;
  std::map<int, PortEntry> m_entries;  // the first entry of a number stays
};

}  // namespace

std::vector<PortEntry> ListPorts(ComPortMap& map, const fs::path& root, const Translator& translator) {
  PortList list(map, root, translator);
  // On-board ports first, those whose conventional number (ttyS0 is COM1) is still theirs before
  // the others, so that no port or adapter seen for the first time takes a number that is another
  // port's by convention.
  std::vector<std::string> displaced;
  for (const auto& [index, name] : OnBoardPorts(root)) {
    const std::string path = "/dev/" + name;
    if (map.DevicePathFor(index + 1) != path) {
      displaced.push_back(name);
      continue;
    }
    list.AddFound(path, name, list.OnBoardDescription(name));
  }
  for (const std::string& name : displaced) list.AddFound("/dev/" + name, name, list.OnBoardDescription(name));
  for (const std::string& link : UsbAdapterLinks(root)) {
    const std::string path = "/dev/serial/by-id/" + link;
    const std::string ttyName = DeviceOf(UnderRoot(root, path)).filename().string();
    list.AddFound(path, ttyName, Utf8ToAnsi(link));
  }
  list.AddMapped();
  return list.Entries();
}

std::string PortEntryText(const PortEntry& entry) {
  return entry.name + "  > " + entry.description;
}

int BaudOf(std::string_view portSettings) {
  int baud = 0;
  const auto [end, ec] = std::from_chars(portSettings.data(), portSettings.data() + portSettings.size(), baud);
  return ec == std::errc() && baud > 0 ? baud : 0;
}

std::string WithBaud(std::string_view portSettings, int baud) {
  const size_t comma = portSettings.find(',');
  return std::to_string(baud) + std::string(comma == std::string_view::npos ? ",n,8,1" : portSettings.substr(comma));
}

PortChoice OfferedPorts(const std::vector<PortEntry>& ports, const std::vector<int>& excluded, int selected) {
  PortChoice choice;
  for (const PortEntry& entry : ports) {
    if (std::find(excluded.begin(), excluded.end(), entry.number) != excluded.end()) continue;
    if (entry.number == selected) choice.selected = int(choice.texts.size());
    choice.texts.push_back(PortEntryText(entry));
    choice.numbers.push_back(entry.number);
  }
  return choice;
}

}  // namespace lumatafel
