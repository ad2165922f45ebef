// SPDX-License-Identifier: MIT
// Which file a name or a descriptor leads to, by its device and inode.
#include "app/common/file_place.h"

#include <sys/stat.h>

namespace zdoran {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsFileOf(const std::string& name, int fd) {
  struct stat sn {};
  struct stat sf {};
  if (::stat(name.c_str(), &sn) != 0 || ::fstat(fd, &sf) != 0) return false;
  return sn.st_dev == sf.st_dev && sn.st_ino == sf.st_ino;
}

FileKind KindOfFile(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return FileKind::None;
  return S_ISREG(st.st_mode) ? FileKind::Regular : S_ISDIR(st.st_mode) ? FileKind::Folder : FileKind::Other;
}

}  // namespace zdoran
