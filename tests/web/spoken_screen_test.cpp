// SPDX-License-Identifier: MIT
// The words on the screen as every host gives them: the text that
// zdoran-headless --text writes (and the window and the page copy), and
// what the page's screen-reader region says, for each kind of screen; both
// from the screen's record of its words, whatever the call trace says.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "app/common/headless_host.h"
#include "app/common/key_script.h"
#include "app/web/page_bridge.h"
#include "device/machine.h"
#include "device/trace.h"
#include "flow/driver.h"

namespace zdoran::web {
namespace {

struct Seen {
  std::string name;
  std::string text;
  std::vector<std::string> spoken;
};

// Runs the program on `keys` to its end or to the wait that no key
// answers, and looks at the screen once, as the page does at that wait.
Seen RunSession(const std::string& keys, CallTrace* trace) {
  HeadlessOptions options;
  // The run-time error line is on the screen; standard output is not looked at.
  options.write = [](int, const void*, std::size_t size) { return static_cast<ssize_t>(size); };
  HeadlessHost host(std::get<std::vector<ScriptKey>>(ParseKeyScript(keys)), std::move(options));
  auto machine = std::make_unique<Machine>(host, trace);
  try {
    RunProgram(*machine);
  } catch (const KeysUsedUp&) {
    BindMachine(nullptr);
  }
  SpokenScreen spoken;
  spoken.Update(machine->screen.words);
  return {spoken.Name(), ReadingOrderText(machine->screen.words), spoken.NewLines()};
}

// The quick menu, the last rows of every result screen.
constexpr std::string_view kQuickMenuText =
    "1:Trapez\n2:Kor\n3:Korcikk\n4:Korszelet\n5:Ellipszis\n6:Forgáskúp\n7:Gömb\n8:Henger\n9:KILEPES...\n";
const std::vector<std::string> kMenuSpoken = {"1: Trapéz", "2: Kör",       "3: Körcikk", "4: Körszelet", "5: Ellipszis",
                                              "6: Forgáskúp", "7: Gömb", "8: Henger",  "9: Kilépés"};

struct ScreenCase {
  const char* what;
  std::string keys;
  std::string name;
  std::string text;
  std::vector<std::string> spoken;
  bool result_screen = false;  // the quick menu follows text and spoken lines
};

std::vector<ScreenCase> Screens() {
  return {
      {"the text-mode prompt", "", "Indulás", "Nyomjon le egy gombot!*************************************\n",
       {"Nyomjon le egy gombot!"}},
      {"the main menu", "<Enter>", "Főmenü",
       "*********Z-DORAN*********\nZ-DORAN\n1 Trapez\n2 Kor\n3 Korcikk\n4 Korszelet\n5 Ellipszis\n6 Forgáskúp\n"
       "7 Gömb\n8 Henger\n9 KILEPES...\n",
       {"Z-DORAN", "1: Trapéz", "2: Kör", "3: Körcikk", "4: Körszelet", "5: Ellipszis", "6: Forgáskúp", "7: Gömb",
        "8: Henger", "9: Kilépés"}},
      {"the farewell", "<Enter>9", "Búcsú", "KOSZONOM, VISZLAT!\n", {"KOSZONOM, VISZLAT!"}},
      {"a run-time error", "<Enter>2\nx<Enter>", "Kör",
       "x « ─ Adatmezö\nRuntime error 106 at 97B9:004A!\nKerem r erteket:\nd=2r r\n",
       {"Beírva: x", "Adatmezö", "Runtime error 106 at 97B9:004A!", "Kerem r erteket:", "d=2r r"}},
      {"the trapezoid", "<Enter>1\n4<Enter>\n2<Enter>\n3<Enter>\n", "Trapéz",
       "4 « ─ Adatmezö\n2\n3\nc\nKerem a erteket: 4.000\nKerem c erteket: 2.000\nKerem m erteket: 3.000\nm\na\n"
       "A trapez terulete: 9.000\nKeplet:(a+c)/2·m\n",
       {"Beírva: 4", "Beírva: 2", "Beírva: 3", "Adatmezö", "c", "Kerem a erteket: 4.000", "Kerem c erteket: 2.000",
        "Kerem m erteket: 3.000", "m", "a", "A trapez terulete: 9.000", "Keplet:(a+c)/2·m"},
       true},
      {"the circle", "<Enter>2\n1<Enter>\n", "Kör",
       "1 « ─ Adatmezö\nKerem r erteket: 1.000\nd=2r r\nA kor terulete: 3.142\nA kor kerulete: 6.283\n"
       "Keplet(T):pi·r·r vagy pi/4·d·d\nKeplet(K):2r·pi\n",
       {"Beírva: 1", "Adatmezö", "Kerem r erteket: 1.000", "d=2r r", "A kor terulete: 3.142", "A kor kerulete: 6.283",
        "Keplet(T):pi·r·r vagy pi/4·d·d", "Keplet(K):2r·pi"},
       true},
      {"the sector", "<Enter>3\n2<Enter>\n90<Enter>\n", "Körcikk",
       "2 « ─ Adatmezö\n90\nKerem r erteket: 2.000\nKerem ß erteket: 90.000\nß\ni\nA korcikk terulete: 3.142\nr\n"
       "A korcikk terulete:ri/2\nAz iv kiszamitasa:pi·rß/180°\n",
       {"Beírva: 2", "Beírva: 90", "Adatmezö", "Kerem r erteket: 2.000", "Kerem ß erteket: 90.000", "ß", "i",
        "A korcikk terulete: 3.142", "r", "A korcikk terulete:ri/2", "Az iv kiszamitasa:pi·rß/180°"},
       true},
      // The figure's arrow heads are drawn, and copied; they are not said.
      {"the segment", "<Enter>4\n1<Enter>\n1<Enter>\n180<Enter>\n2<Enter>\n", "Körszelet",
       "1 « ─ Adatmezö\n1\n180\n2\n↑ Kerem r erteket: 1.000\nKerem m erteket: 1.000\nm\nKerem ß erteket: 180.000\n"
       "↓ h\nKerem h erteket: 2.000\nß r\nA korszelet terulete: 1.571\nKeplet(T)=[ri-h(r-m)]/2\n"
       "Keplet(i)=pi·rß/180°\n",
       {"Beírva: 1", "Beírva: 1", "Beírva: 180", "Beírva: 2", "Adatmezö", "Kerem r erteket: 1.000",
        "Kerem m erteket: 1.000", "m", "Kerem ß erteket: 180.000", "h", "Kerem h erteket: 2.000", "ß r",
        "A korszelet terulete: 1.571", "Keplet(T)=[ri-h(r-m)]/2", "Keplet(i)=pi·rß/180°"},
       true},
      {"the ellipse", "<Enter>5\n2<Enter>\n3<Enter>\n", "Ellipszis",
       "2 « ─ Adatmezö\n3\nKerem a erteket: 2.000\nKerem b erteket: 3.000\nb\na\nAz ellipszis terulete: 18.850\n"
       "A keplet(T)=pi·ab\n",
       {"Beírva: 2", "Beírva: 3", "Adatmezö", "Kerem a erteket: 2.000", "Kerem b erteket: 3.000", "b", "a",
        "Az ellipszis terulete: 18.850", "A keplet(T)=pi·ab"},
       true},
      {"the cone", "<Enter>6\n3<Enter>\n4<Enter>\n", "Forgáskúp",
       "3 « ─ Adatmezö\n4\nKerem r erteket: 3.000\nKerem m erteket: 4.000\na\nm\nr\nA for.kup felszine: 75.398\n"
       "A for.kup terfogata: 37.699\nKeplet(A)=pi·r(a+r)\nKeplet(V)=(pi·rrm)/3\nKeplet(a): aa=rr+mm\n",
       {"Beírva: 3", "Beírva: 4", "Adatmezö", "Kerem r erteket: 3.000", "Kerem m erteket: 4.000", "a", "m", "r",
        "A for.kup felszine: 75.398", "A for.kup terfogata: 37.699", "Keplet(A)=pi·r(a+r)", "Keplet(V)=(pi·rrm)/3",
        "Keplet(a): aa=rr+mm"},
       true},
      {"the sphere", "<Enter>7\n1<Enter>\n", "Gömb",
       "1 « ─ Adatmezö\nKerem r erteket: 1.000\nr\nA gomb felszine: 12.566\nA gomb terfogata: 4.189\n"
       "Keplet(A)=pi·d·d [d=2·r]\nKeplet(V)=(pi·d·d·d)/6\n",
       {"Beírva: 1", "Adatmezö", "Kerem r erteket: 1.000", "r", "A gomb felszine: 12.566", "A gomb terfogata: 4.189",
        "Keplet(A)=pi·d·d [d=2·r]", "Keplet(V)=(pi·d·d·d)/6"},
       true},
      {"the cylinder", "<Enter>8\n1<Enter>\n1<Enter>\n", "Henger",
       "1 « ─ Adatmezö\n1\nKerem r erteket: 1.000\nKerem m erteket: 1.000\nm\nA henger felszine: 12.566\n"
       "A henger terfogata: 3.142\nKeplet(A)=2·pir(m+r)\nKeplet(V)=pi·rrm\nr\n",
       {"Beírva: 1", "Beírva: 1", "Adatmezö", "Kerem r erteket: 1.000", "Kerem m erteket: 1.000", "m",
        "A henger felszine: 12.566", "A henger terfogata: 3.142", "Keplet(A)=2·pir(m+r)", "Keplet(V)=pi·rrm", "r"},
       true},
  };
}

// A trace that says every call in other words: what a host gives and says
// must not follow the trace's wording.
class RewordedTrace {
 public:
  RewordedTrace()
      : trace_([this](std::string_view line) {
          std::string reworded(line.rbegin(), line.rend());
          lines_ += reworded;
        }) {}
  CallTrace* get() { return &trace_; }

