// SPDX-License-Identifier: MIT
#include "app/common/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zdoran {
namespace {


std::vector<ScriptKey> Keys(std::string_view script) {
  KeyScriptResult result = ParseKeyScript(script);
  if (const auto* error = std::get_if<KeyScriptError>(&result)) {
    ADD_FAILURE() << "script \"" << script << "\": " << DescribeKeyScriptError("script", *error);
    return {};
  }
  return std::get<std::vector<ScriptKey>>(result);
}

KeyScriptError Error(std::string_view script) {
  KeyScriptResult result = ParseKeyScript(script);
  if (const auto* error = std::get_if<KeyScriptError>(&result)) return *error;
  ADD_FAILURE() << "script \"" << script << "\" was accepted";
  return {};
}

ScriptKey Code(std::uint8_t code, std::uint32_t at = 0) { return {KeyEvent::Code(code), at}; }
ScriptKey Extended(std::uint8_t scan, std::uint32_t at = 0) { return {KeyEvent::Extended(scan), at}; }

struct NameCase {
  const char* script;
  ScriptKey key;
};

TEST(KeyScript, EveryNamedKey) {
  const NameCase cases[] = {
      {"<Enter>", Code(13)},       {"<Esc>", Code(27)},          {"<Backspace>", Code(8)},
      {"<Tab>", Code(9)},          {"<Space>", Code(32)},        {"<lt>", Code('<')},
      {"<Ctrl-A>", Code(1)},       {"<Ctrl-S>", Code(19)},       {"<Ctrl-Z>", Code(26)},
      {"<Up>", Extended(72)},      {"<Down>", Extended(80)},     {"<Left>", Extended(75)},
      {"<Right>", Extended(77)},   {"<Home>", Extended(71)},     {"<End>", Extended(79)},
      {"<PgUp>", Extended(73)},    {"<PgDn>", Extended(81)},     {"<Ins>", Extended(82)},
      {"<Del>", Extended(83)},     {"<F1>", Extended(59)},       {"<F9>", Extended(67)},
      {"<F10>", Extended(68)},     {"<Alt-N>", Extended(0x31)},  {"<Alt-M>", Extended(0x32)},
      {"<Alt-Q>", Extended(0x10)}, {"<Alt-A>", Extended(0x1E)},  {"<Alt-Z>", Extended(0x2C)},
      {"<Alt-P>", Extended(0x19)}, {"<Alt-L>", Extended(0x26)},  {"<Alt-1>", Extended(0x78)},
      {"<Alt-9>", Extended(0x80)}, {"<Alt-0>", Extended(0x81)},  {"<Ctrl-Break>", {KeyEvent::Break(), 0}},
      {"<0x00>", Code(0)},         {"<0x4a>", Code(0x4A)},       {"<0xFF>", Code(0xFF)},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(Keys(c.script), std::vector<ScriptKey>{c.key}) << c.script;
  }
}

TEST(KeyScript, CharactersAreKeysAndLineBreaksAreNothing) {
  EXPECT_EQ(Keys("1\n2\r\n>\t"), (std::vector<ScriptKey>{Code('1'), Code('2'), Code('>'), Code('\t')}));
  // Outside ASCII a character is its code page 437 byte.
  EXPECT_EQ(Keys("öáß°─"), (std::vector<ScriptKey>{Code(0x94), Code(0xA0), Code(0xE1), Code(0xF8), Code(0xC4)}));
  // A CR that is not part of a line break is the Enter key's code.
  EXPECT_EQ(Keys("a\rb"), (std::vector<ScriptKey>{Code('a'), Code(13), Code('b')}));
  EXPECT_TRUE(Keys("").empty());
  EXPECT_TRUE(Keys("\n\r\n").empty());
}

TEST(KeyScript, TimesApplyToTheKeysAfterThem) {
  EXPECT_EQ(Keys("a<at 1000>b<Ctrl-Break><at 1000>c<at 2500><F1>"),
            (std::vector<ScriptKey>{Code('a'), Code('b', 1000), {KeyEvent::Break(), 1000}, Code('c', 1000),
                                    Extended(59, 2500)}));
  EXPECT_EQ(Keys("<at 4294967295>x"), std::vector<ScriptKey>{Code('x', 4294967295u)});
}

// The runner holds a script as two bytes a key and marks where the time
// changes; every key keeps its time, and nothing goes back in time.
TEST(KeyScript, HeldCompactlyWithEveryKeysTime) {
  const std::vector<ScriptKey> keys = {Code('a'), Code('b'), Extended(59, 1000), Code('c', 1000),
                                       {KeyEvent::Break(), 2500}, Code('d', 4294967295u)};
  const KeyScript script(keys);
  ASSERT_EQ(script.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(script.Key(i), keys[i].key) << i;
    EXPECT_EQ(script.ArrivalMs(i), keys[i].arrival_ms) << i;
  }
  EXPECT_EQ(script.Keys(), keys);
  // A key listed before its time is taken as arriving with the one before.
  EXPECT_EQ(KeyScript({Code('x', 500), Code('y', 200)}).Keys(),
            (std::vector<ScriptKey>{Code('x', 500), Code('y', 500)}));
}

struct ErrorCase {
  const char* script;
  std::uint64_t line;
  std::uint64_t column;
  const char* says;  // a piece of the message
};

TEST(KeyScript, ErrorsNameTheirPosition) {
  const ErrorCase cases[] = {
      {"ab\ncd<Entr>", 2, 3, "unknown key name <Entr>"},
      {"<enter>", 1, 1, "<enter>"},                // names are case-sensitive
      {"<ESC>", 1, 1, "<ESC>"},
      {"x <", 1, 3, "<lt>"},                       // a lone "<"
      {"<Enter\n>", 1, 1, "closing"},              // a name does not span lines
      {"öö<Foo>", 1, 3, "<Foo>"},                  // columns count characters, not bytes
      {"<F11>", 1, 1, "<F11>"},
      {"<F0>", 1, 1, "<F0>"},
      {"<Ctrl-a>", 1, 1, "<Ctrl-a>"},
      {"<Alt-!>", 1, 1, "<Alt-!>"},
      // A raw code is exactly two hexadecimal digits.
      {"<0x>", 1, 1, "<0x> needs exactly two hexadecimal digits"},
      {"<0x1>", 1, 1, "<0x1> needs exactly two hexadecimal digits"},
      {"a<0x041>", 1, 2, "<0x041> needs exactly two hexadecimal digits"},
      {"<0x100>", 1, 1, "<0x100>"},
      {"<0xG1>", 1, 1, "<0xG1>"},
      {"<0x1g>", 1, 1, "<0x1g>"},
      {"<0x 1>", 1, 1, "<0x 1>"},
      {"<at>", 1, 1, "<at>"},
      {"<at x>", 1, 1, "milliseconds"},
      {"<at -5>", 1, 1, "milliseconds"},
      {"<at 4294967296>", 1, 1, "milliseconds"},
      {"<at 150\r>", 1, 1, "<at 150\\x0D>"},      // a stray CR is shown, not written out
      {"<Tab\t>", 1, 1, "<Tab\\x09>"},
      // Bytes that are not UTF-8 are shown escaped; a C1 control is named by number.
      {"<F\xFF>", 1, 1, "unknown key name <F\\xFF>"},
      {"<F\xC2\x9F>", 1, 1, "unknown key name <F\\xC2\\x9F>"},  // the last C1 control
      {"ab\xC2\x85", 1, 3, "U+0085, which does not show, has no code page 437 byte"},
      {"ab\xC2\x9F", 1, 3, "U+009F, which does not show, has no code page 437 byte"},  // the last C1 control
      {"<at 500>a\n<at 499>b", 2, 1, "back in time"},
      {"a€", 1, 2, "code page 437"},
      {"ok\n\xFF", 2, 1, "UTF-8"},
      {"\xC3", 1, 1, "UTF-8"},
      // Over-long forms of "9", a lead byte that never starts a character, a
      // surrogate, a value above U+10FFFF, a stray continuation byte.
      {"1\xC0\xB9", 1, 2, "UTF-8"},
      {"\xE0\x80\xB9", 1, 1, "UTF-8"},
      {"\xF0\x80\x80\xB9", 1, 1, "UTF-8"},
      {"\xF8\x88\x80\x80\x80", 1, 1, "UTF-8"},
      {"\xED\xA0\x80", 1, 1, "UTF-8"},
      {"\xF4\x90\x80\x80", 1, 1, "UTF-8"},
      {"ab\x80", 1, 3, "UTF-8"},
  };
  for (const ErrorCase& c : cases) {
    const KeyScriptError error = Error(c.script);
    EXPECT_EQ(error.line, c.line) << c.script;
    EXPECT_EQ(error.column, c.column) << c.script;
    EXPECT_NE(error.what.find(c.says), std::string::npos) << c.script << ": " << error.what;
  }
}

// The largest script is read whole; one byte more is refused as a whole,
// before any key is made of it.
TEST(KeyScript, At16MiBAndOneByteMore) {
  std::string script;
  while (script.size() + 5 <= kMaxKeyScriptBytes) script += "<Esc>";
  script.resize(kMaxKeyScriptBytes, '\n');
  const KeyScriptResult largest = ParseKeyScript(script);
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptKey>>(largest));
  EXPECT_EQ(std::get<std::vector<ScriptKey>>(largest).size(), kMaxKeyScriptBytes / 5);

  script += '\n';
  const KeyScriptError error = Error(script);
  EXPECT_EQ(error.line, 1u);
  EXPECT_EQ(error.column, 1u);
  EXPECT_EQ(error.what, "the script is larger than 16 MiB");
}

TEST(KeyScript, ErrorReportIsOneLine) {
  const std::string report = DescribeKeyScriptError("case.keys", Error("\n\n  <Nope>"));
  EXPECT_EQ(report.rfind("case.keys:3:3: ", 0), 0u) << report;
  EXPECT_EQ(report.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace zdoran
