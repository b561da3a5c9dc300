#include "shell/system_clock.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lumatafel {

bool ProcessMaySetClock() {
  // capget directly: libcap is not worth a dependency for one bit.
  __user_cap_header_struct header{};
  header.version = _LINUX_CAPABILITY_VERSION_3;
  header.pid = 0;
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return geteuid() == 0;
  const unsigned word = CAP_SYS_TIME / 32;
  const unsigned bit = CAP_SYS_TIME % 32;
  return (data[word].effective & (1u << bit)) != 0;
}

}  // namespace lumatafel
