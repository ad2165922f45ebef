// SPDX-License-Identifier: MIT
// The one host of the tests, fuzz targets and benchmarks: a keyboard that
// plays a script, time that never passes, standard output kept in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/host.h"

namespace zdoran::testing {

// Thrown when the program waits for a key the script does not have: the
// script is used up, and no key could ever come.
struct KeysRanOut {};

// When the script's keys reach the program.
enum class Arrival {
  TypedAhead,     // every key is there from the start
  OneKeyPerWait,  // none at the start, one more at each wait
  Batches,        // the keys before the first Later() from the start, each
                  // further batch at the next wait
};

class ScriptedHost final : public Host {
 public:
  explicit ScriptedHost(Arrival arrival = Arrival::Batches) : arrival_(arrival) {}

  ScriptedHost& Keys(std::string_view codes);
  ScriptedHost& Keys(const std::vector<KeyEvent>& keys);
  ScriptedHost& Key(KeyEvent key);
  ScriptedHost& Extended(std::uint8_t scan) { return Key(KeyEvent::Extended(scan)); }
  ScriptedHost& Break() { return Key(KeyEvent::Break()); }
  // The keys given after this arrive one wait later (Batches only).
  ScriptedHost& Later();
  // Forgets the script, what was taken of it and what the program did; the
  // memory stays, so a benchmark can play a script again and again without
  // allocating.
  void Restart();

  // The display has no usable graphics mode.
  ScriptedHost& WithoutGraphics() {
    graphics_ = false;
    return *this;
  }
  // The call-th PumpKeys (counted from 1) fails to get memory.
  ScriptedHost& FailPumpAt(int call) {
    failing_pump_ = call;
    return *this;
  }

  // Whether the program has taken every key of the script.
  bool AllTaken() const { return next_ == events_.size(); }

  void PumpKeys(KeyInbox& inbox) override;
  void WaitForInput(const Screen&) override;
  void Delay(std::uint16_t ms, const Screen&) override { delays.push_back(ms); }
  void WriteStandardOutput(std::string_view bytes) override { standard_output += bytes; }
  bool GraphicsAvailable() const override { return graphics_; }

  int waits = 0;
  int pumps = 0;
  std::vector<std::uint16_t> delays;
  std::string standard_output;

 private:
  struct Event {
    KeyEvent key;
    std::size_t batch;
  };
  Arrival arrival_;
  std::vector<Event> events_;
  std::size_t batch_ = 0;     // the batch that keys given now join
  std::size_t released_ = 1;  // batches below this have arrived
  std::size_t next_ = 0;      // the first key not yet handed over
  bool graphics_ = true;
  int failing_pump_ = 0;
};

}  // namespace zdoran::testing
