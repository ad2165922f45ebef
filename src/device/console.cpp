// SPDX-License-Identifier: MIT
// The text console: cursor, writes, wrap and scroll in both display modes,
// the keyboard buffer with Ctrl-Break, and the millisecond pause. The line
// editor that feeds standard input lives in line_input.cpp.
#include "device/console.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "device/font_data.h"
#include "device/trace.h"
#include "runtime/ending.h"
#include "runtime/hex.h"

namespace zdoran {

namespace {

constexpr int kTextWindowPixelRows = kTextRows * kCellHeight;  // the text window's part of the picture

}  // namespace

TextConsole::TextConsole(Screen& screen, Host& host, CallTrace* trace)
    : screen_(screen), host_(host), trace_(trace) {
  // The text screen found at start-up stays as it is; its colours are those
  // of the cell under the cursor, with blinking turned off.
  text_attr_ = screen_.cells[cursor_y_ - 1][cursor_x_ - 1].attr & 0x7F;
}

// --- Screen output -------------------------------------------------------

void TextConsole::ClrScr() {
  if (trace_) trace_->Call("ClrScr");
  if (screen_.mode == DisplayMode::Text) {
    for (auto& row : screen_.cells)
      for (auto& cell : row) cell = {' ', text_attr_};
  } else {
    // Over the picture the text window's cells are painted in the text colour.
    std::memset(screen_.Row(0), TextColor(), static_cast<std::size_t>(kScreenWidth) * kTextWindowPixelRows);
  }
  screen_.words.WipeTextWindow();
  cursor_x_ = 1;
  cursor_y_ = 1;
  screen_.Touch();
}

void TextConsole::GotoXY(std::uint8_t x, std::uint8_t y) {
  if (trace_) trace_->Call("GotoXY", {x, y});
  if (x < 1 || x > kTextColumns || y < 1 || y > kTextRows) return;
  cursor_x_ = x;
  cursor_y_ = y;
}

void TextConsole::Write(std::string_view cp437_text, bool line_end) {
  if (trace_) {
    trace_->Write(cp437_text);
    if (line_end) trace_->Call("LineEnd");
  }
  Show(cp437_text);
  if (line_end) NewLine();
  screen_.Touch();
  host_.PumpKeys(*this);
  CheckBreak();
}

void TextConsole::Write(long value, bool line_end) { Write(std::to_string(value), line_end); }

void TextConsole::DeviceWriteLine(std::string_view cp437_text) {
  if (trace_) {
    trace_->Write(cp437_text);
    trace_->Call("LineEnd");
  }
  Show(cp437_text);
  NewLine();
  screen_.Touch();
}

void TextConsole::DirectOutput(std::string_view bytes) {
  for (char ch : bytes) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (b == '\r') {
      cursor_x_ = 1;
    } else if (b == '\n') {
      LineFeed();
    } else {
      PutChar(b);
    }
  }
  screen_.Touch();
}

// Text of a write statement or an echo. The console's control characters
// move the cursor: CR to column 1, LF a row down, BS a column left (staying
// at column 1); BEL makes no sound here. Everything else is drawn.
void TextConsole::Show(std::string_view cp437_text) {
  for (char ch : cp437_text) {
    const auto b = static_cast<std::uint8_t>(ch);
    switch (b) {
      case 7:
        break;
      case 8:
        if (cursor_x_ > 1) --cursor_x_;
        break;
      case '\n':
        LineFeed();
        break;
      case '\r':
        cursor_x_ = 1;
        break;
      default:
        PutChar(b);
        break;
    }
  }
}

void TextConsole::PutChar(std::uint8_t ch, CellSource source) {
  screen_.words.Put(cursor_x_, cursor_y_, ch, TextColor(), source);
  if (screen_.mode == DisplayMode::Text) {
    screen_.cells[cursor_y_ - 1][cursor_x_ - 1] = {ch, text_attr_};
  } else {
    DrawGlyph(ch, cursor_x_, cursor_y_);
  }
  if (++cursor_x_ > kTextColumns) NewLine();
}

void TextConsole::NewLine() {
  cursor_x_ = 1;
  LineFeed();
}

void TextConsole::LineFeed() {
  if (cursor_y_ < kTextRows) {
    ++cursor_y_;
  } else {
    ScrollUp();
  }
}

