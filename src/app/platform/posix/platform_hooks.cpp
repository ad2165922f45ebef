// SPDX-License-Identifier: MIT
#include "app/common/platform_hooks.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <iterator>

#include "app/common/output_file.h"
#include "app/common/replace_file.h"
#include "runtime/ending.h"

// The first byte of the executable's image, placed by the linker.
extern "C" const char __executable_start[];

namespace zdoran {

namespace {

volatile std::sig_atomic_t interrupt_requested = 0;

// The signals that end a run as Ctrl-C does: an interrupt, a request to
// end, and the terminal going away.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The signals that would end the process in the middle of a write: a
// broken pipe and a file-size limit. Ignored, they make that write fail
// (EPIPE, EFBIG), which the outputs report.
constexpr int kWriteSignals[] = {SIGPIPE, SIGXFSZ};

struct sigaction saved_ending[std::size(kEndingSignals)];
struct sigaction saved_write[std::size(kWriteSignals)];
struct sigaction saved_fpe;
bool installed = false;

void OnInterrupt(int) {
  // The program has not come back to its host since the first one: do not
  // wait for it any longer.
  if (interrupt_requested) {
    DropFilesBesideNow();
    ::_exit(255);
  }
  interrupt_requested = 1;
}

void OnDivideFault(int, siginfo_t* info, void*) {
  const ReportLine report = FormatDivideFaultReport(reinterpret_cast<std::uintptr_t>(info->si_addr));
  // Nothing more can be done if standard output fails here.
  WriteAll({}, STDOUT_FILENO, report.View());
  DropFilesBesideNow();
  ::_exit(200);
}

}  // namespace

std::uintptr_t ImageStart() { return reinterpret_cast<std::uintptr_t>(__executable_start); }

void InstallPlatformHooks() {
  if (installed) return;
  interrupt_requested = 0;

  struct sigaction on_interrupt {};
  on_interrupt.sa_handler = OnInterrupt;
  sigemptyset(&on_interrupt.sa_mask);
  // No SA_RESTART: a pause in progress wakes up and sees the flag.
  on_interrupt.sa_flags = 0;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    sigaction(kEndingSignals[i], &on_interrupt, &saved_ending[i]);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (std::size_t i = 0; i < std::size(kWriteSignals); ++i) sigaction(kWriteSignals[i], &ignore, &saved_write[i]);

  struct sigaction on_fault {};
  on_fault.sa_sigaction = OnDivideFault;
  sigemptyset(&on_fault.sa_mask);
  on_fault.sa_flags = SA_SIGINFO;
  sigaction(SIGFPE, &on_fault, &saved_fpe);

  installed = true;
}

void RestorePlatformHooks() {
  if (!installed) return;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &saved_ending[i], nullptr);
  for (std::size_t i = 0; i < std::size(kWriteSignals); ++i) sigaction(kWriteSignals[i], &saved_write[i], nullptr);
  sigaction(SIGFPE, &saved_fpe, nullptr);
  installed = false;
}

void IgnoreWriteSignals() {
  for (const int signal : kWriteSignals) ::signal(signal, SIG_IGN);
}

bool InterruptRequested() { return interrupt_requested != 0; }

void CheckInterrupt() {
  if (!interrupt_requested) return;
  interrupt_requested = 0;
  ExitProgram(255);
}

}  // namespace zdoran
