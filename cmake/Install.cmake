# SPDX-License-Identifier: MIT
# The version the programs print, and what `cmake --install` puts in place:
# the programs, the desktop entry, its icons and AppStream metadata, the
# manual pages, and the licence with the fonts' notices. Included after the
# program targets; a program that is not built leaves out its own files.
include(GNUInstallDirs)

set(ZDORAN_APP_ID io.github.zdoran.Zdoran)
set(ZDORAN_ICON_SIZES 16 24 32 48 64 128 256 512)

# The version's one home is project(zdoran VERSION ...); each program says
# it in --version from this header.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/version/zdoran_version.h CONTENT
  "// Generated from project(zdoran VERSION ...) in CMakeLists.txt.\n#pragma once\n#define ZDORAN_VERSION \"@PROJECT_VERSION@\"\n"
  @ONLY)

set(programs)
foreach(program zdoran zdoran-headless zdoran-real6)
  if(TARGET ${program})
    target_include_directories(${program} PRIVATE ${CMAKE_BINARY_DIR}/generated/version)
    list(APPEND programs ${program})
  endif()
endforeach()
install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(data_files)

# The desktop entry, its metadata and its icons belong to the window
# program on a freedesktop system (Windows has its own: cmake/Windows.cmake).
if(TARGET zdoran AND NOT WIN32)
  install(FILES ${CMAKE_SOURCE_DIR}/data/${ZDORAN_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The release in the metadata is this version, dated by SOURCE_DATE_EPOCH
  # when the build has one (a package's build does), so that one source
  # makes the same file.
  string(TIMESTAMP ZDORAN_RELEASE_DATE "%Y-%m-%d" UTC)
  configure_file(${CMAKE_SOURCE_DIR}/data/${ZDORAN_APP_ID}.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/data/${ZDORAN_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/data/${ZDORAN_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The icon: the drawing itself, and a PNG of it at each size.
  install(FILES ${ZDORAN_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size IN LISTS ZDORAN_ICON_SIZES)
    set(png ${CMAKE_BINARY_DIR}/data/icons/${size}x${size}/apps/${ZDORAN_APP_ID}.png)
    zdoran_icon_png(${png} ${size})
    list(APPEND data_files ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()

# The manual pages: scdoc sources, with the version and the installed
# paths filled in, turned into roff. After the title line (which turns
# hyphenation back on), neither hyphenation nor a break after a hyphen:
# names such as zdoran-headless, Z-DORAN or InitGraph never break.
find_program(ZDORAN_SCDOC scdoc)
if(ZDORAN_SCDOC)
  set(man_dir ${CMAKE_BINARY_DIR}/man)
  foreach(program IN LISTS programs)
    configure_file(${CMAKE_SOURCE_DIR}/docs/man/${program}.1.scd ${man_dir}/${program}.1.scd @ONLY)
    add_custom_command(
      OUTPUT ${man_dir}/${program}.1
      COMMAND sh -c [["$0" < "$1" > "$2.new" && sed -i -e '/^\.TH /a .nh' -e '/^\.TH /a .cflags 0 -\\(hy' "$2.new" && mv "$2.new" "$2"]]
              ${ZDORAN_SCDOC} ${man_dir}/${program}.1.scd ${man_dir}/${program}.1
      DEPENDS ${man_dir}/${program}.1.scd
      COMMENT "Writing the manual page ${program}(1)"
      VERBATIM)
    list(APPEND data_files ${man_dir}/${program}.1)
    install(FILES ${man_dir}/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
else()
  message(STATUS "Manual pages skipped: scdoc not found")
endif()

if(data_files)
  add_custom_target(zdoran-data ALL DEPENDS ${data_files})
endif()

install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/NOTICE DESTINATION ${CMAKE_INSTALL_DOCDIR})
