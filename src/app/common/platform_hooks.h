// SPDX-License-Identifier: MIT
// The process's fault and interrupt hooks, as every native host takes them
// over before the program starts.
//
// - Ctrl-C from the operating system (SIGINT, also SIGTERM and SIGHUP; on
//   Windows the console's Ctrl+C, Ctrl+Break and close events): the program
//   ends with status 255 and no report. The signal only raises a flag; the
//   host looks at it whenever the program calls it (keys, pauses, waits) and
//   ends the program there, so the program's end runs as usual. A second
//   signal before that ends the process at once with 255, taking away the
//   files that were still being written.
// - A broken pipe (SIGPIPE) and a file-size limit (SIGXFSZ) are ignored:
//   the write that met them fails instead, and is reported as any failed
//   write is. Windows has neither: such writes just fail there.
// - A divide fault (SIGFPE, or the exception that stands for it on
//   Windows): run-time error 200. The report line goes to
//   standard output and the process ends with 200 straight from the handler,
//   since the faulting code cannot be resumed. Its location is the faulting
//   instruction's distance from the start of the executable's image, as a
//   segment of 64 KB units and an offset within it.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/ending.h"

namespace zdoran {

// Takes over the hooks. Call once, before the program starts.
void InstallPlatformHooks();
// Puts back what InstallPlatformHooks took over.
void RestorePlatformHooks();

// Ignores SIGPIPE and SIGXFSZ for good, for a tool whose writes go on
// after the program ends (or that has no program): each failed write is
// reported instead.
void IgnoreWriteSignals();

// Whether an interrupt has come in since the hooks were installed.
bool InterruptRequested();

// Ends the program with ExitProgram(255) if an interrupt has come in. Hosts
// call it from every entry the program makes into them.
void CheckInterrupt();

// The address of the first byte of the executable's image in memory, which
// the divide fault's location is counted from.
std::uintptr_t ImageStart();

// The divide fault's report for a faulting address, "Runtime error 200 at
// SSSS:OOOO!" CR LF. Async-signal-safe.
ReportLine FormatDivideFaultReport(std::uintptr_t fault_address);

}  // namespace zdoran
