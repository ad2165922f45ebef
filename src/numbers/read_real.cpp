// Reading a number from the console's standard input.
#include "device/machine.h"
#include "numbers/entry.h"

namespace zdoran {

namespace {
constexpr int kMaxWordLength = 64;
constexpr std::uint8_t kBlankLimit = 0x20;  // this code and all below separate words
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint16_t kInvalidNumber = 106;
}  // namespace

Real6 ReadReal(ErrorSite site) {
  TextConsole& input = CurrentMachine().console;
  // Blank lines and blanks before the word are skipped; the console asks
  // for the next line whenever the current one is used up.
  while (input.PeekInput() <= kBlankLimit) input.AdvanceInput();

  char word[kMaxWordLength];
  int length = 0;
  while (length < kMaxWordLength) {
    const std::uint8_t c = input.PeekInput();
    if (c <= kBlankLimit) break;
    word[length++] = static_cast<char>(c);
    input.AdvanceInput();
  }

  const std::optional<Real6> value = TextToReal(std::string_view(word, static_cast<std::size_t>(length)));
  if (!value) {
    IoResult() = kInvalidNumber;
  } else {
    // The rest of the line is thrown away, a second number on it included.
    while (input.PeekInput() != kCr) input.AdvanceInput();
    input.AdvanceInput();
    if (input.PeekInput() == kLf) input.AdvanceInput();
  }
  CheckIoResult(site);
  return value.value_or(kZero);
}

}  // namespace zdoran
