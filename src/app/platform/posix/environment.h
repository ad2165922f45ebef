// SPDX-License-Identifier: MIT
// The environment as the desktop code reads it: a variable set to nothing
// counts as not set.
#pragma once

#include <cstdlib>

namespace zdoran {

inline const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace zdoran
