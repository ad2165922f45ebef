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

#include "device/host.h"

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

// The text of a quoted trace argument ("Kerem \"r\" erteket:" without its
// quotes) as plain UTF-8: \" and \\ unescaped, \xNN as the glyph that code
// page 437 shows for byte NN.
std::string UnquoteTraceText(std::string_view quoted);

// What the page tells a screen reader, read from the machine's call trace
// one line at a time: the name of the screen shown and the texts drawn on it
// so far (graphics text and console writes), in the order drawn. A cleared
// display starts a new list.
//
// The name follows the program's flow: the start-up screen until the first
// main menu, the menu after each InitGraph, and the screen that the key read
// at the menu opens once the display is cleared for it.
class ScreenText {
 public:
  ScreenText();
  void Take(std::string_view trace_line);

  const std::string& Name() const { return name_; }
  // The texts, one a line.
  const std::string& Texts() const { return texts_; }
  // Changes whenever the name or the texts change.
  std::uint64_t Version() const { return version_; }

 private:
  void Clear();
  void Add(std::string_view quoted);

  std::string name_;
  std::string texts_;
  std::uint64_t version_ = 0;
  bool at_menu_ = false;
  int menu_key_ = -1;
};

}  // namespace zdoran::web
