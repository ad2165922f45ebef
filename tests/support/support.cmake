# SPDX-License-Identifier: MIT
# What the tests, the fuzz targets and the benchmarks share: the scripted
# host and the run-time error line's matcher (a library), the device probe
# and the exact rationals (headers; exact_real.h needs gmpxx).
#
#   zdoran_add_test_support(<source root>)   after zdoran_add_core

function(zdoran_add_test_support root)
  add_library(zdoran_test_support STATIC
    ${root}/tests/support/scripted_host.cpp
    ${root}/tests/support/report_line.cpp)
  target_include_directories(zdoran_test_support PUBLIC ${root}/tests)
  target_link_libraries(zdoran_test_support PUBLIC zdoran_device)
endfunction()
