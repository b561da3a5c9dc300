#include "shell/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/codepage.h"

namespace lumatafel {

std::filesystem::path LockFileIn(const std::filesystem::path& settingsFolder) {
  return settingsFolder / "Lumatafel.lock";
}

SingleInstanceLock::~SingleInstanceLock() {
  Release();
}

void SingleInstanceLock::Release() {
  if (m_fd < 0) return;
  // Closing the only descriptor of the open file releases the lock.
  ::close(m_fd);
  m_fd = -1;
}

SingleInstanceLock::Result SingleInstanceLock::TryAcquire(const std::filesystem::path& lockFile, std::string* error) {
  Release();
  auto fail = [&](const std::string& what, int code) {
    if (error) *error = Utf8ToAnsi(lockFile.string() + ": " + what + ": " + std::strerror(code));
    return Result::Failed;
  };

  std::error_code ec;
  if (lockFile.has_parent_path()) std::filesystem::create_directories(lockFile.parent_path(), ec);

  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return fail("open", errno);
  // flock locks belong to the open file description, so a second open() of the same file --
  // in this process or another -- conflicts with this one.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    if (code == EINTR) continue;
    ::close(fd);
    if (code == EWOULDBLOCK) {
      if (error) error->clear();
      return Result::HeldElsewhere;
    }
    return fail("flock", code);
  }
  m_fd = fd;
  if (error) error->clear();
  return Result::Acquired;
}

bool SingleInstanceLock::Acquire(const std::filesystem::path& lockFile, std::string* error) {
  return TryAcquire(lockFile, error) == Result::Acquired;
}

}  // namespace lumatafel
