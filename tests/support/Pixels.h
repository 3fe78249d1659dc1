#pragma once
// Comparing pictures pixel by pixel (screenshots of the headless and the sdl display).

#include "platform/gdi/CImage.h"

namespace testing_support {

// How many pixels of r differ between two images.
inline int DifferentPixels(const CImage& a, const CImage& b, RECT r) {
  int different = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) ++different;
  return different;
}

}  // namespace testing_support
