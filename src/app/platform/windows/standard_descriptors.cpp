// SPDX-License-Identifier: MIT
#include "app/common/standard_descriptors.h"

#include <fcntl.h>
#include <io.h>

namespace zdoran {

namespace {

// No handle behind the descriptor: closed by the parent, or never given,
// as for a program of the windows subsystem started without a console.
bool IsClosed(int fd) {
  const intptr_t handle = ::_get_osfhandle(fd);
  return handle == -1 || handle == -2;
}

}  // namespace

StandardDescriptors OpenClosedStandardDescriptors() {
  StandardDescriptors found;
  for (int fd = 0; fd <= 2; ++fd) {
    if (IsClosed(fd)) {
      found.closed[fd] = true;
      const int opened = ::_open("NUL", (fd == 0 ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
      if (opened != fd && (opened < 0 || ::_dup2(opened, fd) != 0)) found.reopened = false;
      if (opened >= 0 && opened != fd) ::_close(opened);
    }
    // Bytes go through as they are: no CR put before LF, no stop at ^Z.
    ::_setmode(fd, _O_BINARY);
  }
  return found;
}

}  // namespace zdoran
