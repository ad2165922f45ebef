// SPDX-License-Identifier: MIT
// A session's keys, played and recorded: a host wrapped so that a key script
// plays first, as the headless runner plays it, and every key the program
// gets is kept for a script of the session.
//
//   KeySessionHost session(window_host, script, KeySessionHost::Pauses::Wait);
//   Machine machine(session, nullptr);
//   RunProgram(machine);
//   std::string keys = session.Script();  // what zdoran-headless --keys replays
//
// Time is the program's clock, the one the headless runner keeps: it moves
// by the program's pauses and, while a script plays, on to the next key when
// the program waits for it. Time spent waiting for the user does not count,
// so a replay needs none of it.
//
// A key that reaches the host while the program works is handed over when
// the program next pauses or waits, the only points that a replay can tell
// apart. A key that came during a pause is kept with its time; one that came
// while the program waited needs none, except the break key, which the
// program notices at writes too and with keys before it still unread: it
// and the keys that came with it get a time a millisecond on, so that no
// write before the wait sees it in a replay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/common/key_script.h"
#include "app/common/key_script_writer.h"
#include "device/host.h"

namespace zdoran {

class KeySessionHost final : public Host {
 public:
  // While the script plays, pauses (and waits for a key whose time has not
  // come) take their time, or pass at once. The script plays until the
  // program has used up its keys, that is until it waits with none of them
  // left, or until it gets a key typed by the user.
  enum class Pauses { Wait, PassWhilePlaying };

  KeySessionHost(Host& inner, KeyScript script, Pauses pauses);

  void PumpKeys(KeyInbox& inbox) override;
  void WaitForInput(const Screen& screen) override;
  void Delay(std::uint16_t ms, const Screen& screen) override;
  void WriteStandardOutput(std::string_view bytes) override { inner_.WriteStandardOutput(bytes); }
  bool GraphicsAvailable() const override { return inner_.GraphicsAvailable(); }

  // Whether keys of the script are still to come.
  bool Playing() const { return next_ < script_.size(); }

  // The session's keys so far as a key script.
  std::string Script() const { return WriteKeyScript(recorded_); }

 private:
  // Keys the inner host has handed over, not yet due for the program.
  class Arrivals final : public KeyInbox {
   public:
    void Push(KeyEvent key) override { keys.push_back(key); }
    std::vector<KeyEvent> keys;
  };

  void Collect() { inner_.PumpKeys(arrivals_); }
  // The keys that have arrived become due for the program, with their time.
  void ReleaseAfterPause();
  void ReleaseAtWait();
  void Pause(std::uint64_t ms, const Screen& screen);
  std::uint32_t Stamp() const;

  Host& inner_;
  KeyScript script_;
  std::size_t next_ = 0;
  Pauses pauses_;
  // The script is still being replayed: it has keys, the program has not
  // yet waited for a key with all of them handed over, and no key of the
  // user's has come.
  bool replaying_;
  std::uint64_t now_ = 0;
  Arrivals arrivals_;
  std::vector<RecordedKey> due_;
  std::vector<RecordedKey> recorded_;
};

}  // namespace zdoran
