/*
 * Tests the file helpers on real temporary folders: making folders, turning Windows-1252 path text
 * into paths, reading settings files of bounded size, and finding picture files whatever their
 * case. Each test builds its own TempDir and fills it with regular files, FIFOs, links or folders,
 * then checks both the result and the error text. AnsiToPath turns Windows-1252 text into the path
 * that every helper gets, so names written that way end up as UTF-8 names on disk. Each read first
 * runs in a child process under a time limit, so a read that blocks fails the test instead of
 * hanging it.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"
#include "support/time_limit.h"

namespace lumatafel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ExitCodeWithin;
using testing::TempDir;
using testing::WriteBytes;

TEST(MakeFolder, CreatesEveryMissingLevel) {
  TempDir dir;
  const std::string base = dir.path().string();
  std::string error;
  // Three missing levels and a trailing slash; 0xFC is the Windows-1252 ü.
  ASSERT_TRUE(MakeFolder(AnsiToPath(base + "/Ergebnisse/2024.05.01/M\xFCller/"), &error)) << error;
  // The same ü is stored on disk as the two UTF-8 bytes C3 BC.
  EXPECT_TRUE(fs::is_directory(dir / "Ergebnisse" / "2024.05.01" / "M\xC3\xBCller")) << "named in UTF-8 on disk";
  EXPECT_TRUE(MakeFolder(AnsiToPath(base + "/Ergebnisse/2024.05.01"), &error)) << "an existing folder is fine";
}

TEST(MakeFolder, FailsWithTheReasonWhenAFileIsInTheWay) {
  TempDir dir;
  WriteBytes(dir / "Daten", "not a folder");
  const std::string folder = dir.path().string() + "/Daten/2024.05.01/";
  std::string error;
  EXPECT_FALSE(MakeFolder(AnsiToPath(folder), &error));
  // The error is the folder text, then ": ", then a reason; the next check requires at least one
  // character of reason.
  EXPECT_TRUE(error.starts_with(folder + ": ")) << error;
  EXPECT_GT(error.size(), folder.size() + 2);
  // An empty path fails too, and still gives an error text.
  EXPECT_FALSE(MakeFolder("", &error));
  EXPECT_FALSE(error.empty());
}

// A path text from the settings with a NUL in it would reach the system cut short at the NUL.
TEST(AnsiToPath, APathTextWithANulNamesNoFile) {
  TempDir dir;
  const std::string text = dir.path().string() + "/Daten" + '\0' + "/2024-05-01/";
  // AnsiToPath gives an empty path instead of one cut short at the NUL.
  EXPECT_TRUE(AnsiToPath(text).empty());
  std::string error;
  EXPECT_FALSE(MakeFolder(AnsiToPath(text), &error));
  EXPECT_FALSE(error.empty());
  // A NUL that reaches the path directly, without AnsiToPath, is refused too.
  EXPECT_FALSE(MakeFolder(fs::path(text), &error)) << "a path holding a NUL is refused as well";
  EXPECT_FALSE(fs::exists(dir / "Daten")) << "nothing is made at the name cut short";
}

// What a careless or unlucky user may leave where a settings or layout file belongs. Each read
// first runs in a child process with a time limit: one that waits or grows without end fails.
TEST(ReadRegularFile, ReadsOnlyRegularFilesOfBoundedSizeAndNeverWaits) {
  TempDir dir;
  WriteBytes(dir / "a.ini", "[A]\r\n");
  ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir / "zero.ini");
  fs::create_directory(dir / "ordner.ini");
  fs::create_symlink(dir / "fehlt.ini", dir / "verwaist.ini");
  WriteBytes(dir / "grenze.ini", "");
  // One file at exactly the limit and one a byte over it test both sides of the size check.
  fs::resize_file(dir / "grenze.ini", kMaxProfileFileBytes);  // sparse: no disk space needed
  WriteBytes(dir / "gross.ini", "");
  fs::resize_file(dir / "gross.ini", kMaxProfileFileBytes + 1);

  const std::string notRegular = "not a regular file";
  // A file that is too large fails with the EFBIG text plus this suffix.
  const std::string tooLarge = std::string(std::strerror(EFBIG)) + " (more than 8 MB)";
  struct Case {
    const char* what;
    fs::path path;
    ReadFileResult result;
    std::string error;
    uintmax_t size;
  } cases[] = {
      {"a regular file", dir / "a.ini", ReadFileResult::kRead, "", 5},
      {"a file of exactly the limit", dir / "grenze.ini", ReadFileResult::kRead, "", kMaxProfileFileBytes},
      {"no file", dir / "fehlt.ini", ReadFileResult::kMissing, "", 0},
      {"a link to no file", dir / "verwaist.ini", ReadFileResult::kMissing, "", 0},
      {"a FIFO", dir / "fifo.ini", ReadFileResult::kFailed, notRegular, 0},
      {"a link to /dev/zero", dir / "zero.ini", ReadFileResult::kFailed, notRegular, 0},
      {"/dev/zero itself", "/dev/zero", ReadFileResult::kFailed, notRegular, 0},
      {"a folder", dir / "ordner.ini", ReadFileResult::kFailed, std::strerror(EISDIR), 0},
      {"one byte over the limit", dir / "gross.ini", ReadFileResult::kFailed, tooLarge, 0},
      {"a NUL in the path", fs::path((dir / "a.ini").string() + '\0' + "x"), ReadFileResult::kFailed,
       std::strerror(EINVAL), 0},
      {"an empty path", fs::path(), ReadFileResult::kFailed, std::strerror(EINVAL), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A read that blocks on the FIFO or keeps reading /dev/zero would overrun the five seconds,
    // and the check fails instead of the test hanging.
    ASSERT_EQ(ExitCodeWithin(5s,
                               [&] {
                                 std::string bytes;
                                 ReadRegularFile(c.path, kMaxProfileFileBytes, bytes);
                                 return 0;
                               }),
              0)
        << "did not end within its time limit";
    // Starting with "old" shows that every outcome clears the buffer: only a read leaves bytes in
    // it.
    std::string bytes = "old";
    std::string error;
    EXPECT_EQ(ReadRegularFile(c.path, kMaxProfileFileBytes, bytes, &error), c.result);
    // A missing file is not an error, so its error text stays empty just as after a read.
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(bytes.size(), c.size);
  }
}

TEST(FindFileIgnoringCase, FindsEachNameWhateverItsCaseAndPrefersTheExactOne) {
  TempDir dir;
  const fs::path flags = dir / "Flaggen";
  fs::create_directory(flags);
  // "aut.gif" and "AUT.gif" differ only in case; the last name begins with a letter outside
  // Windows-1252.
  for (const char* name : {"GER.GIF", "aut.gif", "AUT.gif", "\xC3\x96sterreich.gif", "\xC5\x81odz.gif"})
    WriteBytes(flags / name, "GIF89a");
  // A FIFO and a folder carry picture names but must never be found.
  ASSERT_EQ(::mkfifo((flags / "ita.gif").c_str(), 0644), 0);
  fs::create_directory(flags / "fra.gif");

  struct Case {
    const char* wanted;  // below the temporary folder, UTF-8
    const char* found;   // "" for none
  } cases[] = {
      {"Flaggen/GER.GIF", "Flaggen/GER.GIF"},
      {"flaggen/ger.gif", "Flaggen/GER.GIF"},  // every name of the path, folders too
      {"FLAGGEN/Ger.gif", "Flaggen/GER.GIF"},
      {"Flaggen/aut.gif", "Flaggen/aut.gif"},  // the exact name wins ...
      {"Flaggen/AUT.gif", "Flaggen/AUT.gif"},
      {"Flaggen/Aut.GIF", "Flaggen/AUT.gif"},                              // ... else the first in byte order
      {"Flaggen/\xC3\xB6STERREICH.gif", "Flaggen/\xC3\x96sterreich.gif"},  // umlauts have a case too
      {"Flaggen/\xC5\x81odz.gif", "Flaggen/\xC5\x81odz.gif"},              // beyond Windows-1252: exactly only
      {"Flaggen/\xC5\x82odz.gif", ""},
      {"Flaggen/ita.gif", ""},  // a FIFO is no picture, and is not opened
      {"Flaggen/fra.gif", ""},  // nor a folder
      {"Flaggen/esp.gif", ""},
      {"Flaggen", ""},
      {"Flaggen/GER.GIF/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    const std::optional<fs::path> found = FindFileIgnoringCase(dir / c.wanted);
    // An empty expected name means no file should be found.
    if (*c.found) {
      EXPECT_EQ(found, dir / c.found);
    } else {
      EXPECT_EQ(found, std::nullopt);
    }
  }
  // Program text names the file in Windows-1252.
  EXPECT_EQ(FindFileIgnoringCase(AnsiToPath(dir.path().string() + "/flaggen/\xD6STERREICH.GIF")),
            flags / "\xC3\x96sterreich.gif");
  // A trailing NUL finds nothing even though GER.GIF exists.
  EXPECT_EQ(FindFileIgnoringCase(fs::path((flags / "GER.GIF").string() + '\0')), std::nullopt);
}

}  // namespace
}  // namespace lumatafel
