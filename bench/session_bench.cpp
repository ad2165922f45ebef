// Whole processes: a headless session from the countdown to the farewell
// (every screen with its measurements, virtual time, no pictures) beside a
// program that only starts and ends. Each reports the largest resident set
// its runs reached, in the counter `max_rss_kb`.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace zdoran::bench {
namespace {

struct ProcessRun {
  int status;       // the exit status, or -1 when the process did not exit
  long max_rss_kb;  // its peak resident set
};

// Runs the program with its standard output and error thrown away.
ProcessRun RunProcess(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {-1, 0};
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return {-1, 0};
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

void MeasureProcess(benchmark::State& state, const std::vector<std::string>& args) {
  const ProcessRun first = RunProcess(args);
  if (first.status != 0) {
    state.SkipWithError((args[0] + " exited with status " + std::to_string(first.status)).c_str());
    return;
  }
  long max_rss_kb = first.max_rss_kb;
  for (auto _ : state) {
    const ProcessRun run = RunProcess(args);
    max_rss_kb = std::max(max_rss_kb, run.max_rss_kb);
    if (run.status != 0) {
      state.SkipWithError("a run exited with a status other than 0");
      break;
    }
  }
  state.counters["max_rss_kb"] = static_cast<double>(max_rss_kb);
}

void BM_HeadlessSession(benchmark::State& state) {
  MeasureProcess(state, {ZDORAN_HEADLESS_PATH, "--keys", ZDORAN_SESSION_KEYS});
}
BENCHMARK(BM_HeadlessSession)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_TrivialProcess(benchmark::State& state) { MeasureProcess(state, {ZDORAN_TRIVIAL_PATH}); }
BENCHMARK(BM_TrivialProcess)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zdoran::bench
