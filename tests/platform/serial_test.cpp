/*
 * Unit tests for the serial layer's settings text, its COM-number table and the ComPort wrapper,
 * all run without real devices. ComPortMap keeps its number-to-device table in a settings store
 * and falls back to the conventional ttyS device for unmapped numbers; here the store is a real
 * folder, so a second store can reread it. ComPort resolves its number through that map when it
 * opens, hands the path and parsed settings to a port from the factory, and forwards received
 * bytes and failures. FakeSerialPortFactory lets the tests see what was opened and inject
 * receives, write errors and failures.
 */
#include "platform/serial.h"

#include <gtest/gtest.h>

#include "platform/settings_store.h"
#include "support/fake_serial.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::FakeSerialPort;
using testing::FakeSerialPortFactory;
using testing::TempDir;

TEST(ParseSerialSettings, ReadsValidTexts) {
  struct Case {
    const char* text;
    int32_t baud;
    char parity;
    int dataBits;
    // Stop bits are kept times ten so that 1.5 fits an integer as 15.
    int stopBitsTimesTen;
  };
  // The cases show the parity letter upper-cased whatever its case, and blanks or tabs around each
  // field ignored.
  const Case cases[] = {
      {"9600,n,8,1", 9600, 'N', 8, 10},         {"19200,N,8,1", 19200, 'N', 8, 10},
      {"1200,e,7,2", 1200, 'E', 7, 20},         {"300,O,5,1.5", 300, 'O', 5, 15},
      {"56000,m,4,1", 56000, 'M', 4, 10},       {"115200,S,6,2", 115200, 'S', 6, 20},
      {" 9600 , n , 8 , 1 ", 9600, 'N', 8, 10}, {"\t4800,\tn,8,1\t", 4800, 'N', 8, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = ParseSerialSettings(c.text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->baud, c.baud);
    EXPECT_EQ(parsed->parity, c.parity);
    EXPECT_EQ(parsed->dataBits, c.dataBits);
    EXPECT_EQ(parsed->stopBitsTimesTen, c.stopBitsTimesTen);
  }
}

TEST(ParseSerialSettings, RejectsInvalidTexts) {
  // Rejected: wrong field counts, a sign or blank inside the rate, a zero rate, parity words, data
  // bits outside 4 to 8, stop bits other than 1, 1.5 and 2 (even the spelling 1.0), other
  // separators, and rates too big for the int32_t field.
  const char* cases[] = {
      "",
      "9600",
      "9600,n,8",
      "9600,n,8,1,1",
      "0,n,8,1",
      "-9600,n,8,1",
      "+9600,n,8,1",
      "96 00,n,8,1",
      "9600x,n,8,1",
      "9600,x,8,1",
      "9600,no,8,1",
      "9600,,8,1",
      "9600,n,3,1",
      "9600,n,9,1",
      "9600,n,08x,1",
      "9600,n,8,0",
      "9600,n,8,3",
      "9600,n,8,1,5",
      "9600,n,8,15",
      "9600,n,8,1.0",
      "9600;n;8;1",
      "99999999999,n,8,1",
      "4294967296,n,8,1",
  };
  for (const char* text : cases) {
    EXPECT_FALSE(ParseSerialSettings(text).has_value()) << '"' << text << '"';
  }
}

class ComPortMapTest : public ::testing::Test {
 protected:
  TempDir m_dir;
  // A real folder store, so that a second store on the same folder can check what was written.
  FolderSettingsStore m_store{m_dir.path()};
  ComPortMap m_map{m_store};
};

TEST_F(ComPortMapTest, UnmappedNumbersUseTheConventionalDevice) {
  // Number n falls back to /dev/ttyS(n-1), e.g. 12 to ttyS11; 0 has no device and gives an empty
  // path, and none of this is stored.
  EXPECT_EQ(m_map.DevicePathFor(1), "/dev/ttyS0");
  EXPECT_EQ(m_map.DevicePathFor(12), "/dev/ttyS11");
  EXPECT_EQ(m_map.DevicePathFor(0), "");
  EXPECT_TRUE(m_map.Entries().empty());
}

TEST_F(ComPortMapTest, NewDevicesTakeTheLowestFreeNumberAndKeepIt) {
  ASSERT_TRUE(m_map.Assign(1, "/dev/ttyUSB0"));
  ASSERT_TRUE(m_map.Assign(3, "/dev/ttyUSB1"));

  // 1 and 3 are taken, so the first new path gets 2 and the next one 4.
  EXPECT_EQ(m_map.NumberFor("/dev/pts/7"), 2);
  EXPECT_EQ(m_map.NumberFor("/dev/pts/8"), 4);
  EXPECT_EQ(m_map.NumberFor("/dev/pts/7"), 2);  // seen before: same number, nothing new stored
  EXPECT_EQ(m_map.NumberFor("/dev/ttyUSB1"), 3);
  // The trailing slash makes a different string, which gets its own number 5.
  EXPECT_EQ(m_map.NumberFor("/dev/pts/7/"), 5);  // paths compare exactly
  EXPECT_EQ(m_map.DevicePathFor(2), "/dev/pts/7");

  const std::vector<std::pair<int, std::string>> expected = {
      {1, "/dev/ttyUSB0"}, {2, "/dev/pts/7"}, {3, "/dev/ttyUSB1"}, {4, "/dev/pts/8"}, {5, "/dev/pts/7/"}};
  EXPECT_EQ(m_map.Entries(), expected);

  // A program started later reads the same table from the settings folder.
  FolderSettingsStore reopened(m_dir.path());
  ComPortMap again(reopened);
  EXPECT_EQ(again.Entries(), expected);
  EXPECT_EQ(again.NumberFor("/dev/pts/8"), 4);
}

TEST_F(ComPortMapTest, ConventionalDevicesKeepTheirNumberUnlessItIsTaken) {
  // An unmapped ttySk keeps its conventional number k+1; once that number belongs to another path,
  // ttyS0 takes the lowest free one instead, 2, and that is stored.
  EXPECT_EQ(m_map.NumberFor("/dev/ttyS2"), 3);
  ASSERT_TRUE(m_map.Assign(1, "/dev/pts/3"));
  EXPECT_EQ(m_map.NumberFor("/dev/ttyS0"), 2);  // COM1 now means the pty
  EXPECT_EQ(m_map.DevicePathFor(2), "/dev/ttyS0");
  EXPECT_EQ(m_map.DevicePathFor(1), "/dev/pts/3");
}

TEST_F(ComPortMapTest, EntriesSortNumericallyAndSkipForeignKeys) {
  // Keys written by hand, in any order and case; keys that are no port number are left alone.
  ASSERT_TRUE(m_store.Write("Lumatafel", "Schnittstellen", "com10", "/dev/ttyACM0"));
  ASSERT_TRUE(m_store.Write("Lumatafel", "Schnittstellen", "COM2", "/dev/ttyUSB0"));
  ASSERT_TRUE(m_store.Write("Lumatafel", "Schnittstellen", "COM9", "/dev/serial/by-id/usb-FTDI_X-if00-port0"));
  ASSERT_TRUE(m_store.Write("Lumatafel", "Schnittstellen", "Drucker", "/dev/lp0"));
  ASSERT_TRUE(m_store.Write("Lumatafel", "Schnittstellen", "COM0", "/dev/null"));
  ASSERT_TRUE(m_store.Write("Lumatafel", "Schnittstellen", "COM4", ""));

  const std::vector<std::pair<int, std::string>> expected = {
      {2, "/dev/ttyUSB0"}, {9, "/dev/serial/by-id/usb-FTDI_X-if00-port0"}, {10, "/dev/ttyACM0"}};
  EXPECT_EQ(m_map.Entries(), expected);
  EXPECT_EQ(m_map.DevicePathFor(10), "/dev/ttyACM0");
  EXPECT_EQ(m_map.NumberFor("/dev/pts/1"), 1);
  EXPECT_EQ(m_map.NumberFor("/dev/pts/2"), 3);  // COM4's empty value does not hold the number, but 3 is lower
}

class ComPortTest : public ::testing::Test {
 protected:
  TempDir m_dir;
  FolderSettingsStore m_store{m_dir.path()};
  ComPortMap m_map{m_store};
  FakeSerialPortFactory m_factory;
  // Declared after the map and factory it refers to, so both are built before it and destroyed
  // after it.
  ComPort m_port{m_factory, m_map};
};

TEST_F(ComPortTest, OpensTheMappedDeviceWithItsSettings) {
  ASSERT_TRUE(m_map.Assign(4, "/dev/pts/9"));
  m_port.SetCommPort(4);
  ASSERT_TRUE(m_port.SetSettings("19200,e,7,2"));
  std::string error;
  ASSERT_TRUE(m_port.SetPortOpen(true, &error)) << error;
  EXPECT_TRUE(m_port.PortOpen());
  FakeSerialPort* device = m_factory.Last();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->openedDevice, "/dev/pts/9");
  EXPECT_EQ(device->openedSettings.baud, 19200);
  EXPECT_EQ(device->openedSettings.parity, 'E');
  EXPECT_EQ(device->openedSettings.dataBits, 7);
  EXPECT_EQ(device->openedSettings.stopBitsTimesTen, 20);

  ASSERT_TRUE(m_port.SetPortOpen(true));  // already open: nothing happens
  EXPECT_EQ(device->openCount, 1);

  std::string received;
  m_port.OnReceive([&](std::string_view bytes) { received.append(bytes); });
  // The length is given because the payload holds a NUL; the bytes, high ones included, reach the
  // handler unchanged.
  device->Receive(std::string("%A\x00\x84\xFF\r", 6));
  EXPECT_EQ(received, std::string("%A\x00\x84\xFF\r", 6));
  ASSERT_TRUE(m_port.Output("%u\r\n"));
  EXPECT_EQ(device->written, "%u\r\n");

  ASSERT_TRUE(m_port.SetPortOpen(false));
  EXPECT_FALSE(m_port.PortOpen());
  EXPECT_FALSE(device->IsOpen());
}

