#pragma once
// Premultiplied alpha, for everything that turns straight colours into the premultiplied
// pixels the alpha blend expects (decoded images, translucent colours, constant alpha
// scaling): one rounding for all of them, to the nearest, so that a colour scaled here
// and the same colour scaled by the blend come out alike.

#include <cstddef>
#include <cstdint>

namespace platform::gdi {

// c * a / 255 rounded to the nearest, for c and a in 0..255.
constexpr std::uint32_t MulDiv255(std::uint32_t c, std::uint32_t a) { return (c * a + 127) / 255; }

// A 0xAARRGGBB pixel with straight colours as a premultiplied one (alpha kept).
constexpr std::uint32_t PremultipliedPixel(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 255) return p;
  return (a << 24) | (MulDiv255((p >> 16) & 0xFF, a) << 16) | (MulDiv255((p >> 8) & 0xFF, a) << 8) |
         MulDiv255(p & 0xFF, a);
}

// Every channel of a 0xAARRGGBB pixel, alpha included, scaled by a (a constant alpha over
// a premultiplied pixel).
constexpr std::uint32_t ScaledPixel(std::uint32_t p, std::uint32_t a) {
  return (MulDiv255(p >> 24, a) << 24) | (MulDiv255((p >> 16) & 0xFF, a) << 16) |
         (MulDiv255((p >> 8) & 0xFF, a) << 8) | MulDiv255(p & 0xFF, a);
}

inline void PremultiplyPixels(std::uint32_t* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) pixels[i] = PremultipliedPixel(pixels[i]);
}

}  // namespace platform::gdi
