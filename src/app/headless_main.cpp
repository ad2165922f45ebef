// SPDX-License-Identifier: MIT
// zdoran-headless: the whole program with a key script for its keyboard and
// an in-memory display, for tests, scripts and a look at every step.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/common/headless_run.h"
#include "app/common/key_script_file.h"
#include "app/common/option_table.h"
#include "app/common/output_file.h"
#include "app/common/platform_hooks.h"
#include "app/common/standard_descriptors.h"
#include "zdoran_version.h"

namespace {

using namespace zdoran;

constexpr std::string_view kProgram = "zdoran-headless";
constexpr std::string_view kUsage =
    "usage: zdoran-headless [--keys FILE] [--trace FILE] [--screenshot FILE.png]"
    " [--frames DIR] [--text FILE] [--realtime] [--no-graphics]";

constexpr std::string_view kHelp =
    "       zdoran-headless -h | --help | --version\n"
    "\n"
    "Runs the whole calculator with a key script for its keyboard and a picture\n"
    "in memory for its screen. Time is virtual unless --realtime is given.\n"
    "\n"
    "Options:\n"
    "  --keys FILE          the key script; - reads it from standard input\n"
    "  --trace FILE         write the call trace to FILE; - is standard error\n"
    "  --screenshot FILE.png  when the run ends, write what the display shows\n"
    "  --frames DIR         write DIR/0001.png, ... each time the program waits\n"
    "                       for a key, and one at the end; DIR is made if missing\n"
    "  --text FILE          when the run ends, write the words on the screen;\n"
    "                       - is standard error\n"
    "  --realtime           pauses really wait, keys arrive in real time\n"
    "  --no-graphics        the display has no graphics mode\n"
    "  -h, --help           print this help and exit\n"
    "  --version            print the version and exit\n"
    "Each option at most once; every file is written whole or not at all.\n"
    "\n"
    "Key script: UTF-8 text, every character one key (code page 437), line\n"
    "breaks ignored, and these names:\n"
    "  <Enter> <Esc> <Backspace> <Tab> <Space>   <Ctrl-A> ... <Ctrl-Z>\n"
    "  <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins> <Del>\n"
    "  <F1> ... <F10>   <Alt-A> ... <Alt-Z>   <Alt-0> ... <Alt-9>\n"
    "  <Ctrl-Break>     the break key\n"
    "  <0xNN>           the raw code NN (two hexadecimal digits)\n"
    "  <lt>             the character <\n"
    "  <at N>           the keys after it arrive at N ms from the start\n"
    "\n"
    "Exit status: the program's own; 2 for a bad option, key script or choice\n"
    "of outputs; 3 when the keys ran out while the program waited for one;\n"
    "4 when an output could not be written in full.";

// The runner's own status for a run that cannot start (a bad option, key
// script or choice of outputs); no ending of the program uses it.
constexpr int kUsageStatus = 2;

struct RunnerOptions {
  std::optional<std::string> keys;
  std::optional<std::string> trace;
  std::optional<std::string> screenshot;
  std::optional<std::string> frames;
  std::optional<std::string> text;
  bool realtime = false;
  bool no_graphics = false;
  bool help = false;
  bool version = false;
};

// "-" is a standard stream for the script, the trace and the text alone.
constexpr OptionRule kRules[] = {
    {"--keys", OptionRule::kValue, true},
    {"--trace", OptionRule::kValue, true},
    {"--screenshot", OptionRule::kValue},
    {"--frames", OptionRule::kValue},
    {"--text", OptionRule::kValue, true},
    {"--realtime"},
    {"--no-graphics"},
    {"--help", OptionRule::kFlag, false, "-h"},
    {"--version"},
};

// A command line that cannot run: the line that says why, and whether the
// usage follows it.
struct BadArguments {
  std::string why;
  bool with_usage = true;
};

std::string Describe(const OptionProblem& problem) {
  const std::string arg(problem.argument);
  switch (problem.kind) {
    case OptionProblem::kUnknown: return "unknown option " + arg;
    case OptionProblem::kUnexpected: return "unexpected argument " + arg;
    case OptionProblem::kTwice: return arg + " is given twice: each option at most once";
    case OptionProblem::kNoValue: return arg + " needs a value";
    case OptionProblem::kValueNotTaken: return arg + " takes no value";
    case OptionProblem::kEmptyValue: return arg + " needs a name, not an empty one";
    case OptionProblem::kDash: return arg + " - : \"-\" is no standard stream here; name a file";
  }
  return arg;
}

std::variant<RunnerOptions, BadArguments> ParseArguments(int argc, char** argv) {
  const ReadOptionsResult read = ReadOptions(argc, argv, kRules, OptionSpelling::kSeparate);
  if (const auto* problem = std::get_if<OptionProblem>(&read))
    return BadArguments{Describe(*problem), UsageHelps(*problem)};
  RunnerOptions options;
  for (const GivenOption& given : std::get<std::vector<GivenOption>>(read)) {
    const std::string value(given.value);
    if (given.name == "--keys") options.keys = value;
    else if (given.name == "--trace") options.trace = value;
    else if (given.name == "--screenshot") options.screenshot = value;
    else if (given.name == "--frames") options.frames = value;
    else if (given.name == "--text") options.text = value;
    else if (given.name == "--realtime") options.realtime = true;
    else if (given.name == "--no-graphics") options.no_graphics = true;
    else if (given.name == "--help") options.help = true;
    else options.version = true;
  }
  return options;
}

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(kProgram.size()), kProgram.data(), message.c_str());
  return status;
}

