// SPDX-License-Identifier: MIT
#include "app/window/key_map.h"

#include "device/cp437.h"
#include "device/pc_keys.h"

namespace zdoran::window {

namespace {

using namespace pc_keys;

struct ExtendedKey {
  SDL_Scancode key;
  std::uint8_t scan;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {SDL_SCANCODE_UP, kUp},         {SDL_SCANCODE_DOWN, kDown},         {SDL_SCANCODE_LEFT, kLeft},
    {SDL_SCANCODE_RIGHT, kRight},   {SDL_SCANCODE_HOME, kHome},         {SDL_SCANCODE_END, kEnd},
    {SDL_SCANCODE_PAGEUP, kPgUp},   {SDL_SCANCODE_PAGEDOWN, kPgDn},     {SDL_SCANCODE_INSERT, kIns},
    {SDL_SCANCODE_DELETE, kDel},    {SDL_SCANCODE_F1, kF1},             {SDL_SCANCODE_F2, kF1 + 1},
    {SDL_SCANCODE_F3, kF1 + 2},     {SDL_SCANCODE_F4, kF1 + 3},         {SDL_SCANCODE_F5, kF1 + 4},
    {SDL_SCANCODE_F6, kF1 + 5},     {SDL_SCANCODE_F7, kF1 + 6},         {SDL_SCANCODE_F8, kF1 + 7},
    {SDL_SCANCODE_F9, kF1 + 8},     {SDL_SCANCODE_F10, kF1 + 9},
};

// The keypad's editing keys, while Num Lock is off.
constexpr ExtendedKey kKeypadKeys[] = {
    {SDL_SCANCODE_KP_8, kUp},   {SDL_SCANCODE_KP_2, kDown}, {SDL_SCANCODE_KP_4, kLeft},
    {SDL_SCANCODE_KP_6, kRight}, {SDL_SCANCODE_KP_7, kHome}, {SDL_SCANCODE_KP_1, kEnd},
    {SDL_SCANCODE_KP_9, kPgUp}, {SDL_SCANCODE_KP_3, kPgDn}, {SDL_SCANCODE_KP_0, kIns},
    {SDL_SCANCODE_KP_PERIOD, kDel},
};

int LookUp(const auto& table, SDL_Scancode key) {
  for (const ExtendedKey& entry : table)
    if (entry.key == key) return entry.scan;
  return -1;
}

// The letter a Ctrl chord means: the layout's letter, or for layouts whose
// keys have no Latin letters, the letter at that position.
int ChordLetter(const SDL_Keysym& sym) {
  if (sym.sym >= SDLK_a && sym.sym <= SDLK_z) return static_cast<int>(sym.sym - SDLK_a);
  if (sym.scancode >= SDL_SCANCODE_A && sym.scancode <= SDL_SCANCODE_Z) return sym.scancode - SDL_SCANCODE_A;
  return -1;
}

}  // namespace

MappedKeys KeyMapper::Map(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      return MapKeyDown(event.key);
    case SDL_TEXTINPUT:
      if (swallow_text_) {
        swallow_text_ = false;
        return {};
      }
      return {TextToKeys(event.text.text)};
    default:
      return {};
  }
}

