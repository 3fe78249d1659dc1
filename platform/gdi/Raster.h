#pragma once
// The pixel loops behind the drawing calls. They work on 32-bit views (row pointers with
// a signed stride) and on rectangles already clipped to the view; nothing here knows DCs,
// handles or locks. Pixels are 0xAARRGGBB.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

struct View32 {
  std::uint8_t* top = nullptr;  // row 0
  std::ptrdiff_t stride = 0;    // bytes from row y to row y + 1 (negative for bottom-up)
  int width = 0;
  int height = 0;

  std::uint32_t* Row(int y) const { return reinterpret_cast<std::uint32_t*>(top + stride * y); }
};

// A COLORREF as a pixel with alpha 0 (what fills, lines and text write).
constexpr std::uint32_t PixelOf(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF ColorOf(std::uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

void FillPixels(const View32& dst, const RECT& r, std::uint32_t value);
// Ternary raster operation of BitBlt; src may be null for operations without a source.
// (sx, sy) is the source pixel for r's top-left.
void RopPixels(const View32& dst, const RECT& r, const View32* src, int sx, int sy, std::uint32_t pattern,
               DWORD rop);
void CopyPixels(const View32& dst, const RECT& r, const View32& src, int sx, int sy);

// Maps destination columns or rows of a stretched blit to source ones. dstStart/dstSize:
// the whole (unclipped) destination extent (size may be negative for a mirror);
// srcStart/srcSize: the source extent; from, to: the clipped destination range.
std::vector<int> StretchMap(int dstStart, int dstSize, int srcStart, int srcSize, int from, int to);

// The source column (or row) of each destination column (row) of a rectangle, from its
// first one on: a stretch table, or for a blit at natural size no table and a plain
// offset, so that a copy never builds one.
struct SourceMap {
  const int* table = nullptr;
  int offset = 0;  // without a table: the source index of the first destination index

  int operator[](int i) const { return table ? table[i] : offset + i; }
};

void StretchPixels(const View32& dst, const RECT& r, const View32& src, const SourceMap& xmap, const SourceMap& ymap);
// HALFTONE: every destination pixel averages the source box it covers.
void StretchAverage(const View32& dst, const RECT& r, const View32& src, const RECT& dstFull,
                    const RECT& srcFull);
void AlphaBlendPixels(const View32& dst, const RECT& r, const View32& src, const SourceMap& xmap,
                      const SourceMap& ymap, std::uint8_t constantAlpha, bool sourceAlpha);
void TransparentPixels(const View32& dst, const RECT& r, const View32& src, const SourceMap& xmap,
                       const SourceMap& ymap, std::uint32_t key);
// Blends a coverage mask (0-255) in a colour; touched pixels get alpha 0.
void CoveragePixels(const View32& dst, const RECT& r, const unsigned char* mask, int maskStride, int mx, int my,
                    std::uint32_t color);

}  // namespace platform::gdi
