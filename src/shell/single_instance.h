#pragma once
// One running program per settings folder: an exclusive lock on a file in that folder. The lock
// belongs to the open file, so the system drops it when the program ends in any way.

#include <filesystem>
#include <string>
#include <string_view>

namespace lumatafel {

/// The message shown when another instance holds the lock (Windows-1252).
inline constexpr std::string_view kAlreadyRunningMessage = "Programm l\xE4uft bereits";

/// The lock file of a settings folder.
std::filesystem::path LockFileIn(const std::filesystem::path& settingsFolder);

class SingleInstanceLock {
 public:
  enum class Result { Acquired, HeldElsewhere, Failed };

  SingleInstanceLock() = default;
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  /// Takes the lock on `lockFile`, creating the file and its folder when missing. HeldElsewhere when
  /// another instance (another process, or another lock object) has it; Failed when the file cannot
  /// be opened or locked, with `error` telling why. A lock already held by this object is released first.
  Result TryAcquire(const std::filesystem::path& lockFile, std::string* error = nullptr);
  /// TryAcquire == Acquired.
  bool Acquire(const std::filesystem::path& lockFile, std::string* error = nullptr);
  /// Gives the lock up; the file stays (removing it would let a third instance lock a new file
  /// while a second still waits on the old one).
  void Release();
  bool Held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace lumatafel
