#include "app/window/layout.h"

#include <algorithm>

namespace zdoran::window {

int DefaultWindowScale(int desktop_width, int desktop_height) {
  const int scale = std::min(desktop_width * 3 / (4 * 640), desktop_height * 3 / (4 * 480));
  return std::max(scale, 1);
}

Rect FitPicture(int output_width, int output_height, int picture_width, int picture_height) {
  const int scale = std::min(output_width / picture_width, output_height / picture_height);
  int w = picture_width * scale;
  int h = picture_height * scale;
  if (scale < 1) {
    // Smaller than the picture itself: the best that keeps the shape.
    if (output_width * picture_height <= output_height * picture_width) {
      w = output_width;
      h = output_width * picture_height / picture_width;
    } else {
      h = output_height;
      w = output_height * picture_width / picture_height;
    }
  }
  return {(output_width - w) / 2, (output_height - h) / 2, w, h};
}

}  // namespace zdoran::window
