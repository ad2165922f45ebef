// Placeholder until the console lands: enough for the build to link.
#include "device/console.h"

namespace zdoran {
TextConsole::TextConsole(Screen& screen, Host& host, CallTrace* trace) : screen_(screen), host_(host), trace_(trace) {}
void TextConsole::ClrScr() {}
void TextConsole::GotoXY(std::uint8_t, std::uint8_t) {}
void TextConsole::Write(std::string_view, bool) {}
void TextConsole::Write(long, bool) {}
void TextConsole::Delay(std::uint16_t) {}
bool TextConsole::KeyPressed() { return false; }
std::uint8_t TextConsole::ReadKey() { return 0; }
std::uint8_t TextConsole::PeekInput() { return '\r'; }
void TextConsole::AdvanceInput() {}
void TextConsole::DeviceWriteLine(std::string_view) {}
void TextConsole::DirectOutput(std::string_view) {}
void TextConsole::PushKey(std::uint8_t) {}
void TextConsole::PushExtended(std::uint8_t) {}
void TextConsole::PushBreak() {}
std::string_view TextConsole::InputLine() const { return {}; }
}  // namespace zdoran
