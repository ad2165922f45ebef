// SPDX-License-Identifier: MIT
// Pixel tests of the graphics device on the in-memory screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "device/console.h"
#include "device/cp437.h"
#include "device/font_data.h"
#include "device/graphics.h"
#include "device/host.h"
#include "device/screen.h"
#include "device/trace.h"
#include "support/device_probe.h"
#include "support/scripted_host.h"

namespace zdoran {
namespace {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

class Device {
 public:
  explicit Device(bool graphics = true)
      : host(MakeHost(graphics)),
        trace([this](std::string_view line) { lines.emplace_back(line); }),
        console(screen, host, &trace),
        graphics(screen, console, host, &trace) {}

  void Init() {
    std::int16_t driver = 0;
    std::int16_t mode = 0;
    graphics.InitGraph(driver, mode, "");
  }
  std::uint8_t At(int x, int y) const { return screen.Row(y)[x]; }
  PixelSet PixelsOf(std::uint8_t color) const {
    PixelSet out;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (At(x, y) == color) out.insert({x, y});
    return out;
  }
  // Clears to colour 0 and returns what `draw` paints in colour 15.
  PixelSet Drawn(const std::function<void(GraphicsDevice&)>& draw) {
    screen.pixels.fill(0);
    draw(graphics);
    return PixelsOf(15);
  }

  static testing::ScriptedHost MakeHost(bool graphics) {
    testing::ScriptedHost host;
    if (!graphics) host.WithoutGraphics();
    return host;
  }

  testing::ScriptedHost host;
  std::vector<std::string> lines;
  CallTrace trace;
  Screen screen;
  TextConsole console;
  GraphicsDevice graphics;
};

struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
};
Box BoundsOf(const PixelSet& pixels) {
  Box b;
  for (auto [x, y] : pixels) {
    b.left = std::min(b.left, x);
    b.right = std::max(b.right, x);
    b.top = std::min(b.top, y);
    b.bottom = std::max(b.bottom, y);
  }
  return b;
}

PixelSet Mirrored(const PixelSet& pixels, int cx, int cy, bool flip_x, bool flip_y) {
  PixelSet out;
  for (auto [x, y] : pixels) out.insert({flip_x ? 2 * cx - x : x, flip_y ? 2 * cy - y : y});
  return out;
}

// The glyph of `ch` drawn at (x, y), size k, direction 0, as the pixels it
// should set.
PixelSet ExpectedGlyph(std::uint8_t ch, int x, int y, int k) {
  PixelSet out;
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col)
      if (kFont8x8[ch][row] & (0x80 >> col))
        for (int dy = 0; dy < k; ++dy)
          for (int dx = 0; dx < k; ++dx) out.insert({x + col * k + dx, y + row * k + dy});
  return out;
}

TEST(GraphicsInit, EntersGraphicsModeWithDefaultsAndKeepsTheCursor) {
  Device d;
  d.console.GotoXY(5, 7);
  d.screen.pixels.fill(9);
  d.screen.background = 2;
  std::int16_t driver = 0;
  std::int16_t mode = 0;
  d.graphics.InitGraph(driver, mode, "");
  EXPECT_EQ(driver, 9);  // VGA
  EXPECT_EQ(mode, 2);    // 640x480
  EXPECT_EQ(d.screen.mode, DisplayMode::Graphics);
  EXPECT_EQ(d.screen.background, 0);
  EXPECT_EQ(d.PixelsOf(0).size(), std::size_t{kScreenWidth * kScreenHeight});
  EXPECT_EQ(testing::DeviceProbe::CursorColumn(d.console), 5);
  EXPECT_EQ(testing::DeviceProbe::CursorRow(d.console), 7);

  // A second InitGraph restores colour 15 and the default font.
  d.graphics.SetColor(8);
  d.graphics.SetTextStyle(0, 2, 4);
  d.Init();
  d.graphics.Line(10, 10, 20, 10);
  d.graphics.OutTextXY(100, 100, "A");
  EXPECT_EQ(d.At(10, 10), 15);
  PixelSet expected = ExpectedGlyph('A', 100, 100, 1);  // 8x8, not 32x32 turned
  expected.insert({10, 10});
  for (int x = 11; x <= 20; ++x) expected.insert({x, 10});
  EXPECT_EQ(d.PixelsOf(15), expected);
}