MappedKeys KeyMapper::MapKeyDown(const SDL_KeyboardEvent& key) {
  const SDL_Keysym& sym = key.keysym;
  const Uint16 mod = sym.mod;
  // AltGr is a shift for more characters, not a chord: it arrives as right
  // Alt, as the mode switch, or as Ctrl and Alt together.
  const bool altgr = (mod & (KMOD_RALT | KMOD_MODE)) || ((mod & KMOD_CTRL) && (mod & KMOD_ALT));
  const bool ctrl = (mod & KMOD_CTRL) && !altgr;
  const bool alt = (mod & KMOD_LALT) && !altgr;
  const bool shift = mod & KMOD_SHIFT;
  swallow_text_ = ctrl || alt;

  const auto action = [this](DesktopAction a) {
    swallow_text_ = true;
    return MappedKeys{{}, a};
  };
  const auto key_code = [](std::uint8_t c) { return MappedKeys{{KeyEvent::Code(c)}}; };
  const auto extended = [](int scan) { return MappedKeys{{KeyEvent::Extended(static_cast<std::uint8_t>(scan))}}; };

  // The window's own keys.
  const bool enter = sym.scancode == SDL_SCANCODE_RETURN || sym.scancode == SDL_SCANCODE_KP_ENTER;
  if (enter && (mod & KMOD_ALT) && !(mod & KMOD_CTRL)) return action(DesktopAction::ToggleFullscreen);
  if (sym.scancode == SDL_SCANCODE_F11) return action(DesktopAction::ToggleFullscreen);
  if (sym.scancode == SDL_SCANCODE_F12) return action(DesktopAction::SavePicture);
  if (ctrl && !alt && ChordLetter(sym) == 'v' - 'a') return action(DesktopAction::Paste);
  if (sym.scancode == SDL_SCANCODE_INSERT && shift && !ctrl && !alt) return action(DesktopAction::Paste);
  // Ctrl+Shift+C copies; Ctrl+C alone stays the program's code 3.
  if (ctrl && shift && !alt && ChordLetter(sym) == 'c' - 'a') return action(DesktopAction::CopyText);

  // Ctrl+Pause is the break key; so is Ctrl+Scroll Lock, as on the oldest
  // keyboards, and Ctrl+Shift+B for keyboards that have neither key.
  const bool break_chord = ctrl && shift && !alt && ChordLetter(sym) == 'b' - 'a';
  if (((mod & KMOD_CTRL) && (sym.scancode == SDL_SCANCODE_PAUSE || sym.scancode == SDL_SCANCODE_SCROLLLOCK)) ||
      break_chord) {
    swallow_text_ = true;
    return {{KeyEvent::Break()}};
  }

  if (enter) return key_code(13);
  switch (sym.scancode) {
    case SDL_SCANCODE_ESCAPE: return key_code(27);
    case SDL_SCANCODE_BACKSPACE: return key_code(8);
    case SDL_SCANCODE_TAB: return key_code(9);
    default: break;
  }
  if (const int scan = LookUp(kExtendedKeys, sym.scancode); scan >= 0) return extended(scan);
  if (!(mod & KMOD_NUM))
    if (const int scan = LookUp(kKeypadKeys, sym.scancode); scan >= 0) return extended(scan);
  // The program reads only a point as the decimal separator, so the
  // keypad's decimal key types one whatever the layout puts on it (a comma
  // on Hungarian layouts).
  if (sym.scancode == SDL_SCANCODE_KP_PERIOD && !ctrl && !alt) {
    swallow_text_ = true;
    return key_code('.');
  }

  if (ctrl) {
    const int letter = ChordLetter(sym);
    if (letter >= 0) return key_code(static_cast<std::uint8_t>(letter + 1));
    return {};
  }
  if (alt) {
    if (sym.scancode >= SDL_SCANCODE_A && sym.scancode <= SDL_SCANCODE_Z)
      return extended(kLetterScanCodes[sym.scancode - SDL_SCANCODE_A]);
    if (sym.scancode >= SDL_SCANCODE_1 && sym.scancode <= SDL_SCANCODE_0)
      return extended(kAltDigitRowFirst + (sym.scancode - SDL_SCANCODE_1));
    return {};
  }
  // Everything else that types arrives as text.
  return {};
}

std::vector<KeyEvent> TextToKeys(std::string_view utf8) { return TypeText(utf8).keys; }

TypedText TypeText(std::string_view utf8) {
  TypedText typed;
  std::vector<KeyEvent>& keys = typed.keys;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t c = DecodeUtf8(utf8, i);
    if (c == U'\r') {
      if (i < utf8.size() && utf8[i] == '\n') ++i;
      keys.push_back(KeyEvent::Code(13));
    } else if (c == U'\n') {
      keys.push_back(KeyEvent::Code(13));
    } else if (c == U'\t') {
      keys.push_back(KeyEvent::Code(9));
    } else if (c >= 0x20 && c != 0x7F) {
      // The code page's pictures for bytes below 0x20 would arrive as
      // control keys, so they are dropped with the characters it lacks.
      const int byte = UnicodeToCp437(c);
      if (byte >= 0x20) keys.push_back(KeyEvent::Code(static_cast<std::uint8_t>(byte)));
      else ++typed.dropped;
    } else {
      ++typed.dropped;
    }
  }
  return typed;
}

}  // namespace zdoran::window
