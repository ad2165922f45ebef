// SPDX-License-Identifier: MIT
// The headless runner as a user and a test see it: options, statuses,
// pictures, standard output and signals; and its host's clock.
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/common/headless_host.h"
#include "app/common/output_file.h"
#include "app/common/png_writer.h"
#include "device/screen.h"
#include "file_text.h"
#include "support/report_line.h"

namespace zdoran {
namespace {

namespace fs = std::filesystem;

const std::string kRunner = ZDORAN_BINARY_DIR "/zdoran-headless";

using testing::ReadFile;
using testing::WriteFile;

// A scratch folder of this test's own, removed afterwards.
class Scratch {
 public:
  Scratch() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(ZDORAN_BINARY_DIR) / "tests" / "headless_scratch" /
           (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Scratch() { fs::remove_all(dir_); }
  fs::path operator/(const std::string& name) const { return dir_ / name; }

 private:
  fs::path dir_;
};

struct Outcome {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// Starts the runner with standard output and error going to files; returns
// its process id.
pid_t Start(const std::vector<std::string>& args, const fs::path& out, const fs::path& err,
            const fs::path& in = "/dev/null") {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in_fd = ::open(in.c_str(), O_RDONLY);
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    std::vector<char*> argv{const_cast<char*>(kRunner.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(kRunner.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

Outcome RunRunner(const Scratch& scratch, const std::vector<std::string>& args, const fs::path& in = "/dev/null") {
  Outcome o;
  o.status = Wait(Start(args, scratch / "stdout", scratch / "stderr", in));
  o.out = ReadFile(scratch / "stdout");
  o.err = ReadFile(scratch / "stderr");
  return o;
}

// Runs a key script, with the trace going to scratch/trace.
Outcome RunKeys(const Scratch& scratch, std::string_view keys, std::vector<std::string> more = {}) {
  WriteFile(scratch / "case.keys", keys);
  std::vector<std::string> args{"--keys", (scratch / "case.keys").string(), "--trace", (scratch / "trace").string()};
  args.insert(args.end(), more.begin(), more.end());
  return RunRunner(scratch, args);
}

std::string LastLine(const std::string& text) {
  const std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
  return trimmed.substr(trimmed.find_last_of('\n') + 1);
}

struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  std::uint32_t At(int x, int y) const {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  }
};

// Decodes a PNG with libpng; a file that is no valid PNG fails the test.
Picture ReadPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << path << ": " << image.message;
    return picture;
  }
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << path << ": " << image.message;
    return {};
  }
  return picture;
}

const std::string kUsage =
    "usage: zdoran-headless [--keys FILE] [--trace FILE] [--screenshot FILE.png] [--frames DIR] [--text FILE]"
    " [--realtime] [--no-graphics]\n";

TEST(HeadlessRunner, HelpPrintsTheUsage) {
  Scratch scratch;
  const Outcome o = RunRunner(scratch, {"--help"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out.rfind(kUsage, 0), 0u) << o.out;
  EXPECT_EQ(o.err, "");
  const Outcome short_form = RunRunner(scratch, {"-h"});
  EXPECT_EQ(short_form.status, 0);
  EXPECT_EQ(short_form.out, o.out);
}

// Each message whole: what is wrong in one line, then the usage where the
// command line's shape is wrong.
TEST(HeadlessRunner, BadCommandLinesSayWhatIsWrong) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--bogus"}, "unknown option --bogus\n" + kUsage},
      {{"-x"}, "unknown option -x\n" + kUsage},
      {{"extra"}, "unexpected argument extra\n" + kUsage},
      {{"--keys"}, "--keys needs a value\n" + kUsage},
      {{"--realtime", "--trace"}, "--trace needs a value\n" + kUsage},
      {{"--screenshot"}, "--screenshot needs a value\n" + kUsage},
      {{"--frames"}, "--frames needs a value\n" + kUsage},
      {{"--trace", "a", "--trace", "b"}, "--trace is given twice: each option at most once\n"},
      {{"--trace", ""}, "--trace needs a name, not an empty one\n"},
  };
  for (const auto& [args, message] : cases) {
    Scratch scratch;
    const Outcome o = RunRunner(scratch, args);
    EXPECT_EQ(o.status, 2) << args[0];
    EXPECT_EQ(o.err, "zdoran-headless: " + message);
    EXPECT_EQ(o.out, "");
  }

