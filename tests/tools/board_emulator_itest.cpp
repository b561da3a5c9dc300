// The scoreboard emulator as a user runs it: real bytes into a pty, the tool as a child process
// reading the other side, its log, its final face and its picture checked afterwards.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "bigdisplay/dmc.h"
#include "support/pty_pair.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace lumatafel::testing {
namespace {

using namespace std::chrono_literals;

/// Runs the tool with `arguments` on `device` while the test plays the far end; the child is killed
/// after `limitSeconds` in any case, so a tool that hangs fails the test instead of stopping it.
class BoardRun {
 public:
  // timeout -s KILL bounds the whole run, and standard error joins standard output, so log lines,
  // errors and the final face come back as one text.
  BoardRun(const std::string& arguments, int limitSeconds) {
    const std::string command =
        "timeout -s KILL " + std::to_string(limitSeconds) + " " + LUMATAFEL_BOARD_TOOL + " " + arguments + " 2>&1";
    m_started = std::chrono::steady_clock::now();
    // The command runs on its own thread, so the test can write to the pty while the tool reads.
    // m_result is written only on that thread and read after the join.
    m_thread = std::thread([this, command] { m_result = RunCommand(command); });
  }
  // Joins when Wait was never called, e.g. after an ASSERT returned early. Destroying a joinable
  // std::thread would call std::terminate.
  ~BoardRun() {
    if (m_thread.joinable()) m_thread.join();
  }
  // Call at most once, because the thread is joined here. Took then measures from construction to
  // the end of the run.
  const CommandResult& Wait() {
    m_thread.join();
    m_took = std::chrono::steady_clock::now() - m_started;
    return m_result;
  }
  std::chrono::duration<double> Took() const { return m_took; }

 private:
  std::chrono::steady_clock::time_point m_started;
  std::chrono::duration<double> m_took{};
  CommandResult m_result;
  std::thread m_thread;
};

struct LitPixels {
  int amber = 0, red = 0, green = 0;
};

// Sorts each pixel into colour bands. Amber is strong red with middling green and little blue; red
// and green are each one channel high with the other low. The bands exclude one another, so a
// pixel counts at most once.
LitPixels CountLit(const QImage& image) {
  LitPixels lit;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() > 120 && c.green() < 220 && c.blue() < 80) ++lit.amber;
      if (c.red() > 200 && c.green() < 100) ++lit.red;
      if (c.green() > 200 && c.red() < 100) ++lit.green;
    }
  }
  return lit;
}

// The expected text is regex-escaped, so "\\x01" in it matches the four printed characters
// literally. It must fill a whole log line after a timestamp such as 12:34:56.789 and a TAB.
void ExpectLogLine(const std::string& out, const std::string& escapedLine) {
  // hh:nn:ss.zzz, TAB, the line as given
  const std::regex line("(^|\n)\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\t" +
                        std::regex_replace(escapedLine, std::regex(R"([\\$^.|?*+()\[\]{}])"), R"(\$&)") + "\n");
  EXPECT_TRUE(std::regex_search(out, line)) << "no log line: " << escapedLine;
}

TEST(BoardEmulator, KloftFramesThroughAPtyShowInLogFaceAndPicture) {
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  TempDir dir;
  const std::string png = (dir / "kloft.png").string();
  // The tool is expected to end on its own through --exit-after and print its final face. The 30
  // seconds are only the kill limit.
  BoardRun run("--family kloft --lines 2 --serial " + pty.SlavePath() + " --log --png " + png + " --exit-after 5", 30);
  // Frames in pieces as a serial line delivers them, with garbage and a line the board lacks.
  ASSERT_TRUE(pty.Write("junk$KT0reset\r$KT01#R_#G12:0"));
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(pty.Write("0:00\r$KT02#G012#M007#G1:23,45#R_#R_\r"));
  ASSERT_TRUE(pty.Write("$KT05x\r"));
  const CommandResult& result = run.Wait();

  EXPECT_EQ(result.exitCode, 0) << result.out;
  // The four bytes "junk" before the frame are dropped, and the log line notes it.
  ExpectLogLine(result.out, "junk$KT0reset\t(4 bytes before the frame dropped)");
  // The frame split over two writes is logged as one line.
  ExpectLogLine(result.out, "$KT01#R_#G12:00:00");
  ExpectLogLine(result.out, "$KT02#G012#M007#G1:23,45#R_#R_");
  ExpectLogLine(result.out, "$KT05x\t(ignored: no line 05 on a board of 2 lines)");
  // The face is the last thing printed, so only the output's tail is compared. The colour marks
  // before "_" and "12:00:00" leave no trace in the 24-place text.
  const std::string finalFace =
      "+------------------------+\n"
      "|_12:00:00               |\n"
      "|0120071:23,45__         |\n"
      "+------------------------+\n";
  ASSERT_GE(result.out.size(), finalFace.size());
  EXPECT_EQ(result.out.substr(result.out.size() - finalFace.size()), finalFace);

  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(png)));
  // 2 lines of 24 places: a 16-pixel border on each side, 28 pixels per place, 40 per line and 8
  // between lines, so 704 by 120.
  EXPECT_EQ(image.size(), QSize(2 * 16 + 24 * 28, 2 * 16 + 2 * 40 + 8));
  const LitPixels lit = CountLit(image);
  // The #R and #G marks light red and green, and the #M text lights amber.
  EXPECT_GT(lit.red, 100) << "the red marks";
  EXPECT_GT(lit.green, 100) << "the green marks";
  EXPECT_GT(lit.amber, 100) << "the neutral start number";
}

