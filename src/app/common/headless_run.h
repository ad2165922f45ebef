// SPDX-License-Identifier: MIT
// One run of the headless runner: the program on its key script, and the
// outputs the command line asked for, each written in full or reported.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/common/key_script.h"
#include "app/common/output_file.h"

namespace zdoran {

// The runner's own statuses, which no ending of the program uses: the keys
// ran out while the program waited for one; an output could not be written
// in full.
inline constexpr int kKeysUsedUpStatus = 3;
inline constexpr int kOutputFailedStatus = 4;

// Where a run's outputs go, as the command line names them.
struct RunOutputs {
  std::optional<std::string> trace;  // a file, or "-" for standard error
  std::optional<std::string> screenshot;
  std::optional<std::string> frames;  // a folder
  std::optional<std::string> text;    // a file, or "-" for standard error
};

// Why a run cannot start with these outputs: two of them are one file, or
// one is the key script (`keys`, "-" for standard input) or the file that
// a standard stream goes to, one lies in the frames folder, or that folder
// holds frames already. Names are compared by what they resolve to. ""
// when nothing clashes.
std::string FindOutputClash(const RunOutputs& outputs, const std::optional<std::string>& keys);

struct RunRequest {
  KeyScript keys;
  RunOutputs outputs;
  bool realtime = false;
  bool graphics = true;
  // Closed when the process started (and opened on /dev/null since): what
  // belongs there cannot be written.
  bool standard_output_closed = false;
  bool standard_error_closed = false;
  WriteCall write;  // the write(2) of every output; empty for the system's
};

struct RunEnd {
  int status = 0;
  std::vector<std::string> messages;  // lines for standard error, in order
};

// Runs the program. The status is the program's own, or 3 when the keys ran
// out, or 4 when an output failed; then each failed output has its message,
// which names the file, the reason and how the program ended.
RunEnd RunHeadless(RunRequest request);

}  // namespace zdoran
