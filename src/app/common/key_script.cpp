// SPDX-License-Identifier: MIT
#include "app/common/key_script.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "app/common/escape.h"
#include "device/cp437.h"
#include "device/pc_keys.h"
#include "runtime/hex.h"

namespace zdoran {

namespace {

struct NamedKey {
  std::string_view name;
  KeyEvent key;
};

constexpr auto kCode = KeyEvent::Code;
constexpr auto kExtended = KeyEvent::Extended;

// The named keys that are not a family (Ctrl-X, F-n, Alt-X are built from
// their letter or number below).
constexpr NamedKey kNamedKeys[] = {
    {"Enter", kCode(13)},     {"Esc", kCode(27)},       {"Backspace", kCode(8)},
    {"Tab", kCode(9)},        {"Space", kCode(32)},     {"lt", kCode('<')},
    {"Up", kExtended(pc_keys::kUp)},       {"Down", kExtended(pc_keys::kDown)},
    {"Left", kExtended(pc_keys::kLeft)},   {"Right", kExtended(pc_keys::kRight)},
    {"Home", kExtended(pc_keys::kHome)},   {"End", kExtended(pc_keys::kEnd)},
    {"PgUp", kExtended(pc_keys::kPgUp)},   {"PgDn", kExtended(pc_keys::kPgDn)},
    {"Ins", kExtended(pc_keys::kIns)},     {"Del", kExtended(pc_keys::kDel)},
    {"Ctrl-Break", KeyEvent::Break()},
};

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

// A name between the brackets that stands for one key.
std::optional<KeyEvent> KeyNamed(std::string_view name) {
  for (const NamedKey& k : kNamedKeys)
    if (k.name == name) return k.key;
  if (name.size() == 6 && name.substr(0, 5) == "Ctrl-" && IsUpperLetter(name[5]))
    return kCode(static_cast<std::uint8_t>(name[5] - 'A' + 1));
  if (name.size() == 5 && name.substr(0, 4) == "Alt-") {
    const char c = name[4];
    if (IsUpperLetter(c)) return kExtended(pc_keys::kLetterScanCodes[c - 'A']);
    if (c >= '0' && c <= '9') return kExtended(pc_keys::AltDigitScanCode(c));
  }
  if ((name.size() == 2 || name.size() == 3) && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
    int n = name[1] - '0';
    if (name.size() == 3) {
      if (name[1] != '1' || name[2] != '0') return std::nullopt;
      n = 10;
    }
    return kExtended(static_cast<std::uint8_t>(pc_keys::kF1 + n - 1));
  }
  if (name.size() == 4 && name.substr(0, 2) == "0x") {
    const std::optional<std::uint64_t> value = ParseHex(name.substr(2));
    if (!value) return std::nullopt;
    return kCode(static_cast<std::uint8_t>(*value));
  }
  return std::nullopt;
}

// The N of "at N": decimal digits, at most what a 32-bit count of
// milliseconds holds.
std::optional<std::uint32_t> ParseTime(std::string_view digits) {
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// Characters that show nothing where they stand: control characters,
// spaces other than the blank, and the zero-width ones. A message names
// them by number, since printed they look like a blank or like nothing.
constexpr struct {
  char32_t first, last;
} kUnseen[] = {
    {0x00, 0x1F},     {0x7F, 0xA0},     {0xAD, 0xAD},     {0x034F, 0x034F}, {0x061C, 0x061C},
    {0x115F, 0x1160}, {0x1680, 0x1680}, {0x180E, 0x180E}, {0x2000, 0x200F}, {0x2028, 0x202F},
    {0x205F, 0x206F}, {0x3000, 0x3000}, {0x3164, 0x3164}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0}, {0xFFF9, 0xFFFB},
};

bool ShowsNothing(char32_t c) {
  for (const auto& range : kUnseen)
    if (c >= range.first && c <= range.last) return true;
  return false;
}

std::string CodePointName(char32_t c) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  for (; c != 0 || digits.size() < 4; c >>= 4) digits.insert(digits.begin(), kDigits[c & 0xF]);
  return "U+" + digits;
}

// " (it holds U+00A0, which does not show)" for a text with such
// characters in it, naming the first few; "" for one without.
std::string UnseenNote(std::string_view text) {
  std::vector<char32_t> found;
  for (std::size_t i = 0; i < text.size() && found.size() < 3;) {
    const char32_t c = DecodeUtf8(text, i);
    if (c != kNotUtf8 && ShowsNothing(c) && std::find(found.begin(), found.end(), c) == found.end())
      found.push_back(c);
  }
  if (found.empty()) return "";
  std::string note = " (it holds ";
  for (std::size_t k = 0; k < found.size(); ++k) note += (k == 0 ? "" : ", ") + CodePointName(found[k]);
  return note + (found.size() == 1 ? ", which does not show)" : ", which do not show)");
}

// The byte-order mark that some editors put at the start of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::variant<KeyScript, KeyScriptError> Run() {
    if (text_.size() > kMaxKeyScriptBytes) return ErrorHere("the script is larger than 16 MiB");
    // No more keys than bytes: room for them all at once, so the keys never
    // move while the text is read (pages of it that no key reaches are
    // never touched).
    keys_.Reserve(text_.size());
    if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) pos_ = kByteOrderMark.size();
    while (pos_ < text_.size()) {
      if (auto error = Step()) return *error;
    }
    return std::move(keys_);
  }

 private:
  KeyScriptError ErrorHere(std::string what) const { return {line_, column_, std::move(what)}; }

  void Add(KeyEvent key) { keys_.Add(key, now_); }

  // Takes one character or one bracketed name.
  std::optional<KeyScriptError> Step() {
    const char c = text_[pos_];
    if (c == '\n') {
      ++pos_;
      ++line_;
      column_ = 1;
      return std::nullopt;
    }
    if (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') {
      ++pos_;  // the LF that follows ends the line
      return std::nullopt;
    }
    if (c == '<') return Name();
    std::size_t next = pos_;
    const char32_t ch = DecodeUtf8(text_, next);
    if (ch == kNotUtf8) return ErrorHere("the text is not valid UTF-8");
    const int byte = UnicodeToCp437(ch);
    if (byte < 0 && ShowsNothing(ch)) return ErrorHere(CodePointName(ch) + ", which does not show, has no code page 437 byte");
    if (byte < 0) {
      return ErrorHere("\"" + EscapeForMessage(text_.substr(pos_, next - pos_)) + "\" has no code page 437 byte");
    }
    Add(kCode(static_cast<std::uint8_t>(byte)));
    pos_ = next;
    ++column_;
    return std::nullopt;
  }

  // A name from "<" to ">" on the same line.
  std::optional<KeyScriptError> Name() {
    const std::size_t close = text_.find_first_of(">\n", pos_ + 1);
    if (close == std::string_view::npos || text_[close] != '>')
      return ErrorHere("\"<\" without a closing \">\" on its line (write <lt> for the character \"<\")");
    const std::string_view name = text_.substr(pos_ + 1, close - pos_ - 1);
    if (name.substr(0, 3) == "at ") {
      const auto time = ParseTime(name.substr(3));
      if (!time)
        return ErrorHere("<" + EscapeForMessage(name) + "> needs a time in milliseconds, from 0 to 4294967295" +
                         UnseenNote(name));
      if (*time < now_) {
        return ErrorHere("<" + std::string(name) + "> goes back in time: the keys before arrive at " +
                         std::to_string(now_) + " ms");
      }
      now_ = *time;
    } else if (auto key = KeyNamed(name)) {
      Add(*key);
    } else if (name.substr(0, 2) == "0x") {
      return ErrorHere("<" + EscapeForMessage(name) + "> needs exactly two hexadecimal digits, as in <0x0D>");
    } else {
      const std::string unseen = UnseenNote(name);
      if (!unseen.empty()) return ErrorHere("unknown key name <" + EscapeForMessage(name) + ">" + unseen);
      return ErrorHere("unknown key name <" + EscapeForMessage(name) + "> (write <lt> for the character \"<\")");
    }
    // Columns count characters; a name is ASCII unless it is unknown.
    for (std::size_t i = pos_; i <= close;) {
      DecodeUtf8(text_, i);
      ++column_;
    }
    pos_ = close + 1;
    return std::nullopt;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::uint64_t line_ = 1;
  std::uint64_t column_ = 1;
  std::uint32_t now_ = 0;
  KeyScript keys_;
};

}  // namespace