void TextConsole::ScrollUp() {
  screen_.words.ScrollTextWindow();
  if (screen_.mode == DisplayMode::Text) {
    std::copy(screen_.cells.begin() + 1, screen_.cells.end(), screen_.cells.begin());
    for (auto& cell : screen_.cells[kTextRows - 1]) cell = {' ', text_attr_};
  } else {
    // Only the text window's part of the picture moves; the rows below it stay.
    const std::size_t row_bytes = kScreenWidth;
    std::memmove(screen_.Row(0), screen_.Row(kCellHeight), row_bytes * (kTextWindowPixelRows - kCellHeight));
    std::memset(screen_.Row(kTextWindowPixelRows - kCellHeight), TextColor(), row_bytes * kCellHeight);
  }
}

// Draws one character into the picture's cell at (column, row), 1-based:
// glyph pixels in the text colour, the rest of the cell in the text
// background. Callers keep column and row inside the text window.
void TextConsole::DrawGlyph(std::uint8_t ch, int column, int row) {
  const std::uint8_t fg = TextColor();
  const std::uint8_t bg = static_cast<std::uint8_t>((text_attr_ >> 4) & 7);
  const int x0 = (column - 1) * kCellWidth;
  const int y0 = (row - 1) * kCellHeight;
  for (int dy = 0; dy < kCellHeight; ++dy) {
    const std::uint8_t bits = kFont8x16[ch][dy];
    std::uint8_t* out = screen_.Row(y0 + dy) + x0;
    for (int dx = 0; dx < kCellWidth; ++dx) out[dx] = (bits & (0x80 >> dx)) ? fg : bg;
  }
}

// --- Pause -----------------------------------------------------------------

void TextConsole::Delay(std::uint16_t ms) {
  if (trace_) trace_->Call("Delay", {ms});
  host_.Delay(ms, screen_);
}

// --- Keyboard --------------------------------------------------------------

void TextConsole::Push(KeyEvent key) {
  switch (key.kind) {
    case KeyEvent::Kind::Code: keys_.push_back(key.code); break;
    case KeyEvent::Kind::Extended: keys_.push_back(kExtendedKey | key.code); break;
    // The break is no queued key: it is noticed by the next key read or write.
    case KeyEvent::Kind::Break: break_pending_ = true; break;
  }
}

void TextConsole::CheckBreak() {
  if (!break_pending_) return;
  break_pending_ = false;
  keys_.clear();
  pending_scan_ = -1;
  if (trace_) {
    trace_->Write("^C");
    trace_->Call("LineEnd");
  }
  Show("^C");
  NewLine();
  screen_.Touch();
  ExitProgram(255);
}

std::uint16_t TextConsole::NextKey() {
  for (;;) {
    host_.PumpKeys(*this);
    CheckBreak();
    if (!keys_.empty()) {
      const std::uint16_t key = keys_.front();
      keys_.pop_front();
      return key;
    }
    host_.WaitForInput(screen_);
  }
}

bool TextConsole::KeyPressed() {
  host_.PumpKeys(*this);
  if (!keys_.empty() || pending_scan_ >= 0 || break_pending_) {
    if (trace_) trace_->Line("KeyPressed=true");
    return true;
  }
  // Nothing is waiting. The program polls in a loop until a key comes, so
  // instead of spinning a core the host is given the wait here: the desktop
  // window sleeps on its event queue, the headless runner moves its clock on.
  host_.WaitForInput(screen_);
  return false;
}

std::uint8_t TextConsole::ReadKey() {
  host_.PumpKeys(*this);
  CheckBreak();
  std::uint8_t code;
  if (pending_scan_ >= 0) {
    code = static_cast<std::uint8_t>(pending_scan_);
    pending_scan_ = -1;
  } else {
    const std::uint16_t key = NextKey();
    code = static_cast<std::uint8_t>(key);
    if (key & kExtendedKey) {
      pending_scan_ = code;
      code = 0;
    }
  }
  if (trace_) {
    char line[] = "ReadKey=0x00";
    FormatHex(code, 2, line + 10);
    trace_->Line(std::string_view(line, sizeof line - 1));
  }
  return code;
}

}  // namespace zdoran
