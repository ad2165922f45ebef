// SPDX-License-Identifier: MIT
#include "app/common/platform_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace zdoran {

const int kPrivateOpenFlags = O_CLOEXEC;

const std::string_view kPathSeparators = "/";

// Names are bytes here, and the library takes them as they are.
std::filesystem::path PathFromUtf8(std::string_view name) { return std::filesystem::path(name); }

int CreateNewFile(const std::string& name, const std::string& like) {
  struct stat old {};
  const bool had_file = ::stat(like.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | kPrivateOpenFlags, 0644);
  if (fd >= 0 && had_file) ::fchmod(fd, old.st_mode & 07777);
  return fd;
}

int RenameReplacing(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void RemoveFileNow(const char* name) { ::unlink(name); }

int OpenDeviceForWriting(const std::string& path) {
  // A pipe that no process reads would hold the open for ever; opened
  // without waiting, it fails at once instead.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | kPrivateOpenFlags);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace zdoran
