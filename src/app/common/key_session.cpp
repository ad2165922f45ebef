// SPDX-License-Identifier: MIT
#include "app/common/key_session.h"

#include <algorithm>
#include <utility>

namespace zdoran {

KeySessionHost::KeySessionHost(Host& inner, KeyScript script, Pauses pauses)
    : inner_(inner), script_(std::move(script)), pauses_(pauses), replaying_(script_.size() > 0) {}

std::uint32_t KeySessionHost::Stamp() const {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(now_, UINT32_MAX));
}

void KeySessionHost::PumpKeys(KeyInbox& inbox) {
  // The inner host is asked every time, so that a closed window or an
  // interrupt ends the program as soon as it would without a session.
  Collect();
  while (Playing() && script_.ArrivalMs(next_) <= now_) {
    const RecordedKey key{script_.Key(next_), script_.ArrivalMs(next_), true};
    ++next_;
    recorded_.push_back(key);
    inbox.Push(key.key);
  }
  // The user's own keys wait behind the script, as if typed ahead.
  if (Playing()) return;
  for (const RecordedKey& key : due_) {
    // A key of the user's own: from here on the program runs live.
    replaying_ = false;
    recorded_.push_back(key);
    inbox.Push(key.key);
  }
  due_.clear();
}

void KeySessionHost::Delay(std::uint16_t ms, const Screen& screen) {
  Pause(ms, screen);
  if (ms > 0) ReleaseAfterPause();
}

void KeySessionHost::WaitForInput(const Screen& screen) {
  if (!Playing()) replaying_ = false;
  if (Playing()) {
    // The next key of the script comes at its time; the program has nothing
    // to do until then.
    const std::uint32_t at = script_.ArrivalMs(next_);
    if (at > now_) Pause(at - now_, screen);
    return;
  }
  if (!due_.empty()) return;
  Collect();
  if (arrivals_.keys.empty()) {
    inner_.WaitForInput(screen);
    Collect();
  }
  ReleaseAtWait();
}

void KeySessionHost::Pause(std::uint64_t ms, const Screen& screen) {
  if (!(replaying_ && pauses_ == Pauses::PassWhilePlaying)) {
    for (std::uint64_t left = ms; left > 0;) {
      const auto part = static_cast<std::uint16_t>(std::min<std::uint64_t>(left, UINT16_MAX));
      inner_.Delay(part, screen);
      left -= part;
    }
  }
  now_ += ms;
}

// While the script plays, the user's keys stay where they arrived; they
// become due at the first pause or wait after it.
void KeySessionHost::ReleaseAfterPause() {
  Collect();
  if (Playing()) return;
  for (KeyEvent key : arrivals_.keys) due_.push_back({key, Stamp(), true});
  arrivals_.keys.clear();
}

void KeySessionHost::ReleaseAtWait() {
  if (Playing()) return;
  // A break is noticed even with keys before it still unread, so a batch
  // with a break in it comes a millisecond on, all together: a replay hands
  // those keys over no earlier, and the break no later, than they came.
  const bool with_break =
      std::find(arrivals_.keys.begin(), arrivals_.keys.end(), KeyEvent::Break()) != arrivals_.keys.end();
  if (with_break) ++now_;
  for (KeyEvent key : arrivals_.keys) due_.push_back({key, Stamp(), with_break});
  arrivals_.keys.clear();
}

}  // namespace zdoran
