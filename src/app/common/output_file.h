// SPDX-License-Identifier: MIT
// The files a run was asked to write: each one written in full, or the run
// says which one failed and why, and no cut-short file of its own is left.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zdoran {

// The write(2) that every output goes through: the system's, or a test's
// double that fails or writes short on purpose. An empty one is the
// system's.
using WriteCall = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// Writes all of `bytes` to fd, going on after an interrupted or short
// write. Returns 0, or the errno of the write that failed. With an empty
// `write` it is async-signal-safe: the divide fault's handler uses it.
int WriteAll(const WriteCall& write, int fd, std::string_view bytes);

// One output: a file made by name, or a standard stream.
//
// Writes after the first failure do nothing, so an output is either whole
// or known to be broken. Finish closes it and gives "" or the one line that
// says what went wrong. A file is written under a name of its own beside
// it and takes its real name only when whole: a failed one leaves the file
// that was there (or none) as it was. A device or a pipe gets the bytes as
// they come.
class OutputFile {
 public:
  // The file at `path`, made or replaced when Finish succeeds; a link is
  // followed, and the file it leads to replaced. `what` names it in
  // messages ("the trace"); the path follows.
  static OutputFile Create(std::string what, const std::string& path, WriteCall write = {});
  // A standard stream that stays open afterwards. One that was closed when
  // the run started takes no bytes: the first that come are a failure,
  // since they would be lost.
  static OutputFile Stream(std::string name, int fd, bool closed_at_start, WriteCall write = {});

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  void Write(std::string_view bytes);
  // Gives the output up: what it holds is not all there is to write.
  void Abandon(const std::string& reason);
  bool Failed() const { return !failure_.empty(); }
  // Closes the output (a stream stays open) and returns "" or
  // "cannot write the trace /tmp/t: No space left on device". Later calls
  // return the same.
  std::string Finish();

 private:
  OutputFile() = default;
  void Fail(const std::string& doing, int error);
  void FailBecause(const std::string& doing, const std::string& reason);
  void Release();

  std::string name_;   // "the trace /tmp/t", "standard output"
  std::string path_;       // where a whole file goes; empty for a stream or a device
  std::string temp_path_;  // what it is written as until then
  int fd_ = -1;
  bool owns_fd_ = false;
  bool closed_at_start_ = false;  // a stream that is /dev/null now
  bool finished_ = false;
  std::string failure_;
  WriteCall write_;
};

}  // namespace zdoran
