/*
 * Checks an exclusive file lock that stops a second instance from running. A second holder,
 * whether another object in the same process or a forked child, gets HeldElsewhere until the first
 * holder releases the lock or is destroyed. A path that cannot serve as a lock file gives Failed,
 * and the error names that path.
 */
#include "shell/single_instance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace lumatafel {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(SingleInstance, SecondLockOnTheSameFileFails) {
  TempDir dir;
  // TryAcquire has to create the missing folder, since it reports Acquired here.
  const fs::path file = LockFileIn(dir / "config");  // the folder does not exist yet
  SingleInstanceLock first;
  std::string error;
  ASSERT_EQ(first.TryAcquire(file, &error), SingleInstanceLock::Result::Acquired) << error;
  EXPECT_TRUE(first.Held());

  SingleInstanceLock second;
  EXPECT_EQ(second.TryAcquire(file, &error), SingleInstanceLock::Result::HeldElsewhere);
  EXPECT_FALSE(second.Held());

  first.Release();
  EXPECT_TRUE(second.Acquire(file, &error)) << error;
  EXPECT_TRUE(fs::exists(file)) << "the lock file stays";
}

TEST(SingleInstance, DestructionReleases) {
  TempDir dir;
  const fs::path file = dir / "x.lock";
  {
    SingleInstanceLock scoped;
    ASSERT_TRUE(scoped.Acquire(file));
    SingleInstanceLock other;
    // A second object in the same process is refused too, so the lock excludes objects and not
    // only processes.
    EXPECT_FALSE(other.Acquire(file));
  }
  SingleInstanceLock later;
  EXPECT_TRUE(later.Acquire(file));
}

TEST(SingleInstance, OtherFoldersHaveTheirOwnLock) {
  TempDir dir;
  SingleInstanceLock a, b;
  EXPECT_TRUE(a.Acquire(LockFileIn(dir / "anna")));
  EXPECT_TRUE(b.Acquire(LockFileIn(dir / "ben")));
}

TEST(SingleInstance, AnotherProcessSeesTheLock) {
  TempDir dir;
  const fs::path file = dir / "x.lock";
  SingleInstanceLock held;
  ASSERT_TRUE(held.Acquire(file));

  auto resultInChild = [&file] {
    const pid_t pid = fork();
    if (pid == 0) {
      SingleInstanceLock child;
      // The Result travels back as the exit status, so its values must fit in 0 to 255; _exit
      // skips the exit handlers and the stdio flushing that the child copied from the test
      // process.
      _exit(int(child.TryAcquire(file)));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? SingleInstanceLock::Result(WEXITSTATUS(status)) : SingleInstanceLock::Result::Failed;
  };
  EXPECT_EQ(resultInChild(), SingleInstanceLock::Result::HeldElsewhere);
  held.Release();
  EXPECT_EQ(resultInChild(), SingleInstanceLock::Result::Acquired);
}

TEST(SingleInstance, UnusableLockFileIsAFailureNotAnotherInstance) {
  TempDir dir;
  fs::create_directories(dir / "is-a-folder");
  SingleInstanceLock lock;
  std::string error;
  EXPECT_EQ(lock.TryAcquire(dir / "is-a-folder", &error), SingleInstanceLock::Result::Failed);
  EXPECT_NE(error.find("is-a-folder"), std::string::npos) << error;
  EXPECT_FALSE(lock.Held());
}

}  // namespace
}  // namespace lumatafel