  // An output named as the key script would write over it.
  Scratch scratch;
  const std::string keys = (scratch / "case.keys").string();
  WriteFile(keys, "<Esc>");
  const Outcome o = RunRunner(scratch, {"--keys", keys, "--trace", keys});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "zdoran-headless: --keys " + keys + " and --trace " + keys + " are the same file\n");
  EXPECT_EQ(ReadFile(keys), "<Esc>");
}

TEST(HeadlessRunner, BadKeyScriptStopsBeforeTheProgramStarts) {
  Scratch scratch;
  const Outcome bad = RunKeys(scratch, "<Enter>\n9<at 10><at 5>");
  EXPECT_EQ(bad.status, 2);
  const std::string where = (scratch / "case.keys").string() + ":2:9: ";
  EXPECT_EQ(bad.err.rfind("zdoran-headless: " + where, 0), 0u) << bad.err;
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
  EXPECT_FALSE(fs::exists(scratch / "trace"));

  const Outcome missing = RunRunner(scratch, {"--keys", (scratch / "none.keys").string()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("none.keys"), std::string::npos) << missing.err;
}

TEST(HeadlessRunner, KeysFromStandardInput) {
  Scratch scratch;
  WriteFile(scratch / "keys", "<Esc>");
  const Outcome o = RunRunner(scratch, {"--keys", "-", "--trace", (scratch / "trace").string()}, scratch / "keys");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(LastLine(ReadFile(scratch / "trace")), "Exit(0)");
}

TEST(HeadlessRunner, KeysUsedUpEndsWithStatus3) {
  Scratch scratch;
  // No keys at all: the prompt waits for ever.
  const Outcome o = RunRunner(scratch, {"--trace", (scratch / "trace").string()});
  EXPECT_EQ(o.status, 3);
  EXPECT_EQ(o.err, "zdoran-headless: waiting for a key\n");
  EXPECT_EQ(LastLine(ReadFile(scratch / "trace")), "Write(\"Nyomjon le egy gombot!*************************************\")");
}

TEST(HeadlessRunner, ScreenshotShowsTheDisplay) {
  Scratch scratch;
  const std::string png = (scratch / "shot.png").string();

  // Text mode at the prompt: 80x25 cells of 8x16, the prompt in the top row.
  ASSERT_EQ(RunKeys(scratch, "", {"--screenshot", png}).status, 3);
  Picture text = ReadPng(png);
  EXPECT_EQ(text.width, 640);
  EXPECT_EQ(text.height, 400);
  int lit_top = 0, lit_below = 0;
  for (int y = 0; y < text.height; ++y)
    for (int x = 0; x < text.width; ++x)
      if (text.At(x, y) != 0) ++(y < 16 ? lit_top : lit_below);
  EXPECT_GT(lit_top, 0);
  EXPECT_EQ(lit_below, 0);

  // The main menu: the white panel on the red background.
  ASSERT_EQ(RunKeys(scratch, "<Enter>", {"--screenshot", png}).status, 3);
  Picture menu = ReadPng(png);
  EXPECT_EQ(menu.width, 640);
  EXPECT_EQ(menu.height, 480);
  if (menu.width == 640 && menu.height == 480) {
    EXPECT_EQ(menu.At(205, 150), 0xFFFFFFu);
    EXPECT_EQ(menu.At(10, 470), 0xAA0000u);
  }
}

TEST(HeadlessRunner, FramesAtEveryWaitAndAtTheEnd) {
  Scratch scratch;
  const fs::path frames = scratch / "new" / "frames";
  // Waits at the prompt, then at the menu, where the keys run out; the
  // frame at the end follows that wait's frame.
  ASSERT_EQ(RunKeys(scratch, "<at 5000><Enter>", {"--frames", frames.string()}).status, 3);
  EXPECT_EQ(ReadPng(frames / "0001.png").height, 400);
  EXPECT_EQ(ReadPng(frames / "0002.png").height, 480);
  EXPECT_EQ(ReadPng(frames / "0003.png").height, 480);
  EXPECT_FALSE(fs::exists(frames / "0004.png"));

  // A run that never waits has only its final frame.
  fs::remove_all(frames);
  ASSERT_EQ(RunKeys(scratch, "<Esc>", {"--frames", frames.string()}).status, 0);
  EXPECT_EQ(ReadPng(frames / "0001.png").height, 400);
  EXPECT_FALSE(fs::exists(frames / "0002.png"));
}

TEST(HeadlessRunner, UnwritablePictureEndsWithStatus4AndTheProgramsStatus) {
  Scratch scratch;
  const std::string png = (scratch / "no" / "such" / "x.png").string();
  const Outcome o = RunKeys(scratch, "<Esc>", {"--screenshot", png});
  EXPECT_EQ(o.status, 4);
  EXPECT_EQ(o.err, "zdoran-headless: cannot create the screenshot " + png +
                       ": No such file or directory (the program's status was 0)\n");
  // The trace, which could be written, is whole.
  EXPECT_EQ(LastLine(ReadFile(scratch / "trace")), "Exit(0)");
}

TEST(HeadlessRunner, RunTimeErrorLineGoesToStandardOutputByteForByte) {
  Scratch scratch;
  // The circle's radius is not a number.
  const Outcome o = RunKeys(scratch, "<Enter>2abc<Enter>");
  EXPECT_EQ(o.status, 106) << o.err;
  EXPECT_EQ(testing::WhyNotReport(o.out, 106), "");
  EXPECT_EQ(LastLine(ReadFile(scratch / "trace")), "Exit(106)");
}

// A write(2) that takes nothing and gives no reason would spin for ever if
// it were tried again: the output ends with an error at once. (After a
// hundred calls the double fails for real, so a loop ends too, with another
// message.)
TEST(OutputWrites, AWriteThatTakesNothingIsAnErrorNotALoop) {
  Scratch scratch;
  int calls = 0;
  const WriteCall takes_nothing = [&calls](int, const void*, std::size_t) -> ssize_t {
    if (++calls > 100) {
      errno = ENOSPC;
      return -1;
    }
    return 0;
  };
  EXPECT_EQ(WriteAll(takes_nothing, STDOUT_FILENO, "abc"), EIO);
  EXPECT_EQ(calls, 1);

  const std::string path = (scratch / "trace").string();
  OutputFile trace = OutputFile::Create("the trace", path, takes_nothing);
  trace.Write("Exit(0)\n");
  EXPECT_EQ(trace.Finish(), "cannot write the trace " + path + ": Input/output error");
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(fs::exists(path));
}

TEST(HeadlessRunner, InterruptEndsWith255) {
  Scratch scratch;
  WriteFile(scratch / "case.keys", "<Esc>");
  // In real time the countdown takes over three seconds; interrupt it.
  const pid_t pid = Start({"--realtime", "--keys", (scratch / "case.keys").string(), "--trace",
                           (scratch / "trace").string()},
                          scratch / "stdout", scratch / "stderr");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ::kill(pid, SIGINT);
  EXPECT_EQ(Wait(pid), 255);
  EXPECT_EQ(ReadFile(scratch / "stdout"), "");
  EXPECT_EQ(ReadFile(scratch / "stderr"), "");
  EXPECT_EQ(LastLine(ReadFile(scratch / "trace")), "Exit(255)");
}

// Records what the host hands over.
class RecordingInbox final : public KeyInbox {
 public:
  void Push(KeyEvent key) override { got.push_back(key); }
  std::vector<KeyEvent> got;
};

TEST(HeadlessHost, KeysArriveOnTheVirtualClock) {
  const KeyEvent a = KeyEvent::Code(65), f1 = KeyEvent::Extended(59), stop = KeyEvent::Break(),
                 b = KeyEvent::Code(66);
  HeadlessHost host({{a, 0}, {f1, 1000}, {stop, 1000}, {b, 3000}}, {});
  Screen screen;
  RecordingInbox inbox;
  host.PumpKeys(inbox);
  EXPECT_EQ(inbox.got, (std::vector<KeyEvent>{a}));
  host.Delay(660, screen);
  host.PumpKeys(inbox);
  EXPECT_EQ(inbox.got, (std::vector<KeyEvent>{a}));  // not yet: the clock is at 660
  host.Delay(660, screen);
  host.PumpKeys(inbox);
  EXPECT_EQ(inbox.got, (std::vector<KeyEvent>{a, f1, stop}));
  EXPECT_EQ(host.Now(), 1320u);
  host.WaitForInput(screen);  // on to the next key's arrival
  EXPECT_EQ(host.Now(), 3000u);
  host.PumpKeys(inbox);
  EXPECT_EQ(inbox.got, (std::vector<KeyEvent>{a, f1, stop, b}));
  EXPECT_THROW(host.WaitForInput(screen), KeysUsedUp);
  EXPECT_TRUE(host.GraphicsAvailable());
  HeadlessOptions no_graphics;
  no_graphics.graphics = false;
  EXPECT_FALSE(HeadlessHost({}, no_graphics).GraphicsAvailable());
}

TEST(HeadlessHost, RealTimeDelayWaits) {
  HeadlessOptions realtime;
  realtime.realtime = true;
  HeadlessHost host({}, realtime);
  Screen screen;
  // The host's clock follows real time, so it has moved on by the pause;
  // and the host sleeps through it rather than spinning: the pause costs
  // the process next to no processor time.
  const auto cpu_ms = [] {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
  };
  const auto cpu_before = cpu_ms();
  host.Delay(300, screen);
  EXPECT_GE(host.Now(), 300u);
  EXPECT_LT(cpu_ms() - cpu_before, 150);
}

// A picture that libpng refuses (no columns) is no picture, never a cut one.
TEST(HeadlessHost, APictureThatCannotBeEncodedIsNone) {
  const std::uint32_t pixel = 0;
  EXPECT_FALSE(EncodePng(&pixel, 0, 1).has_value());
  EXPECT_TRUE(EncodePng(&pixel, 1, 1).has_value());
}

// --- Pictures pinned pixel for pixel ---
//
// What a user sees on each screen and after each ending, compared with a
// picture a person looked at: tests/pictures/NAME.png, stored indexed. With
// ZDORAN_UPDATE_PICTURES=1 in the environment (make update-pictures) the
// stored pictures are written anew from this build instead.

struct PictureCase {
  const char* name;
  const char* keys;
  std::vector<std::string> args;
  int status;  // 3: the keys ran out while the screen waited
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

const PictureCase kPictureCases[] = {
    {"text_prompt", "", {}, 3},
    {"main_menu", "<Enter>", {}, 3},
    {"trapezoid", "<Enter>1 5.5<Enter>2.25<Enter>3<Enter>", {}, 3},
    {"circle", "<Enter>2 3<Enter>", {}, 3},
    {"sector", "<Enter>3 3<Enter>50<Enter>", {}, 3},
    {"segment", "<Enter>4 5<Enter>3<Enter>70<Enter>8<Enter>", {}, 3},
    {"ellipse", "<Enter>5 3<Enter>7<Enter>", {}, 3},
    {"cone", "<Enter>6 2<Enter>5<Enter>", {}, 3},
    {"sphere", "<Enter>7 1.5<Enter>", {}, 3},
    {"cylinder", "<Enter>8 2<Enter>5<Enter>", {}, 3},
    // The endings: a run-time error on a screen, the break key, the
    // farewell at its last size, and no graphics mode at all.
    {"run_time_error", "<Enter>2 3x<Enter>", {}, 106},
    {"break", "<Enter><at 5000><Ctrl-Break>", {}, 255},
    {"farewell", "<Enter>9", {}, 0},
    {"no_graphics", "<Enter>", {"--no-graphics"}, 1},
};

// Writes the picture as an indexed PNG of the colours it uses.
void WriteIndexedPng(const fs::path& path, const Picture& picture) {
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> indices;
  indices.reserve(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t rgb = picture.At(x, y);
      auto at = std::find(palette.begin(), palette.end(), rgb);
      if (at == palette.end()) at = palette.insert(palette.end(), rgb);
      indices.push_back(static_cast<std::uint8_t>(at - palette.begin()));
    }
  ASSERT_LE(palette.size(), 256u);
  std::vector<std::uint8_t> colormap;
  for (const std::uint32_t rgb : palette)
    colormap.insert(colormap.end(), {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)});
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(palette.size());
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, indices.data(), 0, colormap.data())) << image.message;
}

class PinnedPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PinnedPicture, IsTheStoredOnePixelForPixel) {
  const PictureCase& c = GetParam();
  Scratch scratch;
  const std::string shot = (scratch / "shot.png").string();
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--screenshot", shot});
  const Outcome o = RunKeys(scratch, c.keys, args);
  EXPECT_EQ(o.status, c.status) << o.err;
  const Picture got = ReadPng(shot);
  ASSERT_GT(got.width, 0);

  const fs::path stored = fs::path(ZDORAN_SOURCE_DIR) / "tests" / "pictures" / (std::string(c.name) + ".png");
  if (std::getenv("ZDORAN_UPDATE_PICTURES")) {
    WriteIndexedPng(stored, got);
    GTEST_SKIP() << "wrote " << stored;
  }
  ASSERT_TRUE(fs::exists(stored)) << stored << " is missing: make update-pictures writes it";
  const Picture want = ReadPng(stored);
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  int differ = 0;
  Box box;
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x)
      if (got.At(x, y) != want.At(x, y)) {
        ++differ;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
      }
  if (differ == 0) return;
  // The picture this build made stays beside the tests for a person to see.
  const fs::path kept = fs::path(ZDORAN_BINARY_DIR) / "tests" / "pictures" / (std::string(c.name) + ".png");
  fs::create_directories(kept.parent_path());
  fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);
  ADD_FAILURE() << differ << " pixels differ from " << stored << ", within (" << box.left << "," << box.top
                << ")-(" << box.right << "," << box.bottom << "); this build's picture is " << kept;
}

INSTANTIATE_TEST_SUITE_P(Pictures, PinnedPicture, ::testing::ValuesIn(kPictureCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zdoran
