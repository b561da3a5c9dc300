#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace lumatafel {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteBytes;

TEST(MakeFolder, CreatesEveryMissingLevel) {
  TempDir dir;
  const std::string base = dir.path().string();
  std::string error;
  ASSERT_TRUE(MakeFolder(AnsiToPath(base + "/Ergebnisse/2024.05.01/M\xFCller/"), &error)) << error;
  EXPECT_TRUE(fs::is_directory(dir / "Ergebnisse" / "2024.05.01" / "M\xC3\xBCller")) << "named in UTF-8 on disk";
  EXPECT_TRUE(MakeFolder(AnsiToPath(base + "/Ergebnisse/2024.05.01"), &error)) << "an existing folder is fine";
}

TEST(MakeFolder, FailsWithTheReasonWhenAFileIsInTheWay) {
  TempDir dir;
  WriteBytes(dir / "Daten", "not a folder");
  const std::string folder = dir.path().string() + "/Daten/2024.05.01/";
  std::string error;
  EXPECT_FALSE(MakeFolder(AnsiToPath(folder), &error));
  EXPECT_TRUE(error.starts_with(folder + ": ")) << error;
  EXPECT_GT(error.size(), folder.size() + 2);
  EXPECT_FALSE(MakeFolder("", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace lumatafel
