// SPDX-License-Identifier: MIT
#include "app/common/platform_hooks.h"
#include "runtime/run_errors.h"

namespace zdoran {

ReportLine FormatDivideFaultReport(std::uintptr_t fault_address) {
  const auto distance = static_cast<std::uint32_t>(fault_address - ImageStart());
  ErrorLocation at{static_cast<std::uint16_t>(distance >> 16), static_cast<std::uint16_t>(distance)};
  if (at.segment == 0 && at.offset == 0) at.segment = 1;  // 0000:0000 means "no error"
  return FormatReport(200, at);
}

}  // namespace zdoran
