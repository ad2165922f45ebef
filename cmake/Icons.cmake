# SPDX-License-Identifier: MIT
# The program's icon is one hand-drawn SVG; every PNG of it, for the desktop,
# the window and the page, is made from it at build time by rsvg-convert.
#
#   zdoran_icon_png(<output> <size> [<background colour>])
#     a square PNG of <size> pixels. With a background colour, a maskable
#     icon: the whole square is filled with it, and the icon is drawn at
#     four fifths of the size in the middle, so that even the smallest mask
#     (a circle of 80% of the size) leaves a margin around the figure.

set(ZDORAN_ICON_SVG ${CMAKE_SOURCE_DIR}/data/icons/io.github.zdoran.Zdoran.svg)
find_program(ZDORAN_RSVG_CONVERT rsvg-convert)
if(NOT ZDORAN_RSVG_CONVERT AND EMSCRIPTEN)
  zdoran_missing(rsvg-convert librsvg2-bin)
elseif(NOT ZDORAN_RSVG_CONVERT)
  zdoran_missing(rsvg-convert librsvg2-bin "build without the window program: -DZDORAN_WINDOW=OFF")
endif()

function(zdoran_icon_png output size)
  set(drawn --width ${size} --height ${size})
  if(ARGC GREATER 2)
    math(EXPR inner "${size} * 4 / 5")
    math(EXPR margin "(${size} - ${inner}) / 2")
    set(drawn --page-width ${size} --page-height ${size} --width ${inner} --height ${inner}
              --left ${margin} --top ${margin} --background-color ${ARGV2})
  endif()
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${ZDORAN_RSVG_CONVERT} ${drawn} --output ${output}.new ${ZDORAN_ICON_SVG}
    COMMAND ${CMAKE_COMMAND} -E rename ${output}.new ${output}
    DEPENDS ${ZDORAN_ICON_SVG}
    VERBATIM)
endfunction()