TEST_F(ComPortTest, InvalidSettingsAreRefusedAndKeepTheOldOnes) {
  ASSERT_TRUE(m_port.SetSettings("4800,n,8,1"));
  std::string error;
  EXPECT_FALSE(m_port.SetSettings("4800,n,8", &error));
  // The error quotes the rejected text, and the port keeps the last valid settings for its next
  // open.
  EXPECT_EQ(error, "Ung\xFCltige Schnittstelleneinstellungen: 4800,n,8");
  EXPECT_EQ(m_port.Settings(), "4800,n,8,1");
  ASSERT_TRUE(m_port.SetPortOpen(true));
  EXPECT_EQ(m_factory.Last()->openedSettings.baud, 4800);
}

TEST_F(ComPortTest, OpenFailureGivesTheDeviceAndTheSystemText) {
  m_port.SetCommPort(3);
  m_factory.failOpenWith = "No such file or directory";
  std::string error;
  EXPECT_FALSE(m_port.SetPortOpen(true, &error));
  // COM3 is unmapped, so it resolves to /dev/ttyS2; the error joins the COM name, that path and
  // the text the device reported.
  EXPECT_EQ(error, "COM3 (/dev/ttyS2): No such file or directory");
  EXPECT_FALSE(m_port.PortOpen());

  m_port.SetCommPort(0);
  EXPECT_FALSE(m_port.SetPortOpen(true, &error));
  EXPECT_EQ(error, "Ung\xFCltige Schnittstellennummer: 0");

  // Once the device is there, the same port opens.
  m_factory.failOpenWith.clear();
  m_port.SetCommPort(3);
  EXPECT_TRUE(m_port.SetPortOpen(true, &error));
}

