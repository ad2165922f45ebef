// SPDX-License-Identifier: MIT
#include "app/common/key_script_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/common/output_file.h"
#include "app/common/platform_files.h"

namespace zdoran {

namespace {

std::string FolderOf(const std::string& path) {
  const std::filesystem::path folder = PathFromUtf8(path).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

}  // namespace

std::variant<KeyScript, std::string> LoadKeyScript(const std::string& path) {
  const std::string cannot = "cannot read the key script " + path + ": ";
  const int fd = ::open(path.c_str(), O_RDONLY | kPrivateOpenFlags);
  if (fd < 0) return cannot + std::strerror(errno);
  // Read up to one byte more than the largest script: the parser refuses
  // what is too long, and an endless file stops there.
  std::string text;
  char buffer[64 * 1024];
  int error = 0;
  while (text.size() <= kMaxKeyScriptBytes) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, kMaxKeyScriptBytes + 1 - text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (error != 0) return cannot + std::strerror(error);
  auto read = ReadKeyScript(text);
  if (const auto* bad = std::get_if<KeyScriptError>(&read)) return DescribeKeyScriptError(path, *bad);
  return std::get<KeyScript>(std::move(read));
}

std::string CheckKeyScriptTarget(const std::string& path) {
  const std::string folder = FolderOf(path);
  std::error_code error;
  if (std::filesystem::is_directory(PathFromUtf8(path), error))
    return "cannot record the keys in " + path + ": it is a folder";
  if (!std::filesystem::is_directory(PathFromUtf8(folder), error))
    return "cannot record the keys in " + path + ": the folder " + folder + " does not exist";
  if (::access(folder.c_str(), W_OK) != 0)
    return "cannot record the keys in " + path + ": " + std::strerror(errno);
  return {};
}

std::string SaveKeyScript(const std::string& path, std::string_view script) {
  const std::filesystem::path target = PathFromUtf8(path);
  const std::string temporary =
      (PathFromUtf8(FolderOf(path)) / ("." + target.filename().string() + "." + std::to_string(::getpid()) +
                                               ".tmp"))
          .string();
  OutputFile file = OutputFile::Create("the key record " + path + " under its temporary name", temporary);
  file.Write(script);
  if (std::string failure = file.Finish(); !failure.empty()) return failure;
  // A rename that replaces what is there, also where std::rename will not.
  if (const int error = RenameReplacing(temporary, path); error != 0) {
    RemoveFileNow(temporary.c_str());
    return "cannot write the key record " + path + ": " + std::strerror(error);
  }
  return {};
}

}  // namespace zdoran
