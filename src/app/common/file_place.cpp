// SPDX-License-Identifier: MIT
#include "app/common/file_place.h"

#include <sys/stat.h>

namespace zdoran {

namespace fs = std::filesystem;

namespace {

// As many links in a row as the system itself follows before it gives up.
constexpr int kMostLinks = 40;

fs::path WithoutTrailingSlash(fs::path path) {
  if (path.has_relative_path() && path.filename().empty()) path = path.parent_path();
  return path;
}

}  // namespace

fs::path ResolvedPath(const std::string& name) {
  std::error_code error;
  fs::path path = fs::absolute(fs::path(name), error);
  if (error) path = fs::path(name);
  path = WithoutTrailingSlash(path.lexically_normal());
  for (int hops = 0; hops < kMostLinks; ++hops) {
    const fs::path folder = fs::weakly_canonical(path.parent_path(), error);
    if (!error) path = WithoutTrailingSlash(folder / path.filename());
    if (!fs::is_symlink(path, error)) break;
    const fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = WithoutTrailingSlash((target.is_absolute() ? target : path.parent_path() / target).lexically_normal());
  }
  return path;
}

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

}  // namespace zdoran
