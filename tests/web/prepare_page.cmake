# SPDX-License-Identifier: MIT
# Everything the browser test needs, installed and built once and then kept
# up to date: the Debian packages, playwright-core and axe-core from npm (the
# browser is Debian's, nothing is downloaded for it) and the page itself.
#
# cmake -DSOURCE_DIR=... -DPAGE_DIR=... -DNODE_DIR=... -DPACKAGE_DIR=... -P prepare_page.cmake

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status})")
  endif()
endfunction()

run("Installing the web packages" ${SOURCE_DIR}/scripts/setup.sh web)

# The npm packages, at the versions of the lock file. npm ci starts afresh, so
# it runs only when the lock file has changed.
file(MAKE_DIRECTORY ${NODE_DIR})
file(SHA256 ${PACKAGE_DIR}/package-lock.json lock_hash)
set(stamp ${NODE_DIR}/node_modules/.zdoran-lock-sha256)
set(installed_hash "")
if(EXISTS ${stamp})
  file(READ ${stamp} installed_hash)
endif()
if(NOT installed_hash STREQUAL lock_hash)
  file(COPY ${PACKAGE_DIR}/package.json ${PACKAGE_DIR}/package-lock.json DESTINATION ${NODE_DIR})
  run("npm ci" npm ci --no-audit --no-fund --loglevel=error WORKING_DIRECTORY ${NODE_DIR})
  file(WRITE ${stamp} ${lock_hash})
endif()

# The page, built as make web builds it, in a folder of its own.
find_program(EMCMAKE emcmake REQUIRED)
run("Configuring the page" ${EMCMAKE} ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${PAGE_DIR}
    -DCMAKE_BUILD_TYPE=Release OUTPUT_QUIET)
# As many jobs as CMAKE_BUILD_PARALLEL_LEVEL asks for, or one a core.
if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  set(jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
else()
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
endif()
run("Building the page" ${CMAKE_COMMAND} --build ${PAGE_DIR} -j ${jobs})
