// SPDX-License-Identifier: MIT
#include "app/common/headless_host.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

#include "app/common/platform_hooks.h"
#include "app/common/png_writer.h"
#include "device/screen.h"

namespace zdoran {

namespace {

constexpr std::chrono::steady_clock::duration kLongestSleep = std::chrono::milliseconds(100);

}  // namespace

HeadlessHost::HeadlessHost(KeyScript keys, HeadlessOptions options)
    : keys_(std::move(keys)),
      options_(std::move(options)),
      start_(std::chrono::steady_clock::now()),
      standard_output_(OutputFile::Stream("standard output", STDOUT_FILENO, options_.standard_output_closed,
                                          options_.write)) {}

std::uint64_t HeadlessHost::Now() const {
  if (!options_.realtime) return virtual_now_;
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void HeadlessHost::PumpKeys(KeyInbox& inbox) {
  CheckInterrupt();
  const std::uint64_t now = Now();
  while (next_key_ < keys_.size() && keys_.ArrivalMs(next_key_) <= now) inbox.Push(keys_.Key(next_key_++));
}

void HeadlessHost::WaitForInput(const Screen& screen) {
  CheckInterrupt();
  WritePictureFrame(screen);
  if (next_key_ >= keys_.size()) throw KeysUsedUp{};
  SleepUntil(keys_.ArrivalMs(next_key_));
  CheckInterrupt();
}

void HeadlessHost::Delay(std::uint16_t ms, const Screen&) {
  CheckInterrupt();
  SleepUntil(Now() + ms);
  CheckInterrupt();
}

// Virtual time jumps there at once. Real time sleeps, waking early for an
// interrupt, which the caller then notices. A signal cuts a sleep short, but
// Windows' console handler runs on a thread of its own and wakes nobody, so
// no single sleep is longer than kLongestSleep.
void HeadlessHost::SleepUntil(std::uint64_t ms) {
  if (!options_.realtime) {
    if (ms > virtual_now_) virtual_now_ = ms;
    return;
  }
  const auto deadline = start_ + std::chrono::milliseconds(ms);
  while (!InterruptRequested()) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::min(left, kLongestSleep)).count();
    timespec pause{static_cast<std::time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    ::nanosleep(&pause, nullptr);
  }
}

void HeadlessHost::WriteStandardOutput(std::string_view bytes) {
  std::fflush(stdout);  // nothing else of the process may overtake these bytes
  standard_output_.Write(bytes);
}

void HeadlessHost::WritePictureFrame(const Screen& screen) {
  if (options_.picture_frames_dir.empty() || !picture_frame_error_.empty()) return;
  char name[32];
  std::snprintf(name, sizeof name, "/%04d.png", picture_frames_written_ + 1);
  OutputFile file = OutputFile::Create("the frame", options_.picture_frames_dir + name, options_.write);
  picture_frame_error_ = WriteScreenPng(screen, file);
  ++picture_frames_written_;
}

void HeadlessHost::WriteFinalPictureFrame(const Screen& screen) { WritePictureFrame(screen); }

}  // namespace zdoran
