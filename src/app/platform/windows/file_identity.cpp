// SPDX-License-Identifier: MIT
// Which file a name or a descriptor leads to. Every file has st_ino 0
// here, so a file is known by its volume's serial number and its index on
// that volume, as Windows gives them for an open handle.
#include "app/common/file_place.h"

#include <windows.h>

#include <io.h>

#include <cstdint>
#include <optional>

#include "app/platform/windows/wide_text.h"

namespace zdoran {

namespace {

struct Identity {
  FileKind kind = FileKind::Other;
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
};

std::optional<Identity> IdentityOfHandle(HANDLE handle) {
  Identity identity;
  if (::GetFileType(handle) != FILE_TYPE_DISK) return identity;  // a console, NUL, a pipe
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return std::nullopt;
  identity.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::Regular;
  identity.volume = info.dwVolumeSerialNumber;
  identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return identity;
}

std::optional<Identity> IdentityOfName(const std::string& name) {
  // No access asked for: only the file's information is read. Folders open
  // only with backup semantics; links are followed.
  const HANDLE handle = ::CreateFileW(WideFromUtf8(name).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<Identity> identity = IdentityOfHandle(handle);
  ::CloseHandle(handle);
  return identity;
}

std::optional<Identity> IdentityOfDescriptor(int fd) {
  const intptr_t handle = ::_get_osfhandle(fd);
  if (handle == -1 || handle == -2) return std::nullopt;
  return IdentityOfHandle(reinterpret_cast<HANDLE>(handle));
}

// Devices have no index: two of them are never taken for one file.
bool Same(const std::optional<Identity>& a, const std::optional<Identity>& b) {
  return a && b && a->kind != FileKind::Other && b->kind != FileKind::Other && a->volume == b->volume &&
         a->index == b->index;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) { return Same(IdentityOfName(a), IdentityOfName(b)); }

bool IsFileOf(const std::string& name, int fd) { return Same(IdentityOfName(name), IdentityOfDescriptor(fd)); }

FileKind KindOfFile(const std::string& name) {
  const std::optional<Identity> identity = IdentityOfName(name);
  return identity ? identity->kind : FileKind::None;
}

}  // namespace zdoran
