// SPDX-License-Identifier: MIT
// What a paste drops is counted, so that the window can say so; what it
// keeps is the same keys as before.
#include <gtest/gtest.h>

#include "app/window/key_map.h"

namespace zdoran::window {
namespace {

TEST(TypeText, CountsWhatItDrops) {
  const struct {
    std::string_view text;
    std::size_t keys;
    std::size_t dropped;
  } cases[] = {
      {"1.5\r\n2\n", 6, 0},
      {"a\tb", 3, 0},
      {std::string_view("1\0" "2", 3), 2, 1},   // a NUL
      {"1\xff" "2", 2, 1},                       // a byte that is not UTF-8
      {"\xc0\xb9", 0, 2},                        // an over-long form: two stray bytes
      {"r=\xe2\x82\xac", 2, 1},                  // a character code page 437 lacks
      {"\x01x\x1b\x7f", 1, 3},                   // control characters
      {"G\xc3\xb6mb", 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const TypedText typed = TypeText(c.text);
    EXPECT_EQ(typed.keys.size(), c.keys);
    EXPECT_EQ(typed.dropped, c.dropped);
    EXPECT_EQ(typed.keys, TextToKeys(c.text));
  }
}

}  // namespace
}  // namespace zdoran::window
