// SPDX-License-Identifier: MIT
#include "app/web/page_bridge.h"

#include "device/cp437.h"
#include "runtime/hex.h"

namespace zdoran::web {

namespace {

// The screens' names as the page gives them, for the keys of the main menu
// "1" to "9".
constexpr std::string_view kStartScreenName = "Indulás";
constexpr std::string_view kMenuScreenName = "Főmenü";
constexpr std::string_view kMenuScreenNames[] = {
    "Trapéz", "Kör", "Körcikk", "Körszelet", "Ellipszis", "Forgáskúp", "Gömb", "Henger", "Búcsú",
};

// The quoted argument of a trace line such as OutTextXY(1,2,"...") or
// Write("..."): from its first quote to its last.
std::string_view QuotedArgument(std::string_view line) {
  const std::size_t open = line.find('"');
  const std::size_t close = line.rfind('"');
  if (open == std::string_view::npos || close <= open) return {};
  return line.substr(open + 1, close - open - 1);
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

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

std::string UnquoteTraceText(std::string_view quoted) {
  std::string out;
  out.reserve(quoted.size());
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] != '\\' || i + 1 >= quoted.size()) {
      out += quoted[i];
      continue;
    }
    if (quoted[i + 1] == 'x' && i + 3 < quoted.size()) {
      const int high = HexDigitValue(quoted[i + 2]);
      const int low = HexDigitValue(quoted[i + 3]);
      if (high >= 0 && low >= 0) {
        AppendGlyphUtf8(kCp437ToUnicode[static_cast<std::size_t>(high * 16 + low)], out);
        i += 3;
        continue;
      }
    }
    out += quoted[++i];
  }
  return out;
}

ScreenText::ScreenText() : name_(kStartScreenName) {}

void ScreenText::Clear() {
  if (texts_.empty()) return;
  texts_.clear();
  ++version_;
}

void ScreenText::Add(std::string_view quoted) {
  if (!texts_.empty()) texts_ += '\n';
  texts_ += UnquoteTraceText(quoted);
  ++version_;
}

void ScreenText::Take(std::string_view line) {
  if (StartsWith(line, "OutTextXY(") || StartsWith(line, "Write(")) {
    Add(QuotedArgument(line));
  } else if (line == "InitGraph") {
    // The main menu initialises the graphics afresh each time it is drawn.
    at_menu_ = true;
    menu_key_ = -1;
    name_ = kMenuScreenName;
    ++version_;
  } else if (StartsWith(line, "ReadKey=0x")) {
    if (at_menu_ && menu_key_ < 0)
      if (const std::optional<std::uint64_t> key = ParseHex(line.substr(10))) menu_key_ = static_cast<int>(*key);
  } else if (line == "ClearDevice" || line == "ClrScr") {
    Clear();
    if (at_menu_ && menu_key_ >= '1' && menu_key_ <= '9') {
      name_ = kMenuScreenNames[menu_key_ - '1'];
      at_menu_ = false;
      ++version_;
    }
  }
}

}  // namespace zdoran::web
