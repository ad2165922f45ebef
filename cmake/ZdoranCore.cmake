# SPDX-License-Identifier: MIT
# The program and its devices, one static library per layer, with the glyph
# data converted at build time from Debian's font packages. Shared by the
# main build and the fuzz build, so both compile the very same program.
#
#   runtime  <- numbers, device  <- shapes  <- flow  (<- the hosts)
#
# Each layer links only the layers under it. zdoran_core stands for the
# whole program (the flow layer and everything under it).
#
#   zdoran_add_core(<source root>)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(ZDORAN_FONT_8X8 /usr/share/consolefonts/Uni2-VGA8.psf.gz CACHE FILEPATH "8x8 bitmap font (PSF)")
set(ZDORAN_FONT_8X16 /usr/share/consolefonts/Uni2-VGA16.psf.gz CACHE FILEPATH "8x16 bitmap font (PSF)")
set(ZDORAN_FONT_STROKED /usr/share/hershey-fonts/rowmant.jhf CACHE FILEPATH "Hershey Triplex Roman (JHF)")
include(${CMAKE_CURRENT_LIST_DIR}/Requirements.cmake)
zdoran_require_file(ZDORAN_FONT_8X8 "The 8x8 console font" console-setup-linux)
zdoran_require_file(ZDORAN_FONT_8X16 "The 8x16 console font" console-setup-linux)
zdoran_require_file(ZDORAN_FONT_STROKED "The stroked font" hershey-fonts-data)

# The page's copy of the PC key codes (pc_keys.js at <output>), made from the
# C++ table, and a target <target> that makes it.
function(zdoran_add_pc_keys_js target root output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND Python3::Interpreter ${root}/scripts/gen_pc_keys_js.py
            --header ${root}/src/device/pc_keys.h --output ${output}
    DEPENDS ${root}/scripts/gen_pc_keys_js.py ${root}/src/device/pc_keys.h
    VERBATIM)
  add_custom_target(${target} DEPENDS ${output})
endfunction()

function(zdoran_add_layer name root folder)
  file(GLOB sources CONFIGURE_DEPENDS ${root}/src/${folder}/*.cpp)
  add_library(${name} STATIC ${sources} ${ARGN})
  target_include_directories(${name} PUBLIC ${root}/src)
endfunction()

function(zdoran_add_core root)
  set(generated ${CMAKE_BINARY_DIR}/generated)
  add_custom_command(
    OUTPUT ${generated}/font_data.cpp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
    COMMAND Python3::Interpreter ${root}/scripts/gen_fonts.py
            --font8x8 ${ZDORAN_FONT_8X8} --font8x16 ${ZDORAN_FONT_8X16}
            --stroked ${ZDORAN_FONT_STROKED} --output ${generated}/font_data.cpp
    DEPENDS ${root}/scripts/gen_fonts.py ${ZDORAN_FONT_8X8} ${ZDORAN_FONT_8X16} ${ZDORAN_FONT_STROKED}
    COMMENT "Converting the console and stroked fonts"
    VERBATIM)

  zdoran_add_layer(zdoran_runtime ${root} runtime)

  zdoran_add_layer(zdoran_numbers ${root} numbers)
  target_link_libraries(zdoran_numbers PUBLIC zdoran_runtime)

  zdoran_add_layer(zdoran_device ${root} device ${generated}/font_data.cpp)
  target_link_libraries(zdoran_device PUBLIC zdoran_runtime)

  zdoran_add_layer(zdoran_shapes ${root} shapes)
  target_link_libraries(zdoran_shapes PUBLIC zdoran_device zdoran_numbers)

  zdoran_add_layer(zdoran_flow ${root} flow)
  target_link_libraries(zdoran_flow PUBLIC zdoran_shapes)

  add_library(zdoran_core INTERFACE)
  target_link_libraries(zdoran_core INTERFACE zdoran_flow)
endfunction()

# The program's layers as the page runs them (emscripten only), for the
# page and for the page's benchmark driver alike:
# - the program ends by throwing, also across a suspended wait: JavaScript
#   exceptions work with ASYNCIFY, wasm exceptions do not;
# - bulk memory: clearing and filling the frame (memset, std::fill) is one
#   memory.fill instruction rather than a loop of stores;
# - the frame conversion's 128-bit vector path, chosen at build time by
#   -msimd128.
# Every browser that runs the vector instructions has bulk memory too; one
# without them refuses the program when it compiles it, which the page
# names as a browser without WebAssembly.
function(zdoran_core_for_page)
  foreach(layer zdoran_runtime zdoran_numbers zdoran_device zdoran_shapes zdoran_flow)
    target_compile_options(${layer} PUBLIC -fexceptions -mbulk-memory)
    target_link_options(${layer} PUBLIC -fexceptions)
  endforeach()
  target_compile_options(zdoran_device PRIVATE -msimd128)
endfunction()
