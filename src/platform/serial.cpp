/*
 * Keeps the COM number to device path table in the settings store, parses line settings texts,
 * explains permission failures and drives one SerialPort per ComPort. ComPort keeps its settings
 * as text and as parsed values, and resolves its COM number through ComPortMap each time it opens.
 * It creates its device object once through the factory and relays the device's receive, written
 * and failure callbacks to its own handlers. A device failure closes the port and is reported once
 * per successful open. The destructor clears the device callbacks before closing.
 */
#include "platform/serial.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/product.h"
#include "platform/settings_store.h"
#include "platform/text_values.h"

namespace lumatafel {
namespace {

constexpr std::string_view kPortSection = "Schnittstellen";
constexpr std::string_view kConventionalPrefix = "/dev/ttyS";

// A whole number made of digits only (no sign, no blanks inside).
std::optional<int64_t> Digits(std::string_view text) {
  // Twelve digits at most, so every accepted value fits int64_t with room to spare.
  if (text.empty() || text.size() > 12) return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // from_chars accepts a leading '-', so this check is what rejects "-5".
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return value;
}

// "COM7" (any case) -> 7; anything else -> 0.
int ComNumberOfKey(std::string_view key) {
  if (key.size() < 4) return 0;
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
  if (upper(key[0]) != 'C' || upper(key[1]) != 'O' || upper(key[2]) != 'M') return 0;
  if (key[3] == '0') return 0;  // "COM01" is not a port key: DevicePathFor looks up "COM1" only
  const auto number = Digits(key.substr(3));
  // Only 1..9999 count, so "COM10000" and "COM0" give 0.
  if (!number || *number < 1 || *number > 9999) return 0;
  return int(*number);
}

std::string KeyFor(int comNumber) {
  return "COM" + std::to_string(comNumber);
}

std::string UserName(uid_t uid) {
  // If the entry does not fit, getpwuid_r fails and the numeric id is used instead.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_name;
  return std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  std::vector<char> buffer(16384);
  group entry{};
  group* found = nullptr;
  if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->gr_name;
  return std::to_string(gid);
}

}  // namespace

std::string PermissionDeniedText(const DeviceAccess& access) {
  // Both group bits of 0660 are set, so it gets the group-joining hint; 0600 falls through to the
  // generic text.
  const bool groupReadsAndWrites = (access.mode & 060) == 060;
  if (groupReadsAndWrites) {
    return "Keine Berechtigung: nur Mitglieder der Gruppe \"" + access.group +
           "\" d\xFCrfen diese Schnittstelle \xF6"
           "ffnen. Abhilfe: sudo usermod -aG " +
           access.group + " " + access.user + ", danach neu anmelden.";
  }
  char mode[8];
  // "%04o" pads to four octal digits: mode 0600 prints "0600".
  std::snprintf(mode, sizeof mode, "%04o", access.mode & 07777);
  return "Keine Berechtigung (Eigent\xFCmer " + access.owner + ", Gruppe " + access.group + ", Rechte " + mode + ").";
}

std::optional<std::string> SerialPermissionProblem(const std::string& devicePath) {
  // A bare name means a device in /dev, as the serial port itself reads it.
  const std::string path = devicePath.find('/') == std::string::npos ? "/dev/" + devicePath : devicePath;
  struct stat st {};
  // A missing device gives nullopt, so the caller keeps the system's own error text.
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // The effective user's rights, which are the ones open() checks; nothing is opened to find out.
  if (::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0 || errno != EACCES) return std::nullopt;
  // Reached only when faccessat failed with EACCES; any other error keeps the system's text.
  DeviceAccess access;
  access.user = UserName(::geteuid());
  access.owner = UserName(st.st_uid);
  access.group = GroupName(st.st_gid);
  access.mode = unsigned(st.st_mode & 07777);
  return PermissionDeniedText(access);
}

// Splits on every comma and trims each field, so " 9600 , e , 7 , 1.5 " gives 9600, 'E', 7 data
// bits and 15. A trailing comma makes a fifth field and fails.
std::optional<SerialLineSettings> ParseSerialSettings(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    fields.push_back(
        Trim(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start), kBlanksAndTabs));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (fields.size() != 4) return std::nullopt;

