// Reading numbers from typed lines.
#pragma once

#include <optional>
#include <string_view>

#include "flow/errors.h"
#include "numbers/real6.h"

namespace zdoran {

// The value a number word stands for, or nothing when it is not a number.
// The word has 1 to 64 characters.
std::optional<Real6> TextToReal(std::string_view word);

// Takes the next number from standard input (the console's line input). A
// word that is not a number ends the program with run-time error 106,
// reported at the caller's site.
Real6 ReadReal(ErrorSite site = ErrorSite::Here());

}  // namespace zdoran
