# SPDX-License-Identifier: MIT
# What the build cannot go without, looked for at configure time: each
# missing one is one line that names the Debian package that brings it
# and, where there is one, the setting that does without it. Configuring
# goes on to name every missing part, then stops before writing a build.
#
#   zdoran_missing(<what> <package> [<how else>])
#   zdoran_require_file(<cache setting> <what> <package>)

# The message starts with a blank, which keeps CMake from reflowing it.
function(zdoran_missing what package)
  set(line " ${what} is missing: install the Debian package ${package}")
  if(ARGC GREATER 2)
    string(APPEND line ", or ${ARGV2}")
  endif()
  message(SEND_ERROR "${line}")
endfunction()

# Names the file that the cache setting `setting` names, if it is missing.
function(zdoran_require_file setting what package)
  if(NOT EXISTS "${${setting}}")
    zdoran_missing("${what} ${${setting}}" ${package} "point -D${setting}=PATH at the file")
  endif()
endfunction()
