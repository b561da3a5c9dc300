// Serial lines through QSerialPort on real ptys.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/qt/qt_serial_port.h"
#include "platform/settings_store.h"
#include "support/pty_pair.h"
#include "support/qt/qt_wait.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::PtyPair;
using testing::TempDir;
using testing::WaitUntil;

// Yields the byte values 0 to 255 in ascending order, so a link that drops NUL, alters high bytes
// or translates line endings shows up.
std::string AllByteValues() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(char(i));
  return bytes;
}

// Dereferenced without a check at static initialisation; the same text is among the cases
// ParseSerialSettings accepts in serial_test.cpp.
const SerialLineSettings k9600 = *ParseSerialSettings("9600,n,8,1");

TEST(QtSerialPort, CarriesEveryByteValueBothWays) {
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  QtSerialPort port;
  std::string received;
  port.OnReceive([&](std::string_view bytes) { received.append(bytes); });
  std::string error;
  // The port opens the slave side while the test keeps the master, so bytes written to one come
  // out of the other.
  ASSERT_TRUE(port.Open(pty.SlavePath(), k9600, &error)) << error;

  // CP850 text as the timing program sends it ("Müller" = 4D 81 6C 6C 65 72), then every byte value.
  const std::string oemLine = "%A\t12\tM\x81ller\r\n";
  const std::string all = AllByteValues();
  ASSERT_TRUE(pty.Write(oemLine + all));
  // Waits for at least the expected count; any extra or changed byte then fails the exact
  // comparison below.
  ASSERT_TRUE(WaitUntil([&] { return received.size() >= oemLine.size() + all.size(); }));
  EXPECT_EQ(received, oemLine + all);

  ASSERT_TRUE(port.Write(all, &error)) << error;
  ASSERT_TRUE(
      port.Write("\x01"
                 "FRAME\x04",
                 &error))
      << error;
  std::string sent;
  // The port writes from the event loop; the far end reads what has arrived so far.
  ASSERT_TRUE(WaitUntil([&] {
    sent += pty.ReadAvailable(0);
    // The framed write adds seven bytes to the 256, and both writes must arrive in the order they
    // were made.
    return sent.size() >= all.size() + 7;
  }));
  EXPECT_EQ(sent, all +
                      "\x01"
                      "FRAME\x04");
  EXPECT_TRUE(port.IsOpen());
}

TEST(QtSerialPort, PeerHangingUpIsReportedOnceAndClosesThePort) {
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  QtSerialPort port;
  std::vector<std::string> failures;
  port.OnFailure([&](const std::string& error) { failures.push_back(error); });
  int receives = 0;
  port.OnReceive([&](std::string_view) { ++receives; });
  std::string error;
  ASSERT_TRUE(port.Open(pty.SlavePath(), k9600, &error)) << error;
  ASSERT_TRUE(pty.Write("x"));
  ASSERT_TRUE(WaitUntil([&] { return receives > 0; }));

  // Closing the master end hangs up the slave the port holds, which the port must notice on its
  // own.
  pty.CloseMaster();
  ASSERT_TRUE(WaitUntil([&] { return !failures.empty(); }));
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(failures[0], "Verbindung zum Ger\xE4t unterbrochen");
  // A hung-up line stays "readable" for ever; a port that kept its descriptor would report (and spin) again.
  testing::ProcessEventsFor(300);
  // Still one report after the wait, and a write on the closed port is refused.
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_FALSE(port.Write("x", &error));
}

