// SPDX-License-Identifier: MIT
// The programs as a careless or hostile user drives them: outputs named
// onto an input or onto each other by links and odd spellings, options
// given twice or empty, broken pipes, file-size and memory limits, a full
// disk under an old picture, a hang-up in the middle of a run, a pipe that
// nobody reads, and key scripts with characters that do not show. Nothing
// the user had is lost, no file is left cut, and nothing ends without its
// status and its line.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "child_process.h"

namespace zdoran::testing {
namespace {

// Files a write left behind under its passing name: there must be none.
std::vector<std::string> PartFiles(const fs::path& dir) {
  std::vector<std::string> found;
  std::error_code error;
  for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
    if (it->path().filename().string().find(".part-") != std::string::npos) found.push_back(it->path().string());
  return found;
}

// The sanitizers reserve address space and memory of their own.
constexpr bool kSanitized = ZDORAN_SANITIZED;

const std::string kEsc = "<Esc>";
const std::string kCircle = "<Enter>2\n1<Enter>9";

// A session whose trace is about 150 KB.
std::string LongSession() {
  std::string keys = "<Enter>";
  for (int i = 0; i < 100; ++i) keys += "2\n1<Enter>\n";
  return keys + "9";
}

// ---------------------------------------------------------------------------
// Outputs named onto the key script or onto each other, however spelled.

struct ClashCase {
  const char* name;
  std::vector<std::string> args;  // after --keys @/mine.keys unless they name --keys
  const char* says;
  bool keys_on_input = false;  // standard input is @/mine.keys
};

const ClashCase kClashCases[] = {
    {"the trace is the key script", {"--trace", "@/mine.keys"},
     "--keys @/mine.keys and --trace @/mine.keys are the same file"},
    {"the screenshot is the key script by a link", {"--screenshot", "@/keys.link"},
     "--keys @/mine.keys and --screenshot @/keys.link are the same file"},
    {"the key script by another spelling", {"--trace", "@/sub/../mine.keys"}, "are the same file"},
    {"a link to a file that is not there yet", {"--trace", "@/t.txt", "--screenshot", "@/s.png"},
     "--trace @/t.txt and --screenshot @/s.png are the same file"},
    {"the text and the trace", {"--trace", "@/x", "--text", "@/./x"}, "are the same file"},
    {"a new frames folder written with a slash", {"--frames", "@/nf/", "--trace", "@/nf/0001.png"},
     "--trace @/nf/0001.png lies in the frames folder @/nf/"},
    {"a frames folder written with a dot", {"--frames", "@/nf/.", "--screenshot", "@/nf/s.png"},
     "lies in the frames folder"},
    {"a frames folder by a link", {"--frames", "@/folder.link", "--screenshot", "@/f/s.png"},
     "lies in the frames folder"},
    {"the key script on standard input is the trace", {"--keys", "-", "--trace", "@/mine.keys"},
     "--trace @/mine.keys is the file that standard input comes from (the key script)", true},
};

TEST(HostileClashes, NeverTouchTheKeyScriptOrWriteAnything) {
  for (const ClashCase& c : kClashCases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    WriteFile(scratch / "mine.keys", kEsc);
    fs::create_directories(scratch / "sub");
    fs::create_directories(scratch / "f");
    fs::create_symlink(scratch / "mine.keys", scratch / "keys.link");
    fs::create_symlink("t.txt", scratch / "s.png");
    fs::create_directory_symlink("f", scratch / "folder.link");
    std::vector<std::string> args;
    if (std::find(c.args.begin(), c.args.end(), "--keys") == c.args.end()) args = {"--keys", "@/mine.keys"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string input = c.keys_on_input ? (scratch / "mine.keys").string() : "/dev/null";
    const ChildEnd end = RunChild(kHeadless, Expand(args, scratch.dir()),
                                  Streams{input, (scratch / "stdout").string(), (scratch / "stderr").string()});
    EXPECT_EQ(end.status, 2);
    const std::string err = ReadFile(scratch / "stderr");
    EXPECT_NE(err.find(Expand(c.says, scratch.dir())), std::string::npos) << err;
    EXPECT_EQ(LineCount(err), 1u) << err;
    EXPECT_EQ(ReadFile(scratch / "mine.keys"), kEsc);
    for (const char* never : {"t.txt", "x", "nf", "f/s.png"}) EXPECT_FALSE(fs::exists(scratch / never)) << never;
    EXPECT_TRUE(fs::is_symlink(scratch / "s.png"));
  }
}

// ---------------------------------------------------------------------------
// Options given twice, empty, "-" where it means nothing, unknown ones, and
// the help: the same answers from both tools, and none of them waits for
// its input (standard input is a pipe that is never written to).

struct OptionCase {
  const char* name;
  const std::string& program;
  std::vector<std::string> args;
  int status;
  const char* out_says;  // a piece of standard output; "" for nothing at all
  const char* err_says;  // a piece of standard error; "" for nothing at all
  std::size_t err_lines;
};

const OptionCase kOptionCases[] = {
    {"a trace given twice", kHeadless, {"--trace", "@/a", "--trace", "@/b"}, 2, "",
     "zdoran-headless: --trace is given twice", 1},
    {"a flag given twice", kHeadless, {"--realtime", "--realtime"}, 2, "", "--realtime is given twice", 1},
    {"-h and --help are one option", kHeadless, {"-h", "--help"}, 2, "", "--help is given twice", 1},
    {"the screenshot on -", kHeadless, {"--screenshot", "-"}, 2, "", "--screenshot - :", 1},
    {"the frames in -", kHeadless, {"--frames", "-"}, 2, "", "--frames - :", 1},
    {"an empty trace", kHeadless, {"--trace", ""}, 2, "", "--trace needs a name", 1},
    {"an empty key script", kHeadless, {"--keys", ""}, 2, "", "--keys needs a name", 1},
    {"an empty frames folder", kHeadless, {"--frames", "", "--trace", "@/a"}, 2, "", "--frames needs a name", 1},
    {"an unknown option", kHeadless, {"--bogus"}, 2, "", "unknown option --bogus\nusage: zdoran-headless", 2},
    {"a stray argument", kHeadless, {"stray"}, 2, "", "unexpected argument stray\nusage: ", 2},
    {"a missing value", kHeadless, {"--trace"}, 2, "", "--trace needs a value\nusage: ", 2},
    {"headless -h", kHeadless, {"-h"}, 0, "usage: zdoran-headless", "", 0},
    {"headless --help lists the options", kHeadless, {"--help"}, 0, "--frames DIR", "", 0},
    {"headless --help lists the key names", kHeadless, {"--help"}, 0, "<Ctrl-Break>", "", 0},
    {"headless --version", kHeadless, {"--version"}, 0, "zdoran-headless ", "", 0},
    {"real6 -h", kReal6, {"-h"}, 0, "usage: zdoran-real6", "", 0},
    {"real6 --help lists the requests", kReal6, {"--help"}, 0, "scale A N", "", 0},
    {"real6 --version", kReal6, {"--version"}, 0, "zdoran-real6 ", "", 0},
    {"real6 an unknown option", kReal6, {"--bogus"}, 2, "", "zdoran-real6: unknown option --bogus\nusage: ", 3},
    {"real6 a stray argument", kReal6, {"add"}, 2, "", "unexpected argument add\nusage: ", 3},
    {"real6 --version twice", kReal6, {"--version", "--version"}, 2, "", "--version is given twice", 1},
};

TEST(HostileOptions, AreAnsweredAtOnceAndNothingIsWritten) {
  for (const OptionCase& c : kOptionCases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    // A pipe whose writing end this test holds: a tool that read its
    // input would wait until the timeout ends it (status 142).
    int never[2];
    ASSERT_EQ(::pipe2(never, O_CLOEXEC), 0);
    const ChildEnd end = RunChild(
        c.program, Expand(c.args, scratch.dir()),
        Streams{"/proc/self/fd/" + std::to_string(never[0]), (scratch / "out").string(), (scratch / "err").string()},
        std::nullopt, 10);
    ::close(never[0]);
    ::close(never[1]);
    EXPECT_EQ(end.status, c.status);
    const std::string out = ReadFile(scratch / "out");
    const std::string err = ReadFile(scratch / "err");
    if (*c.out_says) {
      EXPECT_NE(out.find(c.out_says), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, "");
    }
    if (*c.err_says) {
      EXPECT_NE(err.find(c.err_says), std::string::npos) << err;
    }
    EXPECT_EQ(LineCount(err), c.err_lines) << err;
    EXPECT_FALSE(fs::exists(scratch / "a"));
    EXPECT_FALSE(fs::exists(scratch / "b"));
  }
}

// ---------------------------------------------------------------------------
// Broken pipes, limits and pipes that nobody reads, set up by a shell: $1
// is the runner, $2 the real6 tool, $3 the case's folder, which holds
// long.keys, esc.keys, circle.keys, requests (many additions) and ref.png
// (a whole screenshot of another session).

struct LimitCase {
  const char* name;
  const char* script;
  int status;
  const char* err_says;                        // a piece of @/err; "" when not looked at
  std::vector<std::string> whole_pngs = {};     // must be whole pictures
  std::vector<std::string> absent = {};         // must not be there
  std::vector<std::string> same_as_ref = {};    // must still be ref.png, byte for byte
  const char* answers = nullptr;                // what @/answers must hold
  long bound_kb = 0;                            // the run's peak memory, when held to one
  bool needs_plain_build = false;               // a memory limit the sanitizers' reservations would break
};

const LimitCase kLimitCases[] = {
    {"the trace into head -1: the screenshot is still written",
     R"("$1" --keys "$3/long.keys" --trace - --screenshot "$3/shot.png" 2>&1 >/dev/null | head -1 >/dev/null
        exit ${PIPESTATUS[0]})",
     4, "", {"shot.png"}},
    {"ulimit -f 1: the runner reports both outputs and leaves no cut file",
     R"(ulimit -f 1; exec "$1" --keys "$3/long.keys" --trace "$3/trace" --screenshot "$3/shot.png" 2>"$3/err")", 4,
     "cannot write the trace", {}, {"trace", "shot.png"}},
    {"ulimit -f 1: an old screenshot stays as it was",
     R"(cp "$3/ref.png" "$3/old.png"; ulimit -f 1; exec "$1" --keys "$3/long.keys" --screenshot "$3/old.png" 2>"$3/err")",
     4, "File too large", {"old.png"}, {}, {"old.png"}},
    {"ulimit -f 1: real6 says so and ends with 1",
     R"(ulimit -f 1; exec "$2" <"$3/requests" >"$3/answers" 2>"$3/err")", 1,
     "zdoran-real6: cannot write standard output: File too large"},
    {"real6 into head -c 1",
     R"("$2" <"$3/requests" 2>"$3/err" | head -c 1 >/dev/null; exit ${PIPESTATUS[0]})", 1,
     "zdoran-real6: cannot write standard output: Broken pipe"},
    {"a screenshot into a pipe that nobody reads",
     R"(mkfifo "$3/fifo"; exec "$1" --keys "$3/esc.keys" --screenshot "$3/fifo" 2>"$3/err")", 4,
     "cannot create the screenshot"},
    {"a trace into a pipe that nobody reads",
     R"(mkfifo "$3/fifo"; exec "$1" --keys "$3/circle.keys" --trace "$3/fifo" --screenshot "$3/shot.png" 2>"$3/err")",
     4, "no process reads the pipe", {"shot.png"}},
    {"a small script in 20 MB of address space",
     R"(ulimit -v 20000; exec "$1" --keys "$3/circle.keys" --trace "$3/trace" 2>"$3/err")", 0, "", {}, {}, {},
     nullptr, 0, true},
    {"a 256 MB line costs real6 little, and the next line is answered",
     R"({ head -c 268435456 /dev/zero | tr '\0' a; printf '\nadd 810000000000 810000000000\n'; } | "$2" >"$3/answers")",
     0, "", {}, {}, {}, "bad request: line too long\n820000000000\n", 64 * 1024, true},
};

TEST(HostileLimits, EndWithTheirStatusAndLeaveEveryFileWholeOrAsItWas) {
  for (const LimitCase& c : kLimitCases) {
    SCOPED_TRACE(c.name);
    if (kSanitized && c.needs_plain_build) continue;
    Scratch scratch;
    WriteFile(scratch / "long.keys", LongSession());
    WriteFile(scratch / "esc.keys", kEsc);
    WriteFile(scratch / "circle.keys", kCircle);
    std::string requests;
    for (int i = 0; i < 100000; ++i) requests += "add 810000000000 810000000000\n";
    WriteFile(scratch / "requests", requests);
    ASSERT_EQ(RunChild(kHeadless, {"--keys", (scratch / "circle.keys").string(), "--screenshot",
                                   (scratch / "ref.png").string()},
                       Streams{})
                  .status,
              0);
    const ChildEnd end = RunChild("/bin/bash", {"-c", c.script, "bash", kHeadless, kReal6, scratch.dir().string()},
                                  Streams{}, std::nullopt, 10);
    EXPECT_EQ(end.status, c.status);
    const std::string err = ReadFile(scratch / "err");
    if (*c.err_says) {
      EXPECT_NE(err.find(c.err_says), std::string::npos) << err;
    }
    for (const std::string& name : c.whole_pngs) EXPECT_TRUE(IsWholePng(scratch / name)) << name;
    for (const std::string& name : c.absent) EXPECT_FALSE(fs::exists(scratch / name)) << name;
    for (const std::string& name : c.same_as_ref) EXPECT_EQ(ReadFile(scratch / name), ReadFile(scratch / "ref.png"));
    if (c.answers) {
      EXPECT_EQ(ReadFile(scratch / "answers"), c.answers);
    }
    if (c.bound_kb) {
      EXPECT_LT(end.max_rss_kb, c.bound_kb);
      std::printf("%s: at most %ld KB resident\n", c.name, end.max_rss_kb);
    }
    EXPECT_EQ(PartFiles(scratch.dir()), std::vector<std::string>());
  }
}

// A rewrite on a disk with no room left: the run says so, and the old
// picture is the old picture.
TEST(HostileLimits, AFullDiskLeavesTheOldPictureByteForByte) {
  if (!WhyNoOwnTmpfs().empty()) GTEST_SKIP() << WhyNoOwnTmpfs();
  Scratch scratch;
  WriteFile(scratch / "circle.keys", kCircle);
  WriteFile(scratch / "long.keys", LongSession());
  ASSERT_EQ(RunChild(kHeadless, {"--keys", (scratch / "circle.keys").string(), "--screenshot",
                                 (scratch / "ref.png").string()},
                     Streams{})
                .status,
            0);
  fs::create_directories(scratch / "m");
  // The old picture first, then a filler for every page that is left.
  const std::string script =
      R"(cp "$3/ref.png" "$3/m/s.png" && { head -c 65536 /dev/zero >"$3/m/fill" 2>/dev/null; true; }
         exec "$1" --keys "$3/long.keys" --screenshot "$3/m/s.png" 2>"$3/err")";
  const OwnTmpfs tmpfs{scratch / "m", 16384, false, 0, scratch / "after" / "m"};
  const ChildEnd end = RunChild("/bin/bash", {"-c", script, "bash", kHeadless, kReal6, scratch.dir().string()},
                                Streams{}, tmpfs, 30);
  ASSERT_NE(end.status, 125) << "the tmpfs could not be mounted";
  EXPECT_EQ(end.status, 4);
  const std::string err = ReadFile(scratch / "err");
  EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
  EXPECT_EQ(LineCount(err), 1u) << err;
  EXPECT_EQ(ReadFile(scratch / "after" / "m" / "s.png"), ReadFile(scratch / "ref.png"));
  EXPECT_EQ(PartFiles(scratch / "after"), std::vector<std::string>());
}

// A hang-up in the middle of a run that writes frames: the end of an
// interrupt, Exit(255) last in the trace, and every frame whole.
TEST(HostileSignals, AHangUpEndsTheRunWithEveryFileWhole) {
  Scratch scratch;
  // The start's own pauses take seconds: the circle comes after them.
  WriteFile(scratch / "slow.keys", "<Enter><at 4000>2\n1<Enter><at 60000>9");
  const pid_t pid = StartChild(kHeadless,
                               {"--realtime", "--keys", (scratch / "slow.keys").string(), "--trace",
                                (scratch / "trace").string(), "--frames", (scratch / "frames").string()},
                               Streams{"/dev/null", "/dev/null", (scratch / "err").string()});
  const auto whole_frames = [&scratch] {
    std::error_code error;
    int n = 0;
    for (fs::directory_iterator it(scratch / "frames", error), end; !error && it != end; it.increment(error))
      n += it->path().filename().string().front() != '.';
    return n;
  };
  for (int i = 0; i < 4000 && whole_frames() < 2; ++i) ::usleep(5000);
  ASSERT_GE(whole_frames(), 2);
  ::kill(pid, SIGHUP);
  EXPECT_EQ(WaitChild(pid).status, 255);
  const std::string trace = ReadFile(scratch / "trace");
  ASSERT_GE(trace.size(), 10u);
  EXPECT_EQ(trace.substr(trace.size() - 10), "Exit(255)\n");
  EXPECT_EQ(ReadFile(scratch / "err"), "");
  for (const auto& frame : fs::directory_iterator(scratch / "frames")) EXPECT_TRUE(IsWholePng(frame.path()));
  EXPECT_EQ(PartFiles(scratch.dir()), std::vector<std::string>());
}

// ---------------------------------------------------------------------------
// Key scripts as editors save them and as text pasted from elsewhere
// arrives: a byte-order mark at the start is nothing; a character that does
// not show is named by its number, and only a leading mark is skipped.

struct ScriptCase {
  const char* name;
  std::string script;
  int status;
  const char* says;  // what follows the file's name, for a refused one
  std::string same_trace_as = "";  // for one that runs: the script without what it adds
};

const ScriptCase kScriptCases[] = {
    {"a byte-order mark, then a session", "\xEF\xBB\xBF" + kCircle, 0, "", kCircle},
    {"a byte-order mark and nothing else", "\xEF\xBB\xBF", 3, "", ""},
    {"a no-break space in <at 5000>", "<at\xC2\xA0" "5000><Esc>", 2,
     ":1:1: unknown key name <at\xC2\xA0" "5000> (it holds U+00A0, which does not show)"},
    {"a zero-width space in <Enter>", "<Enter\xE2\x80\x8B>", 2, ":1:1: unknown key name <Enter\xE2\x80\x8B> (it holds U+200B"},
    {"a no-break space after <at ", "<at \xC2\xA0" "5000>", 2, "needs a time in milliseconds, from 0 to 4294967295 (it holds U+00A0"},
    {"an ideographic space in a name", "<\xE3\x80\x80" "Esc>", 2, "(it holds U+3000, which does not show)"},
    {"a zero-width space as a key", "1\xE2\x80\x8B", 2, ":1:2: U+200B, which does not show, has no code page 437 byte"},
    {"a byte-order mark after the start", "1\xEF\xBB\xBF", 2, ":1:2: U+FEFF, which does not show"},
};

TEST(HostileScripts, ABomIsSkippedAndWhatDoesNotShowIsNamed) {
  for (const ScriptCase& c : kScriptCases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    WriteFile(scratch / "case.keys", c.script);
    WriteFile(scratch / "plain.keys", c.same_trace_as);
    const ChildEnd end = RunChild(kHeadless, {"--keys", (scratch / "case.keys").string(), "--trace",
                                              (scratch / "trace").string()},
                                  Streams{"/dev/null", "/dev/null", (scratch / "stderr").string()});
    EXPECT_EQ(end.status, c.status);
    const std::string err = ReadFile(scratch / "stderr");
    if (c.status == 2) {
      EXPECT_EQ(err.rfind("zdoran-headless: " + (scratch / "case.keys").string() + ":", 0), 0u) << err;
      EXPECT_NE(err.find(c.says), std::string::npos) << err;
      EXPECT_EQ(LineCount(err), 1u);
      continue;
    }
    RunChild(kHeadless, {"--keys", (scratch / "plain.keys").string(), "--trace", (scratch / "plain").string()},
             Streams{});
    EXPECT_EQ(ReadFile(scratch / "trace"), ReadFile(scratch / "plain"));
  }
}

// Lines at and past real6's limit: the one that fits is read as a request,
// the one past it is answered as too long, and the tool goes on.
TEST(HostileRequests, ALineOverTheLimitIsOneAnswer) {
  Scratch scratch;
  const std::string fits(65536, 'a');
  WriteFile(scratch / "requests", fits + "\n" + fits + "a\nadd 810000000000 810000000000\n" + fits + "aa");
  const ChildEnd end = RunChild(kReal6, {}, Streams{(scratch / "requests").string(), (scratch / "answers").string(),
                                                    (scratch / "err").string()});
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(ReadFile(scratch / "answers"),
            "bad request: " + fits + "\nbad request: line too long\n820000000000\nbad request: line too long\n");
  EXPECT_EQ(ReadFile(scratch / "err"), "");
}

}  // namespace
}  // namespace zdoran::testing
