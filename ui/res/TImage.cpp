#include "ui/res/TImage.h"

#include <cstdint>
#include <cstring>

#include "platform/gdi/Premultiply.h"

HRESULT CTImage::Load(const char* path) {
  premultiplied_ = false;
  const HRESULT result = CImage::Load(path);
  if (IsNull()) return result;
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  const char* extension = dot ? dot : (path ? path : "");
  if (std::strcmp(extension, ".bmp") != 0 && GetBPP() == 32) Premultiply();
  return result;
}

void CTImage::Premultiply() {
  for (int y = 0; y < GetHeight(); ++y)
    platform::gdi::PremultiplyPixels(static_cast<std::uint32_t*>(GetPixelAddress(0, y)),
                                     static_cast<std::size_t>(GetWidth()));
  premultiplied_ = true;
}

bool CTImage::IsTransparentAt(int x, int y) const {
  if (!premultiplied_ || IsNull()) return false;
  if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return true;
  const auto* p = static_cast<const std::uint8_t*>(GetPixelAddress(x, y));
  return p[3] == 0;
}
