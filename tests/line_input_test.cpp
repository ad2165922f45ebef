// SPDX-License-Identifier: MIT
// The line input: editing keys, held characters, the length limit, the echo,
// Ctrl-Break, and standard input's read position across lines.
#include "console_fixture.h"

namespace zdoran::testing {
namespace {

using Lines = std::vector<std::string>;

class LineInputTest : public ConsoleTest {
 protected:
  // Reads standard input as the number reader does, up to and including
  // the LF that ends the line.
  std::string ReadThroughLineEnd() {
    std::string bytes;
    for (;;) {
      const std::uint8_t b = console.PeekInput();
      console.AdvanceInput();
      bytes += static_cast<char>(b);
      if (b == '\n') return bytes;
    }
  }

  // Types each line in turn (each ending with its own Enter) and returns
  // the last line delivered.
  std::string Deliver(std::initializer_list<std::string_view> typed) {
    for (std::string_view keys : typed) host.Keys(keys);
    std::string line;
    for (std::size_t i = 0; i < typed.size(); ++i) line = ReadThroughLineEnd();
    return line.substr(0, line.size() - 2);
  }
};

TEST_F(LineInputTest, DeliversTheTypedLineWithCrLfAndTracesItOnce) {
  host.Keys("3.5\r");
  EXPECT_EQ(ReadThroughLineEnd(), "3.5\r\n");
  EXPECT_EQ(DeviceProbe::InputLine(console), "3.5");
  EXPECT_EQ(RowStart(1), "3.5");
  EXPECT_EQ(DeviceProbe::CursorColumn(console), 1);
  EXPECT_EQ(DeviceProbe::CursorRow(console), 2);
  EXPECT_EQ(TraceLines(), (Lines{"ReadLine(\"3.5\")"}));
}

TEST_F(LineInputTest, ReadPositionSurvivesAndANewLineIsTakenOnlyWhenUsedUp) {
  host.Keys("3 4\r").Later().Keys("\r");
  EXPECT_EQ(console.PeekInput(), '3');
  console.AdvanceInput();
  EXPECT_EQ(console.PeekInput(), ' ');
  EXPECT_EQ(console.PeekInput(), ' ');  // peeking does not move on
  console.AdvanceInput();
  EXPECT_EQ(console.PeekInput(), '4');
  EXPECT_EQ(host.waits, 0);
  for (int i = 0; i < 3; ++i) console.AdvanceInput();
  console.AdvanceInput();  // past the end: stays there
  EXPECT_EQ(console.PeekInput(), '\r');  // the next line, an empty one
  EXPECT_EQ(DeviceProbe::InputLine(console), "");
  EXPECT_EQ(host.waits, 1);
  EXPECT_EQ(TraceLines(), (Lines{"ReadLine(\"3 4\")", "ReadLine(\"\")"}));
}

TEST_F(LineInputTest, EditingKeys) {
  struct Case {
    const char* keys;
    const char* line;
  };
  const Case cases[] = {
      {"12\b3\r", "13"},             // Backspace
      {"12\x13" "3\r", "13"},        // Ctrl-S
      {"\b\x13x\r", "x"},            // erasing nothing
      {"abc\x1b" "d\r", "d"},        // Escape
      {"abc\x01" "d\r", "d"},        // Ctrl-A
      {"a\x02\x07\t\n\x03\x1f" "b\r", "ab"},  // other control codes
      {"\x94\xE1 \xff\r", "\x94\xE1 \xff"},   // every code from 32 up is text
  };
  for (const Case& c : cases) {
    ScriptedHost keys;
    Screen own_screen;
    TextConsole own(own_screen, keys, nullptr);
    keys.Keys(c.keys);
    own.PeekInput();
    EXPECT_EQ(DeviceProbe::InputLine(own), c.line) << "keys: " << CallTrace::Quote(c.keys);
  }
}

TEST_F(LineInputTest, ErasingEchoesBackspaceBlankBackspace) {
  console.GotoXY(10, 5);
  host.Keys("abc\b");
  EXPECT_THROW(console.PeekInput(), KeysRanOut);
  EXPECT_EQ(DeviceProbe::InputLine(console), "ab");
  EXPECT_EQ(RowText(5).substr(9, 3), "ab ");
  EXPECT_EQ(DeviceProbe::CursorColumn(console), 12);
  EXPECT_EQ(TraceLines(), (Lines{"GotoXY(10,5)"}));
}

TEST_F(LineInputTest, EscapeErasesTheWholeLineFromTheScreen) {
  console.GotoXY(10, 5);
  EXPECT_EQ(Deliver({"abc\x1b\r"}), "");
  EXPECT_EQ(RowText(5), std::string(80, ' '));
  EXPECT_EQ(DeviceProbe::CursorRow(console), 6);
}

TEST_F(LineInputTest, BackspaceEchoStaysAtColumnOne) {
  // Erasing back across a wrap: the backspace does not climb to the row
  // above, so the character there stays on the screen.
  console.GotoXY(80, 1);
  EXPECT_EQ(Deliver({"ab\b\b\bc\r"}), "c");
  EXPECT_EQ(screen.cells[0][79].ch, 'a');
  EXPECT_EQ(RowStart(2), "c");
  EXPECT_EQ(DeviceProbe::CursorRow(console), 3);
}

TEST_F(LineInputTest, HeldCharactersComeFromThePreviousLine) {
  struct Case {
    std::initializer_list<std::string_view> lines;
    const char* last;
  };
  const Case cases[] = {
      {{"12345\r", "ab\x04\r"}, "ab3"},                  // Ctrl-D: one
      {{"12345\r", "ab\x04\x04\r"}, "ab34"},
      {{"12345\r", "ab\x06\r"}, "ab345"},                // Ctrl-F: all of the rest
      {{"12345\r", "\x06" "6\x06\r"}, "123456"},         // nothing is held past the end
      {{"12345\r", "abcdefg\b\b\b\b\b\x06\r"}, "abcdefg"},  // erased characters are held too
      {{"12345\r", "abcdefg\x1b\x04\x04\r"}, "ab"},
      {{"123456789\r", "ab\r", "\x06\r"}, "ab"},         // the delivered line, not what was erased
      {{"1\r", "ab\x04\r"}, "ab"},
      {{"\x04\x06\r"}, ""},                              // nothing held before the first line
  };
  for (const Case& c : cases) {
    ScriptedHost keys;
    Screen own_screen;
    TextConsole own(own_screen, keys, nullptr);
    for (std::string_view typed : c.lines) keys.Keys(typed);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      while (own.PeekInput() != '\n') own.AdvanceInput();
      own.AdvanceInput();
    }
    std::string all;
    for (std::string_view typed : c.lines) all += CallTrace::Quote(typed) + " ";
    EXPECT_EQ(DeviceProbe::InputLine(own), c.last) << all;
  }
}

TEST_F(LineInputTest, CopiedCharactersAreEchoed) {
  EXPECT_EQ(Deliver({"12345\r", "a\x04\x06\r"}), "a2345");
  EXPECT_EQ(RowStart(2), "a2345");
}

TEST_F(LineInputTest, LineHoldsAt126Characters) {
  const std::string full(kMaxLineLength, 'x');
  EXPECT_EQ(Deliver({full + "yz\r"}), full);
  EXPECT_EQ(RowText(1), std::string(80, 'x'));
  EXPECT_EQ(RowStart(2), std::string(kMaxLineLength - 80, 'x'));
  EXPECT_EQ(Deliver({"\x06\b!?\r"}), full.substr(1) + "!");
  // Copying stops at the limit too.
  EXPECT_EQ(Deliver({"ab\x06\x04\r"}), "ab" + full.substr(3) + "!");
}

TEST_F(LineInputTest, ExtendedKeysAreDroppedWhole) {
  host.Keys("1").Extended(0x4B).Extended(0x31).Keys("2\r").Extended(0x3B);
  EXPECT_EQ(ReadThroughLineEnd(), "12\r\n");
  // A key typed after the line stays for the next key read.
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_EQ(console.ReadKey(), 0x3B);
}

TEST_F(LineInputTest, CtrlBreakWhileTypingEndsTheProgram) {
  host.Keys("12").Later().Break().Keys("3\r");
  EXPECT_EQ(EndStatus([&] { console.PeekInput(); }), 255);
  EXPECT_EQ(RowStart(1), "12^C");
  EXPECT_EQ(DeviceProbe::CursorRow(console), 2);
  EXPECT_EQ(TraceLines(), (Lines{"Write(\"^C\")", "LineEnd"}));
}

TEST_F(LineInputTest, EchoInGraphicsModeDrawsCellsAndEnterScrollsAtTheBottom) {
  EnterGraphicsWith(9);
  console.GotoXY(1, 25);
  host.Keys("#\xDB\b\r");
  console.PeekInput();
  EXPECT_TRUE(CellShows('#', 1, 24));
  EXPECT_TRUE(CellShows(' ', 2, 24));
  EXPECT_TRUE(RowsAre(384, 399, 7));
  EXPECT_TRUE(RowsAre(400, 479, 9));
  EXPECT_EQ(DeviceProbe::CursorRow(console), 25);
}

}  // namespace
}  // namespace zdoran::testing