TEST(BoardEmulator, MovendaClockAndLinesThroughAPty) {
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  TempDir dir;
  const std::string png = (dir / "movenda.png").string();
  BoardRun run("--family movenda --serial " + pty.SlavePath() + " --log --png " + png + " --exit-after 4", 30);
  ASSERT_TRUE(pty.Write("!001" + std::string(61, ' ') + "$\r\n!950001101010H:MS$\r\n!008 1 12"));
  ASSERT_TRUE(pty.Write("5123$\r\n!053 6  7 987$\r\n!062x$\r\n"));
  const CommandResult& result = run.Wait();

  EXPECT_EQ(result.exitCode, 0) << result.out;
  ExpectLogLine(result.out, "!001" + std::string(61, ' '));
  ExpectLogLine(result.out, "!950001101010H:MS");
  ExpectLogLine(result.out, "!008 1 125123");
  // Address 062 is unknown to this board, so it is logged as ignored and not applied.
  ExpectLogLine(result.out, "!062x\t(ignored: unknown address 062)");
  // The board's clock has run on from 10:10:10 for the seconds the tool ran.
  const std::regex finalFace(
      "\\+---------\\+\n\\|10810(1\\d)  \\|\n\\| 1 125123\\|\n(\\|         \\|\n){4}\\| 6  7 "
      "987\\|\n\\+---------\\+\n$");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(result.out, match, finalFace)) << result.out;
  EXPECT_GE(std::stoi(match[1].str()), 10);

  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(png)));
  // 9 places by 7 lines with 6 gaps of 8 pixels, so 284 by 360.
  EXPECT_EQ(image.size(), QSize(2 * 16 + 9 * 28, 2 * 16 + 7 * 40 + 6 * 8));
  const LitPixels lit = CountLit(image);
  EXPECT_GT(lit.amber, 500);
  // Red and green must both stay at zero pixels.
  EXPECT_EQ(lit.red + lit.green, 0) << "a Movenda board lights amber only";
}

TEST(BoardEmulator, DmcRowsThroughAPtyCutAtTheRowsEdge) {
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  TempDir dir;
  const std::string png = (dir / "dmc.png").string();
  BoardRun run("--family dmc --serial " + pty.SlavePath() + " --log --png " + png + " --exit-after 4", 30);
  const std::string filler(6, kDmcFiller);
  // Row 1's text comes from DmcFit, given a left part, a name and a time. On the face it reads "1
  // 7 Meier   1,23".
  const std::string line1 = DmcWireBytes(DmcLineFrame(1, DmcFit("1" + filler + "7" + filler, "Meier", "1,23")));
  // Frames in pieces, garbage in front of one, a row addressed by the wrong group, and a text wider
  // than the row.
  ASSERT_TRUE(
      pty.Write("xy" + DmcWireBytes(DmcClearFrame()) + DmcWireBytes(DmcBrightnessFrame(10)) + line1.substr(0, 20)));
  // The pause splits row 1's frame after its first 20 bytes across two reads of the tool.
  std::this_thread::sleep_for(200ms);
  // Row 13 gets a clock text and row 14 a text wider than the row. A hand-built frame addresses
  // through group G, which the tool refuses.
  ASSERT_TRUE(pty.Write(line1.substr(20) + DmcWireBytes(DmcLineFrame(13, DmcClockText("14:05:09"))) +
                        DmcWireBytes(DmcLineFrame(14, "Z" + std::string(20, 'W'))) +
                        DmcWireBytes(std::string("\x05G\x02\x1A"
                                                 "C\x0E"
                                                 "00x\x03"))));
  const CommandResult& result = run.Wait();

  EXPECT_EQ(result.exitCode, 0) << result.out;
  // Control bytes appear in the log as \x escapes, so the expected lines carry them as printed
  // characters.
  ExpectLogLine(result.out, "xy\\x01\\x0C\t(2 bytes before the frame dropped)");
  ExpectLogLine(result.out, "\\x01\\x1B10");
  // The row holds 128 pixels and the text needs 339, so the tool cuts it and logs both numbers.
  ExpectLogLine(result.out, "\\x01\\x05F\\x02\\x1AC\\x0D\\x0E00" + std::string(20, 'W') +
                                "\\x03\t(cut at 128 pixels: the text takes 339)");
  ExpectLogLine(result.out, "\\x01\\x05G\\x02\\x1AC\\x0E00x\\x03\t(ignored: group G does not address row 0)");
  const std::string blank = "|" + std::string(32, ' ') + "|\n";
  // The text face is 32 wide. Its first lines show row 13's clock, row 14 cut to 8 W's and row 1.
  // The loop below adds 11 blank lines, 14 in all.
  std::string finalFace = "+" + std::string(32, '-') + "+\n|14:05:09" + std::string(24, ' ') + "|\n|" +
                          std::string(8, 'W') + std::string(24, ' ') + "|\n|1 7 Meier   1,23" + std::string(16, ' ') +
                          "|\n";
  for (int row = 3; row < 14; ++row) finalFace += blank;
  finalFace += "+" + std::string(32, '-') + "+\n";
  ASSERT_GE(result.out.size(), finalFace.size());
  EXPECT_EQ(result.out.substr(result.out.size() - finalFace.size()), finalFace) << result.out;

  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(png)));
  // 128 pixels at 4 image pixels each, and 14 rows with 13 gaps, so 544 by 696.
  EXPECT_EQ(image.size(), QSize(2 * 16 + 128 * 4, 2 * 16 + 14 * 40 + 13 * 8));
  EXPECT_GT(CountLit(image).amber, 500);
  // Nothing is lit beyond the row's edge: the eighth W is cut there.
  for (int y = 0; y < image.height(); ++y) {
    // Every pixel right of the border plus 512, the row's right edge, must be black, so the cut W
    // lit nothing beyond it.
    for (int x = 16 + 128 * 4; x < image.width(); ++x)
      ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::black)) << x << "," << y;
  }
}

