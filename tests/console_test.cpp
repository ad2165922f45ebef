// SPDX-License-Identifier: MIT
// The text console: cursor, wrap and scroll in both display modes, the
// keyboard with extended keys and Ctrl-Break, and what the trace records.
#include <functional>

#include "console_fixture.h"

namespace zdoran::testing {
namespace {

using Lines = std::vector<std::string>;

TEST_F(ConsoleTest, WrapsAfterColumn80AndLineEndGoesToColumnOneOfNextRow) {
  console.GotoXY(79, 1);
  const auto version = screen.version;
  console.Write("abc");
  EXPECT_GT(screen.version, version);
  EXPECT_EQ(screen.cells[0][78].ch, 'a');
  EXPECT_EQ(screen.cells[0][79].ch, 'b');
  EXPECT_EQ(RowStart(2), "c");
  EXPECT_EQ(DeviceProbe::CursorColumn(console), 2);
  EXPECT_EQ(DeviceProbe::CursorRow(console), 2);

  console.Write(-42L, true);
  EXPECT_EQ(RowStart(2), "c-42");
  EXPECT_EQ(DeviceProbe::CursorColumn(console), 1);
  EXPECT_EQ(DeviceProbe::CursorRow(console), 3);
  EXPECT_EQ(screen.cells[1][1].attr, 0x07);
}

TEST_F(ConsoleTest, TextModeScrollsPastRow25) {
  for (int row = 1; row <= kTextRows; ++row) {
    console.GotoXY(1, static_cast<std::uint8_t>(row));
    console.Write(std::string(1, static_cast<char>('A' + row - 1)));
  }
  // The last cell of the window: the cursor wraps off the bottom at once.
  console.GotoXY(80, 25);
  console.Write("!");
  EXPECT_EQ(RowStart(1), "B");
  EXPECT_EQ(RowText(24), "Y" + std::string(78, ' ') + "!");
  EXPECT_EQ(RowText(25), std::string(80, ' '));
  for (const TextCell& cell : screen.cells[24]) EXPECT_EQ(cell.attr, 0x07);
  EXPECT_EQ(DeviceProbe::CursorColumn(console), 1);
  EXPECT_EQ(DeviceProbe::CursorRow(console), 25);

  console.Write("z", true);
  EXPECT_EQ(RowStart(24), "z");
  EXPECT_EQ(RowStart(1), "C");
  EXPECT_EQ(DeviceProbe::CursorRow(console), 25);
}

// Line ends from row 1 on: the 24th brings the cursor to row 25 without a
// scroll, the 25th scrolls once, and every one after it once more. The same
// for the program's writes and for the direct output of the error line.
TEST_F(ConsoleTest, LineFeedsReachRow25BeforeTheFirstScroll) {
  const std::function<void(char)> line_writers[] = {
      [this](char c) { console.Write(std::string(1, c), true); },
      [this](char c) { console.DirectOutput(std::string(1, c) + "\r\n"); },
  };
  for (const auto& write_line : line_writers) {
    console.ClrScr();
    for (char c = 'A'; c <= 'X'; ++c) write_line(c);
    EXPECT_EQ(DeviceProbe::CursorColumn(console), 1);
    EXPECT_EQ(DeviceProbe::CursorRow(console), 25);
    EXPECT_EQ(RowStart(1), "A");
    EXPECT_EQ(RowStart(24), "X");
    EXPECT_EQ(RowStart(25), "");
    write_line('Y');
    EXPECT_EQ(RowStart(1), "B");
    EXPECT_EQ(RowStart(24), "Y");
    EXPECT_EQ(RowStart(25), "");
    EXPECT_EQ(DeviceProbe::CursorRow(console), 25);
    write_line('Z');
    EXPECT_EQ(RowStart(1), "C");
    EXPECT_EQ(RowStart(23), "Y");
    EXPECT_EQ(RowStart(24), "Z");
    EXPECT_EQ(DeviceProbe::CursorRow(console), 25);
  }
}

TEST_F(ConsoleTest, GraphicsModeDrawsCellsAndWrapsIntoTheNextRow) {
  EnterGraphicsWith(9);
  console.GotoXY(80, 1);
  console.Write("#\xDB");
  EXPECT_TRUE(CellShows('#', 80, 1));
  EXPECT_TRUE(CellShows(0xDB, 1, 2));
  // The neighbouring cells are left alone, and the text screen's cells too.
  EXPECT_EQ(screen.Row(0)[79 * 8 - 1], 9);
  EXPECT_EQ(screen.Row(16)[8], 9);
  EXPECT_EQ(screen.cells[0][79].ch, ' ');
}

TEST_F(ConsoleTest, GraphicsModeScrollMovesTheWindowsPixelRowsUp16) {
  EnterGraphicsWith(9);
  for (int y = 16; y < 32; ++y) std::fill_n(screen.Row(y), kScreenWidth, std::uint8_t{5});  // text row 2
  for (int y = 400; y < kScreenHeight; ++y) std::fill_n(screen.Row(y), kScreenWidth, std::uint8_t{12});
  console.GotoXY(1, 25);
  console.Write("#", true);
  EXPECT_TRUE(RowsAre(0, 15, 5));
  EXPECT_TRUE(RowsAre(16, 367, 9));
  EXPECT_TRUE(CellShows('#', 1, 24));
  EXPECT_TRUE(RowsAre(384, 399, 7));
  EXPECT_TRUE(RowsAre(400, 479, 12));
  EXPECT_EQ(DeviceProbe::CursorRow(console), 25);
  EXPECT_EQ(RowText(1), std::string(80, ' '));
}

TEST_F(ConsoleTest, ClrScrBlanksTheTextScreenAndHomesTheCursor) {
  console.GotoXY(10, 10);
  console.Write("hello");
  console.ClrScr();
  for (int row = 1; row <= kTextRows; ++row) EXPECT_EQ(RowText(row), std::string(80, ' '));
  EXPECT_EQ(screen.cells[9][9].attr, 0x07);
  EXPECT_EQ(DeviceProbe::CursorColumn(console), 1);
  EXPECT_EQ(DeviceProbe::CursorRow(console), 1);
}

TEST_F(ConsoleTest, ClrScrInGraphicsModePaintsTheTopTextRowsInTheTextColour) {
  EnterGraphicsWith(9);
  console.GotoXY(10, 10);
  const auto version = screen.version;
  console.ClrScr();
  EXPECT_GT(screen.version, version);
  EXPECT_TRUE(RowsAre(0, 399, 7));
  EXPECT_TRUE(RowsAre(400, 479, 9));
  EXPECT_EQ(DeviceProbe::CursorColumn(console), 1);
  EXPECT_EQ(DeviceProbe::CursorRow(console), 1);
}

TEST_F(ConsoleTest, GotoXYOutsideTheWindowLeavesTheCursor) {
  console.GotoXY(80, 25);
  struct Case {
    std::uint8_t x, y;
  };
  for (const Case c : {Case{0, 5}, Case{81, 5}, Case{5, 0}, Case{5, 26}, Case{255, 255}}) {
    console.GotoXY(c.x, c.y);
    EXPECT_EQ(DeviceProbe::CursorColumn(console), 80) << int(c.x) << "," << int(c.y);
    EXPECT_EQ(DeviceProbe::CursorRow(console), 25) << int(c.x) << "," << int(c.y);
  }
  EXPECT_EQ(TraceLines().back(), "GotoXY(255,255)");
}

TEST_F(ConsoleTest, TextColoursComeFromTheCellUnderTheCursorWithoutBlink) {
  Screen found;
  found.cells[0][0].attr = 0x9E;
  TextConsole own(found, host, nullptr);
  own.GotoXY(5, 5);
  own.Write("x");
  EXPECT_EQ(found.cells[4][4].attr, 0x1E);
  own.ClrScr();
  EXPECT_EQ(found.cells[0][0].attr, 0x1E);
}

TEST_F(ConsoleTest, TracesEachCallAsTheRunnerPrintsIt) {
  host.Keys("1");
  console.ClrScr();
  console.GotoXY(25, 10);
  console.Write("A program mindjart indul...", true);
  console.Write(5L, true);
  console.Write("Nyomjon le egy gombot!");
  console.Write("***");
  console.Delay(660);
  console.Delay(0);
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(console.ReadKey(), '1');
  EXPECT_EQ(TraceLines(), (Lines{"ClrScr", "GotoXY(25,10)", "Write(\"A program mindjart indul...\")", "LineEnd",
                                 "Write(\"5\")", "LineEnd", "Write(\"Nyomjon le egy gombot!***\")", "Delay(660)",
                                 "Delay(0)", "KeyPressed=true", "ReadKey=0x31"}));
  EXPECT_EQ(host.delays, (std::vector<std::uint16_t>{660, 0}));
}

TEST_F(ConsoleTest, ReadKeyHandsOverKeysInOrderAndExtendedKeysAsZeroThenScanCode) {
  host.Keys("a").Extended(0x3B).Keys("\x1b");
  EXPECT_EQ(console.ReadKey(), 'a');
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_TRUE(console.KeyPressed());  // the scan code is still waiting
  EXPECT_EQ(console.ReadKey(), 0x3B);
  EXPECT_EQ(console.ReadKey(), 27);
  EXPECT_EQ(host.waits, 0);
  EXPECT_EQ(TraceLines(), (Lines{"ReadKey=0x61", "ReadKey=0x00", "KeyPressed=true", "ReadKey=0x3B", "ReadKey=0x1B"}));
  EXPECT_THROW(console.ReadKey(), KeysRanOut);
}

// A scan code of 0, which the page's bridge lets through, still comes as
// its own second code.
TEST_F(ConsoleTest, ExtendedKeyWithScanCodeZeroIsTwoZeros) {
  host.Extended(0);
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_TRUE(console.KeyPressed());  // the scan code is still waiting
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_EQ(host.waits, 0);
}

TEST_F(ConsoleTest, ReadKeyWaitsThroughTheHostUntilAKeyArrives) {
  host.Later().Later().Keys("7");
  EXPECT_EQ(console.ReadKey(), '7');
  EXPECT_EQ(host.waits, 2);
}

TEST_F(ConsoleTest, KeyPressedFindingNothingWaitsOnceAndTracesNothing) {
  host.Later().Keys("x");
  EXPECT_FALSE(console.KeyPressed());
  EXPECT_EQ(host.waits, 1);
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_TRUE(console.KeyPressed());  // consumes nothing
  EXPECT_EQ(console.ReadKey(), 'x');
  EXPECT_EQ(TraceLines(), (Lines{"KeyPressed=true", "KeyPressed=true", "ReadKey=0x78"}));
}

TEST_F(ConsoleTest, CtrlBreakCountsAsAWaitingKeyForKeyPressed) {
  host.Break();
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(EndStatus([&] { console.ReadKey(); }), 255);
  EXPECT_EQ(TraceLines(), (Lines{"KeyPressed=true", "Write(\"^C\")", "LineEnd"}));
}

TEST_F(ConsoleTest, CtrlBreakEndsTheNextReadKeyAndDropsWaitingKeys) {
  host.Keys("ab").Extended(0x48).Break();
  console.GotoXY(5, 3);
  EXPECT_EQ(EndStatus([&] { console.ReadKey(); }), 255);
  EXPECT_EQ(RowStart(3), "    ^C");
  EXPECT_EQ(DeviceProbe::CursorColumn(console), 1);
  EXPECT_EQ(DeviceProbe::CursorRow(console), 4);
  EXPECT_EQ(TraceLines(), (Lines{"GotoXY(5,3)", "Write(\"^C\")", "LineEnd"}));
  EXPECT_THROW(console.KeyPressed(), KeysRanOut);  // nothing is left
}

TEST_F(ConsoleTest, CtrlBreakEndsAWriteStatementOnceItsTextIsShown) {
  console.Delay(100);  // a pause does not look for the break
  host.Break();
  console.Delay(100);
  console.DeviceWriteLine("device");  // nor does the device's own line
  EXPECT_EQ(EndStatus([&] { console.Write("abc", true); }), 255);
  EXPECT_EQ(RowStart(1), "device");
  EXPECT_EQ(RowStart(2), "abc");
  EXPECT_EQ(RowStart(3), "^C");
  EXPECT_EQ(DeviceProbe::CursorRow(console), 4);
  EXPECT_EQ(TraceLines(), (Lines{"Delay(100)", "Delay(100)", "Write(\"device\")", "LineEnd", "Write(\"abc\")",
                                 "LineEnd", "Write(\"^C\")", "LineEnd"}));
}

TEST_F(ConsoleTest, CtrlBreakAfterAWriteWithoutLineEndFollowsItsText) {
  host.Break();
  EXPECT_EQ(EndStatus([&] { console.Write(3L); }), 255);
  EXPECT_EQ(RowStart(1), "3^C");
  EXPECT_EQ(TraceLines(), (Lines{"Write(\"3^C\")", "LineEnd"}));
}

TEST_F(ConsoleTest, DirectOutputMovesOnCrAndLfAndIsNotTraced) {
  host.Break();
  console.GotoXY(76, 25);
  console.DirectOutput("Runtime\r\nab\x07");
  EXPECT_EQ(RowText(23).substr(75), "Runti");
  EXPECT_EQ(RowStart(24), "me");
  EXPECT_EQ(RowStart(25), "ab\x07");  // drawn, not rung
  EXPECT_EQ(DeviceProbe::CursorColumn(console), 4);
  EXPECT_EQ(DeviceProbe::CursorRow(console), 25);
  EXPECT_EQ(TraceLines(), (Lines{"GotoXY(76,25)"}));
}

}  // namespace
}  // namespace zdoran::testing