TEST(GraphicsTrace, EveryOperationIsTracedInTheRunnerNotation) {
  Device d;
  d.Init();
  GraphicsDevice& g = d.graphics;
  g.ClearDevice();
  g.SetBkColor(4);
  g.SetColor(8);
  g.Line(100, 200, 300, 200);
  g.Circle(200, 200, 100);
  g.Arc(150, 150, 315, 45, 100);
  g.Ellipse(200, 200, 0, 360, 150, 100);
  g.Bar3D(200, 100, 400, 400, 20, true);
  g.SetTextStyle(1, 2, 3);
  g.OutTextXY(266, 150, "Z-DORAN");
  g.OutTextXY(-5, 2, "\"\\«Adatmezö"_cp437);
  const std::vector<std::string> expected = {
      "InitGraph",
      "ClearDevice",
      "SetBkColor(4)",
      "SetColor(8)",
      "Line(100,200,300,200)",
      "Circle(200,200,100)",
      "Arc(150,150,315,45,100)",
      "Ellipse(200,200,0,360,150,100)",
      "Bar3D(200,100,400,400,20,1)",
      "SetTextStyle(1,2,3)",
      "OutTextXY(266,150,\"Z-DORAN\")",
      "OutTextXY(-5,2,\"\\\"\\\\«Adatmezö\")",
  };
  EXPECT_EQ(d.lines, expected);
}

TEST(GraphicsFailure, EveryDrawingCallAfterAFailedInitEndsWithTheDeviceError) {
  const std::vector<std::pair<std::string, std::function<void(GraphicsDevice&)>>> calls = {
      {"ClearDevice", [](GraphicsDevice& g) { g.ClearDevice(); }},
      {"SetBkColor(4)", [](GraphicsDevice& g) { g.SetBkColor(4); }},
      {"SetColor(8)", [](GraphicsDevice& g) { g.SetColor(8); }},
      {"Line(1,2,3,4)", [](GraphicsDevice& g) { g.Line(1, 2, 3, 4); }},
      {"Circle(1,2,3)", [](GraphicsDevice& g) { g.Circle(1, 2, 3); }},
      {"Arc(1,2,3,4,5)", [](GraphicsDevice& g) { g.Arc(1, 2, 3, 4, 5); }},
      {"Ellipse(1,2,3,4,5,6)", [](GraphicsDevice& g) { g.Ellipse(1, 2, 3, 4, 5, 6); }},
      {"Bar3D(1,2,3,4,5,1)", [](GraphicsDevice& g) { g.Bar3D(1, 2, 3, 4, 5, true); }},
      {"SetTextStyle(1,2,3)", [](GraphicsDevice& g) { g.SetTextStyle(1, 2, 3); }},
      {"OutTextXY(1,2,\"x\")", [](GraphicsDevice& g) { g.OutTextXY(1, 2, "x"); }},
  };
  for (const auto& [line, call] : calls) {
    SCOPED_TRACE(line);
    Device d(/*graphics=*/false);
    d.Init();
    EXPECT_EQ(d.screen.mode, DisplayMode::Text);
    try {
      call(d.graphics);
      ADD_FAILURE() << "the call returned";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 1);
    }
    d.trace.Flush();
    const std::vector<std::string> expected = {
        "InitGraph", line, "Write(\"Graphics error: graphics not initialized (use InitGraph)\")",
        "LineEnd"};
    EXPECT_EQ(d.lines, expected);
    EXPECT_EQ(d.screen.mode, DisplayMode::Text);
    const std::string report = "Graphics error: graphics not initialized (use InitGraph)";
    std::string first_row;
    for (int c = 0; c < 80; ++c) first_row += static_cast<char>(d.screen.cells[0][c].ch);
    EXPECT_EQ(first_row, report + std::string(80 - report.size(), ' '));
  }
}

TEST(GraphicsPalette, SetBkColorChangesEntryZeroWithoutRepainting) {
  Device d;
  d.Init();
  d.graphics.Line(0, 0, 9, 0);
  const auto before = d.screen.pixels;
  const auto version = d.screen.version;
  d.graphics.SetBkColor(4);
  EXPECT_EQ(d.screen.pixels, before);
  EXPECT_EQ(d.screen.background, 4);
  EXPECT_EQ(d.screen.Rgb(0), 0xAA0000u);
  EXPECT_EQ(d.screen.Rgb(15), 0xFFFFFFu);
  EXPECT_GT(d.screen.version, version);
  d.graphics.ClearDevice();  // the background stays
  EXPECT_EQ(d.screen.Rgb(0), 0xAA0000u);
}

