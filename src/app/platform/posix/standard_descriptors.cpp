// SPDX-License-Identifier: MIT
#include "app/common/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zdoran {

StandardDescriptors OpenClosedStandardDescriptors() {
  StandardDescriptors found;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    found.closed[fd] = true;
    // The lowest free number is fd itself: the ones below it are open by now.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd) {
      if (opened >= 0) ::close(opened);
      found.reopened = false;
    }
  }
  return found;
}

}  // namespace zdoran
