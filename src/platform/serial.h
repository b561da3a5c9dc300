#pragma once
// Serial lines. Ports are addressed by COM number everywhere in the program; the settings section
// "Schnittstellen" maps "COM<n>" to a device path (a tty, a /dev/serial/by-id link or a pty).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumatafel {

class SettingsStore;

/// Line settings in the classic text form "9600,n,8,1" (baud, parity n/e/o/m/s, data bits 4..8, stop bits 1/1.5/2).
struct SerialLineSettings {
  int32_t baud = 9600;
  char parity = 'N';  // N, E, O, M, S
  int dataBits = 8;
  int stopBitsTimesTen = 10;  // 10, 15 or 20
};
std::optional<SerialLineSettings> ParseSerialSettings(std::string_view text);

/// What the file system says about a device that this user may not open.
struct DeviceAccess {
  std::string user;   // the user the program runs as
  std::string owner;  // the device's owner and group
  std::string group;
  unsigned mode = 0;  // permission bits, e.g. 0660
};
/// The operator's text for a device that exists but may not be opened: when the device's group may read and
/// write it, the group and how to join it (the usual case of a new user and "dialout"), else owner, group and
/// permission bits.
std::string PermissionDeniedText(const DeviceAccess& access);
/// That text when permissions are what keeps this process (its effective user and groups) from opening
/// `devicePath` for reading and writing; nullopt when the device is missing or may be opened.
std::optional<std::string> SerialPermissionProblem(const std::string& devicePath);

/// One open-able serial device. Bytes go in and out unchanged.
class SerialPort {
 public:
  virtual ~SerialPort() = default;
  /// Opens the device with the line settings. False with the system's error text when it fails.
  virtual bool Open(const std::string& devicePath, const SerialLineSettings& settings, std::string* error) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  /// Queues bytes for sending. False with an error text when the port is closed or the write fails.
  virtual bool Write(std::string_view bytes, std::string* error) = 0;
  /// Bytes written but not yet taken by the device; 0 for a port that hands them over at once.
  virtual size_t BytesWaiting() const { return 0; }
  /// Called when the device has taken some of the waiting bytes.
  void OnWritten(std::function<void()> handler) { m_onWritten = std::move(handler); }
  /// Called with each chunk of received bytes.
  void OnReceive(std::function<void(std::string_view bytes)> handler) { m_onReceive = std::move(handler); }
  /// Called once when an open port fails for good (device unplugged, peer hung up); the port is closed by then.
  void OnFailure(std::function<void(const std::string& error)> handler) { m_onFailure = std::move(handler); }

 protected:
  std::function<void(std::string_view)> m_onReceive;
  std::function<void(const std::string&)> m_onFailure;
  std::function<void()> m_onWritten;
};

class SerialPortFactory {
 public:
  virtual ~SerialPortFactory() = default;
  virtual std::unique_ptr<SerialPort> CreatePort() = 0;
};

/// The COM number <-> device path table kept in section "Schnittstellen" of the "Lumatafel" settings.
class ComPortMap {
 public:
  explicit ComPortMap(SettingsStore& store) : m_store(store) {}
  /// The device of a COM number: the mapped path, else the conventional "/dev/ttyS<n-1>"; "" for numbers below 1.
  std::string DevicePathFor(int comNumber) const;
  /// The COM number of a device: its mapped number (paths compared exactly), else a new number, which is
  /// stored: "/dev/ttyS<k>" gets k+1 unless that number is mapped to another device; any other device gets
  /// the lowest number >= 1 that is not mapped.
  int NumberFor(const std::string& devicePath);
  /// All mapped numbers with their devices, by ascending number.
  std::vector<std::pair<int, std::string>> Entries() const;
  /// Maps a number to a device (tests and demos map ptys this way).
  bool Assign(int comNumber, const std::string& devicePath);

 private:
  SettingsStore& m_store;
};

/// A serial port as the program uses it: addressed by COM number with a settings text, opened and
/// closed by setting its open state, like the classic communications control.
class ComPort {
 public:
  ComPort(SerialPortFactory& factory, ComPortMap& map);
  ~ComPort();
  void SetCommPort(int number) { m_commPort = number; }
  int CommPort() const { return m_commPort; }
  /// Sets the line settings text; false (settings unchanged) with the error text when it is not valid.
  /// The settings take effect when the port is next opened (callers close a port before reconfiguring it).
  bool SetSettings(std::string_view text, std::string* error = nullptr);
  const std::string& Settings() const { return m_settingsText; }
  /// Opens or closes the port. Opening an open port or closing a closed one does nothing.
  /// False with the error text ("COM<n> (<device>): " + the system's text) when opening fails; a device the
  /// user may not open is explained in plain words (PermissionDeniedText) instead of the system's text.
  bool SetPortOpen(bool open, std::string* error = nullptr);
  bool PortOpen() const;
  /// Sends bytes; false with the error text when the port is closed or the write fails.
  bool Output(std::string_view bytes, std::string* error = nullptr);
  /// Bytes output but not yet taken by the device; 0 while closed.
  size_t BytesWaiting() const;
  /// Called when the device has taken some of the waiting bytes.
  void OnWritten(std::function<void()> handler);
  void OnReceive(std::function<void(std::string_view bytes)> handler);
  /// Reported once when the open port fails (unplugged, hung up); the port is closed by then.
  /// The text is "COM<n> (<device>): " + the system's text.
  void OnFailure(std::function<void(const std::string& error)> handler);
  /// The device path the current COM number maps to.
  std::string DevicePath() const;

 private:
  SerialPortFactory& m_factory;
  ComPortMap& m_map;
  std::unique_ptr<SerialPort> m_port;
  int m_commPort = 1;
  std::string m_settingsText = "9600,n,8,1";
  SerialLineSettings m_settings;
  std::string m_openedName;  // "COM<n> (<device>)" of the open line, for its failure report
  bool m_failureReported = false;
  std::function<void(std::string_view)> m_onReceive;
  std::function<void(const std::string&)> m_onFailure;
  std::function<void()> m_onWritten;
};

}  // namespace lumatafel
