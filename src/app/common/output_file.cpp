// SPDX-License-Identifier: MIT
#include "app/common/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "app/common/file_place.h"
#include "app/common/platform_files.h"
#include "app/common/replace_file.h"

namespace zdoran {

int WriteAll(const WriteCall& write, int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write ? write(fd, p, left) : ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;  // no progress and no reason: give up rather than spin
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

OutputFile OutputFile::Create(std::string what, const std::string& path, WriteCall write) {
  OutputFile out;
  out.name_ = std::move(what) + " " + path;
  out.write_ = std::move(write);
  // A link stays a link: the file it leads to is the one replaced.
  const std::string target = ResolvedPath(path).string();
  const FileKind kind = KindOfFile(target);
  if (kind == FileKind::Folder) {
    out.Fail("create", EISDIR);
    return out;
  }
  if (kind == FileKind::Other) {
    // A device or a pipe takes the bytes as they come.
    const int fd = OpenDeviceForWriting(target);
    if (fd < 0) {
      if (errno == ENXIO) out.FailBecause("create", "no process reads the pipe");
      else out.Fail("create", errno);
      return out;
    }
    out.fd_ = fd;
    out.owns_fd_ = true;
    return out;
  }
  // A file that may not be written stays so: the rename below would need
  // only the folder's permission.
  if (kind == FileKind::Regular && ::access(target.c_str(), W_OK) != 0) {
    out.Fail("create", errno);
    return out;
  }
  // A file is written whole under a name of its own and then takes the
  // real name, so that the old one stays as it was until then.
  const int fd = CreateFileBeside(target, out.temp_path_);
  if (fd < 0) {
    out.Fail("create", errno);
    return out;
  }
  out.fd_ = fd;
  out.owns_fd_ = true;
  out.path_ = target;
  return out;
}

OutputFile OutputFile::Stream(std::string name, int fd, bool closed_at_start, WriteCall write) {
  OutputFile out;
  out.name_ = std::move(name);
  out.write_ = std::move(write);
  out.fd_ = fd;
  out.closed_at_start_ = closed_at_start;
  return out;
}

OutputFile::OutputFile(OutputFile&& other) noexcept { *this = std::move(other); }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Release();
    name_ = std::move(other.name_);
    path_ = std::move(other.path_);
    temp_path_ = std::move(other.temp_path_);
    fd_ = std::exchange(other.fd_, -1);
    owns_fd_ = std::exchange(other.owns_fd_, false);
    closed_at_start_ = std::exchange(other.closed_at_start_, false);
    finished_ = std::exchange(other.finished_, true);
    failure_ = std::move(other.failure_);
    write_ = std::move(other.write_);
  }
  return *this;
}

OutputFile::~OutputFile() { Release(); }

void OutputFile::Release() {
  if (!finished_) Finish();
}

void OutputFile::Fail(const std::string& doing, int error) { FailBecause(doing, std::strerror(error)); }

void OutputFile::FailBecause(const std::string& doing, const std::string& reason) {
  if (failure_.empty()) failure_ = "cannot " + doing + " " + name_ + ": " + reason;
}

void OutputFile::Write(std::string_view bytes) {
  if (finished_ || Failed() || fd_ < 0 || bytes.empty()) return;
  if (closed_at_start_) {
    failure_ = "cannot write " + name_ + ": it was closed when the run started";
    return;
  }
  if (const int error = WriteAll(write_, fd_, bytes)) Fail("write", error);
}

void OutputFile::Abandon(const std::string& reason) {
  if (failure_.empty()) failure_ = "cannot write " + name_ + ": " + reason;
}

std::string OutputFile::Finish() {
  if (finished_) return failure_;
  finished_ = true;
  if (owns_fd_ && ::close(fd_) != 0) Fail("write", errno);
  fd_ = -1;
  owns_fd_ = false;
  if (!temp_path_.empty()) {
    if (Failed()) DropFileBeside(temp_path_);
    else if (const int error = MoveIntoPlace(temp_path_, path_)) Fail("write", error);
    temp_path_.clear();
  }
  return failure_;
}

}  // namespace zdoran
