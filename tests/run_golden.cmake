# SPDX-License-Identifier: MIT
# Runs one golden case: RUNNER (zdoran-headless), CASE (path without
# extension), WORK (a scratch folder), EMULATOR (what runs a cross-built
# runner, if anything). With UPDATE=1 the expectations are written anew
# instead of compared.
get_filename_component(name ${CASE} NAME)
file(MAKE_DIRECTORY ${WORK})
set(trace ${WORK}/${name}.trace)
set(args "")
if(EXISTS ${CASE}.args)
  file(READ ${CASE}.args args)
  string(STRIP "${args}" args)
  separate_arguments(args UNIX_COMMAND "${args}")
endif()
execute_process(
  COMMAND ${EMULATOR} ${RUNNER} --keys ${CASE}.keys --trace ${trace} ${args}
  RESULT_VARIABLE status
  OUTPUT_FILE ${WORK}/${name}.stdout
  ERROR_VARIABLE err
  TIMEOUT 50)
# Standard output is compared byte for byte (as hex: a text read drops CR).
file(READ ${WORK}/${name}.stdout out HEX)
file(READ ${trace} actual)
set(expected_status "")
if(actual MATCHES "Exit\\(([0-9]+)\\)\n?$")
  set(expected_status ${CMAKE_MATCH_1})
else()
  set(expected_status 3)
endif()
if(UPDATE)
  file(WRITE ${CASE}.trace "${actual}")
  if(NOT out STREQUAL "")
    file(COPY_FILE ${WORK}/${name}.stdout ${CASE}.stdout)
  endif()
  return()
endif()
file(READ ${CASE}.trace wanted)
if(NOT actual STREQUAL wanted)
  execute_process(COMMAND diff -u ${CASE}.trace ${trace})
  message(FATAL_ERROR "${name}: the trace differs from ${CASE}.trace")
endif()
if(NOT status STREQUAL expected_status)
  message(FATAL_ERROR "${name}: status ${status}, expected ${expected_status} (stderr: ${err})")
endif()
set(wanted_out "")
if(EXISTS ${CASE}.stdout)
  file(READ ${CASE}.stdout wanted_out HEX)
endif()
if(NOT out STREQUAL wanted_out)
  message(FATAL_ERROR "${name}: standard output [${out}], expected [${wanted_out}]")
endif()
