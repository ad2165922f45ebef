// SPDX-License-Identifier: MIT
// How the program ends when the operating system steps in: Ctrl-C and
// SIGTERM end it with 255 and no report, a divide fault with run-time error
// 200, and a memory request that cannot be met with run-time error 203.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/common/platform_hooks.h"
#include "device/host.h"
#include "device/machine.h"
#include "device/trace.h"
#include "flow/driver.h"
#include "support/report_line.h"
#include "support/scripted_host.h"

namespace {

using namespace zdoran;

std::string ReadAll(int fd) {
  std::string out;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int Occurrences(const std::string& text, const std::string& line) {
  int n = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

struct Ending {
  int status = -1;  // the exit status, or -1 when a signal killed it
  std::string standard_output;
  std::string trace;
};

// Runs zdoran-headless in real time on a script, sends `sig` once its trace
// holds `count` lines `line`, and collects how it ended.
Ending SignalHeadlessRun(const std::string& name, const std::string& script, const std::string& line, int count,
                         int sig) {
  const std::string dir = std::string(ZDORAN_BINARY_DIR) + "/signals";
  std::filesystem::create_directories(dir);
  const std::string keys = dir + "/" + name + ".keys";
  const std::string trace = dir + "/" + name + ".trace";
  std::ofstream(keys, std::ios::binary) << script;
  std::remove(trace.c_str());

  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    // The trace on standard error, which goes to the file as it is made: a
    // trace file of the runner's own shows only when it is whole.
    const int trace_fd = ::open(trace.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (trace_fd < 0 || ::dup2(trace_fd, STDERR_FILENO) < 0) ::_exit(126);
    ::close(trace_fd);
    const std::string runner = std::string(ZDORAN_BINARY_DIR) + "/zdoran-headless";
    ::execl(runner.c_str(), runner.c_str(), "--realtime", "--keys", keys.c_str(), "--trace", "-",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);

  // A guard against a runner that never gets there, not a measurement.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Occurrences(ReadFile(trace), line) < count && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::kill(child, sig);

  Ending ending;
  ending.standard_output = ReadAll(out[0]);
  ::close(out[0]);
  int wstatus = 0;
  ::waitpid(child, &wstatus, 0);
  if (WIFEXITED(wstatus)) ending.status = WEXITSTATUS(wstatus);
  ending.trace = ReadFile(trace);
  return ending;
}

// The intro prompt waits for a key that comes only after ten minutes.
constexpr char kLateKey[] = "<at 600000>x";

struct InterruptCase {
  const char* name;
  const char* line;  // send the signal once the trace has...
  int count;         // ...this many of these lines
  int sig;
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

class InterruptTest : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptTest, EndsWith255AndNoReport) {
  const InterruptCase& c = GetParam();
  const Ending ending = SignalHeadlessRun(c.name, kLateKey, c.line, c.count, c.sig);
  EXPECT_EQ(ending.status, 255);
  EXPECT_EQ(ending.standard_output, "");
  EXPECT_TRUE(ending.trace.ends_with("Exit(255)\n")) << ending.trace;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptTest,
    ::testing::Values(InterruptCase{"sigint_countdown", "Delay(660)", 1, SIGINT},
                      InterruptCase{"sigint_waiting", "ClrScr", 5, SIGINT},
                      InterruptCase{"sigterm_waiting", "ClrScr", 5, SIGTERM},
                      InterruptCase{"sighup_waiting", "ClrScr", 5, SIGHUP}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DivideFault, SignalFromOutsideEndsWithRunTimeError200) {
  const Ending ending = SignalHeadlessRun("sigfpe_waiting", kLateKey, "ClrScr", 5, SIGFPE);
  EXPECT_EQ(ending.status, 200);
  EXPECT_EQ(zdoran::testing::WhyNotReport(ending.standard_output, 200), "");
}

// A real integer division by zero, where the sanitizers cannot step in.
[[gnu::noinline]] int DivideByZero(int dividend, int divisor) {
#if defined(__x86_64__)
  int quotient = dividend;
  asm volatile("cltd\n\tidivl %1" : "+a"(quotient) : "r"(divisor) : "edx", "cc");
  return quotient;
#else
  (void)dividend;
  (void)divisor;
  ::raise(SIGFPE);
  return 0;
#endif
}

TEST(DivideFault, ProcessorFaultEndsWithRunTimeError200) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    InstallPlatformHooks();
    volatile int zero = 0;
    const int q = DivideByZero(1, zero);
    ::_exit(q == 0 ? 90 : 91);  // the fault did not end the process
  }
  ::close(out[1]);
  const std::string report = ReadAll(out[0]);
  ::close(out[0]);
  int wstatus = 0;
  ::waitpid(child, &wstatus, 0);
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(WEXITSTATUS(wstatus), 200);
  EXPECT_EQ(zdoran::testing::WhyNotReport(report, 200), "");
}

struct MemoryCase {
  const char* name;
  const char* keys;
  int failing_call;
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class MemoryFailureTest : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryFailureTest, EndsWithRunTimeError203) {
  const MemoryCase& c = GetParam();
  // The script's keys are there at once; a later pump fails to get memory.
  zdoran::testing::ScriptedHost host(zdoran::testing::Arrival::TypedAhead);
  host.Keys(c.keys).FailPumpAt(c.failing_call);
  std::vector<std::string> lines;
  CallTrace trace([&](std::string_view line) { lines.emplace_back(line); });
  Machine machine(host, &trace);
  EXPECT_EQ(RunProgram(machine), 203);
  EXPECT_EQ(zdoran::testing::WhyNotReport(host.standard_output, 203), "");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Exit(203)");
}

INSTANTIATE_TEST_SUITE_P(
    Memory, MemoryFailureTest,
    ::testing::Values(MemoryCase{"at_the_first_key", "", 1},
                      MemoryCase{"on_the_main_menu", "\r", 3},
                      MemoryCase{"while_a_number_is_typed", "\r21", 6}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
