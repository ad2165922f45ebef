// SPDX-License-Identifier: MIT
// Key scripts: the keyboard of the headless runner, written as text.
//
// Every character of the UTF-8 text is one key (a character outside ASCII
// stands for its code page 437 byte), except line breaks, which are nothing,
// and the names in angle brackets: <Enter>, <Esc>, <F1>, <Alt-N>,
// <Ctrl-Break>, <0x41> (exactly two hexadecimal digits), <lt> for "<"
// itself, and <at N>, which makes the keys after it arrive N milliseconds
// after the program's start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "device/host.h"

namespace zdoran {

// One key of a script and when it arrives.
struct ScriptKey {
  KeyEvent key;
  std::uint32_t arrival_ms;  // virtual time from the program's start

  friend bool operator==(const ScriptKey&, const ScriptKey&) = default;
};

// A script's keys in arrival order, held in little room: two bytes a key,
// and a mark where the arrival time changes (at most one for each <at N>).
class KeyScript {
 public:
  KeyScript() = default;
  KeyScript(std::initializer_list<ScriptKey> keys) : KeyScript(std::vector<ScriptKey>(keys)) {}
  // Not explicit: a list of keys is a script. Keys out of arrival order are
  // taken as arriving with the one before.
  KeyScript(const std::vector<ScriptKey>& keys);

  void Reserve(std::size_t keys) { keys_.reserve(keys); }
  // Adds a key at the end; a time before the last one's counts as that one.
  void Add(KeyEvent key, std::uint32_t arrival_ms);

  std::size_t size() const { return keys_.size(); }
  KeyEvent Key(std::size_t i) const { return keys_[i]; }
  std::uint32_t ArrivalMs(std::size_t i) const;
  // Every key with its time, in order.
  std::vector<ScriptKey> Keys() const;

 private:
  struct TimeMark {
    std::size_t first;  // the keys from this one on arrive at ms
    std::uint32_t ms;
  };
  std::vector<KeyEvent> keys_;
  std::vector<TimeMark> marks_;
};

// The largest script there is: a longer one is refused before it is read
// further, so reading a script never takes more than about three bytes of
// memory for each of its bytes (the text, and the keys' two bytes each).
inline constexpr std::size_t kMaxKeyScriptBytes = std::size_t{16} << 20;

// What is wrong with a script, and where: 1-based line and column, columns
// counted in characters.
struct KeyScriptError {
  std::uint64_t line;
  std::uint64_t column;
  std::string what;
};

// The keys of a script in arrival order, or the first thing wrong with it;
// a text longer than kMaxKeyScriptBytes is refused as a whole, at 1:1.
// Times given by <at N> never go backwards: a smaller N than the one before
// is an error, so a script reads in the order its keys arrive.
std::variant<KeyScript, KeyScriptError> ReadKeyScript(std::string_view utf8);

// The same, with every key and its time listed one by one: for tests and
// tools that look at the keys.
using KeyScriptResult = std::variant<std::vector<ScriptKey>, KeyScriptError>;
KeyScriptResult ParseKeyScript(std::string_view utf8);

// The name that stands for a key between angle brackets ("Enter", "F1",
// "Alt-N", "Ctrl-Break", "lt"), or "" for a key that has none. The writer
// uses it, so a script names its keys as the reader reads them.
std::string KeyName(KeyEvent key);

// "FILE:LINE:COLUMN: what", the one-line report of a script error.
std::string DescribeKeyScriptError(std::string_view file, const KeyScriptError& error);

}  // namespace zdoran
