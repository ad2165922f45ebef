// SPDX-License-Identifier: MIT
#include "app/common/key_script_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/common/key_script.h"
#include "device/pc_keys.h"

namespace zdoran {
namespace {

RecordedKey Code(std::uint8_t code) { return {KeyEvent::Code(code), 0, false}; }
RecordedKey Early(KeyEvent key, std::uint32_t at) { return {key, at, true}; }

std::vector<ScriptKey> Parsed(const std::string& script) {
  KeyScriptResult result = ParseKeyScript(script);
  if (const auto* error = std::get_if<KeyScriptError>(&result)) {
    ADD_FAILURE() << DescribeKeyScriptError("written", *error) << "\n" << script;
    return {};
  }
  return std::get<std::vector<ScriptKey>>(result);
}

// Every key a host can hand over: each 8-bit code, the break, and every
// extended key that has a name.
std::vector<KeyEvent> EveryKey() {
  std::vector<KeyEvent> keys;
  for (int c = 0; c < 256; ++c) keys.push_back(KeyEvent::Code(static_cast<std::uint8_t>(c)));
  keys.push_back(KeyEvent::Break());
  for (int scan = 1; scan < 256; ++scan) {
    const KeyEvent key = KeyEvent::Extended(static_cast<std::uint8_t>(scan));
    if (!KeyName(key).empty()) keys.push_back(key);
  }
  return keys;
}

struct TextCase {
  std::vector<RecordedKey> keys;
  const char* text;
};

TEST(KeyScriptWriter, WritesNamesCharactersAndTimes) {
  const TextCase cases[] = {
      // Keys the program waited for need no time; a line ends after Enter.
      {{Code(13), Code('2'), Code('1'), Code(13)}, "<Enter>\n21<Enter>\n"},
      {{Code('<'), Code('>'), Code(' '), Code(27), Code(8), Code(9), Code(1), Code(10), Code(26)},
       "<lt>><Space><Esc><Backspace><Tab><Ctrl-A><Ctrl-J><Ctrl-Z>"},
      {{Code(0), Code(28), Code(0x7F), Code(0xFF), Code(0x94), Code(0xE1), Code(0xC4)}, "<0x00><0x1C><0x7F><0xFF>öß─"},
      {{{KeyEvent::Extended(pc_keys::kUp), 0, false},
        {KeyEvent::Extended(pc_keys::kF1 + 9), 0, false},
        {KeyEvent::Extended(0x31), 0, false},
        {KeyEvent::Break(), 0, false}},
       "<Up><F10><Alt-N><Ctrl-Break>"},
      // A key typed ahead keeps its time, on a line of its own; one at the
      // time already running needs no second mark.
      {{Code(13), Early(KeyEvent::Code('9'), 4300), Early(KeyEvent::Code('8'), 4300), Code('1')},
       "<Enter>\n<at 4300>981"},
      {{Early(KeyEvent::Code(27), 0), Code('x')}, "<Esc>x"},
      {{Code('x'), Early(KeyEvent::Break(), 1321)}, "x\n<at 1321><Ctrl-Break>"},
      // A time before the last one's counts as that one.
      {{Early(KeyEvent::Code('a'), 500), Early(KeyEvent::Code('b'), 200)}, "<at 500>ab"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(WriteKeyScript(c.keys), c.text);
}

TEST(KeyScriptWriter, EveryKeyReadsBackAsItself) {
  std::vector<RecordedKey> keys;
  for (KeyEvent key : EveryKey()) keys.push_back({key, 0, false});
  const std::string script = WriteKeyScript(keys);
  const std::vector<ScriptKey> back = Parsed(script);
  ASSERT_EQ(back.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(back[i].key, keys[i].key) << i;
  // Long runs without an Enter are broken into lines of readable length.
  std::size_t longest = 0;
  for (std::size_t start = 0, end; start < script.size(); start = end + 1) {
    end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    longest = std::max(longest, end - start);
  }
  EXPECT_LE(longest, 76u);
}

// Random sessions: every key reads back in order; a key typed ahead reads
// back with its own time, and one the program waited for with a time no
// later than its own.
TEST(KeyScriptWriter, RandomSessionsReadBack) {
  const std::vector<KeyEvent> every = EveryKey();
  std::mt19937 random(20261225);
  for (int session = 0; session < 300; ++session) {
    std::vector<RecordedKey> keys;
    std::uint32_t now = 0;
    const int count = static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
      if (random() % 3 == 0) now += random() % 5000;
      keys.push_back({every[random() % every.size()], now, random() % 4 == 0});
    }
    const std::vector<ScriptKey> back = Parsed(WriteKeyScript(keys));
    ASSERT_EQ(back.size(), keys.size()) << session;
    std::uint32_t before = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(back[i].key, keys[i].key) << session << ":" << i;
      if (keys[i].typed_ahead) {
        EXPECT_EQ(back[i].arrival_ms, keys[i].at_ms) << session << ":" << i;
      } else {
        EXPECT_LE(back[i].arrival_ms, keys[i].at_ms) << session << ":" << i;
        EXPECT_GE(back[i].arrival_ms, before) << session << ":" << i;
      }
      before = back[i].arrival_ms;
    }
  }
}

}  // namespace
}  // namespace zdoran
