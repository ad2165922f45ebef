// SPDX-License-Identifier: MIT
// The browser-free half of the web host: key words, canvas byte order and
// the run-time error line as page text (the spoken screen has its own test).
#include "app/web/page_bridge.h"

#include "runtime/hex.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "device/pc_keys.h"

namespace zdoran::web {
namespace {

// What reaches the keyboard buffer: "k41", "x48", "break".
std::vector<std::string> Deliver(std::initializer_list<std::uint32_t> words) {
  std::vector<std::string> keys;
  for (const std::uint32_t word : words) {
    const std::optional<KeyEvent> key = KeyOfWord(word);
    if (!key) continue;
    char hex[2];
    FormatHex(key->code, 2, hex);
    switch (key->kind) {
      case KeyEvent::Kind::Code: keys.push_back("k" + std::string(hex, 2)); break;
      case KeyEvent::Kind::Extended: keys.push_back("x" + std::string(hex, 2)); break;
      case KeyEvent::Kind::Break: keys.push_back("break"); break;
    }
  }
  return keys;
}

TEST(PageKeyWords, TypedCharactersBecomeTheirCodePage437Bytes) {
  EXPECT_EQ(Deliver({U'2', U',', U' ', U'~'}), (std::vector<std::string>{"k32", "k2C", "k20", "k7E"}));
  // The Hungarian letters the code page has, and the middle dot.
  EXPECT_EQ(Deliver({U'ö', U'á', U'é', U'Ö', U'ü', U'·'}),
            (std::vector<std::string>{"k94", "kA0", "k82", "k99", "k81", "kFA"}));
  // ő and ű and the euro sign have no byte: no key at all.
  EXPECT_EQ(Deliver({U'ő', U'ű', U'€', 0x10FFFF}), std::vector<std::string>{});
  // Control characters never come as text.
  EXPECT_EQ(Deliver({U'\r', U'\t', 0x1B, 0x7F}), std::vector<std::string>{});
  // Nor do the pictures of control bytes; the house of 0x7F is a character.
  EXPECT_EQ(Deliver({U'↑', U'♥', U'⌂'}), std::vector<std::string>{"k7F"});
}

TEST(PageKeyWords, CodesExtendedKeysAndBreak) {
  EXPECT_EQ(Deliver({kWordCode | 13, kWordCode | 1, kWordCode | 27, kWordExtended | 72,
                     kWordExtended | 0x32, kWordBreak}),
            (std::vector<std::string>{"k0D", "k01", "k1B", "x48", "x32", "break"}));
  // Values that no key has, and unknown kinds, are dropped.
  EXPECT_EQ(Deliver({kWordCode | 0x100, kWordExtended | 0x1FF, 0x04000041u, 0xFF000000u}),
            std::vector<std::string>{});
}

TEST(PageOutput, TheErrorLineShowsWithoutItsCarriageReturn) {
  EXPECT_EQ(StandardOutputAsText("Runtime error 106 at 0000:0049!\r\n"), u"Runtime error 106 at 0000:0049!\n");
  EXPECT_EQ(StandardOutputAsText("\x94\xAE\xC4\x18"), u"ö«─↑");
  EXPECT_EQ(StandardOutputAsText(std::string_view("a\0b", 3)), u"a b");
}

// The page's scan codes are made from the C++ table; read back, every entry
// must be the table's own.
TEST(PageKeyCodes, MadeFileHoldsTheCppTable) {
  std::ifstream file(ZDORAN_PC_KEYS_JS);
  ASSERT_TRUE(file) << ZDORAN_PC_KEYS_JS;
  std::stringstream text;
  text << file.rdbuf();
  const std::string js = text.str();
  auto value = [&](const std::string& name) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(js, m, std::regex("\\b" + name + ": (\\d+),"))) << name;
    return m.empty() ? -1 : std::stoi(m[1]);
  };
  namespace k = pc_keys;
  const std::vector<std::pair<std::string, int>> scalars = {
      {"kUp", k::kUp},   {"kDown", k::kDown}, {"kLeft", k::kLeft}, {"kRight", k::kRight},
      {"kHome", k::kHome}, {"kEnd", k::kEnd}, {"kPgUp", k::kPgUp}, {"kPgDn", k::kPgDn},
      {"kIns", k::kIns}, {"kDel", k::kDel},   {"kF1", k::kF1},     {"kAltDigitRowFirst", k::kAltDigitRowFirst},
  };
  for (const auto& [name, code] : scalars) EXPECT_EQ(value(name), code) << name;

  std::smatch m;
  ASSERT_TRUE(std::regex_search(js, m, std::regex("kLetterScanCodes: \\[([^\\]]*)\\]")));
  std::vector<int> letters;
  std::stringstream list(m[1].str());
  for (std::string item; std::getline(list, item, ',');) letters.push_back(std::stoi(item));
  EXPECT_EQ(letters, std::vector<int>(k::kLetterScanCodes.begin(), k::kLetterScanCodes.end()));
}

}  // namespace
}  // namespace zdoran::web
