# The program and its devices as one library, zdoran_core, with the glyph
# data converted at build time from Debian's font packages. Shared by the
# main build and the fuzz build, so both compile the very same program.
#
#   zdoran_add_core(<source root>)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(ZDORAN_FONT_8X8 /usr/share/consolefonts/Uni2-VGA8.psf.gz CACHE FILEPATH "8x8 bitmap font (PSF)")
set(ZDORAN_FONT_8X16 /usr/share/consolefonts/Uni2-VGA16.psf.gz CACHE FILEPATH "8x16 bitmap font (PSF)")
set(ZDORAN_FONT_STROKED /usr/share/hershey-fonts/rowmant.jhf CACHE FILEPATH "Hershey Triplex Roman (JHF)")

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
  file(GLOB sources CONFIGURE_DEPENDS
    ${root}/src/flow/*.cpp ${root}/src/shapes/*.cpp ${root}/src/numbers/*.cpp ${root}/src/device/*.cpp)
  add_library(zdoran_core STATIC ${sources} ${generated}/font_data.cpp)
  target_include_directories(zdoran_core PUBLIC ${root}/src)
endfunction()
