// SPDX-License-Identifier: MIT
// The words on the screen, as data.
//
// Both devices keep this record as they draw: every text the graphics
// device puts on the picture, with its box and colour, and every character
// the text console shows, written or echoed, in its cell. Whatever wipes
// words from the display wipes them here too: clearing the screen or the
// device, entering graphics mode, scrolling, a console cell painted over a
// text. Hosts read the screen's text from here (ReadingOrderText), never
// from the call trace, which is one more reader of the program's calls.
//
//   const std::string text = ReadingOrderText(machine.screen.words);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/screen_size.h"

namespace zdoran {

// A text the graphics device drew. The box is where its glyphs stand, in
// pixels; a vertical text reads upward from the bottom of its box.
struct DrawnText {
  int x;
  int y;
  int width;
  int height;
  // The pixels one glyph takes along the text, or 0 when glyphs differ in
  // width (the stroked font).
  int advance;
  std::uint8_t color;
  bool vertical;
  std::string text;  // code page 437 bytes
};

// Who put a character into a console cell.
enum class CellSource : std::uint8_t { Empty, Written, Echoed };

// All zero is an empty cell, so that clearing the window is one fill.
struct WordCell {
  std::uint8_t ch = 0;  // code page 437 byte; 0 shows nothing
  std::uint8_t color = 0;
  CellSource source = CellSource::Empty;
};

// The program's screen, as the program's flow names it: the start-up
// countdown and prompt, the main menu, or the screen a menu key opened.
enum class ShownScreen : std::uint8_t { Start, Menu, Chosen };

// What the line input did last: delivered a line with Enter, or erased
// characters of the line being typed (what is left of it).
struct TypedLine {
  enum class Kind : std::uint8_t { Entered, Erased };
  Kind kind = Kind::Entered;
  std::string line;  // code page 437 bytes, without CR LF
  std::uint64_t number = 0;  // counts from 1 over the run
};

class ScreenWords {
 public:
  // --- Kept by the devices. ---
  // A text the graphics device drew; texts with no glyph on the screen are
  // not kept.
  void Drew(DrawnText text);
  // The whole display cleared: ClearDevice, or InitGraph entering graphics.
  void WipeAll();
  // The text window blanked (ClrScr): its cells, and the picture's texts
  // that lay under it.
  void WipeTextWindow();
  // The text window moved up one row; the picture's texts in it move too.
  void ScrollTextWindow();
  // A console character shown in the cell at (column, row), 1-based. Over
  // the picture the cell is painted whole, so the glyphs under it go.
  void Put(int column, int row, std::uint8_t ch, std::uint8_t color, CellSource source);
  // The line input delivered `line`, or erased down to it.
  void LineTyped(TypedLine::Kind kind, std::string_view line);
  // The program's flow says which screen it is drawing.
  void Name(ShownScreen screen, std::uint8_t key = 0);

  // --- Read by the hosts. ---
  const std::vector<DrawnText>& Texts() const { return texts_; }
  const WordCell& Cell(int column, int row) const { return cells_[row - 1][column - 1]; }
  ShownScreen Shown() const { return screen_; }
  // The menu key of a chosen screen.
  std::uint8_t ScreenKey() const { return screen_key_; }
  // Counts the screens the flow has named: a new number is a new screen,
  // also when it has the name of the one before (the menu drawn again).
  std::uint64_t ScreenNumber() const { return screens_named_; }
  // The line input's last events, oldest first; `number` tells new from seen.
  std::vector<const TypedLine*> TypedSince(std::uint64_t seen) const;
  // Changes with every change of the record.
  std::uint64_t Version() const { return version_; }

 private:
  // Takes the glyphs of the picture's texts out of the pixel rectangle.
  void EraseUnder(int left, int top, int right, int bottom);

  std::vector<DrawnText> texts_;
  std::array<std::array<WordCell, kTextColumns>, kTextRows> cells_{};
  ShownScreen screen_ = ShownScreen::Start;
  std::uint8_t screen_key_ = 0;
  std::uint64_t screens_named_ = 0;
  // A few of the line input's last events: the readers look at the record
  // when the program waits, and a wait comes after every key.
  static constexpr std::size_t kTypedKept = 8;
  std::array<TypedLine, kTypedKept> typed_{};
  std::uint64_t typed_count_ = 0;
  std::uint64_t version_ = 0;
};

// The words on the screen in reading order: top to bottom, then left to
// right, one row a line (texts on one row joined by one blank, a vertical
// text a line of its own), each line ending in a line feed; code page 437
// as UTF-8; decoration as drawn. Every host's copy of the screen is this.
std::string ReadingOrderText(const ScreenWords& words);

// The same rows before they are joined: each row's texts, left to right,
// in code page 437 and without their outer blanks. With `echoed` false the
// characters the line input echoed are left out.
std::vector<std::vector<std::string>> ReadingOrderRows(const ScreenWords& words, bool echoed = true);

}  // namespace zdoran
