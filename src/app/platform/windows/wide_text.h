// SPDX-License-Identifier: MIT
// Windows' own calls take UTF-16 names; the programs' names are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace zdoran {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace zdoran
