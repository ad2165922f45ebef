#include "app/common/platform_hooks.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "flow/driver.h"

// The first byte of the executable's image, placed by the linker.
extern "C" const char __executable_start[];

namespace zdoran {

namespace {

volatile std::sig_atomic_t interrupt_requested = 0;

struct sigaction saved_int;
struct sigaction saved_term;
struct sigaction saved_fpe;
bool installed = false;

void OnInterrupt(int) {
  // The program has not come back to its host since the first one: do not
  // wait for it any longer.
  if (interrupt_requested) ::_exit(255);
  interrupt_requested = 1;
}

void OnDivideFault(int, siginfo_t* info, void*) {
  char report[40];
  const int length = FormatDivideFaultReport(reinterpret_cast<std::uintptr_t>(info->si_addr), report);
  WriteFully(STDOUT_FILENO, std::string_view(report, static_cast<std::size_t>(length)));
  ::_exit(200);
}

}  // namespace

void WriteFully(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

int FormatDivideFaultReport(std::uintptr_t fault_address, char* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto distance = static_cast<std::uint32_t>(fault_address - reinterpret_cast<std::uintptr_t>(__executable_start));
  std::uint16_t segment = static_cast<std::uint16_t>(distance >> 16);
  const auto offset = static_cast<std::uint16_t>(distance);
  if (segment == 0 && offset == 0) segment = 1;  // 0000:0000 means "no error"
  static constexpr char kTemplate[] = "Runtime error 200 at 0000:0000!\r\n";
  int length = 0;
  for (char c : kTemplate) out[length++] = c;
  --length;  // the template's terminating zero is not part of the line
  for (int i = 0; i < 4; ++i) {
    out[21 + i] = kHex[(segment >> (12 - 4 * i)) & 15];
    out[26 + i] = kHex[(offset >> (12 - 4 * i)) & 15];
  }
  return length;
}

void InstallPlatformHooks() {
  if (installed) return;
  interrupt_requested = 0;

  struct sigaction on_interrupt {};
  on_interrupt.sa_handler = OnInterrupt;
  sigemptyset(&on_interrupt.sa_mask);
  // No SA_RESTART: a pause in progress wakes up and sees the flag.
  on_interrupt.sa_flags = 0;
  sigaction(SIGINT, &on_interrupt, &saved_int);
  sigaction(SIGTERM, &on_interrupt, &saved_term);

  struct sigaction on_fault {};
  on_fault.sa_sigaction = OnDivideFault;
  sigemptyset(&on_fault.sa_mask);
  on_fault.sa_flags = SA_SIGINFO;
  sigaction(SIGFPE, &on_fault, &saved_fpe);

  installed = true;
}

void RestorePlatformHooks() {
  if (!installed) return;
  sigaction(SIGINT, &saved_int, nullptr);
  sigaction(SIGTERM, &saved_term, nullptr);
  sigaction(SIGFPE, &saved_fpe, nullptr);
  installed = false;
}

bool InterruptRequested() { return interrupt_requested != 0; }

void CheckInterrupt() {
  if (!interrupt_requested) return;
  interrupt_requested = 0;
  ExitProgram(255);
}

}  // namespace zdoran