 private:
  std::string lines_;
  CallTrace trace_;
};

TEST(ScreenWords, EachScreenAsTextAndAsSpoken) {
  for (const ScreenCase& c : Screens()) {
    std::string text = c.text;
    std::vector<std::string> spoken = c.spoken;
    if (c.result_screen) {
      text += kQuickMenuText;
      spoken.insert(spoken.end(), kMenuSpoken.begin(), kMenuSpoken.end());
    }
    const Seen plain = RunSession(c.keys, nullptr);
    EXPECT_EQ(plain.name, c.name) << c.what;
    EXPECT_EQ(plain.text, text) << c.what;
    EXPECT_EQ(plain.spoken, spoken) << c.what;

    RewordedTrace reworded;
    const Seen traced = RunSession(c.keys, reworded.get());
    EXPECT_EQ(traced.name, plain.name) << c.what;
    EXPECT_EQ(traced.text, plain.text) << c.what;
    EXPECT_EQ(traced.spoken, plain.spoken) << c.what;
  }
}

TEST(ScreenWords, RowsAreSaidWithoutDecoration) {
  const struct {
    std::vector<std::string> row;
    std::string said;
  } cases[] = {
      {{"***Esc=kilep***"}, "Esc=kilep"},
      {{"Nyomjon le egy gombot!*************************************"}, "Nyomjon le egy gombot!"},
      {{"\xAE", "\xC4", "Adatmez\x94"}, "Adatmezö"},
      {{"\x18", "Kerem r erteket:", "1.000"}, "Kerem r erteket: 1.000"},
      {{"\xC4\xC4\xC4\xC4"}, ""},
      // Repeated digits and letters are numbers and words.
      {{"Kerem r erteket:", "1000.000"}, "Kerem r erteket: 1000.000"},
      {{"Keplet(V)=pi\xFArrm"}, "Keplet(V)=pi·rrm"},
      // A menu entry with its key, but only with its own key.
      {{"6", "Forg\xA0sk\xA3p"}, "6: Forgáskúp"},
      {{"9:KILEPES..."}, "9: Kilépés"},
      {{"1", "Kor"}, "1 Kor"},
  };
  for (const auto& c : cases) EXPECT_EQ(SpokenRow(c.row), c.said) << c.row.front();
}

// The record driven as the devices drive it, looked at after each step as
// the page looks at it when the program waits.
TEST(ScreenWords, EachLineIsSaidOncePerScreen) {
  ScreenWords words;
  SpokenScreen spoken;
  auto write = [&](int column, int row, std::string_view text, CellSource source = CellSource::Written) {
    for (char ch : text) words.Put(column++, row, static_cast<std::uint8_t>(ch), 7, source);
  };
  auto countdown_step = [&](char digit) {
    words.WipeTextWindow();
    write(25, 10, "A program mindjart indul...");
    write(37, 12, std::string(1, digit));
    write(31, 22, "***Esc=kilep***");
  };
  countdown_step('5');
  ASSERT_TRUE(spoken.Update(words));
  EXPECT_TRUE(spoken.NewScreen());
  EXPECT_EQ(spoken.Name(), "Indulás");
  EXPECT_EQ(spoken.NewLines(), (std::vector<std::string>{"A program mindjart indul", "5", "Esc=kilep"}));
  for (const char digit : {'4', '3'}) {
    countdown_step(digit);
    ASSERT_TRUE(spoken.Update(words));
    EXPECT_FALSE(spoken.NewScreen());
    EXPECT_EQ(spoken.NewLines(), std::vector<std::string>{std::string(1, digit)});
  }
  EXPECT_FALSE(spoken.Update(words)) << "nothing changed";

  // A new screen says everything afresh, also what the last one said.
  words.Name(ShownScreen::Chosen, '2');
  words.WipeAll();
  words.Drew({340, 100, 128, 8, 8, 8, false, "Kerem r erteket:"});
  write(1, 1, "12", CellSource::Echoed);
  ASSERT_TRUE(spoken.Update(words));
  EXPECT_TRUE(spoken.NewScreen());
  EXPECT_EQ(spoken.Name(), "Kör");
  EXPECT_EQ(spoken.NewLines(), std::vector<std::string>{"Kerem r erteket:"}) << "typing is not read key by key";
  EXPECT_EQ(spoken.CopyText(), "12\nKerem r erteket:\n");

  words.Put(2, 1, ' ', 7, CellSource::Written);
  words.LineTyped(TypedLine::Kind::Erased, "1");
  ASSERT_TRUE(spoken.Update(words));
  EXPECT_EQ(spoken.NewLines(), std::vector<std::string>{"Törölve, maradt: 1"});
  words.LineTyped(TypedLine::Kind::Entered, "1");
  words.Drew({480, 100, 40, 8, 8, 8, false, "1.000"});
  ASSERT_TRUE(spoken.Update(words));
  EXPECT_EQ(spoken.NewLines(), (std::vector<std::string>{"Beírva: 1", "Kerem r erteket: 1.000"}));
  words.LineTyped(TypedLine::Kind::Erased, "");
  ASSERT_TRUE(spoken.Update(words));
  EXPECT_EQ(spoken.NewLines(), std::vector<std::string>{"Törölve, a sor üres"});
}

}  // namespace
}  // namespace zdoran::web
