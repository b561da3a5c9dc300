#include "support/file_size_limit.h"

#include <gtest/gtest.h>

namespace lumatafel::testing {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &m_old);
  // Crossing the limit raises SIGXFSZ, which would end the test; ignored, the write fails with EFBIG.
  m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = m_old;
  limit.rlim_cur = bytes;
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit() {
  Lift();
  std::signal(SIGXFSZ, m_oldHandler);
}

void FileSizeLimit::Lift() {
  if (m_lifted) return;
  m_lifted = true;
  setrlimit(RLIMIT_FSIZE, &m_old);
}

}  // namespace lumatafel::testing
