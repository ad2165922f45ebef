// SPDX-License-Identifier: MIT
// The browser-free half of the web host: key words, canvas byte order and
// the run-time error line as page text.
#include "app/web/page_bridge.h"

#include "runtime/hex.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/headless_host.h"
#include "app/common/key_script.h"
#include "device/machine.h"
#include "device/pc_keys.h"
#include "device/trace.h"
#include "flow/driver.h"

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

TEST(PageScreenText, QuotedTraceTextBecomesPlainUtf8) {
  EXPECT_EQ(UnquoteTraceText(R"(Kerem r erteket:)"), "Kerem r erteket:");
  EXPECT_EQ(UnquoteTraceText(R"(a \"b\" \\ c)"), "a \"b\" \\ c");
  // Control bytes are the glyphs the display draws for them.
  EXPECT_EQ(UnquoteTraceText(R"(\x18m\x19)"), "↑m↓");
  EXPECT_EQ(UnquoteTraceText("«─Adatmezö ·°ß"), "«─Adatmezö ·°ß");
  // A cut escape stays as it stands.
  EXPECT_EQ(UnquoteTraceText(R"(\x1)"), "x1");
}

// What the screen-reader region says after each step of a session: the
// screen's name and its texts so far.
TEST(PageScreenText, FollowsTheScreensOfASession) {
  struct Step {
    std::vector<std::string_view> lines;
    std::string_view name;
    std::string_view texts;
  };
  const Step steps[] = {
      {{"GotoXY(25,10)", "Write(\"A program mindjart indul...\")", "GotoXY(37,12)", "Write(\"5\")"},
       "Indulás", "A program mindjart indul...\n5"},
      {{"ClrScr", "Write(\"Nyomjon le egy gombot!***\")", "ReadKey=0x0D"}, "Indulás", "Nyomjon le egy gombot!***"},
      {{"ClrScr", "InitGraph", "ClearDevice", "SetBkColor(4)", "Bar3D(200,100,400,400,20,1)",
        "OutTextXY(266,150,\"Z-DORAN\")", "OutTextXY(240,220,\"Kor\")"},
       "Főmenü", "Z-DORAN\nKor"},
      {{"ReadKey=0x32", "ClearDevice", "OutTextXY(340,100,\"Kerem r erteket:\")"}, "Kör", "Kerem r erteket:"},
      {{"ReadLine(\"1\")", "OutTextXY(480,100,\"1.000\")", "OutTextXY(310,210,\"A kor terulete:\")",
        "OutTextXY(460,210,\"3.142\")", "KeyPressed=true"},
       "Kör", "Kerem r erteket:\n1.000\nA kor terulete:\n3.142"},
      // A key that opens nothing: the menu is drawn again.
      {{"ClrScr", "InitGraph", "ClearDevice", "OutTextXY(266,150,\"Z-DORAN\")", "ReadKey=0x78", "ClrScr",
        "InitGraph", "ClearDevice", "ReadKey=0x00", "ClrScr", "InitGraph", "ClearDevice"},
       "Főmenü", ""},
      {{"ReadKey=0x39", "ClearDevice", "ClrScr", "ClearDevice", "OutTextXY(1,1,\"KOSZONOM, VISZLAT!\")"},
       "Búcsú", "KOSZONOM, VISZLAT!"},
  };
  ScreenText text;
  EXPECT_EQ(text.Name(), "Indulás");
  std::uint64_t version = text.Version();
  for (const Step& step : steps) {
    for (const std::string_view line : step.lines) text.Take(line);
    EXPECT_EQ(text.Name(), step.name) << step.lines.front();
    EXPECT_EQ(text.Texts(), step.texts) << step.lines.front();
    EXPECT_NE(text.Version(), version) << step.lines.front();
    version = text.Version();
  }
  // Calls that draw no text change nothing.
  for (const std::string_view line : {"Line(1,2,3,4)", "Delay(1000)", "SetColor(15)", "Exit(0)"}) text.Take(line);
  EXPECT_EQ(text.Version(), version);
}

// The real program's trace, as the web host hears it, up to the circle's
// result screen and then the sector's first prompt.
TEST(PageScreenText, ReadsTheProgramsOwnTrace) {
  auto run = [](const std::string& keys) {
    ScreenText text;
    CallTrace trace([&](std::string_view line) { text.Take(line); });
    HeadlessHost host(std::get<std::vector<ScriptKey>>(ParseKeyScript(keys)), {});
    auto machine = std::make_unique<Machine>(host, &trace);
    EXPECT_THROW(RunProgram(*machine), KeysUsedUp);
    trace.Flush();
    return std::pair(text.Name(), text.Texts());
  };
  const auto [menu_name, menu_texts] = run("<Enter>");
  EXPECT_EQ(menu_name, "Főmenü");
  EXPECT_NE(menu_texts.find("Forgáskúp\nGömb\nHenger\nKILEPES..."), std::string::npos) << menu_texts;

  const auto [circle_name, circle_texts] = run("<Enter>2\n1<Enter>\n");
  EXPECT_EQ(circle_name, "Kör");
  EXPECT_NE(circle_texts.find("Kerem r erteket:\n1.000\nA kor terulete:\n3.142\nA kor kerulete:\n6.283"),
            std::string::npos) << circle_texts;
  EXPECT_NE(circle_texts.find("Keplet(T):pi·r·r"), std::string::npos) << circle_texts;

  const auto [sector_name, sector_texts] = run("<Enter>2\n1<Enter>\n3");
  EXPECT_EQ(sector_name, "Körcikk");
  EXPECT_EQ(sector_texts.find("A kor"), std::string::npos) << sector_texts;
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
