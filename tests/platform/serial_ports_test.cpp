#include "platform/serial_ports.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/memory_settings_store.h"
#include "platform/serial.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteBytes;

// A dev and sys tree as the kernel and udev lay them out, with relative links so that it stays
// inside its folder.
class FakeSystem {
 public:
  const fs::path& Root() const { return m_dir.path(); }

  /// An on-board port: a pnp device with the port type the kernel found (0: no UART behind it).
  void OnBoard(int index, int type, bool withDevice = true) {
    const std::string name = "ttyS" + std::to_string(index);
    const fs::path tty = Root() / "sys/class/tty" / name;
    fs::create_directories(tty);
    WriteBytes(tty / "type", std::to_string(type) + "\n");
    if (withDevice) {
      const fs::path device = Root() / "sys/devices/pnp0" / ("00:0" + std::to_string(index));
      fs::create_directories(device);
      fs::create_directory_symlink("../../../devices/pnp0/00:0" + std::to_string(index), tty / "device");
    }
    Node(name);
  }

  /// A USB serial adapter: the USB device with its texts, its interface and tty, and the by-id link.
  void UsbAdapter(const std::string& tty, const std::string& usbDevice, const std::string& maker,
                  const std::string& product, const std::string& byId) {
    const std::string relative = "devices/pci0000:00/0000:00:14.0/usb1/" + usbDevice;
    const fs::path usb = Root() / "sys" / relative;
    fs::create_directories(usb / (usbDevice + ":1.0") / tty);
    if (!maker.empty()) WriteBytes(usb / "manufacturer", maker + "\n");
    if (!product.empty()) WriteBytes(usb / "product", product + "\n");
    const fs::path classDir = Root() / "sys/class/tty" / tty;
    fs::create_directories(classDir);
    fs::create_directory_symlink("../../../" + relative + "/" + usbDevice + ":1.0/" + tty, classDir / "device");
    Node(tty);
    fs::create_directories(Root() / "dev/serial/by-id");
    fs::create_symlink("../../" + tty, Root() / "dev/serial/by-id" / byId);
  }

  void Node(const std::string& relativeToDev) {
    fs::create_directories((Root() / "dev" / relativeToDev).parent_path());
    WriteBytes(Root() / "dev" / relativeToDev, "");
  }

 private:
  TempDir m_dir;
};

std::vector<std::string> Texts(const std::vector<PortEntry>& entries) {
  std::vector<std::string> texts;
  for (const PortEntry& e : entries) texts.push_back(PortEntryText(e) + " = " + e.devicePath);
  return texts;
}

class SerialPortsTest : public ::testing::Test {
 protected:
  FakeSystem m_system;
  MemorySettingsStore m_store;
  ComPortMap m_map{m_store};
};

