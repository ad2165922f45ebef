// SPDX-License-Identifier: MIT
// The key-script parser on arbitrary bytes: either the keys of a script,
// arriving in order, which written out again as a script parse to the same
// keys; or one clean error with a position inside the text and a one-line
// description. Text that is not UTF-8 is always refused, and when the error
// says so, it points at the first byte that is not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "app/common/key_script.h"
#include "fuzz_support.h"

namespace {

using namespace zdoran;

// The extended keys a script can name, by scan code, learnt from the parser.
const std::map<std::uint8_t, std::string>& ExtendedNames() {
  static const std::map<std::uint8_t, std::string> names = [] {
    std::vector<std::string> all = {"Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del"};
    for (int i = 1; i <= 10; ++i) all.push_back("F" + std::to_string(i));
    for (char c = 'A'; c <= 'Z'; ++c) all.push_back(std::string("Alt-") + c);
    for (char c = '0'; c <= '9'; ++c) all.push_back(std::string("Alt-") + c);
    std::map<std::uint8_t, std::string> m;
    for (const std::string& name : all) {
      const KeyScriptResult r = ParseKeyScript("<" + name + ">");
      const auto* keys = std::get_if<std::vector<ScriptKey>>(&r);
      FUZZ_CHECK(keys && keys->size() == 1 && (*keys)[0].key.kind == KeyEvent::Kind::Extended,
                 "<" + name + "> is not one extended key");
      m.emplace((*keys)[0].key.code, name);
    }
    return m;
  }();
  return names;
}

// Where the UTF-8 of a text first goes wrong, checked against the table of
// well-formed byte sequences (the first byte, the range the second must lie
// in, the length), written out apart from the decoder under test; npos when
// it never does.
struct Form {
  std::uint8_t first_low, first_high, second_low, second_high, length;
};
constexpr Form kWellFormed[] = {
    {0x00, 0x7F, 0, 0, 1},          {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
    {0xE1, 0xEC, 0x80, 0xBF, 3},    {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
    {0xF0, 0xF0, 0x90, 0xBF, 4},    {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
};

std::size_t FirstNotUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const Form* form = nullptr;
    for (const Form& f : kWellFormed)
      if (b(i) >= f.first_low && b(i) <= f.first_high) form = &f;
    if (!form || i + form->length > text.size()) return i;
    if (form->length > 1 && (b(i + 1) < form->second_low || b(i + 1) > form->second_high)) return i;
    for (std::size_t k = 2; k < form->length; ++k)
      if (b(i + k) < 0x80 || b(i + k) > 0xBF) return i;
    i += form->length;
  }
  return std::string_view::npos;
}

std::string Rewrite(const std::vector<ScriptKey>& keys) {
  std::string script;
  std::uint32_t now = 0;
  for (const ScriptKey& key : keys) {
    if (key.arrival_ms != now) {
      now = key.arrival_ms;
      script += "<at " + std::to_string(now) + ">";
    }
    switch (key.key.kind) {
      case KeyEvent::Kind::Code: {
        char name[] = "<0x00>";
        FormatHex(key.key.code, 2, name + 3);
        script += name;
        break;
      }
      case KeyEvent::Kind::Extended: {
        const auto found = ExtendedNames().find(key.key.code);
        FUZZ_CHECK(found != ExtendedNames().end(), "an extended key no name stands for: " + std::to_string(key.key.code));
        script += "<" + found->second + ">";
        break;
      }
      case KeyEvent::Kind::Break:
        script += "<Ctrl-Break>";
        break;
    }
    script += '\n';
  }
  return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const KeyScriptResult result = ParseKeyScript(text);
  const std::size_t bad = FirstNotUtf8(text);

  if (const auto* error = std::get_if<KeyScriptError>(&result)) {
    if (error->what == "the text is not valid UTF-8") {
      FUZZ_CHECK(bad != std::string_view::npos, "valid UTF-8 refused as invalid");
      // Its position: lines counted by LF, columns in characters; what goes
      // before is UTF-8, so its characters are its bytes that begin one.
      const std::string_view before = text.substr(0, bad);
      std::size_t line_start = before.rfind('\n') + 1;  // 0 when there is none
      // A byte-order mark at the very start is no character of the script.
      if (line_start == 0 && before.substr(0, 3) == "\xEF\xBB\xBF") line_start = 3;
      std::uint64_t column = 1;
      for (std::size_t k = line_start; k < bad; ++k)
        if ((static_cast<std::uint8_t>(text[k]) & 0xC0) != 0x80) ++column;
      const auto line = static_cast<std::uint64_t>(std::count(before.begin(), before.end(), '\n')) + 1;
      FUZZ_CHECK(error->line == line && error->column == column,
                 "not UTF-8 at " + std::to_string(line) + ":" + std::to_string(column) + ", reported at " +
                     std::to_string(error->line) + ":" + std::to_string(error->column));
    }
    std::vector<std::size_t> line_lengths = {0};
    for (char c : text) {
      if (c == '\n') line_lengths.push_back(0);
      else ++line_lengths.back();
    }
    FUZZ_CHECK(error->line >= 1 && error->line <= line_lengths.size(), "an error on line " + std::to_string(error->line));
    FUZZ_CHECK(error->column >= 1 && error->column <= line_lengths[error->line - 1] + 1,
               "an error in column " + std::to_string(error->column) + " of line " + std::to_string(error->line));
    FUZZ_CHECK(!error->what.empty(), "an error that says nothing");
    const std::string report = DescribeKeyScriptError("keys.txt", *error);
    FUZZ_CHECK(report.find('\n') == std::string::npos,
               "a report of more than one line: " + report);
    const std::string head = "keys.txt:" + std::to_string(error->line) + ":" + std::to_string(error->column) + ": ";
    FUZZ_CHECK(report.rfind(head, 0) == 0, "a report without its position: " + report);
    return 0;
  }

  FUZZ_CHECK(bad == std::string_view::npos, "text that is not UTF-8 (from byte " + std::to_string(bad) + ") was read");
  const auto& keys = std::get<std::vector<ScriptKey>>(result);
  FUZZ_CHECK(keys.size() <= size, "more keys than bytes");
  for (std::size_t i = 1; i < keys.size(); ++i)
    FUZZ_CHECK(keys[i - 1].arrival_ms <= keys[i].arrival_ms, "keys out of arrival order");
  const std::string again = Rewrite(keys);
  const KeyScriptResult reparsed = ParseKeyScript(again);
  const auto* same = std::get_if<std::vector<ScriptKey>>(&reparsed);
  FUZZ_CHECK(same && *same == keys, "the keys written out as a script read differently:\n" + again);
  return 0;
}
