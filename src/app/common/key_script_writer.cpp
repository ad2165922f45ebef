// SPDX-License-Identifier: MIT
#include "app/common/key_script_writer.h"

#include "app/common/key_script.h"
#include "device/cp437.h"
#include "runtime/hex.h"

namespace zdoran {

namespace {

// Lines longer than this are broken between two keys, so that a long
// session without an Enter still reads as text.
constexpr std::size_t kLongestLine = 76;

// Whether a code page 437 byte above ASCII may stand as its character: one
// that shows and that the reader maps back to the same byte. 0xFF is a
// no-break space, which looks like a blank.
bool ShowsAsCharacter(std::uint8_t byte) {
  return byte != 0xFF && UnicodeToCp437(kCp437ToUnicode[byte]) == byte;
}

std::string RawCode(std::uint8_t code) {
  char text[] = "<0x00>";
  FormatHex(code, 2, text + 3);
  return text;
}

// The text of one key.
std::string KeyText(KeyEvent key) {
  if (std::string name = KeyName(key); !name.empty()) return "<" + name + ">";
  if (key.kind == KeyEvent::Kind::Extended) {
    // No host makes an extended key without a name; should one come, its
    // two codes are what ReadKey would hand over for it.
    return RawCode(0) + RawCode(key.code);
  }
  const std::uint8_t code = key.code;
  if (code > 32 && code < 127) return std::string(1, static_cast<char>(code));
  if (code >= 0x80 && ShowsAsCharacter(code)) {
    std::string text;
    AppendGlyphUtf8(kCp437ToUnicode[code], text);
    return text;
  }
  return RawCode(code);
}

}  // namespace

std::string WriteKeyScript(const std::vector<RecordedKey>& keys) {
  std::string script;
  std::size_t line_start = 0;
  std::uint32_t now = 0;
  const auto new_line = [&] {
    script += '\n';
    line_start = script.size();
  };
  for (const RecordedKey& k : keys) {
    if (k.typed_ahead && k.at_ms > now) {
      // A time begins its line: a reader sees at once when the keys after it came.
      if (script.size() > line_start) new_line();
      now = k.at_ms;
      script += "<at " + std::to_string(now) + ">";
    }
    const std::string text = KeyText(k.key);
    if (script.size() - line_start + text.size() > kLongestLine && script.size() > line_start) new_line();
    script += text;
    if (k.key == KeyEvent::Code(13)) new_line();
  }
  return script;
}

}  // namespace zdoran
