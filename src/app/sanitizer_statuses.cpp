// SPDX-License-Identifier: MIT
// Linked into the programs of the sanitized build only. A finding ends the
// process with a status of its own, which no ending of the program or of
// the tools uses: 86 for the address and leak checks, 87 for undefined
// behaviour. Without it both end with 1, which is also the graphics
// device's error, and a soak could not tell them apart. Options given in
// ASAN_OPTIONS or UBSAN_OPTIONS still come first.
extern "C" const char* __asan_default_options() { return "exitcode=86"; }
extern "C" const char* __ubsan_default_options() { return "exitcode=87:print_stacktrace=1"; }
