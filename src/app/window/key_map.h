// SPDX-License-Identifier: MIT
// From desktop keyboard events to the PC key codes the program reads.
//
// Printable characters come only from text input, so every keyboard layout
// types what its keys say, AltGr characters included; editing and special
// keys come from key-down events, repeats included. The keypad's decimal
// key is the one exception: it types a point whatever the layout says. A
// few chords are the window's own (fullscreen, picture, paste, copying the
// screen's text) and never reach the program.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "device/host.h"

namespace zdoran::window {

// What the window itself does for a key.
enum class DesktopAction : std::uint8_t { None, ToggleFullscreen, SavePicture, Paste, CopyText };

struct MappedKeys {
  std::vector<KeyEvent> keys;
  DesktopAction action = DesktopAction::None;
};

// Turns keyboard events into keys. It keeps one bit of state: a key-down
// that was taken as a chord (Ctrl+letter, Alt+letter, the window's own keys)
// swallows the text event that the desktop sends for the same key press.
class KeyMapper {
 public:
  MappedKeys Map(const SDL_Event& event);

 private:
  MappedKeys MapKeyDown(const SDL_KeyboardEvent& key);
  bool swallow_text_ = false;
};

// Text as typed keys: each character's code page 437 byte, a line break
// (LF, CR or CR LF) as Enter, a tab as Tab; other control characters, and
// characters the code page lacks, are dropped. Used for text input and for
// pasting the clipboard.
std::vector<KeyEvent> TextToKeys(std::string_view utf8);

// The same, with a count of the characters that were dropped (a byte that
// is not UTF-8 counts as one), so that a paste can say it left some out.
struct TypedText {
  std::vector<KeyEvent> keys;
  std::size_t dropped = 0;
};
TypedText TypeText(std::string_view utf8);

}  // namespace zdoran::window