  SerialLineSettings settings;
  const auto baud = Digits(fields[0]);
  // The bound matches the int32_t field.
  if (!baud || *baud < 1 || *baud > INT32_MAX) return std::nullopt;
  settings.baud = int32_t(*baud);

  if (fields[1].size() != 1) return std::nullopt;
  // Lower case is folded, so 'n' is stored as 'N'.
  const char parity = char(fields[1][0] >= 'a' && fields[1][0] <= 'z' ? fields[1][0] - 'a' + 'A' : fields[1][0]);
  if (std::string_view("NEOMS").find(parity) == std::string_view::npos) return std::nullopt;
  settings.parity = parity;

  const auto dataBits = Digits(fields[2]);
  if (!dataBits || *dataBits < 4 || *dataBits > 8) return std::nullopt;
  settings.dataBits = int(*dataBits);

  // Stop bits are compared as exact text, so "1.0" or "2.0" are rejected.
  if (fields[3] == "1") {
    settings.stopBitsTimesTen = 10;
  } else if (fields[3] == "1.5") {
    settings.stopBitsTimesTen = 15;
  } else if (fields[3] == "2") {
    settings.stopBitsTimesTen = 20;
  } else {
    return std::nullopt;
  }
  return settings;
}

// ---------------------------------------------------------------------------------------------
// ComPortMap

std::string ComPortMap::DevicePathFor(int comNumber) const {
  // SetPortOpen reports the empty result as an invalid COM number.
  if (comNumber < 1) return {};
  std::string mapped = m_store.Read(kProductName, kPortSection, KeyFor(comNumber), "");
  if (!mapped.empty()) return mapped;
  // An unmapped or empty entry falls back to the convention: COM3 gives "/dev/ttyS2".
  return std::string(kConventionalPrefix) + std::to_string(comNumber - 1);
}

std::vector<std::pair<int, std::string>> ComPortMap::Entries() const {
  // Ordered by number; emplace keeps the first path when two keys, such as "com3" and "COM3", give
  // the same number.
  std::map<int, std::string> byNumber;
  for (const std::string& key : m_store.Keys(kProductName, kPortSection)) {
    const int number = ComNumberOfKey(key);
    if (number == 0) continue;
    std::string path = m_store.Read(kProductName, kPortSection, key, "");
    if (!path.empty()) byNumber.emplace(number, std::move(path));
  }
  return {byNumber.begin(), byNumber.end()};
}

int ComPortMap::NumberFor(const std::string& devicePath) {
  // Paths are compared as text, so a by-id link and the tty it points to count as different
  // devices.
  const auto entries = Entries();
  for (const auto& [number, path] : entries) {
    if (path == devicePath) return number;
  }
  const auto isMapped = [&entries](int number) {
    return std::any_of(entries.begin(), entries.end(), [number](const auto& e) { return e.first == number; });
  };
  // A conventional device keeps its conventional number while that number is not given to another device,
  // so "/dev/ttyS0" stays COM1 as users expect. Every other device takes the lowest unmapped number.
  int number = 0;
  if (devicePath.rfind(kConventionalPrefix, 0) == 0) {
    const auto index = Digits(std::string_view(devicePath).substr(kConventionalPrefix.size()));
    // "/dev/ttyS4" gets 5 unless COM5 is mapped; an empty or non-digit suffix gets no conventional
    // number.
    if (index && *index < 9999 && !isMapped(int(*index) + 1)) number = int(*index) + 1;
  }
  // With 1, 2 and 4 mapped, the lowest free number is 3.
  if (number == 0) {
    number = 1;
    while (isMapped(number)) ++number;
  }
  // Stored so the device keeps its number; if the store cannot write, the number still serves this session.
  Assign(number, devicePath);
  return number;
}

bool ComPortMap::Assign(int comNumber, const std::string& devicePath) {
  // Numbers below 1 are never written to the store.
  if (comNumber < 1) return false;
  return m_store.Write(kProductName, kPortSection, KeyFor(comNumber), devicePath);
}

// ---------------------------------------------------------------------------------------------
// ComPort

