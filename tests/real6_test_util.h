// Writing Real6 values in tests as the 12 hexadecimal digits of their bytes.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "numbers/real6.h"

namespace zdoran {

// Lets GoogleTest show a Real6 as its bytes.
inline void PrintTo(Real6 v, std::ostream* os) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::uint8_t b : v.Bytes()) *os << kHex[b >> 4] << kHex[b & 15];
}

}  // namespace zdoran

namespace zdoran::testing {

// "810000000000" is 1.0: bytes 0 to 5 in memory order.
inline Real6 R(std::string_view hex) {
  if (hex.size() != 12) throw std::invalid_argument("12 hex digits");
  std::array<std::uint8_t, 6> b{};
  for (int i = 0; i < 6; ++i) b[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
  return Real6::FromBytes(b);
}

inline std::string Hex(Real6 v) {
  std::ostringstream os;
  PrintTo(v, &os);
  return os.str();
}

inline constexpr Real6 kOne = Real6::FromBytes({0x81, 0, 0, 0, 0, 0});
inline constexpr Real6 kLargest = Real6::FromBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
inline constexpr Real6 kSmallest = Real6::FromBytes({0x01, 0, 0, 0, 0, 0});

}  // namespace zdoran::testing
