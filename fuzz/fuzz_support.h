// SPDX-License-Identifier: MIT
// What the fuzz targets share: a failed check that libFuzzer reports, a
// keyboard fed from the input bytes, and exact values of 6-byte reals.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/real6.h"
#include "numbers/real6_hex.h"
#include "support/exact_real.h"
#include "support/report_line.h"
#include "support/scripted_host.h"

namespace zdoran::fuzz {

// A broken promise: print what and why, then abort so that libFuzzer keeps
// the input as a finding.
[[noreturn]] inline void Fail(const char* file, int line, const std::string& what) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what.c_str());
  std::fflush(stderr);
  std::abort();
}
#define FUZZ_CHECK(cond, what)                                         \
  do {                                                                 \
    if (!(cond)) ::zdoran::fuzz::Fail(__FILE__, __LINE__, (what));     \
  } while (0)

inline std::string Hex(Real6 v) {
  const auto hex = Real6ToHex(v);
  return std::string(hex.data(), hex.size());
}

// Bytes as keys: 0x00 followed by a non-zero byte is that extended key, two
// 0x00 bytes are Ctrl-Break, any other byte is its own code.
inline std::vector<KeyEvent> KeysFromBytes(const std::uint8_t* data, std::size_t size) {
  std::vector<KeyEvent> keys;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      keys.push_back(KeyEvent::Code(data[i]));
    } else if (i + 1 < size) {
      ++i;
      keys.push_back(data[i] ? KeyEvent::Extended(data[i]) : KeyEvent::Break());
    }
  }
  return keys;
}

// Keys arrive one at a time, each while the console waits for one, or all
// at once before the first read (typed ahead).
inline testing::ScriptedHost FedHost(const std::vector<KeyEvent>& keys, bool typed_ahead) {
  testing::ScriptedHost host(typed_ahead ? testing::Arrival::TypedAhead : testing::Arrival::OneKeyPerWait);
  host.Keys(keys);
  return host;
}

using testing::ExactValue;
using testing::IsReportFor;
using testing::KeysRanOut;
using testing::RoundToReal6;
using testing::Rounded;
using testing::ToString;
using testing::Ulp;

}  // namespace zdoran::fuzz
