#include "flow/errors.h"

#include <string_view>

#include "device/host.h"
#include "device/machine.h"
#include "flow/driver.h"

namespace zdoran {

namespace {
std::uint16_t io_result = 0;

std::string_view BaseName(const char* path) {
  std::string_view p(path ? path : "");
  const auto slash = p.find_last_of("/\\");
  return slash == std::string_view::npos ? p : p.substr(slash + 1);
}
}  // namespace

// The segment is a 16-bit FNV-1a hash of the source file's name, so the same
// call reports the same place in every build; the offset is the line.
ErrorLocation LocationOf(ErrorSite site) {
  std::uint32_t h = 2166136261u;
  for (char c : BaseName(site.file)) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  auto segment = static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFF));
  if (segment == 0) segment = 1;
  return {segment, static_cast<std::uint16_t>(site.line)};
}

std::uint16_t& IoResult() { return io_result; }

void RunErrorStop(std::uint16_t code, ErrorSite site) {
  Driver.ExitCode = code;
  const ErrorLocation at = LocationOf(site);
  static constexpr char kHex[] = "0123456789ABCDEF";
  const unsigned number = code & 0xFF;
  char report[] = "Runtime error 000 at 0000:0000!\r\n";
  report[14] = static_cast<char>('0' + number / 100);
  report[15] = static_cast<char>('0' + number / 10 % 10);
  report[16] = static_cast<char>('0' + number % 10);
  for (int i = 0; i < 4; ++i) {
    report[21 + i] = kHex[(at.segment >> (12 - 4 * i)) & 15];
    report[26 + i] = kHex[(at.offset >> (12 - 4 * i)) & 15];
  }
  const std::string_view line(report, sizeof(report) - 1);
  // The console is closed by now: the line goes straight to standard output,
  // and the display shows it at the text cursor, in whatever mode it is.
  Machine& machine = CurrentMachine();
  machine.host.WriteStandardOutput(line);
  machine.console.DirectOutput(line);
  throw ProgramEnd{static_cast<int>(number)};
}

void CheckIoResult(ErrorSite site) {
  if (io_result == 0) return;
  const std::uint16_t code = io_result;
  io_result = 0;
  RunErrorStop(code, site);
}

}  // namespace zdoran
