#pragma once
// A disk that fills up, for one test and without root: while a FileSizeLimit lives, no file of this
// process grows beyond `bytes` (a write that would is cut there, the next fails with EFBIG), as a
// full disk cuts and then refuses writes. Keep its life short: it holds for every file the process
// writes, a redirected standard output too.

#include <sys/resource.h>

#include <csignal>

namespace lumatafel::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  /// The disk has room again.
  void Lift();

 private:
  rlimit m_old{};
  bool m_lifted = false;
  void (*m_oldHandler)(int) = SIG_DFL;
};

}  // namespace lumatafel::testing
