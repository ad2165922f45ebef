# SPDX-License-Identifier: MIT
# Configures the project as a packager or an IDE would (plain cmake -S -B),
# each time with parts missing, and checks that configuring fails with one
# line for each, naming the Debian package and the way round it where
# there is one; and that the window program turned off needs no SDL2.
#
#   cmake -DSOURCE_DIR=... -DWORK=... -DGENERATOR=... -P missing_parts.cmake
cmake_minimum_required(VERSION 3.20)

# Configures with the options; `expected` is the list of lines that must
# stand alone in the errors, or "" for a configure that must succeed.
function(check name expected)
  file(REMOVE_RECURSE ${WORK}/${name})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK}/${name} -G ${GENERATOR} -DZDORAN_TESTS=OFF ${ARGN}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  # Lines as CMake shows them, less its indent.
  string(REPLACE "\n" ";" shown "${errors}")
  set(lines)
  foreach(line IN LISTS shown)
    string(STRIP "${line}" line)
    list(APPEND lines "${line}")
  endforeach()
  set(problem)
  if(expected STREQUAL "" AND NOT status EQUAL 0)
    set(problem "configuring failed (${status}): ${errors}")
  elseif(NOT expected STREQUAL "" AND status EQUAL 0)
    set(problem "configuring went on")
  endif()
  foreach(line IN LISTS expected)
    if(NOT line IN_LIST lines)
      set(problem "no line '${line}' in: ${errors}")
    endif()
  endforeach()
  if(problem)
    message(SEND_ERROR "${name}: ${problem}")
  endif()
endfunction()

set(none ${WORK}/no-such-folder)
# Every missing part is named, not only the first.
set(lines
  "The 8x16 console font ${none}/Uni2-VGA16.psf.gz is missing: install the Debian package console-setup-linux, or point -DZDORAN_FONT_8X16=PATH at the file"
  "The stroked font ${none}/rowmant.jhf is missing: install the Debian package hershey-fonts-data, or point -DZDORAN_FONT_STROKED=PATH at the file"
  "libpng is missing: install the Debian package libpng-dev")
check(fonts_and_png "${lines}"
  -DZDORAN_FONT_8X16=${none}/Uni2-VGA16.psf.gz -DZDORAN_FONT_STROKED=${none}/rowmant.jhf
  -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON)
check(sdl
  "SDL2 is missing: install the Debian package libsdl2-dev, or build without the window program: -DZDORAN_WINDOW=OFF"
  -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON)
check(no_window "" -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DZDORAN_WINDOW=OFF)
file(REMOVE_RECURSE ${WORK})
