// SPDX-License-Identifier: MIT
// zdoran-real6: the program's 6-byte arithmetic, number reader and number
// formatter, one request a line on standard input and one answer a line on
// standard output. Faults are answered, never raised: the tool runs on the
// checked core.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "app/common/output_file.h"
#include "app/common/platform_hooks.h"
#include "app/common/real6_requests.h"
#include "app/common/standard_descriptors.h"
#include "zdoran_version.h"

namespace {

// The longest request line that is read: far more than any request
// needs, and a bound on what a line costs to hold.
constexpr std::size_t kLongestLine = 65536;

// Requests from standard input, read with read(2), so that a failure to read
// is told apart from the end of the input.
class RequestReader {
 public:
  enum class Got { Line, TooLong, End, Failure };

  // The next line, without its line end; the last one may lack it. A line
  // longer than kLongestLine is passed over to its end and comes back as
  // TooLong, held nowhere. Before it waits for more input, `before_waiting`
  // runs: the answers so far go out then, so a caller may go request by
  // request.
  template <typename BeforeWaiting>
  Got Next(std::string& line, BeforeWaiting before_waiting) {
    line.clear();
    bool too_long = false;
    for (;;) {
      const char* begin = buffer_.data() + start_;
      const char* end = buffer_.data() + end_;
      const char* lf = std::find(begin, end, '\n');
      if (!too_long && line.size() + static_cast<std::size_t>(lf - begin) <= kLongestLine) {
        line.append(begin, lf);
      } else {
        too_long = true;
        line.clear();
      }
      start_ = static_cast<std::size_t>(lf - buffer_.data());
      if (lf != end) {
        ++start_;
        return too_long ? Got::TooLong : Got::Line;
      }
      if (ended_) return too_long ? Got::TooLong : line.empty() ? Got::End : Got::Line;
      if (!before_waiting()) return Got::Failure;
      const ssize_t n = ::read(STDIN_FILENO, buffer_.data(), buffer_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error_ = errno;
        return Got::Failure;
      }
      start_ = 0;
      end_ = static_cast<std::size_t>(n);
      ended_ = n == 0;
    }
  }
  int error() const { return error_; }

 private:
  std::array<char, 65536> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  int error_ = 0;
};

// Answers to standard output, gathered and written in full, or the reason
// they could not be.
class AnswerWriter {
 public:
  void Add(std::string_view text) {
    pending_ += text;
    if (pending_.size() >= kEnough) Flush();
  }
  bool Flush() {
    if (error_ == 0 && !pending_.empty()) error_ = zdoran::WriteAll({}, STDOUT_FILENO, pending_);
    pending_.clear();
    return error_ == 0;
  }
  int error() const { return error_; }

 private:
  static constexpr std::size_t kEnough = 65536;
  std::string pending_;
  int error_ = 0;
};

int Failure(const std::string& what) {
  std::fprintf(stderr, "zdoran-real6: %s\n", what.c_str());
  return 1;
}

int Serve() {
  RequestReader reader;
  AnswerWriter writer;
  std::string line;
  std::string answer;
  for (;;) {
    const RequestReader::Got got = reader.Next(line, [&writer] { return writer.Flush(); });
    if (got == RequestReader::Got::End) break;
    if (got == RequestReader::Got::Failure) {
      if (writer.error() != 0) break;
      return Failure(std::string("cannot read standard input: ") + std::strerror(reader.error()));
    }
    std::string_view request(line);
    if (!request.empty() && request.back() == '\r') request.remove_suffix(1);
    answer = got == RequestReader::Got::TooLong ? "bad request: line too long" : zdoran::AnswerRequest(request);
    answer += '\n';
    writer.Add(answer);
  }
  if (!writer.Flush()) return Failure(std::string("cannot write standard output: ") + std::strerror(writer.error()));
  return 0;
}


constexpr const char* kUsage = "usage: zdoran-real6 < REQUESTS\n       zdoran-real6 -h | --help | --version\n";

constexpr const char* kHelp =
    "\n"
    "Reads one request a line on standard input and writes one answer a line on\n"
    "standard output, until the end of the input. A value is 12 hexadecimal\n"
    "digits, its six bytes in memory order (1.0 is 810000000000).\n"
    "\n"
    "Requests:\n"
    "  add A B, sub A B, mul A B, div A B   the result, or error 200 / error 205\n"
    "  sqr A, sqrt A                        the result, or error 205 / error 207\n"
    "  mul10 A                              the result, or overflow\n"
    "  scale A N                            A times 10^N, or failure\n"
    "  parse WORD                           the value typed as WORD, or error 106\n"
    "  format A [W D]                       the text of A, W wide with D decimals\n"
    "  digits A                             the 12 decimal digits and the exponent\n"
    "Anything else, or a line over 64 KiB, is answered \"bad request: ...\".\n"
    "\n"
    "Options:\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n";

// Writes what the user asked for; 1 when it could not be written.
int PrintAsked(const char* what, const std::string& text) {
  const int error = zdoran::WriteAll({}, STDOUT_FILENO, text);
  if (error != 0)
    return Failure(std::string("cannot write the ") + what + " to standard output: " + std::strerror(error));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else: a closed stream gets /dev/null, so nothing meant
  // for one lands in another. The tool's input and answers cannot do
  // without theirs.
  const zdoran::StandardDescriptors standard = zdoran::OpenClosedStandardDescriptors();
  const bool input_closed = standard.closed[STDIN_FILENO];
  const bool output_closed = standard.closed[STDOUT_FILENO];
  // A broken pipe or a file-size limit is a write that fails, and says so.
  zdoran::IgnoreWriteSignals();

  // Every argument is looked at before any request is read: a mistyped
  // option never leaves the tool waiting on its input.
  bool help = false;
  bool version = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    bool& flag = arg == "--version" ? version : help;
    if (arg != "-h" && arg != "--help" && arg != "--version") {
      const std::string why = arg.substr(0, 1) == "-" && arg != "-" ? "unknown option " : "unexpected argument ";
      std::fprintf(stderr, "zdoran-real6: %s%s\n%s", why.c_str(), argv[i], kUsage);
      return 2;
    }
    if (flag) {
      std::fprintf(stderr, "zdoran-real6: %s is given twice: each option at most once\n", argv[i]);
      return 2;
    }
    flag = true;
  }
  if (output_closed && (help || version))
    return Failure(std::string("cannot write the ") + (help ? "usage" : "version") +
                   " to standard output: it was closed when the tool started");
  if (help) return PrintAsked("usage", std::string(kUsage) + kHelp);
  if (version) return PrintAsked("version", "zdoran-real6 " ZDORAN_VERSION "\n");
  if (output_closed) return Failure("cannot write standard output: it was closed when the tool started");
  if (input_closed) return Failure("cannot read standard input: it was closed when the tool started");
  try {
    return Serve();
  } catch (const std::bad_alloc&) {
    return Failure("out of memory reading a request");
  }
}
