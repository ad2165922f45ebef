// SPDX-License-Identifier: MIT
// The window's key map on arbitrary keyboard events: key-downs with any
// scan code, key and modifiers, text events with any bytes, in any order.
// Every event gives keys or a window action, never both; extended keys are
// ones the program knows; text types no control code but Enter and Tab;
// the text event of a chord is swallowed once; and pasted text's keys with
// what it dropped account for every character.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "app/window/key_map.h"
#include "device/pc_keys.h"
#include "fuzz_support.h"

namespace {

using namespace zdoran;
using namespace zdoran::window;

// Every extended code a key-down may give: the editing keys, F1 to F10,
// and the Alt chords of the letters and digits.
const std::set<std::uint8_t>& KnownExtended() {
  static const std::set<std::uint8_t> known = [] {
    using namespace pc_keys;
    std::set<std::uint8_t> s = {kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel};
    for (int i = 0; i < 10; ++i) s.insert(static_cast<std::uint8_t>(kF1 + i));
    for (std::uint8_t code : kLetterScanCodes) s.insert(code);
    for (char c = '0'; c <= '9'; ++c) s.insert(AltDigitScanCode(c));
    return s;
  }();
  return known;
}

void CheckText(const char* text) {
  const TypedText typed = TypeText(text);
  FUZZ_CHECK(typed.keys == TextToKeys(text), "typed and pasted text differ");
  FUZZ_CHECK(typed.keys.size() + typed.dropped <= std::strlen(text), "more keys and drops than bytes");
  for (const KeyEvent& key : typed.keys) {
    FUZZ_CHECK(key.kind == KeyEvent::Kind::Code, "text typed a key that is not a code");
    FUZZ_CHECK(key.code >= 0x20 || key.code == 13 || key.code == 9, "text typed control code " + std::to_string(key.code));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyMapper mapper;
  std::size_t i = 0;
  bool chord_before = false;
  while (i < size) {
    SDL_Event event{};
    const std::uint8_t kind = data[i++];
    if (kind % 3 == 0) {
      // A key-down: scan code, key and modifiers from the next bytes.
      std::uint8_t raw[8] = {};
      for (std::size_t k = 0; k < sizeof raw && i < size; ++k) raw[k] = data[i++];
      event.type = SDL_KEYDOWN;
      event.key.keysym.scancode = static_cast<SDL_Scancode>((raw[0] | (raw[1] << 8)) % SDL_NUM_SCANCODES);
      std::uint32_t sym = 0;
      std::memcpy(&sym, raw + 2, sizeof sym);
      event.key.keysym.sym = static_cast<SDL_Keycode>(sym);
      event.key.keysym.mod = static_cast<Uint16>(raw[6] | (raw[7] << 8));
    } else if (kind % 3 == 1) {
      // A text event: up to 31 bytes, as SDL's own field holds.
      event.type = SDL_TEXTINPUT;
      std::size_t n = 0;
      while (n < sizeof event.text.text - 1 && i < size && data[i] != 0) event.text.text[n++] = static_cast<char>(data[i++]);
      if (i < size) ++i;
      CheckText(event.text.text);
    } else {
      event.type = static_cast<Uint32>(data[i - 1]) << 8;
    }
    const MappedKeys mapped = mapper.Map(event);
    FUZZ_CHECK(mapped.keys.empty() || mapped.action == DesktopAction::None, "keys and a window action at once");
    if (event.type == SDL_TEXTINPUT && chord_before)
      FUZZ_CHECK(mapped.keys.empty(), "the text of a chord reached the program");
    for (const KeyEvent& key : mapped.keys) {
      if (key.kind == KeyEvent::Kind::Extended)
        FUZZ_CHECK(KnownExtended().count(key.code) == 1, "an unknown extended key " + std::to_string(key.code));
    }
    if (event.type == SDL_KEYDOWN) {
      const Uint16 mod = event.key.keysym.mod;
      const bool altgr = (mod & (KMOD_RALT | KMOD_MODE)) || ((mod & KMOD_CTRL) && (mod & KMOD_ALT));
      chord_before = mapped.action != DesktopAction::None || (!altgr && (mod & (KMOD_CTRL | KMOD_LALT)));
    } else if (event.type == SDL_TEXTINPUT) {
      chord_before = false;
    }
  }
  return 0;
}
