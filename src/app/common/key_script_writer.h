// SPDX-License-Identifier: MIT
// Key scripts written: the keys of a session, as text that ReadKeyScript
// reads back into the same keys.
//
//   std::vector<RecordedKey> keys = ...;  // as the host handed them over
//   std::string script = WriteKeyScript(keys);
//
// A key's time is written (as <at N>) only where it matters: for a key that
// came before the program asked for one, typed ahead during a pause. A key
// the program was waiting for needs none, since a replay hands it over when
// the program asks. Special keys are written by name, "<" as <lt>, codes
// without a printable form as <0xNN>, and a line break follows each Enter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/host.h"

namespace zdoran {

// One key as a session met it.
struct RecordedKey {
  KeyEvent key;
  // When the key reached the program, on the program's clock: milliseconds
  // of its pauses since the start (the time it spent waiting for keys does
  // not count), as the headless runner's virtual clock counts them.
  std::uint32_t at_ms;
  // The key came before the program asked for it, so a replay must hand it
  // over at its time and no earlier.
  bool typed_ahead;

  friend bool operator==(const RecordedKey&, const RecordedKey&) = default;
};

// The script of the keys, in their order. Times never go backwards in it: a
// key listed with an earlier time than the one before counts as arriving
// with it.
std::string WriteKeyScript(const std::vector<RecordedKey>& keys);

}  // namespace zdoran
