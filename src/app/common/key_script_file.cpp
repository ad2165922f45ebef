// SPDX-License-Identifier: MIT
#include "app/common/key_script_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// The file's bytes, read with read(2) into room that grows with what comes,
// up to one byte more than the largest script: an endless file (/dev/zero)
// stops there at once, and the parser refuses what is too long. Returns ""
// or why it could not be read.
std::string ReadScriptBytes(int fd, std::string& bytes) {
  const std::size_t room = kMaxKeyScriptBytes + 1;
  constexpr std::size_t kFirstRoom = 4096;
  std::size_t size = 0;
  std::string error;
  while (size < room) {
    if (size == bytes.size()) bytes.resize(std::min(room, std::max(kFirstRoom, bytes.size() * 2)));
    const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = std::strerror(errno);
    if (n <= 0) break;
    size += static_cast<std::size_t>(n);
  }
  bytes.resize(size);
  return error;
}

}  // namespace

std::variant<KeyScript, std::string> LoadKeyScript(const std::string& path, bool standard_input_closed) {
  const bool standard_input = path == "-";
  const std::string name = standard_input ? "standard input" : path;
  const std::string cannot = "cannot read the key script " + name + ": ";
  if (standard_input && standard_input_closed) return cannot + "it was closed when the run started";
  const int fd = standard_input ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | kPrivateOpenFlags);
  if (fd < 0) return cannot + std::strerror(errno);
  std::string text;
  const std::string error = ReadScriptBytes(fd, text);
  if (!standard_input) ::close(fd);
  if (!error.empty()) return cannot + error;
  auto read = ReadKeyScript(text);
  if (const auto* bad = std::get_if<KeyScriptError>(&read)) return DescribeKeyScriptError(name, *bad);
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
  OutputFile file = OutputFile::Create("the key record", path);
  file.Write(script);
  return file.Finish();
}

}  // namespace zdoran
