// SPDX-License-Identifier: MIT
#include "app/common/platform_hooks.h"

#include <windows.h>

#include <unistd.h>

#include <atomic>

#include "app/common/output_file.h"
#include "app/common/replace_file.h"
#include "runtime/ending.h"

// The first byte of the executable's image, placed by the linker.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace zdoran {

namespace {

// The console's handler runs on a thread of its own.
std::atomic<bool> interrupt_requested{false};

PVOID fault_handler = nullptr;
bool installed = false;

// Ctrl+C, Ctrl+Break and closing the console: what SIGINT and SIGTERM are
// elsewhere.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      break;
    default:
      return FALSE;
  }
  // The program has not come back to its host since the first one: do not
  // wait for it any longer.
  if (interrupt_requested.exchange(true)) {
    DropFilesBesideNow();
    ::_exit(255);
  }
  // A closed console ends the process as soon as this returns: the
  // program's own end, which the flag brings about, gets a moment first.
  if (event == CTRL_CLOSE_EVENT) ::Sleep(2000);
  return TRUE;
}

// An integer division by zero, or of the smallest integer by -1: the divide
// fault. Anything else is not ours to handle.
LONG CALLBACK OnException(EXCEPTION_POINTERS* exception) {
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  if (code != EXCEPTION_INT_DIVIDE_BY_ZERO && code != EXCEPTION_INT_OVERFLOW) return EXCEPTION_CONTINUE_SEARCH;
  const ReportLine report =
      FormatDivideFaultReport(reinterpret_cast<std::uintptr_t>(exception->ExceptionRecord->ExceptionAddress));
  // Nothing more can be done if standard output fails here.
  WriteAll({}, STDOUT_FILENO, report.View());
  DropFilesBesideNow();
  ::_exit(200);
}

}  // namespace

std::uintptr_t ImageStart() { return reinterpret_cast<std::uintptr_t>(&__ImageBase); }

void InstallPlatformHooks() {
  if (installed) return;
  interrupt_requested = false;
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  fault_handler = ::AddVectoredExceptionHandler(1, OnException);
  installed = true;
}

void RestorePlatformHooks() {
  if (!installed) return;
  ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  if (fault_handler) ::RemoveVectoredExceptionHandler(fault_handler);
  fault_handler = nullptr;
  installed = false;
}

// A write to a closed pipe or past a size limit fails here, with no signal.
void IgnoreWriteSignals() {}

bool InterruptRequested() { return interrupt_requested; }

void CheckInterrupt() {
  if (!interrupt_requested) return;
  interrupt_requested = false;
  ExitProgram(255);
}

}  // namespace zdoran
