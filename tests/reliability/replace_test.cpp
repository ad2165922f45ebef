// SPDX-License-Identifier: MIT
// How an output takes the place of a file that is there: whole, in one
// step, through a link to it, with the old file's mode, never over a file
// that may not be written, and with nothing of its own left beside it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "app/common/output_file.h"
#include "child_process.h"

namespace zdoran::testing {
namespace {

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A write(2) that fails once `fail_at` bytes are in.
WriteCall FailingAt(std::size_t fail_at) {
  return [fail_at, taken = std::size_t{0}](int fd, const void* data, std::size_t size) mutable -> ssize_t {
    if (taken >= fail_at) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t n = ::write(fd, data, std::min(size, fail_at - taken));
    if (n > 0) taken += static_cast<std::size_t>(n);
    return n;
  };
}

struct ReplaceCase {
  const char* name;
  const char* written_as;  // the name given to the output
  bool fails;              // the write fails half way
  std::string old_after;   // what old.txt holds afterwards
};

const ReplaceCase kReplaceCases[] = {
    {"by its name", "old.txt", false, "new contents"},
    {"by a link to it", "link.txt", false, "new contents"},
    {"by its name, failing", "old.txt", true, "from before"},
    {"by a link, failing", "link.txt", true, "from before"},
};

TEST(Replace, TakesThePlaceOfTheFileWholeOrNotAtAll) {
  for (const ReplaceCase& c : kReplaceCases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    WriteFile(scratch / "old.txt", "from before");
    fs::permissions(scratch / "old.txt", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("old.txt", scratch / "link.txt");
    OutputFile out = OutputFile::Create("the trace", (scratch / c.written_as).string(),
                                        c.fails ? FailingAt(5) : WriteCall{});
    out.Write("new contents");
    EXPECT_EQ(out.Finish().empty(), !c.fails);
    EXPECT_EQ(ReadFile(scratch / "old.txt"), c.old_after);
    EXPECT_TRUE(fs::is_symlink(scratch / "link.txt"));
    EXPECT_EQ(fs::status(scratch / "old.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Names(scratch.dir()), (std::vector<std::string>{"link.txt", "old.txt"}));
  }
}

// While it is written the old file is still whole under its name.
TEST(Replace, TheOldFileStaysUntilTheNewOneIsWhole) {
  Scratch scratch;
  WriteFile(scratch / "shot.png", "old picture");
  OutputFile out = OutputFile::Create("the screenshot", (scratch / "shot.png").string());
  out.Write("half of a new pic");
  EXPECT_EQ(ReadFile(scratch / "shot.png"), "old picture");
  EXPECT_EQ(Names(scratch.dir()).size(), 2u);
  out.Write("ture");
  EXPECT_EQ(out.Finish(), "");
  EXPECT_EQ(ReadFile(scratch / "shot.png"), "half of a new picture");
  EXPECT_EQ(Names(scratch.dir()), std::vector<std::string>{"shot.png"});
}

// A name as long as a folder entry may be still has room for its passing
// name.
TEST(Replace, ANameOfTheLongestLengthIsWritten) {
  Scratch scratch;
  const fs::path path = scratch / (std::string(251, 'n') + ".png");
  OutputFile out = OutputFile::Create("the screenshot", path.string());
  out.Write("picture");
  EXPECT_EQ(out.Finish(), "");
  EXPECT_EQ(ReadFile(path), "picture");
  EXPECT_EQ(Names(scratch.dir()).size(), 1u);
}

TEST(Replace, NeverOverAFileThatMayNotBeWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
  Scratch scratch;
  WriteFile(scratch / "kept.txt", "read only");
  fs::permissions(scratch / "kept.txt", fs::perms::owner_read);
  OutputFile out = OutputFile::Create("the trace", (scratch / "kept.txt").string());
  out.Write("x");
  EXPECT_EQ(out.Finish(), "cannot create the trace " + (scratch / "kept.txt").string() + ": Permission denied");
  EXPECT_EQ(ReadFile(scratch / "kept.txt"), "read only");
}

}  // namespace
}  // namespace zdoran::testing
