// SPDX-License-Identifier: MIT
// The calculator screens, run whole through the program on the headless host:
// what each screen shows for typed measurements, where a run-time error stops
// it, and that its picture leaves room for the quick-menu box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/common/headless_host.h"
#include "app/common/key_script.h"
#include "device/machine.h"
#include "device/trace.h"
#include "flow/driver.h"
#include "flow/frame.h"
#include "shapes/circle_parts.h"
#include "shapes/plane.h"
#include "shapes/solids.h"

namespace zdoran {
namespace {

struct RunResult {
  int status;
  std::vector<std::string> trace;
};

// Runs the program from the countdown on: Enter at the start prompt, then the
// script's keys.
RunResult RunScript(const std::string& keys) {
  auto parsed = ParseKeyScript("<Enter>" + keys);
  EXPECT_TRUE(std::holds_alternative<std::vector<ScriptKey>>(parsed)) << keys;
  HeadlessHost host(std::get<std::vector<ScriptKey>>(parsed), {});
  RunResult run{0, {}};
  CallTrace trace([&](std::string_view line) { run.trace.emplace_back(line); });
  auto machine = std::make_unique<Machine>(host, &trace);
  try {
    run.status = RunProgram(*machine);
  } catch (const KeysUsedUp&) {
    run.status = -1;
  }
  return run;
}

bool Contains(const std::vector<std::string>& trace, std::string_view line) {
  return std::find(trace.begin(), trace.end(), line) != trace.end();
}

// --- What each screen shows ---

struct ShownCase {
  const char* name;
  const char* keys;  // after the start prompt, ending with 9 on the result screen
  std::vector<std::string> shown;  // trace lines that must all appear
};

// Shown by name in test listings, not as a dump of its bytes.
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class ShownValues : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownValues, DrawsEveryValueAtItsPlace) {
  const ShownCase& c = GetParam();
  const RunResult run = RunScript(c.keys);
  EXPECT_EQ(run.status, 0);
  for (const std::string& line : c.shown) EXPECT_TRUE(Contains(run.trace, line)) << line;
}

const ShownCase kShownCases[] = {
    // Measurements that tell each formula apart: none is 0 or 1, where a
    // power or a product would hide, and no two are equal. The results were
    // worked out in 40-digit decimal arithmetic apart from the program, and
    // each lies far from a rounding boundary of its last digit.
    {"TrapezoidFormula", "1 5.5<Enter>2.25<Enter>3<Enter>9",
     {R"(OutTextXY(480,100,"5.500"))", R"(OutTextXY(480,120,"2.250"))",
      R"(OutTextXY(480,140,"3.000"))", R"(OutTextXY(440,210,"11.625"))"}},
    {"CircleFormula", "2 3<Enter>9",
     {R"(OutTextXY(460,210,"28.274"))", R"(OutTextXY(460,220,"18.850"))"}},
    {"SectorFormula", "3 3<Enter>50<Enter>9",
     {R"(OutTextXY(480,120,"50.000"))", R"(OutTextXY(460,180,"3.927"))"}},
    {"SegmentFormula", "4 5<Enter>3<Enter>70<Enter>8<Enter>9",
     {R"(OutTextXY(480,100,"5.000"))", R"(OutTextXY(480,120,"3.000"))",
      R"(OutTextXY(480,140,"70.000"))", R"(OutTextXY(480,160,"8.000"))",
      R"(OutTextXY(480,230,"7.272"))"}},
    {"EllipseFormula", "5 3<Enter>7<Enter>9", {R"(OutTextXY(570,200,"65.973"))"}},
    {"ConeFormula", "6 2<Enter>5<Enter>9",
     {R"(OutTextXY(445,210,"46.402"))", R"(OutTextXY(450,230,"20.944"))"}},
    {"SphereFormula", "7 1.5<Enter>9",
     {R"(OutTextXY(460,210,"28.274"))", R"(OutTextXY(460,230,"14.137"))"}},
    {"CylinderFormula", "8 2<Enter>5<Enter>9",
     {R"(OutTextXY(470,210,"87.965"))", R"(OutTextXY(470,230,"62.832"))"}},
    // Edge values of the same screens.
    {"Trapezoid", "1 4<Enter>2<Enter>3<Enter>9",
     {R"(OutTextXY(480,100,"4.000"))", R"(OutTextXY(480,120,"2.000"))",
      R"(OutTextXY(480,140,"3.000"))", R"(OutTextXY(440,210,"9.000"))"}},
    {"Circle", "2 1<Enter>9",
     {R"(OutTextXY(460,210,"3.142"))", R"(OutTextXY(460,220,"6.283"))"}},
    {"CircleZero", "2 0<Enter>9",
     {R"(OutTextXY(460,210,"0.000"))", R"(OutTextXY(460,220,"0.000"))"}},
    // A negative radius gives a negative perimeter and a positive area.
    {"CircleNegative", "2 -1<Enter>9",
     {R"(OutTextXY(480,100,"-1.000"))", R"(OutTextXY(460,210,"3.142"))",
      R"(OutTextXY(460,220,"-6.283"))"}},
    {"Ellipse", "5 2<Enter>3<Enter>9", {R"(OutTextXY(570,200,"18.850"))"}},
    {"Sector", "3 2<Enter>90<Enter>9", {R"(OutTextXY(460,180,"3.142"))"}},
    // A full turn is the whole circle: r² π.
    {"SectorFullTurn", "3 2<Enter>360<Enter>9", {R"(OutTextXY(460,180,"12.566"))"}},
    {"SegmentHalfCircle", "4 1<Enter>1<Enter>180<Enter>2<Enter>9",
     {R"(OutTextXY(480,160,"2.000"))", R"(OutTextXY(480,230,"1.571"))"}},
    // With m = r the chord term vanishes: the sector's area r i / 2.
    {"SegmentHeightIsRadius", "4 2<Enter>2<Enter>90<Enter>5<Enter>9",
     {R"(OutTextXY(480,230,"3.142"))"}},
    // Measurements that fit no circle are used as typed.
    {"SegmentNegativeArea", "4 1<Enter>0<Enter>0<Enter>2<Enter>9",
     {R"(OutTextXY(480,230,"-1.000"))"}},
    {"Cone", "6 3<Enter>4<Enter>9",
     {R"(OutTextXY(445,210,"75.398"))", R"(OutTextXY(450,230,"37.699"))"}},
    {"Sphere", "7 1<Enter>9",
     {R"(OutTextXY(460,210,"12.566"))", R"(OutTextXY(460,230,"4.189"))"}},
    {"SphereHalf", "7 0.5<Enter>9",
     {R"(OutTextXY(460,210,"3.142"))", R"(OutTextXY(460,230,"0.524"))"}},
    {"Cylinder", "8 1<Enter>1<Enter>9",
     {R"(OutTextXY(470,210,"12.566"))", R"(OutTextXY(470,230,"3.142"))"}},
    // A second number on a line is thrown away: m comes from the next line.
    {"SecondNumberOnALine", "6 3 4<Enter>5<Enter>9",
     {R"(OutTextXY(480,100,"3.000"))", R"(OutTextXY(480,120,"5.000"))",
      R"(OutTextXY(450,230,"47.124"))"}},
};

INSTANTIATE_TEST_SUITE_P(Screens, ShownValues, ::testing::ValuesIn(kShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Every run starts from zero bytes ---

template <typename T>
bool AllZeroBytes(const T& variables) {
  static const T zero{};
  return std::memcmp(&variables, &zero, sizeof(T)) == 0;
}

TEST(ScreenVariables, AreZeroBytesAtTheStartOfEveryRun) {
  // Fill every screen's variables, then start a run that stops at the menu.
  RunScript("1 1<Enter>1<Enter>1<Enter>2 1<Enter>3 1<Enter>1<Enter>4 1<Enter>1<Enter>1<Enter>"
            "1<Enter>5 1<Enter>1<Enter>6 1<Enter>1<Enter>7 1<Enter>8 1<Enter>1<Enter>9");
  ASSERT_EQ(Frame.FigureBase, 100);
  ASSERT_EQ(Frame.PromptColumn, 340);
  ASSERT_FALSE(AllZeroBytes(CylinderScreen));
  RunScript("");
  EXPECT_TRUE(AllZeroBytes(Frame));
  EXPECT_TRUE(AllZeroBytes(TrapezoidScreen));
  EXPECT_TRUE(AllZeroBytes(CircleScreen));
  EXPECT_TRUE(AllZeroBytes(EllipseScreen));
  EXPECT_TRUE(AllZeroBytes(SectorScreen));
  EXPECT_TRUE(AllZeroBytes(SegmentScreen));
  EXPECT_TRUE(AllZeroBytes(ConeScreen));
  EXPECT_TRUE(AllZeroBytes(SphereScreen));
  EXPECT_TRUE(AllZeroBytes(CylinderScreen));
}

// --- Where a run-time error stops a screen ---

struct StopCase {
  const char* name;
  const char* keys;
  int status;
  std::string last_drawn;   // the screen's last drawing before the end
  std::string never_drawn;  // a text of a later step
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class RunTimeErrors : public ::testing::TestWithParam<StopCase> {};

TEST_P(RunTimeErrors, EndTheScreenAtTheFailingStep) {
  const StopCase& c = GetParam();
  const RunResult run = RunScript(c.keys);
  EXPECT_EQ(run.status, c.status);
  ASSERT_GE(run.trace.size(), 2u);
  // The error ends the run straight after the last drawing (a read line may
  // come between them).
  auto last = std::find(run.trace.rbegin(), run.trace.rend(), c.last_drawn);
  ASSERT_NE(last, run.trace.rend()) << c.last_drawn;
  for (auto it = run.trace.rbegin(); it != last; ++it)
    EXPECT_TRUE(it->rfind("Exit(", 0) == 0 || it->rfind("ReadLine(", 0) == 0) << *it;
  for (const std::string& line : run.trace)
    EXPECT_EQ(line.find(c.never_drawn), std::string::npos) << line;
}

const StopCase kStopCases[] = {
    // The values read so far stay on the screen; nothing after them is drawn.
    {"MalformedSecondMeasurement", "1 4<Enter>4x<Enter>", 106,
     R"(OutTextXY(480,100,"4.000"))", "A trapez terulete:"},
    {"MalformedFirstMeasurement", "2 abc<Enter>", 106,
     R"(OutTextXY(340,100,"Kerem r erteket:"))", "A kor terulete:"},
    // 2r overflows before any result is shown.
    {"SphereOverflow", "7 1e38<Enter>", 205, R"(OutTextXY(480,100,"100000000000000000000000000000000000000.000"))",
     "A gomb felszine:"},
    {"ConeSquareOverflow", "6 1e20<Enter>1<Enter>", 205, R"(OutTextXY(480,120,"1.000"))",
     "A for.kup felszine:"},
};

INSTANTIATE_TEST_SUITE_P(Screens, RunTimeErrors, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Layout: the quick-menu box never covers what the screen drew ---

struct Box {
  int x1, y1, x2, y2;  // inclusive
  bool Meets(const Box& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
};

// The numbers in "Name(a,b,...)" and, for OutTextXY, the text's length in
// characters of the 8x8 font.
std::vector<int> Arguments(const std::string& line, int* text_length) {
  std::vector<int> args;
  std::size_t i = line.find('(') + 1;
  while (i < line.size() && line[i] != '"' && line[i] != ')') {
    std::size_t end = 0;
    args.push_back(std::stoi(line.substr(i), &end));
    i += end + 1;
  }
  *text_length = 0;
  if (i < line.size() && line[i] == '"') {
    for (std::size_t j = i + 1; j + 2 < line.size(); ++j) {
      const auto b = static_cast<unsigned char>(line[j]);
      if ((b & 0xC0) != 0x80) ++*text_length;  // one UTF-8 character, one glyph
      if (line[j] == '\\') ++j;
    }
  }
  return args;
}

// The pixels a drawing call can touch.
bool Extent(const std::string& line, Box* box) {
  int length = 0;
  const std::string name = line.substr(0, line.find('('));
  if (name == "ClearDevice" || name == "Delay" || name == "Bar3D" || name.rfind("ReadLine", 0) == 0 ||
      line.find('(') == std::string::npos)
    return false;
  const std::vector<int> a = Arguments(line, &length);
  if (name == "OutTextXY") *box = {a[0], a[1], a[0] + 8 * length - 1, a[1] + 7};
  else if (name == "Line")
    *box = {std::min(a[0], a[2]), std::min(a[1], a[3]), std::max(a[0], a[2]), std::max(a[1], a[3])};
  else if (name == "Circle" || name == "Arc") *box = {a[0] - a.back(), a[1] - a.back(), a[0] + a.back(), a[1] + a.back()};
  else if (name == "Ellipse") *box = {a[0] - a[4], a[1] - a[5], a[0] + a[4], a[1] + a[5]};
  else return false;
  return true;
}

class Layout : public ::testing::TestWithParam<ShownCase> {};

TEST_P(Layout, FigureAndTextsStayInThePictureAndClearOfTheQuickMenu) {
  const RunResult run = RunScript(GetParam().keys);
  // The screen's own drawing: from its ClearDevice (the second one, after the
  // menu's) to the quick-menu box.
  auto begin = std::find(run.trace.begin(), run.trace.end(), "ClearDevice");
  begin = std::find(begin + 1, run.trace.end(), "ClearDevice");
  const auto bar = std::find(begin, run.trace.end(), "Bar3D(300,360,420,470,10,1)");
  ASSERT_NE(bar, run.trace.end());
  EXPECT_EQ(*(bar - 1), "Delay(1000)");
  const Box panel{300, 350, 430, 470};  // the face and its depth
  const Box picture{0, 0, 639, 479};
  int drawn = 0;
  for (auto it = begin; it != bar; ++it) {
    Box box{};
    if (!Extent(*it, &box)) continue;
    ++drawn;
    EXPECT_FALSE(box.Meets(panel)) << *it;
    EXPECT_TRUE(box.x1 >= picture.x1 && box.y1 >= picture.y1 && box.x2 <= picture.x2 &&
                box.y2 <= picture.y2)
        << *it;
  }
  EXPECT_GT(drawn, 8);
}

INSTANTIATE_TEST_SUITE_P(Screens, Layout, ::testing::ValuesIn(kShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zdoran