TEST(GraphicsLine, BothEndsDrawnOneConnectedPixelPerStepInEitherDirection) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {{10, 20, 200, 20}, {30, 5, 30, 400}, {0, 0, 100, 100},
                        {5, 5, 305, 105}, {50, 300, 60, 10}, {600, 10, 20, 470},
                        {7, 7, 7, 7},     {100, 100, 101, 102}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    Device d;
    d.Init();
    const PixelSet forward = d.Drawn([&](GraphicsDevice& g) { g.Line(c.x1, c.y1, c.x2, c.y2); });
    const PixelSet backward = d.Drawn([&](GraphicsDevice& g) { g.Line(c.x2, c.y2, c.x1, c.y1); });
    EXPECT_EQ(forward, backward);
    EXPECT_TRUE(forward.count({c.x1, c.y1}));
    EXPECT_TRUE(forward.count({c.x2, c.y2}));
    const int steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
    EXPECT_EQ(forward.size(), static_cast<std::size_t>(steps + 1));
    // Every pixel but the ends has two neighbours on the line.
    for (auto [x, y] : forward) {
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if ((dx || dy) && forward.count({x + dx, y + dy})) ++neighbours;
      const bool end = Pixel{x, y} == Pixel{c.x1, c.y1} || Pixel{x, y} == Pixel{c.x2, c.y2};
      EXPECT_EQ(neighbours, steps == 0 ? 0 : end ? 1 : 2) << x << "," << y;
    }
  }
}

TEST(GraphicsLine, ClipsAtEveryEdgeWhateverTheCoordinates) {
  Device d;
  d.Init();
  // A clipped line keeps the pixels the unclipped line would have drawn.
  const PixelSet inside = d.Drawn([](GraphicsDevice& g) { g.Line(-300, -100, 939, 519); });
  for (auto [x, y] : inside) EXPECT_EQ(y, -100 + ((x + 300) * 619 * 2 + 1239) / (2 * 1239));
  EXPECT_EQ(inside.size(), 640u);

  struct Case {
    int x1, y1, x2, y2;
    std::size_t pixels;
  };
  const Case cases[] = {
      {INT_MIN, 240, INT_MAX, 240, 640},  // across, left to right edge
      {320, INT_MIN, 320, INT_MAX, 480},  // top to bottom edge
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 480},
      {INT_MAX, INT_MIN, INT_MIN, INT_MAX, 0},  // passes far from the screen
      {-5, -5, -1, 479, 0},
      {640, 0, 700, 479, 0},
      {0, 480, 639, 100000, 0},
      {0, 0, 1, 1000000000, 480},
      {-10, -5, 0, 5, 1},  // a diagonal whose last step alone shows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    const PixelSet drawn = d.Drawn([&](GraphicsDevice& g) { g.Line(c.x1, c.y1, c.x2, c.y2); });
    EXPECT_EQ(drawn.size(), c.pixels);
  }
  EXPECT_EQ(d.Drawn([](GraphicsDevice& g) { g.Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }),
            d.Drawn([](GraphicsDevice& g) { g.Line(0, 0, 479, 479); }));
}

TEST(GraphicsConics, CircleAndEllipseAreSymmetricAndTouchTheirExtremes) {
  Device d;
  d.Init();
  const PixelSet circle = d.Drawn([](GraphicsDevice& g) { g.Circle(320, 240, 100); });
  EXPECT_EQ(circle, Mirrored(circle, 320, 240, true, false));
  EXPECT_EQ(circle, Mirrored(circle, 320, 240, false, true));
  PixelSet transposed;
  for (auto [x, y] : circle) transposed.insert({320 + (y - 240), 240 + (x - 320)});
  EXPECT_EQ(circle, transposed);
  for (auto [x, y] : circle) {
    const long d2 = long{x - 320} * (x - 320) + long{y - 240} * (y - 240);
    EXPECT_LE(std::abs(d2 - 10000), 101) << x << "," << y;
  }
  const Box cb = BoundsOf(circle);
  EXPECT_EQ(cb.left, 220);
  EXPECT_EQ(cb.right, 420);
  EXPECT_EQ(cb.top, 140);
  EXPECT_EQ(cb.bottom, 340);

  const PixelSet ellipse =
      d.Drawn([](GraphicsDevice& g) { g.Ellipse(200, 200, 0, 360, 150, 100); });
  EXPECT_EQ(ellipse, Mirrored(ellipse, 200, 200, true, false));
  EXPECT_EQ(ellipse, Mirrored(ellipse, 200, 200, false, true));
  for (Pixel p : {Pixel{350, 200}, Pixel{50, 200}, Pixel{200, 100}, Pixel{200, 300}})
    EXPECT_TRUE(ellipse.count(p)) << p.first << "," << p.second;
  const Box eb = BoundsOf(ellipse);
  EXPECT_EQ(eb.right - eb.left, 300);
  EXPECT_EQ(eb.bottom - eb.top, 200);
  // The outline is closed: every pixel has a neighbour on either side.
  for (auto [x, y] : ellipse) {
    int neighbours = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if ((dx || dy) && ellipse.count({x + dx, y + dy})) ++neighbours;
    EXPECT_GE(neighbours, 2) << x << "," << y;
  }
}

