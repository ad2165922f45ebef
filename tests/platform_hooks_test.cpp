// SPDX-License-Identifier: MIT
// The divide fault, as each platform's hooks catch it: run-time error 200
// with the report on standard output, at a location counted from the start
// of the executable's image.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/common/platform_files.h"
#include "app/common/platform_hooks.h"
#include "file_text.h"
#include "support/report_line.h"

namespace zdoran {
namespace {

// A real divide fault, which the undefined-behaviour checker must let through.
__attribute__((noinline, no_sanitize("integer-divide-by-zero"))) int Divide(int dividend, int divisor) {
  return dividend / divisor;
}

// In the death test's own process: standard output to `path`, the hooks,
// and the fault.
void DivideByZeroWithOutputIn(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | kPrivateOpenFlags, 0644);
  if (fd < 0 || ::dup2(fd, 1) < 0) ::_exit(1);
  InstallPlatformHooks();
  volatile int zero = 0;
  volatile int quotient = Divide(7, zero);
  (void)quotient;
  ::_exit(1);
}

TEST(PlatformHooks, DivideFaultIsRunTimeError200) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = (std::filesystem::path(ZDORAN_BINARY_DIR) / "divide_fault.out").string();
  EXPECT_EXIT(DivideByZeroWithOutputIn(path), ::testing::ExitedWithCode(200), "");
  const std::string out = testing::ReadFile(path);
  EXPECT_EQ(testing::WhyNotReport(out, 200), "");
}

TEST(PlatformHooks, DivideFaultLocationIsTheDistanceIntoTheImage) {
  const std::uintptr_t base = ImageStart();
  EXPECT_EQ(FormatDivideFaultReport(base + 0x2ABCD).View(), "Runtime error 200 at 0002:ABCD!\r\n");
  EXPECT_EQ(FormatDivideFaultReport(base).View(), "Runtime error 200 at 0001:0000!\r\n");
}

}  // namespace
}  // namespace zdoran
