// SPDX-License-Identifier: MIT
// The build's programs run as child processes with their standard streams as
// a case needs them (a file, a device, or closed), and, where the machine
// allows it, with a small or read-only tmpfs of their own.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "file_text.h"

namespace zdoran::testing {

namespace fs = std::filesystem;

const std::string kHeadless = ZDORAN_BINARY_DIR "/zdoran-headless";
const std::string kReal6 = ZDORAN_BINARY_DIR "/zdoran-real6";

// Where standard input, output and error go: a path, or nothing for a
// closed descriptor.
struct Streams {
  std::optional<std::string> in = "/dev/null";
  std::optional<std::string> out = "/dev/null";
  std::optional<std::string> err = "/dev/null";
};

// A tmpfs mounted at `at` for the child alone, in a mount namespace of its
// own; what it holds when the program ends is copied to `copied_to`, since
// the mount goes with the namespace.
struct OwnTmpfs {
  fs::path at;
  std::size_t size_bytes = 65536;
  bool read_only = false;
  std::size_t filler_bytes = 0;  // a file "filler" written first, to leave less room
  fs::path copied_to;
};

struct ChildEnd {
  int status = -1;       // the exit status, or 128 + the signal
  long max_rss_kb = 0;   // the program's peak resident memory
  double seconds = 0;    // wall-clock time, for the record only
};

// Starts program with args and returns its process id. A program still
// running after `timeout_seconds` is ended by SIGALRM (status 142).
pid_t StartChild(const std::string& program, const std::vector<std::string>& args, const Streams& streams,
                 const std::optional<OwnTmpfs>& tmpfs = std::nullopt, unsigned timeout_seconds = 60);
ChildEnd WaitChild(pid_t pid);

// Starts it and waits for it.
ChildEnd RunChild(const std::string& program, const std::vector<std::string>& args, const Streams& streams,
                  const std::optional<OwnTmpfs>& tmpfs = std::nullopt, unsigned timeout_seconds = 60);

// Whether this machine lets a child mount a tmpfs of its own (as root, or
// in a user namespace); the reason when not.
const std::string& WhyNoOwnTmpfs();

// A case's text with every "@/" in it made the case's own folder ("@/x"
// is x there), one text or each of a list.
std::string Expand(std::string text, const fs::path& dir);
std::vector<std::string> Expand(const std::vector<std::string>& args, const fs::path& dir);

// How many lines a text ends.
std::size_t LineCount(const std::string& text);

// Whether the file is a PNG that decodes to the end.
bool IsWholePng(const fs::path& path);

// A folder of the test's own under the build folder, emptied first and
// removed afterwards.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  fs::path operator/(const std::string& name) const { return dir_ / name; }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

}  // namespace zdoran::testing
