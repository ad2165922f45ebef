// SPDX-License-Identifier: MIT
// The requests of zdoran-real6, one line each, and their answers: the
// program's 6-byte arithmetic, number reader and number formatter on the
// checked core, so that every fault is answered, never raised.
#pragma once

#include <string>
#include <string_view>

namespace zdoran {

// The answer to one request line (without its line end), itself one line
// without its end: a value's 12 hexadecimal digits, "error N", a text, or
// "bad request: " and the line with its control bytes written as \xNN.
std::string AnswerRequest(std::string_view line);

}  // namespace zdoran
