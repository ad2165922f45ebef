// The 6-byte real's type and its stored constants: a 40-bit significand and
// an 8-bit exponent, computed with integer operations on its bit pattern only.
//
// Memory order: byte 0 the exponent (0 means zero), bytes 1 to 5 the 39-bit
// fraction from least to most significant, the sign in bit 7 of byte 5.
#pragma once

#include <array>
#include <cstdint>

namespace zdoran {

// Kept as a 16-bit and a 32-bit word so that a value lives in one register.
struct __attribute__((packed)) Real6 {
  std::uint16_t w0;   // byte 0 exponent, byte 1 fraction bits 0-7
  std::uint32_t w12;  // bytes 2 to 5: fraction bits 8-38, sign in bit 31

  static constexpr Real6 FromBytes(std::array<std::uint8_t, 6> b) {
    return {static_cast<std::uint16_t>(b[0] | b[1] << 8),
            static_cast<std::uint32_t>(b[2] | b[3] << 8 | b[4] << 16) |
                static_cast<std::uint32_t>(b[5]) << 24};
  }
  constexpr std::array<std::uint8_t, 6> Bytes() const {
    return {static_cast<std::uint8_t>(w0), static_cast<std::uint8_t>(w0 >> 8),
            static_cast<std::uint8_t>(w12), static_cast<std::uint8_t>(w12 >> 8),
            static_cast<std::uint8_t>(w12 >> 16), static_cast<std::uint8_t>(w12 >> 24)};
  }
  constexpr std::uint8_t Exponent() const { return static_cast<std::uint8_t>(w0); }
  constexpr bool IsZero() const { return Exponent() == 0; }
  constexpr bool Negative() const { return (w12 >> 31) != 0; }
  // The 39-bit stored fraction.
  constexpr std::uint64_t Fraction() const {
    return (static_cast<std::uint64_t>(w12 & 0x7FFFFFFF) << 8) | (w0 >> 8);
  }
  friend constexpr bool operator==(Real6 a, Real6 b) { return a.w0 == b.w0 && a.w12 == b.w12; }
};
static_assert(sizeof(Real6) == 6);

// The outcome of a checked operation.
enum class RealFault : std::uint8_t { None, Overflow, ZeroDivisor, NegativeRoot };
struct RealResult {
  Real6 value;
  RealFault fault;
};

// The outcome of a scaling by ten: `ok` is false on an overflow or a failure.
struct ScaleResult {
  Real6 value;
  bool ok;
};

// The stored constants.
inline constexpr Real6 kPi = Real6::FromBytes({0x82, 0x21, 0xA2, 0xDA, 0x0F, 0x49});
inline constexpr Real6 kTwoPi = Real6::FromBytes({0x83, 0x21, 0xA2, 0xDA, 0x0F, 0x49});
inline constexpr Real6 kTwo = Real6::FromBytes({0x82, 0x00, 0x00, 0x00, 0x00, 0x00});
inline constexpr Real6 kThree = Real6::FromBytes({0x82, 0x00, 0x00, 0x00, 0x00, 0x40});
inline constexpr Real6 kSix = Real6::FromBytes({0x83, 0x00, 0x00, 0x00, 0x00, 0x40});
inline constexpr Real6 kOneEighty = Real6::FromBytes({0x88, 0x00, 0x00, 0x00, 0x00, 0x34});
inline constexpr Real6 kZero = Real6::FromBytes({0, 0, 0, 0, 0, 0});

}  // namespace zdoran
