// SPDX-License-Identifier: MIT
// The output writer under a write(2) that fails at a chosen byte, writes
// short or is interrupted: an output is whole, or reported and (when this
// run made it) gone; never quietly cut.
#include "app/common/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "app/common/png_writer.h"
#include "child_process.h"
#include "device/screen.h"

namespace zdoran::testing {
namespace {

// A write(2) that takes bytes until `fail_at`, then fails with `error`;
// optionally at most `most` bytes a call, and each call interrupted once
// first.
struct FaultyWrite {
  std::size_t fail_at = SIZE_MAX;
  int error = ENOSPC;
  std::size_t most = SIZE_MAX;
  bool interrupt_each = false;

  std::size_t taken = 0;
  int calls_after_failure = 0;
  bool interrupted = false;

  WriteCall Call() {
    return [this](int fd, const void* data, std::size_t size) -> ssize_t {
      if (interrupt_each && !interrupted) {
        interrupted = true;
        errno = EINTR;
        return -1;
      }
      interrupted = false;
      if (taken >= fail_at) {
        ++calls_after_failure;
        errno = error;
        return -1;
      }
      const std::size_t n = std::min({size, most, fail_at - taken});
      const ssize_t done = ::write(fd, data, n);
      if (done > 0) taken += static_cast<std::size_t>(done);
      return done;
    };
  }
};

struct Behaviour {
  const char* name;
  std::size_t most;
  bool interrupt_each;
};

const Behaviour kBehaviours[] = {
    {"whole writes", SIZE_MAX, false},
    {"at most 7 bytes a write", 7, false},
    {"each write interrupted first", SIZE_MAX, true},
    {"short and interrupted", 3, true},
};

// The bytes go in pieces of several sizes, as trace lines and pictures do.
const std::vector<std::string> kPieces = {"I", std::string(100, 'a'), "\n", std::string(150, 'b'),
                                          std::string(49, 'c')};
const std::size_t kTotal = 301;

std::string Whole() {
  std::string all;
  for (const std::string& piece : kPieces) all += piece;
  return all;
}

TEST(OutputFile, FailingAtEveryByteRemovesTheFileItMade) {
  Scratch scratch;
  const fs::path path = scratch / "out";
  ASSERT_EQ(Whole().size(), kTotal);
  for (const Behaviour& b : kBehaviours) {
    for (std::size_t n = 0; n <= kTotal; ++n) {
      SCOPED_TRACE(std::string(b.name) + ", failing at byte " + std::to_string(n));
      FaultyWrite write{n, ENOSPC, b.most, b.interrupt_each};
      OutputFile file = OutputFile::Create("the trace", path.string(), write.Call());
      for (const std::string& piece : kPieces) file.Write(piece);
      const std::string failure = file.Finish();
      if (n == kTotal) {
        EXPECT_EQ(failure, "");
        EXPECT_EQ(ReadFile(path), Whole());
      } else {
        EXPECT_EQ(failure, "cannot write the trace " + path.string() + ": No space left on device");
        EXPECT_FALSE(fs::exists(path));
        // Nothing is tried again after the failure.
        EXPECT_EQ(write.calls_after_failure, 1);
      }
      fs::remove(path);
    }
  }
}

TEST(OutputFile, AFileThatWasThereIsNeverRemoved) {
  Scratch scratch;
  const fs::path path = scratch / "earlier";
  WriteFile(path, "from an earlier run");
  FaultyWrite write{10};
  OutputFile file = OutputFile::Create("the screenshot", path.string(), write.Call());
  for (const std::string& piece : kPieces) file.Write(piece);
  EXPECT_NE(file.Finish(), "");
  // Nor cut: it stays as it was, and nothing of the failed one is left.
  EXPECT_EQ(ReadFile(path), "from an earlier run");
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.dir()), fs::directory_iterator()), 1);

  // Nor is a device.
  FaultyWrite device_write{0, EIO};
  OutputFile device = OutputFile::Create("the trace", "/dev/null", device_write.Call());
  device.Write("x");
  EXPECT_EQ(device.Finish(), "cannot write the trace /dev/null: Input/output error");
  EXPECT_TRUE(fs::exists("/dev/null"));
}

TEST(OutputFile, WhatCannotBeginIsReported) {
  Scratch scratch;
  OutputFile missing = OutputFile::Create("the trace", (scratch / "none" / "t").string());
  missing.Write("lost");
  EXPECT_EQ(missing.Finish(), "cannot create the trace " + (scratch / "none" / "t").string() +
                                  ": No such file or directory");

  // A stream closed when the run started takes nothing: the double would
  // see any byte.
  FaultyWrite write{0};
  OutputFile stream = OutputFile::Stream("standard output", STDOUT_FILENO, true, write.Call());
  stream.Write("Runtime error 106 at 0000:0010!\r\n");
  EXPECT_EQ(stream.Finish(), "cannot write standard output: it was closed when the run started");
  EXPECT_EQ(write.calls_after_failure, 0);
  EXPECT_EQ(write.taken, 0u);

  // An output given up has its reason, and goes like a failed one.
  OutputFile abandoned = OutputFile::Create("the picture", (scratch / "p.png").string());
  abandoned.Write("\x89PNG");
  abandoned.Abandon("the picture could not be encoded (out of memory)");
  EXPECT_EQ(abandoned.Finish(), "cannot write the picture " + (scratch / "p.png").string() +
                                    ": the picture could not be encoded (out of memory)");
  EXPECT_FALSE(fs::exists(scratch / "p.png"));
}

// A picture fails as any output does: whole, or reported and gone.
TEST(OutputFile, APictureIsWholeOrGone) {
  Scratch scratch;
  const fs::path path = scratch / "shot.png";
  Screen screen;
  OutputFile whole = OutputFile::Create("the screenshot", path.string());
  ASSERT_EQ(WriteScreenPng(screen, whole), "");
  const std::size_t size = ReadFile(path).size();
  ASSERT_TRUE(IsWholePng(path));
  fs::remove(path);
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{8}, size / 2, size - 1, size}) {
    SCOPED_TRACE("failing at byte " + std::to_string(n) + " of " + std::to_string(size));
    FaultyWrite write{n, ENOSPC, 512, false};
    OutputFile file = OutputFile::Create("the screenshot", path.string(), write.Call());
    const std::string failure = WriteScreenPng(screen, file);
    EXPECT_EQ(failure.empty(), n == size) << failure;
    EXPECT_EQ(fs::exists(path), n == size);
    if (n == size) {
      EXPECT_TRUE(IsWholePng(path));
    }
    fs::remove(path);
  }
}

}  // namespace
}  // namespace zdoran::testing
