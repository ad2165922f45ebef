# SPDX-License-Identifier: MIT
# What the Windows programs have beyond the code: each a single file (the
# toolchain links everything statically, so only system DLLs are imported)
# with a version resource and a manifest that makes UTF-8 the code page of
# every narrow name it hands to Windows; zdoran.exe a program of the windows
# subsystem (no console window beside it) with the application's icon.
# Included after the program targets.

# windows.h without its min and max macros and the rarely used parts.
target_compile_definitions(zdoran_hosts PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX)
# SHGetKnownFolderPath and CoTaskMemFree, for the Pictures folder.
target_link_libraries(zdoran_hosts PUBLIC shell32 ole32 uuid)

# The icon: the application's SVG drawn in the sizes the Start menu,
# Explorer and the task bar ask for (cmake/Icons.cmake), in one .ico.
set(ZDORAN_ICO ${CMAKE_BINARY_DIR}/data/zdoran.ico)
if(TARGET zdoran)
  find_program(ZDORAN_ICOTOOL icotool REQUIRED)
  set(ico_pngs)
  foreach(size 16 24 32 48 64 256)
    zdoran_icon_png(${CMAKE_BINARY_DIR}/data/ico/${size}.png ${size})
    list(APPEND ico_pngs ${CMAKE_BINARY_DIR}/data/ico/${size}.png)
  endforeach()
  # The largest stays a PNG inside the .ico, as Windows expects of it.
  list(POP_BACK ico_pngs largest)
  add_custom_command(
    OUTPUT ${ZDORAN_ICO}
    COMMAND ${ZDORAN_ICOTOOL} --create --output ${ZDORAN_ICO}.new ${ico_pngs} --raw=${largest}
    COMMAND ${CMAKE_COMMAND} -E rename ${ZDORAN_ICO}.new ${ZDORAN_ICO}
    DEPENDS ${ico_pngs} ${largest}
    COMMENT "Making the Windows icon"
    VERBATIM)
  add_custom_target(zdoran-ico DEPENDS ${ZDORAN_ICO})
endif()

# zdoran_windows_resources(<program> <description> [ICON])
function(zdoran_windows_resources program description)
  set(ZDORAN_RC_PROGRAM ${program})
  set(ZDORAN_RC_DESCRIPTION ${description})
  set(numbers ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR})
  foreach(part PATCH TWEAK)
    if(PROJECT_VERSION_${part})
      list(APPEND numbers ${PROJECT_VERSION_${part}})
    else()
      list(APPEND numbers 0)
    endif()
  endforeach()
  string(REPLACE ";" "," ZDORAN_RC_VERSION_COMMAS "${numbers}")
  string(REPLACE ";" "." ZDORAN_RC_VERSION_DOTS "${numbers}")
  set(dir ${CMAKE_BINARY_DIR}/generated/windows)
  configure_file(${CMAKE_SOURCE_DIR}/data/windows/program.manifest.in ${dir}/${program}.manifest @ONLY)
  set(ZDORAN_RC_MANIFEST ${dir}/${program}.manifest)
  set(ZDORAN_RC_ICON "")
  if(ARGN STREQUAL "ICON")
    set(ZDORAN_RC_ICON "1 ICON \"${ZDORAN_ICO}\"")
    add_dependencies(${program} zdoran-ico)
    set_source_files_properties(${dir}/${program}.rc PROPERTIES OBJECT_DEPENDS ${ZDORAN_ICO})
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/data/windows/program.rc.in ${dir}/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${dir}/${program}.rc)
endfunction()

zdoran_windows_resources(zdoran-headless "Z-DORAN without a window: key scripts, traces and pictures")
zdoran_windows_resources(zdoran-real6 "Z-DORAN's 6-byte real arithmetic, one request a line")
if(TARGET zdoran)
  zdoran_windows_resources(zdoran "Z-DORAN geometry calculator" ICON)
  # SDL's WinMain hands main its arguments as UTF-8.
  set_target_properties(zdoran PROPERTIES WIN32_EXECUTABLE ON)
  target_link_libraries(zdoran PRIVATE SDL2::SDL2main)
endif()