KeyScript::KeyScript(const std::vector<ScriptKey>& keys) {
  keys_.reserve(keys.size());
  for (const ScriptKey& k : keys) Add(k.key, k.arrival_ms);
}

void KeyScript::Add(KeyEvent key, std::uint32_t arrival_ms) {
  const std::uint32_t last = marks_.empty() ? 0 : marks_.back().ms;
  if (arrival_ms > last) marks_.push_back({keys_.size(), arrival_ms});
  keys_.push_back(key);
}

std::uint32_t KeyScript::ArrivalMs(std::size_t i) const {
  // The last mark at or before key i.
  const auto after = std::upper_bound(marks_.begin(), marks_.end(), i,
                                      [](std::size_t key, const TimeMark& mark) { return key < mark.first; });
  return after == marks_.begin() ? 0 : std::prev(after)->ms;
}

std::vector<ScriptKey> KeyScript::Keys() const {
  std::vector<ScriptKey> out;
  out.reserve(keys_.size());
  std::size_t mark = 0;
  std::uint32_t ms = 0;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    for (; mark < marks_.size() && marks_[mark].first <= i; ++mark) ms = marks_[mark].ms;
    out.push_back({keys_[i], ms});
  }
  return out;
}

std::string KeyName(KeyEvent key) {
  for (const NamedKey& k : kNamedKeys)
    if (k.key == key) return std::string(k.name);
  if (key.kind == KeyEvent::Kind::Code && key.code >= 1 && key.code <= 26)
    return "Ctrl-" + std::string(1, static_cast<char>('A' + key.code - 1));
  if (key.kind != KeyEvent::Kind::Extended) return {};
  if (key.code >= pc_keys::kF1 && key.code < pc_keys::kF1 + 10) return "F" + std::to_string(key.code - pc_keys::kF1 + 1);
  for (char c = 'A'; c <= 'Z'; ++c)
    if (pc_keys::kLetterScanCodes[c - 'A'] == key.code) return "Alt-" + std::string(1, c);
  for (char c = '0'; c <= '9'; ++c)
    if (pc_keys::AltDigitScanCode(c) == key.code) return "Alt-" + std::string(1, c);
  return {};
}

std::variant<KeyScript, KeyScriptError> ReadKeyScript(std::string_view utf8) { return Parser(utf8).Run(); }

KeyScriptResult ParseKeyScript(std::string_view utf8) {
  auto read = ReadKeyScript(utf8);
  if (auto* error = std::get_if<KeyScriptError>(&read)) return std::move(*error);
  return std::get<KeyScript>(read).Keys();
}

std::string DescribeKeyScriptError(std::string_view file, const KeyScriptError& error) {
  return std::string(file) + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": " +
         error.what;
}

}  // namespace zdoran
