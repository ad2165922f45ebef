// SPDX-License-Identifier: MIT
#include "support/scripted_host.h"

#include <new>

namespace zdoran::testing {

ScriptedHost& ScriptedHost::Keys(std::string_view codes) {
  for (char c : codes) Key(KeyEvent::Code(static_cast<std::uint8_t>(c)));
  return *this;
}

ScriptedHost& ScriptedHost::Keys(const std::vector<KeyEvent>& keys) {
  for (KeyEvent key : keys) Key(key);
  return *this;
}

ScriptedHost& ScriptedHost::Key(KeyEvent key) {
  // One key per wait: key i is batch i + 1, batch 0 (the typed-ahead one)
  // stays empty.
  if (arrival_ == Arrival::OneKeyPerWait) batch_ = events_.size() + 1;
  events_.push_back({key, batch_});
  return *this;
}

ScriptedHost& ScriptedHost::Later() {
  if (arrival_ == Arrival::Batches) ++batch_;
  return *this;
}

void ScriptedHost::Restart() {
  events_.clear();
  batch_ = 0;
  released_ = 1;
  next_ = 0;
  waits = 0;
  pumps = 0;
  delays.clear();
  standard_output.clear();
}

void ScriptedHost::PumpKeys(KeyInbox& inbox) {
  if (++pumps == failing_pump_) throw std::bad_alloc();
  for (; next_ < events_.size() && events_[next_].batch < released_; ++next_) inbox.Push(events_[next_].key);
}

void ScriptedHost::WaitForInput(const Screen&) {
  ++waits;
  if (released_ > batch_ && AllTaken()) throw KeysRanOut{};
  ++released_;
}

}  // namespace zdoran::testing