ComPort::ComPort(SerialPortFactory& factory, ComPortMap& map) : m_factory(factory), m_map(map) {
  // The default text "9600,n,8,1" always parses, so m_settings starts in step with m_settingsText.
  m_settings = *ParseSerialSettings(m_settingsText);
}

ComPort::~ComPort() {
  if (m_port) {
    // No callbacks into an owner that is going away.
    m_port->OnReceive(nullptr);
    m_port->OnFailure(nullptr);
    m_port->OnWritten(nullptr);
    // Closing after the callbacks are cleared keeps a failure raised while closing from reaching
    // this object.
    m_port->Close();
  }
}

bool ComPort::SetSettings(std::string_view text, std::string* error) {
  const auto parsed = ParseSerialSettings(text);
  if (!parsed) {
    if (error) *error = "Ung\xFCltige Schnittstelleneinstellungen: " + std::string(text);
    return false;
  }
  // Both members change only after a successful parse. The text is kept as the caller spelled it,
  // so Settings returns it unnormalized.
  m_settings = *parsed;
  m_settingsText = std::string(text);
  return true;
}

std::string ComPort::DevicePath() const {
  return m_map.DevicePathFor(m_commPort);
}

bool ComPort::PortOpen() const {
  return m_port && m_port->IsOpen();
}

bool ComPort::SetPortOpen(bool open, std::string* error) {
  // Also covers closing a port whose device was never created.
  if (open == PortOpen()) return true;
  if (!open) {
    // Reached only while PortOpen is true, so m_port exists.
    m_port->Close();
    return true;
  }
  const std::string path = DevicePath();
  if (path.empty()) {
    if (error) *error = "Ung\xFCltige Schnittstellennummer: " + std::to_string(m_commPort);
    return false;
  }
  if (!m_port) {
    // One device object for the life of this port: a failure handler may reopen the port from inside the
    // device's own callback, which must not destroy the object that is calling.
    m_port = m_factory.CreatePort();
    // The relays read the handler members at call time, so handlers set before or after opening
    // both take effect.
    m_port->OnReceive([this](std::string_view bytes) {
      if (m_onReceive) m_onReceive(bytes);
    });
    m_port->OnWritten([this] {
      if (m_onWritten) m_onWritten();
    });
    m_port->OnFailure([this](const std::string& systemError) {
      // The flag is cleared at 340 on each successful open, so each opened session reports at most
      // once.
      if (m_failureReported) return;
      m_failureReported = true;
      // Closed before the report, so the handler sees PortOpen false and may reopen at once.
      m_port->Close();
      if (m_onFailure) m_onFailure(m_openedName + ": " + systemError);
    });
  }
  // COM3 with no mapping reads "COM3 (/dev/ttyS2)".
  const std::string name = "COM" + std::to_string(m_commPort) + " (" + path + ")";
  std::string systemError;
  if (!m_port->Open(path, m_settings, &systemError)) {
    // "Permission denied" alone leaves a new user guessing; say which group opens the port.
    if (auto denied = SerialPermissionProblem(path)) systemError = std::move(*denied);
    // For example "COM3 (/dev/ttyS2): " followed by the permission text or the system's text.
    if (error) *error = name + ": " + systemError;
    return false;
  }
  m_openedName = name;  // a later SetCommPort does not rename the line that is open
  m_failureReported = false;
  return true;
}

bool ComPort::Output(std::string_view bytes, std::string* error) {
  if (!PortOpen()) {
    if (error) *error = "Schnittstelle ist nicht ge\366ffnet";
    return false;
  }
  return m_port->Write(bytes, error);
}

size_t ComPort::BytesWaiting() const {
  // No device object or a closed one both give 0.
  return PortOpen() ? m_port->BytesWaiting() : 0;
}

void ComPort::OnWritten(std::function<void()> handler) {
  // Stored only; the relay installed in SetPortOpen calls it when the device reports written
  // bytes.
  m_onWritten = std::move(handler);
}

void ComPort::OnReceive(std::function<void(std::string_view bytes)> handler) {
  m_onReceive = std::move(handler);
}

void ComPort::OnFailure(std::function<void(const std::string& error)> handler) {
  m_onFailure = std::move(handler);
}

}  // namespace lumatafel
