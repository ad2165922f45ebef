// SPDX-License-Identifier: MIT
// The page's frame conversion where it runs: built as the page is built
// (128-bit vectors) and run under node by the web tests, every path of
// that build held to the portable one on every byte value, background and
// run of one colour of the shared picture.
#include <cstdio>

#include "support/conversion_picture.h"

int main() {
  if (!zdoran::testing::ConversionsAgree(stderr)) return 1;
  for (const auto& path : zdoran::render_detail::ConversionPaths())
    if (path.supported()) std::printf("%s agrees\n", path.name);
  return 0;
}
