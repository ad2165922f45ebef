// SPDX-License-Identifier: MIT
// The part of the web host that does not need a browser: what the page's
// key words mean, how the standard output becomes text for the page, and
// what the page's screen-reader text says. Kept apart so that native tests
// can run it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/host.h"
#include "device/screen_words.h"

namespace zdoran::web {

// The page hands keys over as 32-bit words. The top byte says what the word
// is; the rest is its value.
//   0x00vvvvvv  a typed character, vvvvvv its Unicode code point: the key is
//               its code page 437 byte, and a character the code page lacks
//               is no key at all
//   0x01000000 | code   an ordinary key code (Enter 13, Ctrl+letter 1 to 26)
//   0x02000000 | scan   an extended key: 0, then the scan code
//   0x03000000          Ctrl+Break
constexpr std::uint32_t kWordKindMask = 0xFF000000u;
constexpr std::uint32_t kWordText = 0x00000000u;
constexpr std::uint32_t kWordCode = 0x01000000u;
constexpr std::uint32_t kWordExtended = 0x02000000u;
constexpr std::uint32_t kWordBreak = 0x03000000u;

// The key that `word` stands for; nothing for a word that stands for no key
// (an unknown kind, a character outside code page 437).
std::optional<KeyEvent> KeyOfWord(std::uint32_t word);

// The run-time error line as the page shows it: code page 437 bytes as
// UTF-16 text, carriage returns dropped, line feeds kept.
std::u16string StandardOutputAsText(std::string_view cp437_bytes);

// What the page tells a screen reader, and what its copy button copies,
// made from the screen's words (never from the call trace).
//
// The spoken lines are the screen's rows in reading order, each said once
// on a screen: a row that changes is said again as it is now, so a
// countdown says only its new number. Menu entries are paired with their
// keys ("1: Trapéz", the names of the one menu table), decoration is left
// out (box-drawing and arrow glyphs, runs of one repeated sign), the line
// being typed is not read key by key but when Enter delivers it and when
// characters are erased.
class SpokenScreen {
 public:
  // Looks at the record again; true when there is something new to tell
  // the page: a new screen, lines to say or another text to copy.
  bool Update(const ScreenWords& words);

  // The name of the screen shown: "Indulás", "Főmenü", then those of the
  // menu table.
  const std::string& Name() const { return name_; }
  // Whether the last update began a new screen: the page then says
  // everything afresh.
  bool NewScreen() const { return new_screen_; }
  // What the last update has to say, one line each.
  const std::vector<std::string>& NewLines() const { return new_lines_; }
  // The screen's text for the clipboard: ReadingOrderText.
  const std::string& CopyText() const { return copy_text_; }

 private:
  std::uint64_t version_ = 0;
  bool updated_once_ = false;
  std::uint64_t screen_number_ = 0;
  std::uint64_t typed_seen_ = 0;
  std::string name_;
  bool new_screen_ = false;
  std::vector<std::string> new_lines_;
  // The lines said on this screen so far.
  std::vector<std::string> said_;
  std::string copy_text_;
};

// One row of the screen (its texts in code page 437, left to right) as it
// is said: a menu entry with its key, the rest as UTF-8 without decoration;
// "" for a row of decoration only.
std::string SpokenRow(const std::vector<std::string>& texts);

}  // namespace zdoran::web