int UsageError(const std::string& message) {
  Fail(kUsageStatus, message);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(kUsage.size()), kUsage.data());
  return kUsageStatus;
}

// --help and --version: a line on standard output, all of it, or status 1.
int PrintInformation(std::string_view what, std::string_view line, bool standard_output_closed) {
  OutputFile out = OutputFile::Stream("the " + std::string(what) + " to standard output", STDOUT_FILENO,
                                      standard_output_closed);
  out.Write(std::string(line) + "\n");
  const std::string failure = out.Finish();
  return failure.empty() ? 0 : Fail(1, failure);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a file: a closed standard stream would hand its
  // number to the trace or a picture, and the program's lines would land there.
  const StandardDescriptors standard = OpenClosedStandardDescriptors();
  if (!standard.reopened) return kUsageStatus;
  const bool* closed = standard.closed;
  // A broken pipe or a file-size limit fails the write that meets it,
  // which is reported, instead of ending the runner without a word.
  IgnoreWriteSignals();

  auto parsed = ParseArguments(argc, argv);
  if (const auto* bad = std::get_if<BadArguments>(&parsed))
    return bad->with_usage ? UsageError(bad->why) : Fail(kUsageStatus, bad->why);
  RunnerOptions& options = std::get<RunnerOptions>(parsed);
  if (options.help)
    return PrintInformation("usage", std::string(kUsage) + "\n" + std::string(kHelp), closed[STDOUT_FILENO]);
  if (options.version) return PrintInformation("version", "zdoran-headless " ZDORAN_VERSION, closed[STDOUT_FILENO]);

  RunRequest request;
  if (options.keys) {
    auto keys = LoadKeyScript(*options.keys, closed[STDIN_FILENO]);
    if (const auto* error = std::get_if<std::string>(&keys)) return Fail(kUsageStatus, *error);
    request.keys = std::move(std::get<KeyScript>(keys));
  }
  request.outputs = {options.trace, options.screenshot, options.frames, options.text};
  const std::string clash = FindOutputClash(request.outputs, options.keys);
  if (!clash.empty()) return Fail(kUsageStatus, clash);

  request.realtime = options.realtime;
  request.graphics = !options.no_graphics;
  request.standard_output_closed = closed[STDOUT_FILENO];
  request.standard_error_closed = closed[STDERR_FILENO];
  const RunEnd end = RunHeadless(std::move(request));
  for (const std::string& message : end.messages) Fail(end.status, message);
  return end.status;
}