TEST(QtSerialPort, MissingDeviceGivesTheSystemText) {
  TempDir dir;
  QtSerialPort port;
  std::string error;
  // The temporary folder is empty, so the path cannot exist; only that some error text arrives is
  // checked.
  EXPECT_FALSE(port.Open((dir / "ttyNOTHERE").string(), k9600, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(port.IsOpen());
}

TEST(QtSerialPort, UnsupportedLineSettingsAreRefusedInWords) {
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  QtSerialPort port;
  std::string error;
  // These settings parse, as the unit tests show, but the port itself refuses them and names the
  // setting.
  EXPECT_FALSE(port.Open(pty.SlavePath(), *ParseSerialSettings("9600,n,8,1.5"), &error));
  EXPECT_EQ(error, "Nicht unterst\xFCtzte Schnittstelleneinstellung: 1,5 Stoppbits");
  EXPECT_FALSE(port.Open(pty.SlavePath(), *ParseSerialSettings("9600,n,4,1"), &error));
  EXPECT_EQ(error, "Nicht unterst\xFCtzte Schnittstelleneinstellung: 4 Datenbits");
  // Rates outside the classic termios table (the big displays use 14400, 28800, 56000) and mark parity open.
  EXPECT_TRUE(port.Open(pty.SlavePath(), *ParseSerialSettings("56000,m,7,2"), &error)) << error;
}

TEST(QtSerialPort, OpensThroughASymlinkAndReopens) {
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  TempDir dir;
  const std::filesystem::path link = dir / "lumatafel-feed";
  // The port is opened by the link name, not by the pty path it points to.
  std::filesystem::create_symlink(pty.SlavePath(), link);

  QtSerialPort port;
  std::string received;
  port.OnReceive([&](std::string_view bytes) { received.append(bytes); });
  std::string error;
  ASSERT_TRUE(port.Open(link.string(), k9600, &error)) << error;
  ASSERT_TRUE(pty.Write("%K\r"));
  ASSERT_TRUE(WaitUntil([&] { return received == "%K\r"; }));

  // Close then Open on the same object must work, and the reopened port must write as the first
  // one read.
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  ASSERT_TRUE(port.Open(link.string(), k9600, &error)) << error;
  ASSERT_TRUE(port.Write("ok", &error));
  std::string sent;
  ASSERT_TRUE(WaitUntil([&] {
    sent += pty.ReadAvailable(0);
    return sent == "ok";
  }));
}

TEST(ComPortOnQt, FeedArrivesThroughTheMappedPty) {
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  TempDir dir;
  FolderSettingsStore store(dir.path());
  ComPortMap map(store);
  QtSerialPortFactory factory;
  ComPort port(factory, map);
  // The fresh settings folder holds no mapping, so NumberFor stores the pty under the lowest free
  // number, 1, as the failure text shows.
  port.SetCommPort(map.NumberFor(pty.SlavePath()));
  std::string received;
  port.OnReceive([&](std::string_view bytes) { received.append(bytes); });
  int failures = 0;
  std::string failure;
  port.OnFailure([&](const std::string& error) {
    ++failures;
    failure = error;
  });
  std::string error;
  ASSERT_TRUE(port.SetPortOpen(true, &error)) << error;
  ASSERT_TRUE(pty.Write("%u\r"));
  ASSERT_TRUE(WaitUntil([&] { return received == "%u\r"; }));

  pty.CloseMaster();
  ASSERT_TRUE(WaitUntil([&] { return failures > 0; }));
  testing::ProcessEventsFor(300);
  EXPECT_EQ(failures, 1);
  // ComPort prefixes the port's text with the COM name and the device path it resolved.
  EXPECT_EQ(failure, "COM1 (" + pty.SlavePath() + "): Verbindung zum Ger\xE4t unterbrochen");
  EXPECT_FALSE(port.PortOpen());
}

// A new user on Linux, not yet in the group that owns the serial devices: the port says so in words.
TEST(ComPortOnQt, DeviceTheUserMayNotOpenNamesTheGroupThatGrantsAccess) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the device to another group and become nobody";
  const group* dialout = getgrnam("dialout");
  if (!dialout) GTEST_SKIP() << "no group dialout";
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  ASSERT_EQ(chown(pty.SlavePath().c_str(), 0, dialout->gr_gid), 0);
  // Owner root, group dialout, mode 0660: others get no access, so the open fails for a user
  // outside the group.
  ASSERT_EQ(chmod(pty.SlavePath().c_str(), 0660), 0);
  TempDir dir;
  FolderSettingsStore store(dir.path());
  ComPortMap map(store);
  map.Assign(3, pty.SlavePath());
  // "nobody" reads the port table too.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all | std::filesystem::perms::others_read);

  // The open happens as "nobody" in a child; the text comes back through a pipe.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    // Groups are dropped before the user, because once the user is no longer root those calls
    // would fail; exit code 2 marks failed setup, 1 an unexpected open, 0 the refusal.
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    QtSerialPortFactory factory;
    ComPort port(factory, map);
    port.SetCommPort(3);
    std::string error;
    const bool opened = port.SetPortOpen(true, &error);
    // The write's result is ignored: a short or failed write shows up as a text mismatch in the
    // parent.
    [[maybe_unused]] const auto n = write(pipeFds[1], error.data(), error.size());
    // _exit skips atexit handlers and static destructors, which belong to the parent's test
    // process, not to this child.
    _exit(opened ? 1 : 0);
  }
  // The parent must close its copy of the write end, or the read loop below would never see end of
  // file.
  close(pipeFds[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the open must fail";
  // Falls back to the bare number when there is no passwd entry for that user id.
  const std::string user = getpwuid(65534) ? getpwuid(65534)->pw_name : "65534";
  EXPECT_EQ(text, "COM3 (" + pty.SlavePath() +
                      "): Keine Berechtigung: nur Mitglieder der Gruppe \"dialout\" d\xFCrfen diese Schnittstelle "
                      "\xF6"
                      "ffnen. Abhilfe: sudo usermod -aG dialout " +
                      user + ", danach neu anmelden.");
}

}  // namespace
}  // namespace lumatafel
