// SPDX-License-Identifier: MIT
#include "app/common/file_place.h"

#include "app/common/platform_files.h"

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
  fs::path path = fs::absolute(PathFromUtf8(name), error);
  if (error) path = PathFromUtf8(name);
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

}  // namespace zdoran
