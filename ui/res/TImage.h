#pragma once
// CTImage: an image of the skin: the platform's image (PNG, JPEG, BMP) plus the
// premultiplied-alpha flag. A 32-bit image whose file name does not end exactly in ".bmp"
// has its colours premultiplied by its alpha at load, as the alpha blend of drawing
// expects; a 32-bit ".bmp" keeps its colours and is copied, not blended.
//
// Threads: loaded on the UI thread; once loaded, any thread may draw it.

#include "base/String.h"
#include "platform/gdi/CImage.h"

class CTImage : public CImage {
 public:
  CTImage() = default;

  HRESULT Load(const char* path);
  // True for a point outside the image or on a pixel whose alpha is 0, when the image
  // was premultiplied; false for every point of an image without that flag.
  bool IsTransparentAt(int x, int y) const;
  bool IsPremultiplied() const { return premultiplied_; }

 private:
  void PixelsLoaded() override;

  bool premultiplied_ = false;
  bool premultiplyOnLoad_ = false;
};
