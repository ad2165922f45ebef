// SPDX-License-Identifier: MIT
// zdoran-headless and zdoran-real6 as an unlucky or hostile user starts
// them: closed standard streams, outputs that cannot be written, outputs
// that clash, and key scripts that must be refused. Every case ends with its
// status and its one line, and no output is left cut short.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "device/cp437.h"

namespace zdoran::testing {
namespace {

// A session that waits for a key 40 times, each frame about 3 KB: more
// than 64 KB in all.
std::string WaitingSession() {
  std::string keys = "<Enter>";
  for (int i = 1; i <= 40; ++i) keys += "<at " + std::to_string(i * 2000) + ">2\n1<Enter>";
  return keys + "9";
}

// A session whose trace is about 150 KB.
std::string LongSession() {
  std::string keys = "<Enter>";
  for (int i = 0; i < 100; ++i) keys += "2\n1<Enter>\n";
  return keys + "9";
}

// A key script of `head` and then 'a' up to `size` bytes, written in pieces
// so that no large script stays in this process's memory.
void WriteScript(const fs::path& path, std::string_view head, std::size_t size) {
  std::ofstream script(path, std::ios::binary);
  script << head;
  const std::string piece(65536, 'a');
  for (std::size_t left = size - std::min(size, head.size()); left > 0;) {
    const std::size_t n = std::min(left, piece.size());
    script.write(piece.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
}

const std::string kRunTimeError = "<Enter>2abc<Enter>";
constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;
const std::string kAddition = "add 810000000000 810000000000\n";

// ---------------------------------------------------------------------------
// Closed standard streams: each closed one is /dev/null to the program, so
// nothing meant for it lands in an output file; what had to go there and
// could not is reported.

struct ClosedCase {
  const char* name;
  const std::string& program;
  std::vector<std::string> args;
  std::string input;  // the key script (@/case.keys), or real6's requests (standard input)
  bool in_closed, out_closed, err_closed;
  int status;
  const char* err_says;  // a piece of standard error, when it is open; "" for nothing at all
};

const ClosedCase kClosedCases[] = {
    {"headless: run-time error, standard output closed", kHeadless,
     {"--keys", "@/case.keys", "--trace", "@/trace", "--screenshot", "@/shot.png"}, kRunTimeError, false, true, false,
     4,
     "zdoran-headless: cannot write standard output: it was closed when the run started"
     " (the program's status was 106)\n"},
    {"headless: orderly end, standard output closed", kHeadless,
     {"--keys", "@/case.keys", "--trace", "@/trace", "--screenshot", "@/shot.png"}, "<Esc>", false, true, false, 0, ""},
    {"headless: keys used up, standard error closed", kHeadless,
     {"--keys", "@/case.keys", "--trace", "@/trace", "--frames", "@/frames"}, "<Enter>", false, false, true, 3, ""},
    {"headless: run-time error, all three closed", kHeadless,
     {"--keys", "@/case.keys", "--trace", "@/trace", "--screenshot", "@/shot.png"}, kRunTimeError, true, true, true, 4,
     ""},
    {"headless: keys used up, all three closed", kHeadless,
     {"--keys", "@/case.keys", "--trace", "@/trace", "--screenshot", "@/shot.png"}, "<Enter>", true, true, true, 3, ""},
    {"headless: the trace on a closed standard error", kHeadless, {"--keys", "@/case.keys", "--trace", "-"}, "<Esc>",
     false, false, true, 4, ""},
    {"headless: keys from a closed standard input", kHeadless, {"--keys", "-", "--trace", "@/trace"}, "", true, false,
     false, 2, "zdoran-headless: cannot read the key script standard input: it was closed when the run started\n"},
    {"headless: standard input closed, keys from a file", kHeadless, {"--keys", "@/case.keys", "--trace", "@/trace"},
     "<Esc>", true, false, false, 0, ""},
    {"headless: --help, standard output closed", kHeadless, {"--help"}, "", false, true, false, 1,
     "zdoran-headless: cannot write the usage to standard output: it was closed when the run started\n"},
    {"real6: standard input closed", kReal6, {}, kAddition, true, false, false, 1,
     "zdoran-real6: cannot read standard input: it was closed when the tool started\n"},
    {"real6: standard output closed", kReal6, {}, kAddition, false, true, false, 1,
     "zdoran-real6: cannot write standard output: it was closed when the tool started\n"},
    {"real6: standard error closed", kReal6, {}, kAddition, false, false, true, 0, ""},
};

// The same run with every stream open: what the outputs must hold.
struct Reference {
  std::string trace, shot, out;
};

TEST(ClosedStreams, EveryCaseEndsAsDocumentedAndNoStrayByteLandsInAFile) {
  for (const ClosedCase& c : kClosedCases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    WriteFile(scratch / "case.keys", c.input);
    const std::vector<std::string> args = Expand(c.args, scratch.dir());
    const bool real6 = &c.program == &kReal6;
    const bool keys_on_input = c.args.size() > 1 && c.args[0] == "--keys" && c.args[1] == "-";
    const std::string input = real6 || keys_on_input ? (scratch / "case.keys").string() : "/dev/null";

    Streams open{input, (scratch / "stdout").string(), (scratch / "stderr").string()};
    const int reference_status = RunChild(c.program, args, open).status;
    const Reference reference{ReadFile(scratch / "trace"), ReadFile(scratch / "shot.png"),
                              ReadFile(scratch / "stdout")};
    for (const char* name : {"trace", "shot.png", "stdout", "stderr"}) fs::remove(scratch / name);
    fs::remove_all(scratch / "frames");

    Streams closed = open;
    if (c.in_closed) closed.in.reset();
    if (c.out_closed) closed.out.reset();
    if (c.err_closed) closed.err.reset();
    const ChildEnd end = RunChild(c.program, args, closed);
    EXPECT_EQ(end.status, c.status);
    if (!c.err_closed) {
      EXPECT_EQ(ReadFile(scratch / "stderr"), c.err_says);
    }
    if (!c.out_closed) {
      const std::string out = real6 ? (c.status == 0 ? "820000000000\n" : "") : c.status == 2 ? "" : reference.out;
      EXPECT_EQ(ReadFile(scratch / "stdout"), out);
    }
    // Whatever was written is what the open run wrote, byte for byte.
    if (c.status != 2 && c.status != 1 && reference_status != 2) {
      if (fs::exists(scratch / "trace")) {
        EXPECT_EQ(ReadFile(scratch / "trace"), reference.trace);
      }
      if (fs::exists(scratch / "shot.png")) {
        EXPECT_EQ(ReadFile(scratch / "shot.png"), reference.shot);
      }
    }
    if (fs::exists(scratch / "frames")) {
      for (const auto& frame : fs::directory_iterator(scratch / "frames")) EXPECT_TRUE(IsWholePng(frame.path()));
    }
  }
}

// Where a running process's descriptor leads.
std::string DescriptorTarget(pid_t pid, int fd) {
  std::error_code error;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error).string();
}

// Seen from outside while they run: the closed descriptors are /dev/null,
// and the files the programs opened took other numbers.
TEST(ClosedStreams, AreDevNullWhileTheProgramsRun) {
  Scratch scratch;
  WriteFile(scratch / "case.keys", "<at 60000><Esc>");
  const pid_t headless = StartChild(kHeadless,
                                    {"--realtime", "--keys", (scratch / "case.keys").string(), "--trace",
                                     (scratch / "trace").string()},
                                    Streams{std::nullopt, std::nullopt, std::nullopt});
  // The trace is opened (under a name of its own until it is whole) before
  // the program starts; wait for it.
  const auto trace_opened = [&scratch] {
    return std::distance(fs::directory_iterator(scratch.dir()), fs::directory_iterator()) > 1;
  };
  for (int i = 0; i < 2000 && !trace_opened(); ++i) ::usleep(5000);
  ::usleep(100000);
  for (int fd = 0; fd < 3; ++fd) EXPECT_EQ(DescriptorTarget(headless, fd), "/dev/null") << "headless, descriptor " << fd;
  ::kill(headless, SIGINT);
  EXPECT_EQ(WaitChild(headless).status, 255);

  // The real6 tool, waiting for requests on a pipe, with no standard error.
  // The child opens the pipe's reading end by its number; both ends close
  // at its exec, so the tool sees the end of input when this test closes.
  int requests[2];
  ASSERT_EQ(::pipe2(requests, O_CLOEXEC), 0);
  const std::string pipe_path = "/proc/self/fd/" + std::to_string(requests[0]);
  const pid_t real6 = StartChild(kReal6, {}, Streams{pipe_path, (scratch / "answers").string(), std::nullopt});
  ::close(requests[0]);
  const std::string request = kAddition;
  ASSERT_EQ(::write(requests[1], request.data(), request.size()), static_cast<ssize_t>(request.size()));
  for (int i = 0; i < 2000 && ReadFile(scratch / "answers").empty(); ++i) ::usleep(5000);
  EXPECT_EQ(DescriptorTarget(real6, 2), "/dev/null");
  ::close(requests[1]);
  EXPECT_EQ(WaitChild(real6).status, 0);
  EXPECT_EQ(ReadFile(scratch / "answers"), "820000000000\n");
}

// ---------------------------------------------------------------------------
// Outputs that cannot be written: the line, the status, and no file of the
// run's own left cut short.

enum class Folder {
  kPlain,      // the case's folder as it is
  kReadOnly,   // @/ro cannot be written: a read-only tmpfs (as root), or no write permission
  kSmall,      // @/m is a 64 KB tmpfs of the run's own
};

struct FailureCase {
  const char* name;
  const std::string& program;
  Folder folder;
  std::vector<std::string> args;
  std::string input;  // the key script (@/case.keys), or real6's requests; "@" makes the folder its standard input
  std::string out;  // standard output: a path
  std::string err;  // standard error: a path
  int status;
  const char* err_says;  // a piece of the one line on standard error; "" when standard error cannot take it
  std::vector<std::string> absent = {};  // files that must not be there afterwards
  std::size_t filler = 0;           // bytes of the small tmpfs taken before the run
};

const FailureCase kFailureCases[] = {
    {"headless: trace to /dev/full", kHeadless, Folder::kPlain, {"--keys", "@/case.keys", "--trace", "/dev/full"},
     "<Esc>", "@/stdout", "@/stderr", 4,
     "zdoran-headless: cannot write the trace /dev/full: No space left on device (the program's status was 0)\n"},
    {"headless: run-time error line to /dev/full", kHeadless, Folder::kPlain, {"--keys", "@/case.keys"}, kRunTimeError,
     "/dev/full", "@/stderr", 4,
     "zdoran-headless: cannot write standard output: No space left on device (the program's status was 106)\n"},
    {"headless: trace on standard error, which is /dev/full", kHeadless, Folder::kPlain,
     {"--keys", "@/case.keys", "--trace", "-"}, "<Esc>", "@/stdout", "/dev/full", 4, ""},
    {"headless: trace in a missing folder", kHeadless, Folder::kPlain,
     {"--keys", "@/case.keys", "--trace", "@/none/trace"}, "<Esc>", "@/stdout", "@/stderr", 4,
     "/none/trace: No such file or directory (the program's status was 0)\n"},
    {"headless: screenshot in a missing folder", kHeadless, Folder::kPlain,
     {"--keys", "@/case.keys", "--screenshot", "@/none/s.png"}, "<Esc>", "@/stdout", "@/stderr", 4,
     "zdoran-headless: cannot create the screenshot "},
    {"headless: frames folder under a file", kHeadless, Folder::kPlain,
     {"--keys", "@/case.keys", "--frames", "@/case.keys/frames"}, "<Esc>", "@/stdout", "@/stderr", 4,
     "zdoran-headless: cannot create the frames folder "},
    {"headless: trace in a read-only folder", kHeadless, Folder::kReadOnly,
     {"--keys", "@/case.keys", "--trace", "@/ro/trace"}, "<Esc>", "@/stdout", "@/stderr", 4,
     "(the program's status was 0)\n", {"ro/trace"}},
    {"headless: screenshot in a read-only folder", kHeadless, Folder::kReadOnly,
     {"--keys", "@/case.keys", "--screenshot", "@/ro/s.png"}, kRunTimeError, "@/stdout", "@/stderr", 4,
     "(the program's status was 106)\n", {"ro/s.png"}},
    {"headless: frames into a read-only folder", kHeadless, Folder::kReadOnly,
     {"--keys", "@/case.keys", "--frames", "@/ro"}, "<Esc>", "@/stdout", "@/stderr", 4,
     "zdoran-headless: cannot create the frame ", {"ro/0001.png"}},
    {"headless: frames folder in a read-only folder", kHeadless, Folder::kReadOnly,
     {"--keys", "@/case.keys", "--frames", "@/ro/frames"}, "<Esc>", "@/stdout", "@/stderr", 4,
     "zdoran-headless: cannot create the frames folder ", {"ro/frames"}},
    {"headless: a long trace in 64 KB", kHeadless, Folder::kSmall, {"--keys", "@/case.keys", "--trace", "@/m/trace"},
     LongSession(), "@/stdout", "@/stderr", 4,
     "/m/trace: No space left on device (the program's status was 0)\n", {"m/trace"}},
    {"headless: 40 frames in 64 KB", kHeadless, Folder::kSmall, {"--keys", "@/case.keys", "--frames", "@/m/frames"},
     WaitingSession(), "@/stdout", "@/stderr", 4, ": No space left on device (the program's status was 0)\n"},
    {"headless: a screenshot in the last 4 KB", kHeadless, Folder::kSmall,
     {"--keys", "@/case.keys", "--screenshot", "@/m/s.png"}, "<Enter>", "@/stdout", "@/stderr", 4,
     "/m/s.png: No space left on device (the program was waiting for a key)\n", {"m/s.png"}, 60 * 1024},
    {"headless: --help to /dev/full", kHeadless, Folder::kPlain, {"--help"}, "", "/dev/full", "@/stderr", 1,
     "zdoran-headless: cannot write the usage to standard output: No space left on device\n"},
    {"headless: --version to /dev/full", kHeadless, Folder::kPlain, {"--version"}, "", "/dev/full", "@/stderr", 1,
     "zdoran-headless: cannot write the version to standard output: No space left on device\n"},
    {"real6: answers to /dev/full", kReal6, Folder::kPlain, {}, kAddition, "/dev/full", "@/stderr", 1,
     "zdoran-real6: cannot write standard output: No space left on device\n"},
    {"real6: --version to /dev/full", kReal6, Folder::kPlain, {"--version"}, "", "/dev/full", "@/stderr", 1,
     "zdoran-real6: cannot write the version to standard output: No space left on device\n"},
    {"real6: requests from a folder", kReal6, Folder::kPlain, {}, "@", "@/stdout", "@/stderr", 1,
     "zdoran-real6: cannot read standard input: Is a directory\n"},
};

// Whether a case needs a tmpfs of its own: the small one always, the
// read-only one as root, for whom permissions do not stop writes.
bool NeedsOwnTmpfs(const FailureCase& c) {
  return c.folder == Folder::kSmall || (c.folder == Folder::kReadOnly && ::geteuid() == 0);
}

void RunFailureCases(bool in_own_tmpfs) {
  for (const FailureCase& c : kFailureCases) {
    if (NeedsOwnTmpfs(c) != in_own_tmpfs) continue;
    SCOPED_TRACE(c.name);
    Scratch scratch;
    const bool real6 = &c.program == &kReal6;
    WriteFile(scratch / "case.keys", c.input);
    const std::string input =
        c.input == "@" ? scratch.dir().string() : real6 ? (scratch / "case.keys").string() : "/dev/null";
    const Streams streams{input, Expand(c.out, scratch.dir()), Expand(c.err, scratch.dir())};
    const std::vector<std::string> args = Expand(c.args, scratch.dir());

    fs::path after = scratch.dir();  // where the outputs are looked at
    std::optional<OwnTmpfs> tmpfs;
    if (in_own_tmpfs) {
      const std::string mount = c.folder == Folder::kSmall ? "m" : "ro";
      fs::create_directories(scratch / mount);
      after = scratch / "after";
      tmpfs = OwnTmpfs{scratch / mount, 65536, c.folder == Folder::kReadOnly, c.filler, after / mount};
    } else if (c.folder == Folder::kReadOnly) {
      fs::create_directories(scratch / "ro");
      fs::permissions(scratch / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    }

    const ChildEnd end = RunChild(c.program, args, streams, tmpfs);
    ASSERT_NE(end.status, 125) << "the tmpfs could not be mounted";
    EXPECT_EQ(end.status, c.status);
    if (c.err.rfind("@", 0) == 0) {
      const std::string err = ReadFile(Expand(c.err, scratch.dir()));
      EXPECT_NE(err.find(c.err_says), std::string::npos) << err;
      // The failure's line, after "waiting for a key" when the keys ran out.
      const bool waiting = std::string_view(c.err_says).find("waiting for a key") != std::string_view::npos;
      EXPECT_EQ(LineCount(err), waiting ? 2u : 1u) << err;
    }
    for (const std::string& name : c.absent) EXPECT_FALSE(fs::exists(after / name)) << name;
    // What is left is whole: every picture decodes to its end, and the
    // frames are the run's first ones, with no gap.
    std::error_code error;
    std::vector<std::string> frames;
    for (fs::recursive_directory_iterator it(after, error), last; !error && it != last; it.increment(error)) {
      if (it->path().extension() != ".png") continue;
      EXPECT_TRUE(IsWholePng(it->path())) << it->path();
      if (it->path().parent_path().filename() == "frames") frames.push_back(it->path().filename().string());
    }
    std::sort(frames.begin(), frames.end());
    for (std::size_t i = 0; i < frames.size(); ++i) {
      char expected[32];
      std::snprintf(expected, sizeof expected, "%04zu.png", i + 1);
      EXPECT_EQ(frames[i], expected);
    }
    if (std::string(c.name) == "headless: 40 frames in 64 KB") {
      EXPECT_GT(frames.size(), 0u);
      EXPECT_LT(frames.size(), 40u);
    }
  }
}

TEST(WriteFailures, EveryOneGivesItsLineAndStatusAndLeavesNoPartialFile) { RunFailureCases(false); }

TEST(WriteFailures, InAFullOrReadOnlyTmpfsOfTheTestsOwn) {
  if (!WhyNoOwnTmpfs().empty()) GTEST_SKIP() << WhyNoOwnTmpfs();
  RunFailureCases(true);
}

// A broken pipe, with SIGPIPE ignored as a launcher may leave it: the write
// fails with EPIPE instead of ending the process.
TEST(WriteFailures, BrokenPipeWithSigpipeIgnored) {
  Scratch scratch;
  std::string requests;
  for (int i = 0; i < 100000; ++i) requests += kAddition;
  WriteFile(scratch / "requests", requests);
  const std::string script =
      "trap '' PIPE; \"$1\" <\"$2\" 2>\"$3\" | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}";
  const ChildEnd end = RunChild("/bin/bash", {"-c", script, "bash", kReal6, (scratch / "requests").string(),
                                              (scratch / "stderr").string()},
                                Streams{});
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(ReadFile(scratch / "stderr"), "zdoran-real6: cannot write standard output: Broken pipe\n");
}

// ---------------------------------------------------------------------------
// Outputs that clash are refused before the program starts: nothing is
// written, nothing earlier is touched.

struct ClashCase {
  const char* name;
  std::vector<std::string> args;
  const char* says;
};

const ClashCase kClashCases[] = {
    {"the trace and the screenshot are one file", {"--trace", "@/x", "--screenshot", "@/x"},
     "--trace @/x and --screenshot @/x are the same file"},
    {"one file by two names", {"--trace", "@/x", "--screenshot", "@/sub/../x"}, "are the same file"},
    {"one existing file by a link", {"--trace", "@/old.png", "--screenshot", "@/link.png"}, "are the same file"},
    {"the screenshot in the frames folder", {"--frames", "@/f", "--screenshot", "@/f/shot.png"},
     "--screenshot @/f/shot.png lies in the frames folder @/f"},
    {"the trace in the frames folder", {"--trace", "@/f/trace", "--frames", "@/f"}, "lies in the frames folder"},
    {"the trace is the frames folder", {"--trace", "@/f", "--frames", "@/f"}, "--trace @/f is the frames folder"},
    {"a frames folder with frames of an earlier run", {"--frames", "@/old"},
     "the frames folder @/old already holds frames (0007.png)"},
    {"the trace is where standard output goes", {"--trace", "@/stdout"},
     "--trace @/stdout is the file that standard output goes to"},
    {"the screenshot is where the trace on standard error goes", {"--trace", "-", "--screenshot", "@/stderr"},
     "is the file that standard error goes to"},
};

TEST(OutputClashes, AreRefusedBeforeTheProgramStarts) {
  for (const ClashCase& c : kClashCases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    fs::create_directories(scratch / "sub");
    fs::create_directories(scratch / "old");
    WriteFile(scratch / "old" / "0007.png", "earlier");
    WriteFile(scratch / "old.png", "earlier");
    fs::create_hard_link(scratch / "old.png", scratch / "link.png");
    WriteFile(scratch / "case.keys", "<Esc>");
    std::vector<std::string> args = {"--keys", "@/case.keys"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ChildEnd end =
        RunChild(kHeadless, Expand(args, scratch.dir()),
                 Streams{"/dev/null", (scratch / "stdout").string(), (scratch / "stderr").string()});
    EXPECT_EQ(end.status, 2);
    const std::string err = ReadFile(scratch / "stderr");
    const std::string says = Expand(c.says, scratch.dir());
    EXPECT_EQ(err.rfind("zdoran-headless: ", 0), 0u) << err;
    EXPECT_NE(err.find(says), std::string::npos) << err;
    EXPECT_EQ(LineCount(err), 1u) << err;
    EXPECT_FALSE(fs::exists(scratch / "x"));
    EXPECT_FALSE(fs::exists(scratch / "f" / "trace"));
    EXPECT_FALSE(fs::exists(scratch / "f" / "0001.png"));
    EXPECT_EQ(ReadFile(scratch / "old.png"), "earlier");
    EXPECT_EQ(ReadFile(scratch / "old" / "0007.png"), "earlier");
    EXPECT_FALSE(fs::exists(scratch / "old" / "0001.png"));
  }
}

TEST(OutputClashes, ADeviceMayTakeSeveralOutputs) {
  Scratch scratch;
  WriteFile(scratch / "case.keys", "<Esc>");
  const ChildEnd end = RunChild(kHeadless,
                                {"--keys", (scratch / "case.keys").string(), "--trace", "/dev/null", "--screenshot",
                                 "/dev/null"},
                                Streams{"/dev/null", "/dev/null", (scratch / "stderr").string()});
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(ReadFile(scratch / "stderr"), "");
}

// ---------------------------------------------------------------------------
// Key scripts that are refused: status 2 and the one line, before the
// program starts, with no byte of the script echoed raw.

struct RefusedScript {
  const char* name;
  std::string script;  // then 'a' up to `size` bytes
  const char* says;    // what follows the file's name
  std::size_t size = 0;
};

const RefusedScript kRefusedScripts[] = {
    {"an over-long 9", "1\xC0\xB9", ":1:2: the text is not valid UTF-8"},
    {"an over-long 9 in three bytes", "ab\n\xE0\x80\xB9", ":2:1: the text is not valid UTF-8"},
    {"a lead byte that never starts a character", "\xF8\x88\x80\x80\x80", ":1:1: the text is not valid UTF-8"},
    {"a surrogate", "x\xED\xA0\x80", ":1:2: the text is not valid UTF-8"},
    {"a value above U+10FFFF", "\xF4\x90\x80\x80", ":1:1: the text is not valid UTF-8"},
    {"a stray continuation byte", "ab\x80", ":1:3: the text is not valid UTF-8"},
    {"one hexadecimal digit", "<0x1>", ":1:1: <0x1> needs exactly two hexadecimal digits"},
    {"three hexadecimal digits", "x<0x041>", ":1:2: <0x041> needs exactly two hexadecimal digits"},
    {"an escape byte in a name", "<F\x1B[2J>", ":1:1: unknown key name <F\\x1B[2J>"},
    {"a byte that is not UTF-8 in a name", "<F\xFF\xFE>", ":1:1: unknown key name <F\\xFF\\xFE>"},
    {"a character without a code page 437 byte", "\xE2\x82\xAC", ":1:1: \"\xE2\x82\xAC\" has no code page 437 byte"},
    {"one byte more than 16 MiB", "", ":1:1: the script is larger than 16 MiB", kMaxScriptBytes + 1},
};

// UTF-8 with no control character but line ends: nothing a terminal would
// act on.
bool IsPlainText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = DecodeUtf8(text, i);
    if (c == kNotUtf8 || (c != '\n' && (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)))) return false;
  }
  return true;
}

TEST(RefusedScripts, EndWithStatus2AndTheirLine) {
  for (const RefusedScript& c : kRefusedScripts) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    WriteScript(scratch / "case.keys", c.script, c.size);
    const ChildEnd end = RunChild(kHeadless, {"--keys", (scratch / "case.keys").string(), "--trace",
                                              (scratch / "trace").string()},
                                  Streams{"/dev/null", (scratch / "stdout").string(), (scratch / "stderr").string()});
    EXPECT_EQ(end.status, 2);
    const std::string err = ReadFile(scratch / "stderr");
    EXPECT_EQ(err.rfind("zdoran-headless: " + (scratch / "case.keys").string() + c.says, 0), 0u) << err;
    EXPECT_EQ(LineCount(err), 1u);
    EXPECT_TRUE(IsPlainText(err)) << err;
    EXPECT_EQ(ReadFile(scratch / "stdout"), "");
    EXPECT_FALSE(fs::exists(scratch / "trace"));
  }
}

// Runs the runner on one key script and holds its peak memory to a bound.
// The time is printed, not held to one. A child counts the memory it had
// from the fork too, so this test never holds a large script itself: it
// writes it in pieces.
struct MemoryCase {
  const char* name;
  std::string keys;            // a path, or "@/case.keys": `head`, then 'a' up to `size` bytes
  std::string head;
  std::size_t size;
  int status;
  const char* err;
  long bound_kb;
};

TEST(ScriptMemory, StaysWithinAFewTimesTheScriptsRoom) {
  const MemoryCase cases[] = {
      // An endless script: the reading stops one byte past 16 MiB, so the
      // run ends at once, in a few megabytes beyond the script's room.
      {"--keys /dev/zero", "/dev/zero", "", 0, 2,
       "zdoran-headless: /dev/zero:1:1: the script is larger than 16 MiB\n", 40 * 1024},
      // The largest script, all one-byte keys, read and run: its text, two
      // bytes a key, and the keys typed ahead in the program's keyboard
      // buffer.
      {"a 16 MiB script", "@/case.keys", "<Esc>", kMaxScriptBytes, 0, "", 6 * 16 * 1024},
  };
  for (const MemoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    WriteScript(scratch / "case.keys", c.head, c.size);
    const ChildEnd end = RunChild(kHeadless, {"--keys", Expand(c.keys, scratch.dir())},
                                  Streams{"/dev/null", "/dev/null", (scratch / "stderr").string()});
    EXPECT_EQ(end.status, c.status);
    EXPECT_EQ(ReadFile(scratch / "stderr"), c.err);
    std::printf("%s: status %d after %.3f s, at most %ld KB resident\n", c.name, end.status, end.seconds,
                end.max_rss_kb);
#if !ZDORAN_SANITIZED  // the sanitizers' own memory would be counted in
    EXPECT_LT(end.max_rss_kb, c.bound_kb);
#endif
  }
}

}  // namespace
}  // namespace zdoran::testing