TEST_F(SerialPortsTest, ListsAdaptersRealOnBoardPortsAndMappedDevices) {
  m_system.OnBoard(0, 4);
  m_system.OnBoard(1, 0);                        // the kernel found no UART: not listed
  m_system.OnBoard(2, 4, /*withDevice=*/false);  // no device behind the node: not listed
  m_system.OnBoard(10, 4);                       // numbers sort as numbers, not as names
  m_system.UsbAdapter("ttyUSB0", "1-2", "FTDI", "USB Serial Port", "usb-FTDI_USB_Serial_Port_A600-if00-port0");
  m_system.UsbAdapter("ttyACM0", "1-3", "@usbser.inf,%mfg%;Hersteller", "Zeitnahme-Box", "usb-box-if00");
  m_system.UsbAdapter("ttyUSB1", "1-4", "M\xC3\xBCller Elektronik",
                      "Umsetzer \xC3\x9C"
                      "2",
                      "usb-mueller-if00");
  m_system.UsbAdapter("ttyUSB2", "1-5", "", "", "usb-1a86_USB2.0-Serial-if00-port0");  // no texts: its link name
  m_system.Node("pts/3");
  ASSERT_TRUE(m_map.Assign(5, "/dev/serial/by-id/usb-FTDI_USB_Serial_Port_A600-if00-port0"));
  ASSERT_TRUE(m_map.Assign(7, "/dev/pts/3"));
  ASSERT_TRUE(m_map.Assign(8, "/dev/pts/99"));   // gone: not listed
  ASSERT_TRUE(m_map.Assign(9, "/dev/ttyACM0"));  // the box by its tty name: the mapping keeps its number

  const std::vector<PortEntry> ports = ListPorts(m_map, m_system.Root());
  EXPECT_EQ(Texts(ports), (std::vector<std::string>{
                              "COM1  > Serielle Schnittstelle ttyS0 (COM1) = /dev/ttyS0",
                              "COM2  > usb-1a86_USB2.0-Serial-if00-port0 (COM2) = "
                              "/dev/serial/by-id/usb-1a86_USB2.0-Serial-if00-port0",
                              "COM3  > M\xFCller Elektronik Umsetzer \xDC"
                              "2 (COM3) = /dev/serial/by-id/usb-mueller-if00",
                              "COM5  > FTDI USB Serial Port (COM5) = "
                              "/dev/serial/by-id/usb-FTDI_USB_Serial_Port_A600-if00-port0",
                              "COM7  > (virtuell COM7) = /dev/pts/3",
                              "COM9  > Zeitnahme-Box (COM9) = /dev/serial/by-id/usb-box-if00",
                              "COM11  > Serielle Schnittstelle ttyS10 (COM11) = /dev/ttyS10",
                          }));
  ASSERT_EQ(ports.size(), 7u);
  EXPECT_EQ(ports[6].name, "COM11");
  EXPECT_EQ(ports[6].number, 11);  // the whole number, not its first two digits
}

TEST_F(SerialPortsTest, NewDevicesKeepTheNumberTheyAreGiven) {
  m_system.OnBoard(0, 4);
  m_system.OnBoard(1, 4);
  m_system.UsbAdapter("ttyUSB0", "1-2", "FTDI", "FT232R USB UART", "usb-FTDI_FT232R-if00-port0");
  ASSERT_TRUE(m_map.Assign(1, "/dev/pts/4"));  // COM1 is taken by a pty that is not there now
  // ttyS1 keeps COM2; ttyS0 and then the new adapter take the lowest numbers left.

  const std::vector<std::string> first = Texts(ListPorts(m_map, m_system.Root()));
  EXPECT_EQ(first, (std::vector<std::string>{
                       "COM2  > Serielle Schnittstelle ttyS1 (COM2) = /dev/ttyS1",
                       "COM3  > Serielle Schnittstelle ttyS0 (COM3) = /dev/ttyS0",
                       "COM4  > FTDI FT232R USB UART (COM4) = /dev/serial/by-id/usb-FTDI_FT232R-if00-port0",
                   }));
  // The numbers are stored: the ports open by them, and the next list gives the same.
  EXPECT_EQ(m_map.DevicePathFor(4), "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
  EXPECT_EQ(m_map.DevicePathFor(3), "/dev/ttyS0");
  EXPECT_EQ(Texts(ListPorts(m_map, m_system.Root())), first);

  // The adapter pulled: gone from the list, its number kept for its return.
  fs::remove(m_system.Root() / "dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
  EXPECT_EQ(ListPorts(m_map, m_system.Root()).size(), 2u);
  EXPECT_EQ(m_map.DevicePathFor(4), "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
}

TEST_F(SerialPortsTest, OneDeviceUnderTwoNamesIsListedOnce) {
  m_system.UsbAdapter("ttyUSB0", "1-2", "FTDI", "FT232R USB UART", "usb-FTDI_FT232R-if00-port0");
  ASSERT_TRUE(m_map.Assign(6, "ttyUSB0"));  // a bare name means the device in /dev
  const std::vector<PortEntry> ports = ListPorts(m_map, m_system.Root());
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(PortEntryText(ports[0]), "COM6  > FTDI FT232R USB UART (COM6)");
  EXPECT_EQ(ports[0].devicePath, "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
}

TEST_F(SerialPortsTest, NothingThereGivesAnEmptyList) {
  EXPECT_TRUE(ListPorts(m_map, m_system.Root()).empty());
  EXPECT_TRUE(ListPorts(m_map, m_system.Root() / "missing").empty());
  EXPECT_TRUE(m_map.Entries().empty());
}

}  // namespace
}  // namespace lumatafel
