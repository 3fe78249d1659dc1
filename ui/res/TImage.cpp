/*
 * Loads an image, multiplies its colours by alpha where drawing needs that, and answers hit tests
 * from the alpha.
 */
#include "ui/res/TImage.h"

#include <cstdint>
#include <cstring>

#include "platform/gdi/Premultiply.h"

HRESULT CTImage::Load(const char* path) {
  premultiplied_ = false;
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  const char* extension = dot ? dot : (path ? path : "");
  // Set before the base load because PixelsLoaded reads it. The comparison is case-sensitive, so
  // ".BMP" does not count as ".bmp".
  premultiplyOnLoad_ = std::strcmp(extension, ".bmp") != 0;
  const HRESULT result = CImage::Load(path);
  premultiplied_ = !IsNull() && premultiplyOnLoad_ && GetBPP() == 32;
  return result;
}

void CTImage::PixelsLoaded() {
  if (!premultiplyOnLoad_ || GetBPP() != 32) return;
  for (int y = 0; y < GetHeight(); ++y)
    platform::gdi::PremultiplyPixels(reinterpret_cast<std::uint32_t*>(RawRow(y)), static_cast<std::size_t>(GetWidth()));
}

bool CTImage::IsTransparentAt(int x, int y) const {
  if (!premultiplied_ || IsNull()) return false;
  if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return true;
  const auto* p = static_cast<const std::uint8_t*>(GetPixelAddress(x, y));
  // The fourth byte of a 32-bit pixel is its alpha.
  return p[3] == 0;
}
