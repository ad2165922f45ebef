// Placeholder until the renderer lands.
#include "device/render.h"

namespace zdoran {
PictureSize RenderedSize(const Screen& screen) {
  return screen.mode == DisplayMode::Graphics ? PictureSize{kScreenWidth, kScreenHeight}
                                              : PictureSize{kTextColumns * kCellWidth, kTextRows * kCellHeight};
}
void RenderScreen(const Screen& screen, std::uint32_t* out) {
  const PictureSize size = RenderedSize(screen);
  for (int i = 0; i < size.width * size.height; ++i) out[i] = 0xFF000000u | screen.Rgb(0);
}
}  // namespace zdoran