TEST_F(ComPortTest, OutputOnAClosedPortFails) {
  std::string error;
  EXPECT_FALSE(m_port.Output("x", &error));
  EXPECT_EQ(error, "Schnittstelle ist nicht ge\366ffnet");

  ASSERT_TRUE(m_port.SetPortOpen(true));
  m_factory.Last()->failWritesWith = "Input/output error";
  EXPECT_FALSE(m_port.Output("x", &error));
  // A write error is passed through as the device gave it, without the COM prefix that open and
  // failure texts get.
  EXPECT_EQ(error, "Input/output error");
}

TEST_F(ComPortTest, FailureIsReportedOnceAndClosesThePort) {
  ASSERT_TRUE(m_map.Assign(2, "/dev/pts/4"));
  m_port.SetCommPort(2);
  ASSERT_TRUE(m_port.SetPortOpen(true));
  std::vector<std::string> failures;
  m_port.OnFailure([&](const std::string& error) {
    failures.push_back(error);
    EXPECT_FALSE(m_port.PortOpen());
  });
  FakeSerialPort* device = m_factory.Last();
  // The second failure on the same device produces no second report; the handler already sees the
  // port closed.
  device->Fail("Input/output error");
  device->Fail("Input/output error");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0], "COM2 (/dev/pts/4): Input/output error");
  EXPECT_FALSE(m_port.PortOpen());
  std::string error;
  EXPECT_FALSE(m_port.Output("x", &error));

  // Reopened, the port reports its next failure again.
  ASSERT_TRUE(m_port.SetPortOpen(true));
  EXPECT_EQ(device->openCount, 2);
  device->Fail("gone");
  EXPECT_EQ(failures.size(), 2u);
}

