#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "GdiTestUtil.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Raster.h"

using gdi_test::Brush;
using gdi_test::DibDC;

namespace {

TEST(AlphaByteRule, FillsAndLinesWriteZeroCopiesKeepAlpha) {
  DibDC target(8, 8);
  target.Fill(0xFF102030);
  Brush red(RGB(255, 0, 0));
  RECT r{0, 0, 4, 4};
  FillRect(target.dc(), &r, red);
  EXPECT_EQ(target.at(1, 1), 0x00FF0000u);  // fill: alpha 0
  EXPECT_EQ(target.at(5, 5), 0xFF102030u);  // outside untouched
  // Wider than eight pixels, from an odd column: every pixel of the span, none beside it.
  DibDC wide(14, 1);
  wide.Fill(0xFF102030);
  RECT span{1, 0, 13, 1};
  FillRect(wide.dc(), &span, red);
  for (int x = 0; x < 14; ++x) EXPECT_EQ(wide.at(x, 0), x >= 1 && x < 13 ? 0x00FF0000u : 0xFF102030u) << x;

  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  HGDIOBJ oldPen = SelectObject(target.dc(), pen);
  MoveToEx(target.dc(), 0, 6, nullptr);
  LineTo(target.dc(), 4, 6);
  EXPECT_EQ(target.at(0, 6), 0x0000FF00u);
  EXPECT_EQ(target.at(3, 6), 0x0000FF00u);
  EXPECT_EQ(target.at(4, 6), 0xFF102030u);  // the end point is not drawn
  SelectObject(target.dc(), oldPen);
  DeleteObject(pen);

  DibDC source(2, 2);
  source.Fill(0x80402010);
  ASSERT_TRUE(BitBlt(target.dc(), 6, 0, 2, 2, source.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(target.at(6, 0), 0x80402010u);  // 32-to-32 copy keeps alpha

  DibDC rgb(2, 2, true, 24);  // 24-bit source: copies arrive with alpha 0
  static_cast<std::uint8_t*>(rgb.bits())[0] = 0x11;  // bottom-up: first bytes are the bottom-left pixel
  static_cast<std::uint8_t*>(rgb.bits())[1] = 0x22;
  static_cast<std::uint8_t*>(rgb.bits())[2] = 0x33;
  ASSERT_TRUE(BitBlt(target.dc(), 0, 0, 2, 2, rgb.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(target.at(0, 1), 0x00332211u);
  EXPECT_EQ(target.at(0, 0), 0x00000000u);

  // Drawing into a 24-bit section writes its three-byte pixels.
  RECT one{1, 0, 2, 1};
  FillRect(rgb.dc(), &one, red);
  const auto* topRow = static_cast<const std::uint8_t*>(rgb.bits()) + 8;  // bottom-up: memory row 1
  EXPECT_EQ(topRow[3 + 2], 0xFF);
  EXPECT_EQ(topRow[3 + 1], 0x00);
  EXPECT_EQ(static_cast<const std::uint8_t*>(rgb.bits())[0], 0x11);  // other pixels unchanged
}

TEST(BitBlt, RasterOperationsOnAllBits) {
  struct Case {
    DWORD rop;
    std::uint32_t expected;  // dst 0x00F0F0F0, src 0x00FF00FF, brush RGB(0x12, 0x34, 0x56) -> pixel 0x00123456
  };
  const Case cases[] = {
      {SRCCOPY, 0x00FF00FF},   {SRCAND, 0x00F000F0},    {SRCPAINT, 0x00FFF0FF},
      {SRCINVERT, 0x000FF00F}, {NOTSRCCOPY, 0xFF00FF00}, {DSTINVERT, 0xFF0F0F0F},
      {PATCOPY, 0x00123456},   {BLACKNESS, 0x00000000},  {WHITENESS, 0xFFFFFFFF},
      {PATINVERT, 0x00E2C4A6}, {MERGECOPY, 0x00120056},  {MERGEPAINT, 0xFFF0FFF0},
  };
  Brush pattern(RGB(0x12, 0x34, 0x56));
  for (const Case& c : cases) {
    DibDC dst(2, 1), src(2, 1);
    dst.Fill(0x00F0F0F0);
    src.Fill(0x00FF00FF);
    HGDIOBJ old = SelectObject(dst.dc(), pattern);
    EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, c.rop));
    EXPECT_EQ(dst.at(1, 0), c.expected) << std::hex << c.rop;
    SelectObject(dst.dc(), old);
  }
}

TEST(BitBlt, DibBitsAreSharedBothWaysAndOverlapIsSafe) {
  DibDC bottomUp(3, 2, true);
  auto* rows = static_cast<std::uint32_t*>(bottomUp.bits());
  rows[0] = 0x00AA0000;  // memory row 0 is the bottom row
  EXPECT_EQ(GetPixel(bottomUp.dc(), 0, 1), RGB(0xAA, 0, 0));
  SetPixel(bottomUp.dc(), 2, 0, RGB(1, 2, 3));
  EXPECT_EQ(rows[3 + 2], 0x00010203u);  // top row is memory row 1

  DIBSECTION ds{};
  ASSERT_EQ(GetObject(bottomUp.bitmap(), sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBits, bottomUp.bits());
  EXPECT_EQ(ds.dsBmih.biHeight, 2);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 12);

  // Copying a surface onto itself one pixel to the right reads the original pixels.
  DibDC strip(4, 1);
  for (int x = 0; x < 4; ++x) strip.at(x, 0) = static_cast<std::uint32_t>(x + 1);
  BitBlt(strip.dc(), 1, 0, 3, 1, strip.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(strip.at(0, 0), 1u);
  EXPECT_EQ(strip.at(1, 0), 1u);
  EXPECT_EQ(strip.at(3, 0), 3u);

  // GetDIBits/SetDIBits: a top-down 24-bit transfer of a 32-bit bitmap.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_EQ(GetDIBits(bottomUp.dc(), bottomUp.bitmap(), 0, 2, nullptr, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(info.bmiHeader.biBitCount, 32);
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biHeight = -2;
  std::uint8_t bytes[2 * 12] = {};
  ASSERT_EQ(GetDIBits(bottomUp.dc(), bottomUp.bitmap(), 0, 2, bytes, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(bytes[6], 3);  // top row, x 2: blue 3
  EXPECT_EQ(bytes[12 + 2], 0xAA);  // bottom row, x 0: red
  bytes[12] = 0x44;
  ASSERT_EQ(SetDIBits(bottomUp.dc(), bottomUp.bitmap(), 1, 1, bytes + 12, &info, DIB_RGB_COLORS), 1);
  EXPECT_EQ(rows[0], 0x00AA0044u);
}

TEST(StretchBlt, NearestAndHalftone) {
  DibDC src(2, 1);
  src.at(0, 0) = 0xFF000000;
  src.at(1, 0) = 0xFFFFFFFF;
  DibDC dst(4, 2);
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 2, src.dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.at(1, 1), 0xFF000000u);
  EXPECT_EQ(dst.at(2, 0), 0xFFFFFFFFu);
  // Mirrored destination width.
  ASSERT_TRUE(StretchBlt(dst.dc(), 3, 0, -4, 1, src.dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.at(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(dst.at(3, 0), 0xFF000000u);

  // Shrinking two pixels into one: COLORONCOLOR picks one, HALFTONE averages.
  DibDC one(1, 1);
  SetStretchBltMode(one.dc(), COLORONCOLOR);
  StretchBlt(one.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_TRUE(one.at(0, 0) == 0xFF000000u || one.at(0, 0) == 0xFFFFFFFFu);
  EXPECT_EQ(SetStretchBltMode(one.dc(), HALFTONE), COLORONCOLOR);
  StretchBlt(one.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(one.at(0, 0), 0xFF808080u);
}

TEST(AlphaBlend, ComposesPremultipliedSourcesAndConstantAlpha) {
  DibDC src(3, 1);
  src.at(0, 0) = 0xFF0000FF;  // opaque blue
  src.at(1, 0) = 0x80400000;  // half-transparent, premultiplied red 0x40
  src.at(2, 0) = 0x00000000;  // transparent
  DibDC dst(3, 1);
  dst.Fill(0x0000FF00);  // green with alpha 0 (a GDI fill)
  const BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 3, 1, src.dc(), 0, 0, 3, 1, perPixel));
  EXPECT_EQ(dst.at(0, 0), 0xFF0000FFu);
  // 0x40 + 0 * 127/255 red; green 255 * 127/255 = 127; alpha 0x80 + 0.
  EXPECT_EQ(dst.at(1, 0), 0x80407F00u);
  EXPECT_EQ(dst.at(2, 0), 0x0000FF00u);

  dst.Fill(0x00000000);
  const BLENDFUNCTION constant{AC_SRC_OVER, 0, 128, 0};
  ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 1, 1, constant));
  EXPECT_EQ(dst.at(0, 0), 0x80000080u);

  // Stretched, and refused when the source rectangle leaves the source.
  DibDC wide(6, 1);
  ASSERT_TRUE(AlphaBlend(wide.dc(), 0, 0, 6, 1, src.dc(), 0, 0, 3, 1, perPixel));
  EXPECT_EQ(wide.at(1, 0), 0xFF0000FFu);
  EXPECT_FALSE(AlphaBlend(wide.dc(), 0, 0, 2, 1, src.dc(), 2, 0, 2, 1, perPixel));
  DibDC rgb(1, 1, false, 24);
  EXPECT_FALSE(AlphaBlend(wide.dc(), 0, 0, 1, 1, rgb.dc(), 0, 0, 1, 1, perPixel));
}

// Sixteen or four pixels at a time, fully opaque and fully clear groups take shortcuts;
// every pixel must still come out as the one-pixel rule makes it, whatever group and clip
// piece it falls in (runs that start and end off the group edges, pieces at odd columns).
TEST(AlphaBlend, OpaqueAndClearRunsBlendLikeSinglePixels) {
  constexpr int kWidth = 42;
  const std::uint32_t dstPixel = 0x40C08020;
  auto blendOne = [](std::uint32_t s, std::uint32_t d) {
    const std::uint32_t inv = 255 - (s >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const std::uint32_t c = ((s >> shift) & 0xFF) + (((d >> shift) & 0xFF) * inv + 127) / 255;
      out |= std::min<std::uint32_t>(c, 255) << shift;
    }
    return out;
  };
  // Per column: o opaque, . clear, h half, f faint (premultiplied), x not premultiplied,
  // g no alpha but colour (adds light).
  const char pattern[kWidth + 1] = "ooooo...ho.oooooooooooooooooooo..fx.gggggg";
  DibDC src(kWidth, 2);
  for (int x = 0; x < kWidth; ++x) {
    std::uint32_t p = 0;
    switch (pattern[x]) {
      case 'o': p = 0xFF000000u | (x * 0x0A0B0Cu); break;
      case 'h': p = 0x80402010u; break;
      case 'f': p = 0x01010001u; break;
      case 'x': p = 0x10FFFFFFu; break;
      case 'g': p = 0x00204060u; break;
      default: break;
    }
    src.at(x, 0) = p;
    src.at(x, 1) = pattern[x] == 'o' ? 0 : p;  // the second row swaps opaque for clear
  }
  const BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  for (int offset : {0, 1, 3}) {
    DibDC dst(kWidth + 4, 2);
    dst.Fill(dstPixel);
    // Two clip pieces that split the row at an odd column.
    HRGN left = CreateRectRgn(0, 0, 7 + offset, 2);
    HRGN right = CreateRectRgn(7 + offset, 0, kWidth + 4, 2);
    CombineRgn(left, left, right, RGN_OR);
    SelectClipRgn(dst.dc(), left);
    ASSERT_TRUE(AlphaBlend(dst.dc(), offset, 0, kWidth, 2, src.dc(), 0, 0, kWidth, 2, perPixel));
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < kWidth + 4; ++x) {
        const bool inside = x >= offset && x < offset + kWidth;
        const std::uint32_t want = inside ? blendOne(src.at(x - offset, y), dstPixel) : dstPixel;
        EXPECT_EQ(dst.at(x, y), want) << "offset " << offset << " at " << x << "," << y;
      }
    }
    SelectClipRgn(dst.dc(), nullptr);
    DeleteObject(left);
    DeleteObject(right);
  }
  // Stretched twice as wide: each source pixel lands on two columns.
  DibDC wide(2 * kWidth, 1);
  wide.Fill(dstPixel);
  ASSERT_TRUE(AlphaBlend(wide.dc(), 0, 0, 2 * kWidth, 1, src.dc(), 0, 0, kWidth, 1, perPixel));
  for (int x = 0; x < 2 * kWidth; ++x) EXPECT_EQ(wide.at(x, 0), blendOne(src.at(x / 2, 0), dstPixel)) << x;
}

// Text coverage goes four pixels at a time too: uncovered groups are skipped, fully
// covered ones take the colour, the rest blend. Each pixel must match the one-pixel rule:
// covered pixels get the blend with alpha 0, uncovered ones keep their alpha.
TEST(TextCoverage, GroupsBlendLikeSinglePixels) {
  // Per column: 0 none, f full, h half, l light.
  const char pattern[] = "000ff0hhffffffffl000000fh0lfffff0";
  const int n = static_cast<int>(std::strlen(pattern));
  std::vector<unsigned char> mask(n);
  for (int x = 0; x < n; ++x) mask[x] = pattern[x] == '0' ? 0 : pattern[x] == 'f' ? 255 : pattern[x] == 'h' ? 128 : 3;
  const std::uint32_t color = 0x00C08040, under = 0x7F204060;
  auto one = [&](unsigned a) -> std::uint32_t {
    if (a == 0) return under;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
      out |= ((((color >> shift) & 0xFF) * a + ((under >> shift) & 0xFF) * (255 - a) + 127) / 255) << shift;
    return out;
  };
  for (int start : {0, 1, 2, 3}) {
    std::vector<std::uint32_t> pixels(n + 4, under);
    const platform::gdi::View32 view{reinterpret_cast<std::uint8_t*>(pixels.data()), (n + 4) * 4, n + 4, 1};
    // The mask's first column lands on pixel start + 1; the piece leaves the first mask column out.
    platform::gdi::CoveragePixels(view, RECT{start + 2, 0, start + 1 + n, 1}, mask.data(), n, 1, 0, color);
    for (int x = 0; x < n + 4; ++x) {
      const int m = x - start - 1;
      const std::uint32_t want = m >= 1 && m < n ? one(mask[m]) : under;
      EXPECT_EQ(pixels[x], want) << "start " << start << " at " << x;
    }
  }
}

TEST(TransparentBlt, SkipsTheKeyColourIgnoringAlpha) {
  DibDC src(2, 2);
  src.Fill(0xFFFF00FF);  // magenta key (with alpha set)
  src.at(1, 1) = 0x00123456;
  DibDC dst(4, 4);
  dst.Fill(0x00010101);
  ASSERT_TRUE(TransparentBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, RGB(255, 0, 255)));
  EXPECT_EQ(dst.at(0, 0), 0x00010101u);
  EXPECT_EQ(dst.at(3, 3), 0x00123456u);
  EXPECT_EQ(dst.at(2, 2), 0x00123456u);
  // Unstretched, across whole groups of four and a tail: every pixel on its own.
  constexpr int kWidth = 11;
  DibDC row(kWidth, 1);
  for (int x = 0; x < kWidth; ++x) row.at(x, 0) = x % 3 == 0 ? (0x00FF00FFu | (static_cast<unsigned>(x) << 24)) : 0x80000000u + x;
  DibDC under(kWidth + 2, 1);
  under.Fill(0x11223344);
  ASSERT_TRUE(TransparentBlt(under.dc(), 1, 0, kWidth, 1, row.dc(), 0, 0, kWidth, 1, RGB(255, 0, 255)));
  for (int x = 0; x < kWidth + 2; ++x) {
    const int from = x - 1;
    const std::uint32_t want = from < 0 || from >= kWidth || from % 3 == 0 ? 0x11223344u : 0x80000000u + from;
    EXPECT_EQ(under.at(x, 0), want) << x;
  }
}

TEST(GradientFill, WritesInterpolatedVertexColourAndAlpha) {
  DibDC dst(4, 2);
  dst.Fill(0xFFFFFFFF);
  TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {4, 2, 0xFF00, 0, 0, 0xFF00}};
  GRADIENT_RECT mesh{0, 1};
  ASSERT_TRUE(GradientFill(dst.dc(), v, 2, &mesh, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(dst.at(0, 0), 0x00000000u);
  EXPECT_EQ(dst.at(2, 1), 0x7F7F0000u);
  EXPECT_EQ(dst.at(3, 0), 0xBFBF0000u);
  // Black and fully transparent (how alpha text is prepared).
  TRIVERTEX black[2] = {{0, 0, 0, 0, 0, 0}, {4, 2, 0, 0, 0, 0}};
  ASSERT_TRUE(GradientFill(dst.dc(), black, 2, &mesh, 1, GRADIENT_FILL_RECT_V));
  EXPECT_EQ(dst.at(3, 1), 0u);
  GRADIENT_RECT bad{0, 5};
  EXPECT_FALSE(GradientFill(dst.dc(), v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

TEST(Bitmaps, StockObjectsAndStaleHandles) {
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 5, 3);
  BITMAP bm{};
  ASSERT_EQ(GetObject(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 5);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmBits, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ first = SelectObject(dc, bitmap);
  ASSERT_NE(first, nullptr);  // the 1 x 1 default bitmap
  // Deleted while selected: the DC keeps drawing on it.
  EXPECT_TRUE(DeleteObject(bitmap));
  RECT r{0, 0, 5, 3};
  EXPECT_TRUE(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(GetPixel(dc, 4, 2), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 2), CLR_INVALID);
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);  // stale handle
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_NE(GetObjectType(GetStockObject(WHITE_BRUSH)), 0u);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(dc)), OBJ_MEMDC);
  SelectObject(dc, first);
  DeleteDC(dc);
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 96);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), nullptr);
}

}  // namespace