TEST(GraphicsConics, ArcsKeepOnlyTheirPartOfTheCircle) {
  Device d;
  d.Init();
  const PixelSet circle = d.Drawn([](GraphicsDevice& g) { g.Circle(300, 240, 120); });
  struct Case {
    int start, end;
    std::function<bool(int dx, int up)> inside;  // strictly inside the arc
    std::function<bool(int dx, int up)> outside;  // strictly outside it
  };
  const Case cases[] = {
      {315, 45, [](int dx, int up) { return std::abs(up) < dx - 1; },
       [](int dx, int up) { return std::abs(up) > dx + 1; }},
      {0, 180, [](int, int up) { return up > 0; }, [](int, int up) { return up < 0; }},
      {180, 360, [](int, int up) { return up < 0; }, [](int, int up) { return up > 0; }},
      {0, 360, [](int, int) { return true; }, [](int, int) { return false; }},
      {90, 180, [](int dx, int up) { return dx < 0 && up > 0; },
       [](int dx, int up) { return dx > 0 || up < 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << ".." << c.end);
    const PixelSet arc = d.Drawn([&](GraphicsDevice& g) { g.Arc(300, 240, c.start, c.end, 120); });
    EXPECT_FALSE(arc.empty());
    for (auto [x, y] : arc) {
      EXPECT_TRUE(circle.count({x, y})) << x << "," << y;
      EXPECT_FALSE(c.outside(x - 300, 240 - y)) << x << "," << y;
    }
    for (auto [x, y] : circle) {
      if (c.inside(x - 300, 240 - y)) {
        EXPECT_TRUE(arc.count({x, y})) << x << "," << y;
      }
    }
  }
  // The same arc of an ellipse.
  const PixelSet right = d.Drawn([](GraphicsDevice& g) { g.Ellipse(300, 240, 315, 45, 150, 60); });
  EXPECT_TRUE(right.count({450, 240}));
  for (auto [x, y] : right) EXPECT_GT(x, 300);
}

TEST(GraphicsConics, HugeAndOffScreenRadiiDrawOnlyWhatShows) {
  Device d;
  d.Init();
  // The top of a circle a billion pixels wide: one pixel in every column,
  // bowing by a fraction of a pixel across the screen.
  const PixelSet top =
      d.Drawn([](GraphicsDevice& g) { g.Circle(320, 1000000240, 1000000000); });
  EXPECT_EQ(top.size(), 640u);
  for (auto [x, y] : top) EXPECT_EQ(y, 240) << x;
  for (auto& draw : std::vector<std::function<void(GraphicsDevice&)>>{
           [](GraphicsDevice& g) { g.Circle(INT_MAX, INT_MAX, INT_MAX); },
           [](GraphicsDevice& g) { g.Circle(INT_MIN, INT_MIN, INT_MIN); },
           [](GraphicsDevice& g) { g.Ellipse(320, 240, INT_MIN, INT_MAX, INT_MAX, INT_MIN); },
           [](GraphicsDevice& g) { g.Arc(-50, 240, 315, 45, 100); },
       }) {
    const PixelSet drawn = d.Drawn(draw);
    for (auto [x, y] : drawn) EXPECT_TRUE(x >= 0 && x < 640 && y >= 0 && y < 480);
  }
  // Zero radii: a point, a flat ellipse is a line.
  EXPECT_EQ(d.Drawn([](GraphicsDevice& g) { g.Circle(10, 10, 0); }), (PixelSet{{10, 10}}));
  EXPECT_EQ(d.Drawn([](GraphicsDevice& g) { g.Ellipse(10, 10, 0, 360, 3, 0); }),
            d.Drawn([](GraphicsDevice& g) { g.Line(7, 10, 13, 10); }));
}

TEST(GraphicsBar3D, FaceFilledOutlineAndDepthEdgesInTheirColours) {
  Device d;
  d.Init();
  d.graphics.SetColor(8);
  d.graphics.Bar3D(200, 100, 400, 400, 20, true);
  // The face: fill colour inside, drawing colour around.
  for (int y = 101; y < 400; ++y)
    for (int x = 201; x < 400; ++x) ASSERT_EQ(d.At(x, y), 15) << x << "," << y;
  for (int x = 200; x <= 400; ++x) EXPECT_EQ(d.At(x, 100) + d.At(x, 400), 16) << x;
  for (int y = 100; y <= 400; ++y) EXPECT_EQ(d.At(200, y) + d.At(400, y), 16) << y;
  // Depth 20 to the right, 15 up: the back edges and their joins.
  for (Pixel p : {Pixel{420, 85}, Pixel{420, 385}, Pixel{220, 85}, Pixel{300, 85}, Pixel{420, 200},
                  Pixel{404, 97}, Pixel{404, 397}, Pixel{204, 97}})
    EXPECT_EQ(d.At(p.first, p.second), 8) << p.first << "," << p.second;
  EXPECT_EQ(d.At(410, 200), 0);  // the side is only outlined
  EXPECT_EQ(d.At(300, 95), 0);   // so is the top
  const Box all = BoundsOf(d.PixelsOf(8));
  EXPECT_EQ(all.left, 200);
  EXPECT_EQ(all.top, 85);
  EXPECT_EQ(all.right, 420);
  EXPECT_EQ(all.bottom, 400);

  // Without the top, nothing stands above the face but the side's edge.
  d.graphics.ClearDevice();
  d.graphics.Bar3D(100, 100, 200, 200, 20, false);
  EXPECT_EQ(d.At(150, 85), 0);
  EXPECT_EQ(d.At(220, 150), 8);
  EXPECT_EQ(BoundsOf(d.PixelsOf(8)).top, 85);
  // Corners in any order, depth that runs off the screen.
  d.graphics.Bar3D(630, 470, 600, 450, INT_MAX, true);
  EXPECT_EQ(d.At(615, 460), 15);
  d.graphics.Bar3D(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, true);
  EXPECT_EQ(d.At(320, 240), 15);
}

TEST(GraphicsText, BitmapFontSizesScaleEachGlyphPixel) {
  Device d;
  d.Init();
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    d.screen.pixels.fill(3);
    d.graphics.SetTextStyle(0, 0, k);
    d.graphics.OutTextXY(100, 50, "A\x94");
    PixelSet expected = ExpectedGlyph('A', 100, 50, k);
    for (Pixel p : ExpectedGlyph(0x94, 100 + 8 * k, 50, k)) expected.insert(p);
    EXPECT_EQ(d.PixelsOf(15), expected);
    // Glyph pixels only: the rest keeps its colour.
    EXPECT_EQ(d.PixelsOf(3).size(), std::size_t{kScreenWidth * kScreenHeight} - expected.size());
  }
}

