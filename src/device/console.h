// SPDX-License-Identifier: MIT
// The text console, the keyboard and the millisecond pause.
//
// An 80x25 text window with one cursor. In text mode it writes into the screen's
// cells; in graphics mode it draws into the picture, cells of 8x16 pixels in
// its text colour. It owns the keyboard buffer, the line input with its
// editing keys and the standard input's read position, and it notices
// Ctrl-Break.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string_view>

#include "device/host.h"
#include "device/screen.h"

namespace zdoran {

class CallTrace;
namespace testing {
struct DeviceProbe;
}

constexpr int kMaxLineLength = 126;

class TextConsole final : public KeyInbox {
 public:
  TextConsole(Screen& screen, Host& host, CallTrace* trace);

  // --- The console's operations, as the program calls them (traced). ---
  void ClrScr();
  void GotoXY(std::uint8_t x, std::uint8_t y);
  // One write statement: the text (or an integer's digits, "-" first when
  // negative), then a line end if asked; a pending Ctrl-Break is noticed
  // once the whole statement is shown.
  void Write(std::string_view cp437_text, bool line_end = false);
  void Write(long value, bool line_end = false);
  void Delay(std::uint16_t ms);
  bool KeyPressed();
  std::uint8_t ReadKey();

  // --- Standard input, the source of the number reader. ---
  // The character at the read position; when the current line is used up,
  // the line input first delivers the next typed line (waiting for it).
  std::uint8_t PeekInput();
  // Moves the read position one character on.
  void AdvanceInput();

  // --- For the devices and the run-time error path (not traced). ---
  // Writes a line for the device itself (the graphics error), traced as the
  // program's writes are.
  void DeviceWriteLine(std::string_view cp437_text);
  // Shows text at the cursor as the platform's direct output does, after the
  // console is closed: no trace, no break check.
  void DirectOutput(std::string_view bytes);

  // --- KeyInbox: the host hands over keys as they arrive. ---
  void Push(KeyEvent key) override;

 private:
  friend struct testing::DeviceProbe;

  // A queued key: an ordinary code, or an extended key's scan code with
  // kExtendedKey set. ReadKey hands an extended key over as 0 and then the
  // scan code; the line editor drops it whole.
  static constexpr std::uint16_t kExtendedKey = 0x100;

  void CheckBreak();                 // ^C, line end, ExitProgram(255) if a break is pending
  std::uint16_t NextKey();           // waits for the next queued key, noticing Ctrl-Break
  void Show(std::string_view cp437_text);  // text with CR, LF, BS, BEL as cursor moves
  // Drawn at the cursor, wrapping and scrolling.
  void PutChar(std::uint8_t ch, CellSource source = CellSource::Written);
  void NewLine();                    // column 1 of the next row
  void LineFeed();                   // the next row, scrolling past the last
  void ScrollUp();
  void DrawGlyph(std::uint8_t ch, int column, int row);
  std::uint8_t TextColor() const { return text_attr_ & 15; }

  // The line editor (line_input.cpp).
  void ReadInputLine();
  std::string_view InputLine() const;  // the line being typed or last delivered
  void AddTyped(std::uint8_t ch);
  void EraseTyped();
  // Erases with `erase` and tells the screen's words what is left, if anything went.
  template <typename Erase>
  void EraseAndTell(Erase erase);

  Screen& screen_;
  Host& host_;
  CallTrace* trace_;
  int cursor_x_ = 1;
  int cursor_y_ = 1;
  std::uint8_t text_attr_ = 0x07;
  bool break_pending_ = false;
  std::deque<std::uint16_t> keys_;
  // The scan code of an extended key whose 0 ReadKey has handed over.
  int pending_scan_ = -1;
  // Standard input: the typed or delivered line, CR LF appended on delivery,
  // and the read position. While a line is typed input_length_ is 0, so the
  // input counts as used up.
  std::array<std::uint8_t, kMaxLineLength + 2> input_{};
  int line_length_ = 0;
  int input_length_ = 0;
  int input_pos_ = 0;
  // The previous line as overwritten by the current one (the held characters).
  std::array<std::uint8_t, kMaxLineLength> held_{};
  int held_length_ = 0;
};

}  // namespace zdoran