TEST(BoardEmulator, EndsWhenTheLineHangsUp) {
  PtyPair pty;
  ASSERT_TRUE(pty.IsValid());
  TempDir dir;
  const std::filesystem::path png = dir / "k.png";
  // --exit-after 60 is far beyond the 30 seconds allowed below, so only the hang-up can end the
  // tool in time.
  BoardRun run("--family kloft --serial " + pty.SlavePath() + " --png " + png.string() + " --exit-after 60", 60);
  ASSERT_TRUE(pty.Write("$KT01hello\r"));
  // Once the picture shows the frame the tool has the line open; then the far end goes away.
  for (int i = 0; i < 200 && !std::filesystem::exists(png); ++i) std::this_thread::sleep_for(50ms);
  // The picture appears only after the frame was shown, so the tool had the line open before the
  // master closes. The wait is at most 200 times 50 ms.
  ASSERT_TRUE(std::filesystem::exists(png));
  pty.CloseMaster();
  const CommandResult& result = run.Wait();
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_LT(run.Took().count(), 30.0);
  // After a hang-up the tool still prints its final face.
  EXPECT_NE(result.out.find("|hello                   |\n+"), std::string::npos) << result.out;
}

TEST(BoardEmulator, EndsOnSigintAndSigterm) {
  for (const std::string signal : {"INT", "TERM"}) {
    SCOPED_TRACE(signal);
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    ASSERT_TRUE(pty.Write("$KT01hi\r"));
    // The shell starts the tool in the background, signals it after a second and echoes its exit
    // status. Exit 0 must follow straight after the final face for both signals.
    const CommandResult result =
        RunCommand("timeout -s KILL 30 sh -c '" + std::string(LUMATAFEL_BOARD_TOOL) + " --family kloft --serial " +
                   pty.SlavePath() + " --exit-after 60 & pid=$!; sleep 1; kill -" + signal +
                   " $pid; wait $pid; echo exit=$?' 2>&1");
    EXPECT_NE(result.out.find("|hi                      |\n+------------------------+\nexit=0\n"), std::string::npos)
        << result.out;
  }
}

TEST(BoardEmulator, RefusesWhatItCannotDo) {
  struct Case {
    const char* arguments;
    int exitCode;
    const char* says;
  };
  // Usage errors exit with 2. A serial device that cannot be opened exits with 1 and names the
  // path with the system's error text.
  const Case cases[] = {
      {"--family amca --lines 2 --serial /dev/null", 2, "for the kloft board only"},
      {"--family movenda --serial /nonexistent/tty", 1, "/nonexistent/tty: No such file or directory"},
      {"--family movenda --lines 2 --serial /dev/null", 2, "for the kloft board only"},
      {"--family kloft --baud 14400 --serial /dev/null", 2, "bad or missing value for --baud"},
      {"--serial /dev/null", 2, "--family and --serial are needed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const CommandResult result =
        RunCommand("timeout -s KILL 20 " + std::string(LUMATAFEL_BOARD_TOOL) + " " + c.arguments + " 2>&1");
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out;
    EXPECT_NE(result.out.find(c.says), std::string::npos) << result.out;
  }
}

}  // namespace
}  // namespace lumatafel::testing