TEST(GraphicsText, VerticalBitmapTextTurnsCounterClockwiseAndReadsUpward) {
  Device d;
  d.Init();
  for (int k : {1, 2}) {
    SCOPED_TRACE(k);
    const PixelSet drawn = d.Drawn([&](GraphicsDevice& g) {
      g.SetTextStyle(0, 2, k);
      g.OutTextXY(300, 100, "AB");
    });
    // The glyph turned: its row r becomes column r, its column c runs up.
    PixelSet expected;
    const char text[] = "AB";
    for (int i = 0; i < 2; ++i)
      for (auto [gx, gy] : ExpectedGlyph(static_cast<std::uint8_t>(text[i]), 0, 0, 1))
        for (int dy = 0; dy < k; ++dy)
          for (int dx = 0; dx < k; ++dx)
            expected.insert({300 + gy * k + dx, 100 + (1 - i) * 8 * k + (7 - gx) * k + dy});
    EXPECT_EQ(drawn, expected);
  }
}

TEST(GraphicsText, TextIsCutAtTheScreenEdges) {
  Device d;
  d.Init();
  d.graphics.SetTextStyle(0, 0, 4);
  const PixelSet corner = d.Drawn([](GraphicsDevice& g) { g.OutTextXY(630, 470, "WW"); });
  PixelSet expected;
  for (Pixel p : ExpectedGlyph('W', 630, 470, 4))
    if (p.first < 640 && p.second < 480) expected.insert(p);
  EXPECT_EQ(corner, expected);
  EXPECT_FALSE(corner.empty());
  // Cut at the left and top edges, the glyphs keep every pixel that shows,
  // down to column 0 and row 0.
  const PixelSet left = d.Drawn([](GraphicsDevice& g) { g.OutTextXY(-20, -20, "MMM"); });
  PixelSet expected_left;
  for (int i = 0; i < 3; ++i)
    for (Pixel p : ExpectedGlyph('M', -20 + 32 * i, -20, 4))
      if (p.first >= 0 && p.second >= 0) expected_left.insert(p);
  EXPECT_EQ(left, expected_left);
  EXPECT_TRUE(left.count({0, 0}));
  const std::string long_text(255, 'M');
  for (int font : {0, 1})
    for (int dir : {0, 2}) {
      d.graphics.SetTextStyle(font, dir, 10);
      for (Pixel at : {Pixel{INT_MAX, INT_MAX}, Pixel{INT_MIN, INT_MIN}, Pixel{INT_MIN, 0},
                       Pixel{0, INT_MIN}, Pixel{INT_MAX - 5, 200}})
        d.graphics.OutTextXY(at.first, at.second, long_text);
    }
}

