// SPDX-License-Identifier: MIT
#include "app/common/headless_run.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>

#include "app/common/file_place.h"
#include "app/common/headless_host.h"
#include "app/common/platform_files.h"
#include "app/common/platform_hooks.h"
#include "app/common/png_writer.h"
#include "device/machine.h"
#include "device/trace.h"
#include "flow/driver.h"

namespace zdoran {

namespace {

namespace fs = std::filesystem;

// What a name leads to: the file it resolves to, whether it is there, and
// whether it is a device or a pipe, which any number may write to.
struct Place {
  std::string name;
  bool exists = false;
  bool shared_freely = false;
  fs::path path;
};

Place PlaceOfPath(const std::string& name) {
  Place place;
  place.name = name;
  place.path = ResolvedPath(name);
  const FileKind kind = KindOfFile(name);
  place.exists = kind != FileKind::None;
  place.shared_freely = kind == FileKind::Other;
  return place;
}

bool SamePlace(const Place& a, const Place& b) {
  return a.path == b.path || (a.exists && b.exists && SameFile(a.name, b.name));
}

// 0001.png, 0002.png, ..., 10000.png: the names the frames get.
bool IsFrameName(const std::string& name) {
  const std::size_t digits = name.size() - std::min(name.size(), std::size_t{4});
  if (digits < 4 || name.compare(digits, 4, ".png") != 0) return false;
  for (std::size_t i = 0; i < digits; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

std::string FrameAlreadyIn(const std::string& folder) {
  std::error_code error;
  for (fs::directory_iterator it(PathFromUtf8(folder), error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (IsFrameName(name)) return name;
  }
  return "";
}

struct NamedOutput {
  std::string option;
  std::string name;
  Place place;
};

std::string Describe(const NamedOutput& output) { return output.option + " " + output.name; }

// The trace's line ends go with each line: a run that ends from a signal
// still leaves every line before its end.
class TraceLines {
 public:
  explicit TraceLines(OutputFile& file) : file_(file) {}
  void operator()(std::string_view line) {
    line_.assign(line);
    line_ += '\n';
    file_.Write(line_);
  }

 private:
  OutputFile& file_;
  std::string line_;
};

}  // namespace

std::string FindOutputClash(const RunOutputs& outputs, const std::optional<std::string>& keys) {
  // The files that the run writes, as the options name them; "-" is a
  // standard stream, which the stream check below covers.
  const struct {
    const char* option;
    const std::optional<std::string>& name;
  } files[] = {
      {"--trace", outputs.trace},
      {"--screenshot", outputs.screenshot},
      {"--text", outputs.text},
  };
  std::vector<NamedOutput> named;
  if (keys && *keys != "-") named.push_back({"--keys", *keys, PlaceOfPath(*keys)});
  const std::size_t first_output = named.size();
  for (const auto& file : files)
    if (file.name && *file.name != "-") named.push_back({file.option, *file.name, PlaceOfPath(*file.name)});

  const struct {
    int fd;
    const char* file;
    bool matters;
  } streams[] = {
      {STDIN_FILENO, "the file that standard input comes from (the key script)", keys && *keys == "-"},
      {STDOUT_FILENO, "the file that standard output goes to", true},
      {STDERR_FILENO, "the file that standard error goes to", true},
  };
  for (std::size_t i = 0; i < named.size(); ++i) {
    if (named[i].place.shared_freely) continue;
    for (std::size_t j = std::max(i + 1, first_output); j < named.size(); ++j) {
      if (SamePlace(named[i].place, named[j].place))
        return Describe(named[i]) + " and " + Describe(named[j]) + " are the same file";
    }
    if (i < first_output) continue;
    for (const auto& stream : streams) {
      if (stream.matters && IsFileOf(named[i].name, stream.fd))
        return Describe(named[i]) + " is " + stream.file;
    }
  }

  if (outputs.frames) {
    const fs::path folder = ResolvedPath(*outputs.frames);
    for (std::size_t i = first_output; i < named.size(); ++i) {
      const NamedOutput& output = named[i];
      if (output.place.path == folder) return Describe(output) + " is the frames folder";
      if (output.place.path.parent_path() == folder)
        return Describe(output) + " lies in the frames folder " + *outputs.frames;
    }
    const std::string frame = FrameAlreadyIn(*outputs.frames);
    if (!frame.empty())
      return "the frames folder " + *outputs.frames + " already holds frames (" + frame +
             "): name a new or an empty folder";
  }
  return "";
}

RunEnd RunHeadless(RunRequest request) {
  const RunOutputs& outputs = request.outputs;
  std::vector<std::string> failures;

  HeadlessOptions host_options;
  host_options.realtime = request.realtime;
  host_options.graphics = request.graphics;
  host_options.standard_output_closed = request.standard_output_closed;
  host_options.write = request.write;
  std::string frames_folder_failure;
  if (outputs.frames) {
    std::error_code error;
    fs::create_directories(PathFromUtf8(*outputs.frames), error);
    if (error) frames_folder_failure = "cannot create the frames folder " + *outputs.frames + ": " + error.message();
    else host_options.picture_frames_dir = *outputs.frames;
  }

  std::optional<OutputFile> trace_file;
  std::unique_ptr<CallTrace> trace;
  if (outputs.trace) {
    trace_file = *outputs.trace == "-"
                     ? OutputFile::Stream("the trace on standard error", STDERR_FILENO,
                                          request.standard_error_closed, request.write)
                     : OutputFile::Create("the trace", *outputs.trace, request.write);
    trace = std::make_unique<CallTrace>(TraceLines(*trace_file));
  }

  HeadlessHost host(std::move(request.keys), std::move(host_options));
  auto machine = std::make_unique<Machine>(host, trace.get());

  InstallPlatformHooks();
  int status = 0;
  bool waiting = false;
  try {
    status = RunProgram(*machine);
  } catch (const KeysUsedUp&) {
    waiting = true;
    if (trace) trace->Flush();
    BindMachine(nullptr);
  }

  if (trace_file) failures.push_back(trace_file->Finish());
  if (outputs.screenshot) {
    OutputFile file = OutputFile::Create("the screenshot", *outputs.screenshot, request.write);
    failures.push_back(WriteScreenPng(machine->screen, file));
  }
  if (outputs.text) {
    OutputFile file = *outputs.text == "-"
                          ? OutputFile::Stream("the text on standard error", STDERR_FILENO,
                                               request.standard_error_closed, request.write)
                          : OutputFile::Create("the text", *outputs.text, request.write);
    file.Write(ReadingOrderText(machine->screen.words));
    failures.push_back(file.Finish());
  }
  host.WriteFinalPictureFrame(machine->screen);
  failures.push_back(frames_folder_failure);
  failures.push_back(host.PictureFrameError());
  failures.push_back(host.FinishStandardOutput());
  // Only now: an interrupt while the outputs were written waits for them.
  RestorePlatformHooks();

  RunEnd end;
  if (waiting) end.messages.push_back("waiting for a key");
  const std::string ending =
      waiting ? "the program was waiting for a key" : "the program's status was " + std::to_string(status);
  for (const std::string& failure : failures)
    if (!failure.empty()) end.messages.push_back(failure + " (" + ending + ")");
  const bool failed = end.messages.size() > (waiting ? 1u : 0u);
  end.status = failed ? kOutputFailedStatus : waiting ? kKeysUsedUpStatus : status;
  return end;
}

}  // namespace zdoran
