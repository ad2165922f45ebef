// SPDX-License-Identifier: MIT
#include "app/common/platform_files.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "app/platform/windows/wide_text.h"

namespace zdoran {

namespace {

// The errno of a failed call of Windows' own, for the messages that name
// the reason as the C library would.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    default:
      return EIO;
  }
}

}  // namespace

const int kPrivateOpenFlags = _O_BINARY | _O_NOINHERIT;

const std::string_view kPathSeparators = "/\\";

std::filesystem::path PathFromUtf8(std::string_view name) { return std::filesystem::path(WideFromUtf8(name)); }

// A file has no mode bits here beyond read-only, which a file being
// replaced keeps for itself: the new one is plainly writable.
int CreateNewFile(const std::string& name, const std::string&) {
  return ::_wopen(WideFromUtf8(name).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | kPrivateOpenFlags,
                  _S_IREAD | _S_IWRITE);
}

int RenameReplacing(const std::string& from, const std::string& to) {
  if (::MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return 0;
  return ErrnoOf(::GetLastError());
}

// Called from the console handler's thread too, which may allocate.
void RemoveFileNow(const char* name) { ::DeleteFileW(WideFromUtf8(name).c_str()); }

// A device (NUL, CON, COM1) takes the bytes as they come; a pipe here has
// no name in the file system to be opened by.
int OpenDeviceForWriting(const std::string& path) {
  return ::_wopen(WideFromUtf8(path).c_str(), _O_WRONLY | kPrivateOpenFlags);
}

}  // namespace zdoran
