// SPDX-License-Identifier: MIT
#include "app/common/replace_file.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "app/common/platform_files.h"

namespace zdoran {

namespace {

// The files being written, by name, for a signal handler that must remove
// them: fixed room, since the handler may not allocate. A run writes one
// or two at a time; a name that does not fit is simply not listed.
constexpr int kSlots = 8;
constexpr std::size_t kLongestName = 4096;
char pending_names[kSlots][kLongestName];
std::atomic<bool> pending_used[kSlots];

void Remember(const std::string& name) {
  if (name.size() >= kLongestName) return;
  for (int i = 0; i < kSlots; ++i) {
    if (pending_used[i].load()) continue;
    std::memcpy(pending_names[i], name.c_str(), name.size() + 1);
    pending_used[i].store(true);
    return;
  }
}

void Forget(const std::string& name) {
  for (int i = 0; i < kSlots; ++i)
    if (pending_used[i].load() && name == pending_names[i]) pending_used[i].store(false);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of(kPathSeparators);
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file's own name, cut so that the passing name stays within the
// 255 bytes a folder entry may have.
std::string BaseOf(const std::string& path) {
  constexpr std::size_t kLongestKept = 200;
  const std::size_t slash = path.find_last_of(kPathSeparators);
  return (slash == std::string::npos ? path : path.substr(slash + 1)).substr(0, kLongestKept);
}

}  // namespace

int CreateFileBeside(const std::string& path, std::string& temp_name) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Hidden, and never a frame's name: a folder of frames shows only
    // whole ones.
    temp_name = FolderOf(path) + "." + BaseOf(path) + ".part-" + std::to_string(::getpid()) + "-" +
                std::to_string(++counter);
    const int fd = CreateNewFile(temp_name, path);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    Remember(temp_name);
    return fd;
  }
  errno = EEXIST;
  return -1;
}

int MoveIntoPlace(const std::string& temp_name, const std::string& path) {
  const int error = RenameReplacing(temp_name, path);
  if (error == 0) {
    Forget(temp_name);
    return 0;
  }
  DropFileBeside(temp_name);
  return error;
}

void DropFileBeside(const std::string& temp_name) {
  RemoveFileNow(temp_name.c_str());
  Forget(temp_name);
}

void DropFilesBesideNow() {
  for (int i = 0; i < kSlots; ++i)
    if (pending_used[i].load()) RemoveFileNow(pending_names[i]);
}

}  // namespace zdoran
