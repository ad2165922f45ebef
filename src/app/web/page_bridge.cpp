// SPDX-License-Identifier: MIT
#include "app/web/page_bridge.h"

#include <algorithm>

#include "device/cp437.h"
#include "flow/menu.h"
#include "runtime/hex.h"

namespace zdoran::web {

namespace {

constexpr std::string_view kStartScreenName = "Indulás";
constexpr std::string_view kMenuScreenName = "Főmenü";

std::string_view ScreenName(const ScreenWords& words) {
  switch (words.Shown()) {
    case ShownScreen::Start: return kStartScreenName;
    case ShownScreen::Menu: return kMenuScreenName;
    case ShownScreen::Chosen: break;
  }
  for (const MenuEntry& entry : MenuEntries())
    if (entry.key == words.ScreenKey()) return entry.screen;
  return kMenuScreenName;
}

// Glyphs that draw a shape and say nothing: box drawing, blocks and
// geometric shapes, arrows, and the angle quotes the screens use as arrow
// heads.
bool IsDecoration(char32_t c) {
  return (c >= 0x2190 && c <= 0x21FF) || (c >= 0x2500 && c <= 0x25FF) || c == 0x00AB || c == 0x00BB;
}

// Letters and digits: a run of them is a word or a number, never decoration.
bool IsWordGlyph(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x3FF);
}

// A row's text as said: decoration out, blanks between what is left.
std::string WithoutDecoration(std::string_view cp437) {
  std::string out;
  bool blank = false;
  for (std::size_t i = 0; i < cp437.size();) {
    std::size_t run = 1;
    while (i + run < cp437.size() && cp437[i + run] == cp437[i]) ++run;
    const char32_t c = kCp437ToUnicode[static_cast<std::uint8_t>(cp437[i])];
    const bool dropped = IsDecoration(c) || (run >= 3 && !IsWordGlyph(c) && c != ' ');
    if (dropped || c == ' ' || c == 0) {
      blank = blank || c == ' ' || c == 0 || dropped;
    } else {
      if (blank && !out.empty()) out += ' ';
      blank = false;
      for (std::size_t k = 0; k < run; ++k) AppendGlyphUtf8(c, out);
    }
    i += run;
  }
  return out;
}

}  // namespace

std::optional<KeyEvent> KeyOfWord(std::uint32_t word) {
  const std::uint32_t value = word & ~kWordKindMask;
  switch (word & kWordKindMask) {
    case kWordText: {
      // Control characters never come as text: Enter, Tab and the Ctrl
      // chords are codes of their own. The code page's pictures for bytes
      // below 0x20 would arrive as control keys, so they are dropped with
      // the characters it lacks.
      if (value == 0x7F) return std::nullopt;
      const int code = UnicodeToCp437(static_cast<char32_t>(value));
      if (code < 0x20) return std::nullopt;
      return KeyEvent::Code(static_cast<std::uint8_t>(code));
    }
    case kWordCode:
      if (value > 0xFF) return std::nullopt;
      return KeyEvent::Code(static_cast<std::uint8_t>(value));
    case kWordExtended:
      if (value > 0xFF) return std::nullopt;
      return KeyEvent::Extended(static_cast<std::uint8_t>(value));
    case kWordBreak:
      return KeyEvent::Break();
    default:
      return std::nullopt;
  }
}

std::u16string StandardOutputAsText(std::string_view cp437_bytes) {
  std::u16string out;
  for (const char ch : cp437_bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '\r') continue;
    // Other control bytes show as the glyphs the display draws for them;
    // every glyph of the code page lies in the Basic Multilingual Plane.
    out += b == '\n' ? u'\n' : b == 0 ? u' ' : static_cast<char16_t>(kCp437ToUnicode[b]);
  }
  return out;
}

std::string SpokenRow(const std::vector<std::string>& texts) {
  // A menu entry: its key and its text as two texts (the main menu) or as
  // one with a colon (the result screens' quick menu).
  for (const MenuEntry& entry : MenuEntries()) {
    const char key[] = {static_cast<char>(entry.key), ':'};
    const std::string_view first = texts.empty() ? std::string_view() : std::string_view(texts[0]);
    const bool pair = texts.size() == 2 && first == std::string_view(key, 1) && texts[1] == entry.text;
    const bool item = texts.size() == 1 && first.substr(0, 2) == std::string_view(key, 2) && first.substr(2) == entry.text;
    if (pair || item) return std::string(key, 2) + " " + std::string(entry.name);
  }
  std::string joined;
  for (const std::string& text : texts) {
    if (!joined.empty()) joined += ' ';
    joined += text;
  }
  return WithoutDecoration(joined);
}

bool SpokenScreen::Update(const ScreenWords& words) {
  if (updated_once_ && words.Version() == version_) return false;
  updated_once_ = true;
  version_ = words.Version();
  new_lines_.clear();
  new_screen_ = words.ScreenNumber() != screen_number_ || name_.empty();
  if (new_screen_) {
    screen_number_ = words.ScreenNumber();
    name_ = ScreenName(words);
    said_.clear();
  }
  for (const TypedLine* typed : words.TypedSince(typed_seen_)) {
    const std::string line = WithoutDecoration(typed->line);
    if (typed->kind == TypedLine::Kind::Entered)
      new_lines_.push_back(line.empty() ? "Beírva: üres sor" : "Beírva: " + line);
    else
      new_lines_.push_back(line.empty() ? "Törölve, a sor üres" : "Törölve, maradt: " + line);
    typed_seen_ = typed->number;
  }
  // The typed line is said above, so its echo is left out here.
  for (const std::vector<std::string>& row : ReadingOrderRows(words, false)) {
    std::string line = SpokenRow(row);
    if (line.empty() || std::find(said_.begin(), said_.end(), line) != said_.end()) continue;
    said_.push_back(line);
    new_lines_.push_back(std::move(line));
  }
  std::string copy = ReadingOrderText(words);
  const bool copy_changed = copy != copy_text_;
  copy_text_ = std::move(copy);
  return new_screen_ || !new_lines_.empty() || copy_changed;
}

}  // namespace zdoran::web
