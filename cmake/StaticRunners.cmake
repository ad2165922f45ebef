# SPDX-License-Identifier: MIT
# How the runner and the real6 tool are linked. Both are started once per
# request, thousands of times by a test or a script, so starting them must
# cost little more than starting any process: linked as one static
# position-independent executable, there is no dynamic linker to load seven
# shared libraries and apply their relocations, and the program is still
# placed at a random address.
#
# A static-pie program finds its unwind tables through its own program
# headers (the sorted search table of .eh_frame_hdr), as a dynamic one does,
# so the exception that ends the program costs nothing more at its first
# throw. A plain -static link would register the tables instead, and the
# first throw would sort every entry before it could unwind.
#
# ZDORAN_STATIC_RUNNERS is off by default: distributions link by their own
# rules (dynamic, with their hardening flags), and the sanitizers need their
# shared run-time. The Makefile turns it on for the normal build.
#
#   zdoran_link_runner(<target>)   after find_package(PNG)

option(ZDORAN_STATIC_RUNNERS "Link zdoran-headless and zdoran-real6 as static-pie programs" OFF)

if(ZDORAN_STATIC_RUNNERS AND (ZDORAN_SANITIZE OR WIN32 OR APPLE))
  message(STATUS "Static runners skipped: not with the sanitizers or on this platform")
  set(ZDORAN_STATIC_RUNNERS OFF)
endif()

if(ZDORAN_STATIC_RUNNERS)
  # The static archives of libpng and zlib, looked for by their file names
  # so that the shared ones are never picked up.
  find_library(ZDORAN_PNG_STATIC NAMES libpng16.a libpng.a)
  find_library(ZDORAN_ZLIB_STATIC NAMES libz.a)
  if(NOT ZDORAN_PNG_STATIC OR NOT ZDORAN_ZLIB_STATIC)
    message(STATUS "Static runners skipped: static libpng or zlib not found")
    set(ZDORAN_STATIC_RUNNERS OFF)
  endif()
endif()

# zdoran_png: the PNG library the hosts link, libpng and zlib as static
# archives when the runners are static (a static link takes no shared
# library), PNG::PNG otherwise.
add_library(zdoran_png INTERFACE)
if(ZDORAN_STATIC_RUNNERS)
  target_include_directories(zdoran_png INTERFACE ${PNG_INCLUDE_DIRS})
  target_link_libraries(zdoran_png INTERFACE ${ZDORAN_PNG_STATIC} ${ZDORAN_ZLIB_STATIC} m)
else()
  target_link_libraries(zdoran_png INTERFACE PNG::PNG)
endif()

function(zdoran_link_runner target)
  if(ZDORAN_STATIC_RUNNERS)
    target_link_options(${target} PRIVATE -static-pie)
  endif()
endfunction()