// The main menu's vertical title in the given text style.
PixelSet DrawnTitle(Device& d, int font, int direction, int size) {
  return d.Drawn([&](GraphicsDevice& g) {
    g.SetTextStyle(font, direction, size);
    g.OutTextXY(395, 100, "*********Z-DORAN*********");
  });
}

TEST(GraphicsText, StrokedTitleStandsUprightInsideThePanel) {
  Device d;
  d.Init();
  const PixelSet title = DrawnTitle(d, 1, 2, 3);
  const Box b = BoundsOf(title);
  EXPECT_GE(b.left, 395);
  EXPECT_LE(b.right, 420);
  EXPECT_GE(b.top, 100);
  EXPECT_LE(b.bottom, 400);
  EXPECT_GE(b.bottom - b.top, 250);  // it fills the panel's height
  EXPECT_GE(b.right - b.left, 10);
}

TEST(GraphicsText, VerticalTextReadsUpwardWithGlyphTopsToTheLeft) {
  for (int font : {0, 1}) {
    SCOPED_TRACE(font);
    Device d;
    d.Init();
    auto drawn = [&](std::string_view text) {
      return d.Drawn([&](GraphicsDevice& g) {
        g.SetTextStyle(font, 2, font == 0 ? 1 : 3);
        g.OutTextXY(200, 100, text);
      });
    };
    // The first character stands lowest.
    EXPECT_GT(BoundsOf(drawn("-   ")).top, BoundsOf(drawn("   -")).bottom);
    // A full stop sits on the baseline, which is to the right.
    EXPECT_GT(BoundsOf(drawn(".")).left, BoundsOf(drawn("'")).right);
  }
}

TEST(GraphicsText, MissingStrokedFontFallsBackToTheBitmapFontAtSizeOne) {
  Device d;
  d.Init();
  const PixelSet bitmap = DrawnTitle(d, 0, 2, 1);
  testing::DeviceProbe::SetStrokedFontAvailable(d.graphics, false);
  const PixelSet fallback = DrawnTitle(d, 1, 2, 3);
  EXPECT_EQ(fallback, bitmap);
}

TEST(GraphicsDevice, EveryDrawingCallShowsANewPicture) {
  const std::vector<std::function<void(GraphicsDevice&)>> draws = {
      [](GraphicsDevice& g) { g.ClearDevice(); },
      [](GraphicsDevice& g) { g.SetBkColor(1); },
      [](GraphicsDevice& g) { g.Line(1, 1, 5, 5); },
      [](GraphicsDevice& g) { g.Circle(50, 50, 5); },
      [](GraphicsDevice& g) { g.Arc(50, 50, 0, 90, 5); },
      [](GraphicsDevice& g) { g.Ellipse(50, 50, 0, 90, 5, 3); },
      [](GraphicsDevice& g) { g.Bar3D(1, 1, 5, 5, 2, true); },
      [](GraphicsDevice& g) { g.OutTextXY(1, 1, "x"); },
  };
  Device d;
  d.Init();
  for (const auto& draw : draws) {
    const auto version = d.screen.version;
    draw(d.graphics);
    EXPECT_GT(d.screen.version, version);
  }
}

}  // namespace
}  // namespace zdoran
