// SPDX-License-Identifier: MIT
// What the window remembers between starts: the settings file's lines, the
// scale and full screen a window opens with, and the file written whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/window/settings.h"

namespace zdoran::window {

void PrintTo(const WindowSettings& s, std::ostream* out) {
  *out << "scale " << s.scale << (s.fullscreen ? ", full screen" : ", windowed");
}

namespace {

namespace fs = std::filesystem;

WindowOptions Scale(int scale) {
  WindowOptions options;
  options.scale = scale;
  return options;
}

WindowOptions FullScreen() {
  WindowOptions options;
  options.fullscreen = true;
  return options;
}

TEST(SettingsText, ReadsWhatItWrites) {
  for (const WindowSettings settings : {WindowSettings{1, false}, WindowSettings{3, true}, WindowSettings{16, false}}) {
    const ParsedSettings parsed = ParseSettings(FormatSettings(settings));
    ASSERT_TRUE(parsed.settings) << parsed.problem;
    EXPECT_EQ(*parsed.settings, settings);
  }
}

TEST(SettingsText, TakesCommentsBlanksAndLaterKeys) {
  const ParsedSettings parsed =
      ParseSettings("# comment\n\n  scale = 2 \r\nsomething-new=42\nfullscreen=yes");
  ASSERT_TRUE(parsed.settings) << parsed.problem;
  EXPECT_EQ(*parsed.settings, (WindowSettings{2, true}));
  // An empty file is the defaults.
  EXPECT_EQ(ParseSettings("").settings, WindowSettings{});
}

TEST(SettingsText, DamagedLinesAreNamed) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"scale=2\nwide", "line 2: no '=' in 'wide'"},
      {"scale=0", "line 1: 'scale' needs a whole number from 1 to 16, not '0'"},
      {"scale=17", "line 1: 'scale' needs a whole number from 1 to 16, not '17'"},
      {"scale=2x", "line 1: 'scale' needs a whole number from 1 to 16, not '2x'"},
      {"scale=", "line 1: 'scale' needs a whole number from 1 to 16, not ''"},
      {"\n\nfullscreen=1", "line 3: 'fullscreen' needs yes or no, not '1'"},
      {"scale=\x01\x02", "line 1: 'scale' needs a whole number from 1 to 16, not '\x01\x02'"},
  };
  for (const auto& c : cases) {
    const ParsedSettings parsed = ParseSettings(c.text);
    EXPECT_FALSE(parsed.settings) << c.text;
    EXPECT_EQ(parsed.problem, c.problem) << c.text;
  }
}

TEST(StartSettings, CommandLineThenRememberedThenDefault) {
  const struct {
    WindowOptions options;
    std::optional<WindowSettings> remembered;
    WindowSettings expected;
    bool save;
  } cases[] = {
      // Nothing remembered: three quarters of 1920x1080 hold scale 1.
      {{}, std::nullopt, {1, false}, false},
      {{}, WindowSettings{2, true}, {2, true}, false},
      {Scale(2), std::nullopt, {2, false}, true},
      {Scale(2), WindowSettings{2, false}, {2, false}, false},
      {Scale(1), WindowSettings{2, true}, {1, true}, true},
      {FullScreen(), WindowSettings{2, false}, {2, true}, true},
  };
  for (const auto& c : cases) {
    const StartSettings start = ChooseStartSettings(c.options, c.remembered, 1920, 1080);
    EXPECT_EQ(start.settings, c.expected);
    EXPECT_EQ(start.save, c.save);
    EXPECT_EQ(start.note, "");
  }
}

TEST(StartSettings, NoWindowLargerThanTheDesktop) {
  // 1920x1440 does not fit 1920x1080 (less the panels): scale 2 does.
  StartSettings start = ChooseStartSettings(Scale(3), std::nullopt, 1920, 1050);
  EXPECT_EQ(start.settings.scale, 2);
  EXPECT_EQ(start.note, "a window at scale 3 (1920x1440) would not fit the desktop's 1920x1050: it opens at scale 2");
  EXPECT_TRUE(start.save);
  // A scale remembered from a larger desktop comes down too, but the file
  // keeps it for that desktop.
  start = ChooseStartSettings({}, WindowSettings{4, false}, 1366, 768);
  EXPECT_EQ(start.settings.scale, 1);
  EXPECT_FALSE(start.save);
  EXPECT_NE(start.note, "");
  // Smaller than the picture: still scale 1.
  EXPECT_EQ(ChooseStartSettings(Scale(2), std::nullopt, 600, 400).settings.scale, 1);
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("zdoran_settings_test_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(SettingsFile, MissingIsSilentAndAWrittenOneReadsBack) {
  const fs::path path = folder_ / "zdoran" / "window.conf";
  ParsedSettings read = ReadSettings(path);
  EXPECT_FALSE(read.settings);
  EXPECT_EQ(read.problem, "");
  // The folder is made, and no temporary file is left beside the file.
  ASSERT_EQ(WriteSettings(path, {3, true}), "");
  read = ReadSettings(path);
  ASSERT_TRUE(read.settings) << read.problem;
  EXPECT_EQ(*read.settings, (WindowSettings{3, true}));
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(SettingsFile, DamagedIsOneLineAndLosesNothing) {
  const fs::path path = folder_ / "window.conf";
  fs::create_directories(folder_);
  std::ofstream(path) << "scale=big\n";
  ParsedSettings read = ReadSettings(path);
  EXPECT_FALSE(read.settings);
  EXPECT_EQ(read.problem, "ignoring the settings " + path.string() +
                              ": line 1: 'scale' needs a whole number from 1 to 16, not 'big'");
  // A folder in the file's place, or a huge file, is no settings either.
  fs::remove(path);
  fs::create_directories(path);
  EXPECT_NE(ReadSettings(path).problem, "");
  fs::remove(path);
  std::ofstream(path) << std::string(100000, '#');
  EXPECT_EQ(ReadSettings(path).problem, "ignoring the settings " + path.string() + ": it is 100000 bytes long");
}

TEST_F(SettingsFile, AFailedWriteSaysWhy) {
  // A file where the folder should be, and a folder in the file's place.
  fs::create_directories(folder_);
  std::ofstream(folder_ / "zdoran") << "not a folder";
  const fs::path under_file = folder_ / "zdoran" / "window.conf";
  EXPECT_EQ(WriteSettings(under_file, {5, true}).rfind("cannot make the folder " + (folder_ / "zdoran").string() + ": ", 0),
            0u);
  const fs::path folder_in_place = folder_ / "window.conf";
  fs::create_directories(folder_in_place / "x");
  EXPECT_EQ(WriteSettings(folder_in_place, {5, true}),
            "cannot create the settings " + folder_in_place.string() + ": Is a directory");
  EXPECT_TRUE(fs::is_directory(folder_in_place / "x"));
}

}  // namespace
}  // namespace zdoran::window
