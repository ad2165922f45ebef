// SPDX-License-Identifier: MIT
// The line input: standard input's one buffer and read position, and the
// editor that fills it with the next typed line.
//
// Editing keys: Backspace and Ctrl-S erase the last character, Escape and
// Ctrl-A the whole line, Ctrl-D copies one held character and Ctrl-F all of
// them, Enter delivers the line. The held characters are the previous line
// as this line's typing overwrites it, erased characters included, so Ctrl-F
// after a short correction brings back the rest of the previous line.
//
// The echo is screen output only: it is not traced and does not look for
// Ctrl-Break the way a write statement does (the key reads do). Erasing
// echoes backspace, blank, backspace; at column 1 the backspace stays where
// it is, so erasing a character that wrapped onto the row above leaves that
// character on the screen while the line itself loses it.
#include <algorithm>

#include "device/console.h"
#include "device/trace.h"

namespace zdoran {

std::uint8_t TextConsole::PeekInput() {
  if (input_pos_ >= input_length_) ReadInputLine();
  return input_[input_pos_];
}

// Only ever moves within the delivered line; past its end the next
// PeekInput fetches a new one.
void TextConsole::AdvanceInput() {
  if (input_pos_ < input_length_) ++input_pos_;
}

std::string_view TextConsole::InputLine() const {
  return {reinterpret_cast<const char*>(input_.data()), static_cast<std::size_t>(line_length_)};
}

void TextConsole::AddTyped(std::uint8_t ch) {
  if (line_length_ >= kMaxLineLength) return;
  input_[line_length_] = ch;
  held_[line_length_] = ch;
  ++line_length_;
  held_length_ = std::max(held_length_, line_length_);
  PutChar(ch, CellSource::Echoed);
  screen_.Touch();
}

void TextConsole::EraseTyped() {
  if (line_length_ == 0) return;
  --line_length_;
  Show("\b \b");
  screen_.Touch();
}

template <typename Erase>
void TextConsole::EraseAndTell(Erase erase) {
  const int before = line_length_;
  erase();
  if (line_length_ != before) screen_.words.LineTyped(TypedLine::Kind::Erased, InputLine());
}

void TextConsole::ReadInputLine() {
  line_length_ = 0;
  input_length_ = 0;
  input_pos_ = 0;
  for (;;) {
    const std::uint16_t key = NextKey();
    if (key & kExtendedKey) continue;
    const auto code = static_cast<std::uint8_t>(key);
    if (code >= 32) {
      AddTyped(code);
      continue;
    }
    switch (code) {
      case 8:   // Backspace
      case 19:  // Ctrl-S
        EraseAndTell([this] { EraseTyped(); });
        break;
      case 27:  // Escape
      case 1:   // Ctrl-A
        EraseAndTell([this] {
          while (line_length_ > 0) EraseTyped();
        });
        break;
      case 4:  // Ctrl-D
        if (line_length_ < held_length_) AddTyped(held_[line_length_]);
        break;
      case 6:  // Ctrl-F
        while (line_length_ < held_length_ && line_length_ < kMaxLineLength) AddTyped(held_[line_length_]);
        break;
      case 13: {  // Enter
        NewLine();
        screen_.Touch();
        if (trace_) trace_->CallText("ReadLine", InputLine());
        screen_.words.LineTyped(TypedLine::Kind::Entered, InputLine());
        input_[line_length_] = '\r';
        input_[line_length_ + 1] = '\n';
        input_length_ = line_length_ + 2;
        // What was typed beyond the delivered line is not held for the next.
        held_length_ = line_length_;
        return;
      }
      default:
        break;
    }
  }
}

}  // namespace zdoran