TEST_F(ComPortTest, FailureHandlerMayReopenThePort) {
  ASSERT_TRUE(m_port.SetPortOpen(true));
  bool reopened = false;
  // Reopening from inside the failure handler succeeds, and the factory still holds one port, so
  // no second port object was made.
  m_port.OnFailure([&](const std::string&) { reopened = m_port.SetPortOpen(true); });
  m_factory.Last()->Fail("hung up");
  EXPECT_TRUE(reopened);
  EXPECT_TRUE(m_port.PortOpen());
  EXPECT_EQ(m_factory.Ports().size(), 1u);
}

TEST(PermissionDeniedText, NamesTheGroupThatGrantsAccessElseTheRights) {
  struct Case {
    DeviceAccess access;
    const char* text;
  };
  // 0660 and 0664 give the group read and write, so joining it would let the open succeed and the
  // text says so; otherwise the text lists owner, group and mode.
  const Case cases[] = {
      {{"otto", "root", "dialout", 0660},
       "Keine Berechtigung: nur Mitglieder der Gruppe \"dialout\" d\xFCrfen diese Schnittstelle \xF6"
       "ffnen. Abhilfe: sudo usermod -aG dialout otto, danach neu anmelden."},
      {{"otto", "root", "uucp", 0664},
       "Keine Berechtigung: nur Mitglieder der Gruppe \"uucp\" d\xFCrfen diese Schnittstelle \xF6"
       "ffnen. Abhilfe: sudo usermod -aG uucp otto, danach neu anmelden."},
      // A pty's group may only write: joining it would not help.
      {{"otto", "root", "tty", 0620}, "Keine Berechtigung (Eigent\xFCmer root, Gruppe tty, Rechte 0620)."},
      {{"otto", "anna", "anna", 0600}, "Keine Berechtigung (Eigent\xFCmer anna, Gruppe anna, Rechte 0600)."},
  };
  // Each DeviceAccess holds the user, the owner, the group and the mode, in that order, as the
  // expected texts show.
  for (const Case& c : cases) EXPECT_EQ(PermissionDeniedText(c.access), c.text) << c.access.group;
}

TEST(SerialPermissionProblem, OnlyWhenTheRightsAreWhatStopsTheOpen) {
  TempDir dir;
  // A missing device and a file this process may open both yield no permission problem.
  EXPECT_EQ(SerialPermissionProblem((dir / "ttyNOTHERE").string()), std::nullopt) << "missing is not denied";
  testing::WriteBytes(dir / "ttyMine", "");
  EXPECT_EQ(SerialPermissionProblem((dir / "ttyMine").string()), std::nullopt);
  // A denied device and the port's text: the real case runs as another user (ComPortOnQt in the
  // integration tests); as root every device may be opened.
}

}  // namespace
}  // namespace lumatafel
