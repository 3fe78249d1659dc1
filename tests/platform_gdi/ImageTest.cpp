/*
 * Exercises the GDI image layer: premultiplied arithmetic, the PNG, JPEG and BMP loaders, CImage
 * drawing, image lists, icons and surface screenshots. The helpers at the top build image files in
 * memory from 0xAARRGGBB pixels; tests that need a path write them to a TempDir and load them
 * back, while the others draw into a DibDC and read single pixels. Pixel words hold red in the
 * high colour byte and COLORREF values hold it in the low one, so one colour is often written in
 * two orders. Several tests also use a handle after destroying it and expect a refusal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "GdiTestUtil.h"
#include "platform/gdi/CImage.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageCodec.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/Premultiply.h"
#include "support/SourceFile.h"
#include "support/TempDir.h"

using gdi_test::DibDC;
using platform::gdi::ImageCodec;

namespace {

std::string Bytes(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Low byte first, as BMP fields are stored: 0x1234 becomes 34 12. Put32 builds on this by writing
// its low half before its high half.
void Put16(std::string& s, unsigned v) { s += static_cast<char>(v & 0xFF); s += static_cast<char>((v >> 8) & 0xFF); }
void Put32(std::string& s, std::uint32_t v) { Put16(s, v & 0xFFFF); Put16(s, v >> 16); }

// A bottom-up BI_RGB BMP of 8 (palette), 24 or 32 bits from top-down 0xAARRGGBB pixels.
std::string MakeBmp(int w, int h, int bpp, const std::vector<std::uint32_t>& pixels,
                    const std::vector<std::uint32_t>& palette = {}) {
  // Rows are padded to a multiple of 4 bytes. Two 24-bit pixels give (48 + 31) / 32 = 2 words, so
  // 8 bytes for 6 bytes of colour.
  const int stride = ((w * bpp + 31) / 32) * 4;
  const int paletteBytes = static_cast<int>(palette.size()) * 4;
  std::string s = "BM";
  Put32(s, 54 + paletteBytes + stride * h);
  Put32(s, 0);
  // Pixel data starts after the 14-byte file header, the 40-byte info header and the palette, so
  // this offset must move with the palette size.
  Put32(s, 54 + paletteBytes);
  Put32(s, 40);
  Put32(s, w);
  Put32(s, h);
  Put16(s, 1);
  Put16(s, bpp);
  Put32(s, 0);
  Put32(s, stride * h);
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, static_cast<std::uint32_t>(palette.size()));
  Put32(s, 0);
  // A 0x00RRGGBB entry written low byte first gives blue, green, red, zero, which is the palette's
  // byte order in the file.
  for (std::uint32_t c : palette) Put32(s, c);
  // A positive height means the bottom row is stored first, so the top-down input is walked
  // backwards.
  for (int y = h - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = pixels[y * w + x];
      // At 8 bits the input value is a palette index and not a colour; only its low byte is
      // stored.
      if (bpp == 8) row += static_cast<char>(p);
      if (bpp >= 24) { row += static_cast<char>(p & 0xFF); row += static_cast<char>((p >> 8) & 0xFF); row += static_cast<char>((p >> 16) & 0xFF); }
      if (bpp == 32) row += static_cast<char>(p >> 24);
    }
    row.resize(stride, '\0');
    s += row;
  }
  return s;
}

std::string MakePng(int w, int h, const std::vector<std::uint32_t>& pixels, bool alpha) {
  std::vector<std::uint8_t> out;
  // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot be used
  // in a function that returns one. After a failure the caller still receives whatever bytes are
  // in out.
  EXPECT_TRUE(ImageCodec::EncodePng(w, h, pixels.data(), alpha, out));
  return Bytes(out);
}

std::string ReadFixture(const char* name) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(ImageCodec::ReadFile(testing_support::SourceFile(name), bytes)) << name;
  return Bytes(bytes);
}

// Every premultiplied pixel rounds to the nearest: images, translucent colours and the
// blend's constant alpha must agree, or a colour drawn two ways shows a seam.
TEST(Premultiply, RoundsToTheNearest) {
  struct Case {
    std::uint32_t c, a, want;
  };
  // Several products fall close to a half: 1 * 128 / 255 is 0.502 and rounds up to 1, 1 * 127 /
  // 255 is 0.498 and rounds down to 0. Plain truncation would fail the first of these.
  const Case cases[] = {
      {0, 0, 0},     {0, 255, 0},    {255, 0, 0},    {255, 255, 255}, {255, 128, 128}, {128, 255, 128},
      {128, 128, 64}, {1, 128, 1},   {1, 127, 0},    {2, 64, 1},      {254, 129, 128}, {200, 128, 100},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::gdi::MulDiv255(c.c, c.a), c.want) << c.c << " * " << c.a;
  // Covers all 65,536 byte pairs. Because 255 is odd, no product divided by it lands exactly on a
  // half, so lround's rule for ties cannot affect the comparison.
  for (std::uint32_t a = 0; a < 256; ++a)
    for (std::uint32_t c = 0; c < 256; ++c)
      ASSERT_EQ(platform::gdi::MulDiv255(c, a), static_cast<std::uint32_t>(std::lround(c * a / 255.0))) << c << " * " << a;
  EXPECT_EQ(platform::gdi::PremultipliedPixel(0xFFFF8001u), 0xFFFF8001u);  // opaque: unchanged
  EXPECT_EQ(platform::gdi::PremultipliedPixel(0x00FFFFFFu), 0u);           // clear: black
  EXPECT_EQ(platform::gdi::PremultipliedPixel(0x80FF0180u), 0x80800140u);  // alpha kept
  EXPECT_EQ(platform::gdi::ScaledPixel(0x80FF0180u, 128), 0x40800140u);    // alpha scaled too

  // The blend's constant alpha scales a premultiplied source by the same rule.
  DibDC src(1, 1), dst(1, 1);
  // The red byte of 1 makes rounding visible: scaled by 128 it must stay 1, where truncation would
  // give 0.
  src.at(0, 0) = 0xFF01FF80u;
  const BLENDFUNCTION half{AC_SRC_OVER, 0, 128, AC_SRC_ALPHA};
  ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 1, 1, half));
  // The source-over blend adds the destination's remaining share, so this equality relies on dst
  // being black before the blend.
  EXPECT_EQ(dst.at(0, 0), platform::gdi::ScaledPixel(0xFF01FF80u, 128));
}

TEST(CImage, LoadsPngJpegAndBmp) {
  testing_support::TempDir dir;
  // 2 x 2, top row: (B200 G100 R50 A128), opaque white; bottom row: transparent, opaque red.
  const std::vector<std::uint32_t> px = {0x803264C8, 0xFFFFFFFF, 0x00000000, 0xFFFF0000};
  dir.Write("alpha.png", MakePng(2, 2, px, true));
  dir.Write("opaque.png", MakePng(2, 2, px, false));
  dir.Write("rgb24.bmp", MakeBmp(2, 2, 24, px));
  dir.Write("argb32.bmp", MakeBmp(2, 2, 32, px));
  // The pixels here are palette indexes. Index 0 at the top left selects 0x112233, and the loaded
  // image is expected at 24 bits because the indexes are expanded to colours.
  dir.Write("palette8.bmp", MakeBmp(2, 2, 8, {0, 1, 1, 0}, {0x00112233, 0x00445566}));
  dir.Write("fixture.jpg", ReadFixture("fixture.jpg"));

  struct Case {
    const char* file;
    int bpp;
    bool alpha;
    COLORREF topLeft;
  } cases[] = {
      {"alpha.png", 32, true, RGB(50, 100, 200)},  {"opaque.png", 24, false, RGB(50, 100, 200)},
      {"rgb24.bmp", 24, false, RGB(50, 100, 200)}, {"argb32.bmp", 32, false, RGB(50, 100, 200)},
      {"palette8.bmp", 24, false, RGB(0x11, 0x22, 0x33)},
  };
  for (const Case& c : cases) {
    CImage image;
    ASSERT_EQ(image.Load(dir.File(c.file).c_str()), S_OK) << c.file;
    EXPECT_FALSE(image.IsNull());
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetBPP(), c.bpp) << c.file;
    EXPECT_EQ(image.HasAlphaChannel(), c.alpha) << c.file;
    EXPECT_EQ(image.GetPixel(0, 0), c.topLeft) << c.file;
    EXPECT_LT(image.GetPitch(), 0);  // bottom-up rows, GetBits is the top row
    EXPECT_EQ(image.GetBits(), image.GetPixelAddress(0, 0));
  }
  CImage alpha;
  alpha.Load(dir.File("alpha.png").c_str());
  // Channels lie in memory as blue, green, red, alpha, so index 3 is the alpha byte.
  EXPECT_EQ(static_cast<const std::uint8_t*>(alpha.GetPixelAddress(0, 0))[3], 128);  // straight alpha kept
  CImage bmp32;
  bmp32.Load(dir.File("argb32.bmp").c_str());
  EXPECT_EQ(static_cast<const std::uint8_t*>(bmp32.GetPixelAddress(0, 1))[3], 0);  // the fourth byte as stored

  CImage jpeg;
  ASSERT_EQ(jpeg.Load(dir.File("fixture.jpg").c_str()), S_OK);
  EXPECT_EQ(jpeg.GetBPP(), 24);
  EXPECT_EQ(jpeg.GetWidth(), 16);
  // JPEG is lossy, so the colours are checked against loose bounds, at points well away from the
  // middle of the 16-pixel width.
  const COLORREF left = jpeg.GetPixel(2, 4), right = jpeg.GetPixel(13, 4);
  EXPECT_GT(GetRValue(left), 200);
  EXPECT_LT(GetBValue(left), 60);
  EXPECT_GT(GetBValue(right), 200);
  EXPECT_LT(GetRValue(right), 60);

  CImage missing;
  EXPECT_EQ(missing.Load(dir.File("none.png").c_str()), E_FAIL);
  EXPECT_TRUE(missing.IsNull());
}

// Feeds damaged files to Load and requires that success and a non-null image always go together. A
// damaged file may still decode, so no single variant is expected to fail.
TEST(CImage, CorruptFilesGiveNoImage) {
  testing_support::TempDir dir;
  std::vector<std::uint32_t> px(16 * 16);
  // The multiplication makes neighbouring pixels differ, and the OR keeps every alpha at 128 or
  // more.
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = 0x80000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  const std::string sources[] = {MakePng(16, 16, px, true), MakeBmp(16, 16, 24, px),
                                 MakeBmp(16, 16, 8, std::vector<std::uint32_t>(256, 3), std::vector<std::uint32_t>(4, 0)),
                                 ReadFixture("fixture.jpg")};
  // A fixed seed gives the same damage on every run, so a failure can be repeated.
  std::mt19937 random(7);
  int loaded = 0, refused = 0;
  for (const std::string& good : sources) {
    std::vector<std::string> variants;
    // Takes prefixes at even steps, starting with the empty file. The 24-bit BMP has 54 + 48 * 16
    // = 822 bytes, so the step is 21 and there are 40 prefixes, the longest 819 bytes.
    for (std::size_t cut = 0; cut < good.size(); cut += 1 + good.size() / 40) variants.push_back(good.substr(0, cut));
    for (int i = 0; i < 40; ++i) {
      std::string bad = good;
      for (int flips = 0; flips < 4; ++flips) bad[random() % bad.size()] = static_cast<char>(random());
      variants.push_back(bad);
    }
    // Headers that claim huge sizes.
    std::string huge = good;
    // Bytes 18 to 21 of a BMP hold its width. Setting the lower three gives 0x007F7F7F, or
    // 8,355,711 pixels, and stays positive because the top byte is still 0. Sources of another
    // format are added unchanged.
    if (huge[0] == 'B') { huge[18] = huge[19] = huge[20] = '\x7F'; }
    variants.push_back(huge);
    for (const std::string& v : variants) {
      dir.Write("x.img", v);
      CImage image;
      const HRESULT hr = image.Load(dir.File("x.img").c_str());
      EXPECT_EQ(SUCCEEDED(hr), !image.IsNull());
      (SUCCEEDED(hr) ? loaded : refused)++;
    }
  }
  EXPECT_GT(refused, 0);
  dir.Write("text.png", "not an image at all");
  CImage text;
  EXPECT_EQ(text.Load(dir.File("text.png").c_str()), E_FAIL);
}

TEST(ImageCodec, ACallersPixelBoundRefusesWhatGoesBeyondIt) {
  const std::vector<std::uint32_t> px(6 * 4, 0xFF336699);
  const std::string files[] = {MakePng(6, 4, px, false), MakeBmp(6, 4, 24, px), ReadFixture("fixture.jpg")};
  for (const std::string& file : files) {
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    const auto whole = ImageCodec::Decode(bytes);
    ASSERT_TRUE(whole);
    const std::int64_t pixels = static_cast<std::int64_t>(whole->width) * whole->height;
    SCOPED_TRACE(pixels);
    // The bound is inclusive: a 6 x 4 image decodes with a limit of 24 and is refused with 23. A
    // limit of 0 refuses the image too and does not mean unlimited.
    EXPECT_TRUE(ImageCodec::Decode(bytes, pixels));
    EXPECT_FALSE(ImageCodec::Decode(bytes, pixels - 1));
    EXPECT_FALSE(ImageCodec::Decode(bytes, 0));
  }
}

TEST(CImage, DrawsAlphaBlendedStretchedAndIntoItsOwnDC) {
  CImage image;
  ASSERT_TRUE(image.Create(2, 1, 32, CImage::createAlphaChannel));
  // With a single row the negative pitch does not matter, so p[0] and p[1] are the left and right
  // pixels. The pointer is good only until Destroy.
  auto* p = static_cast<std::uint32_t*>(image.GetBits());
  p[0] = 0xFF0000FF;  // opaque blue
  p[1] = 0x80000000;  // half-transparent black, premultiplied
  DibDC target(4, 2);
  target.Fill(0x00FFFFFF);
  ASSERT_TRUE(image.Draw(target.dc(), 0, 0));
  EXPECT_EQ(target.at(0, 0), 0xFF0000FFu);
  // Source-over with alpha 128 leaves 127/255 of the white: 0 + 255 * 127 / 255 = 0x7F for each
  // colour. The alpha byte is 0x80 + 0, since the target's own alpha was 0.
  EXPECT_EQ(target.at(1, 0), 0x807F7F7Fu);
  EXPECT_EQ(target.at(2, 0), 0x00FFFFFFu);
  // A source cell stretched over a destination rectangle.
  RECT dest{0, 0, 4, 2}, src{0, 0, 1, 1};
  ASSERT_TRUE(image.Draw(target.dc(), dest, src));
  EXPECT_EQ(target.at(3, 1), 0xFF0000FFu);

  // Without the alpha flag the pixels are copied, alpha byte included.
  image.SetHasAlphaChannel(false);
  target.Fill(0x00FFFFFF);
  image.Draw(target.dc(), 0, 1);
  EXPECT_EQ(target.at(1, 1), 0x80000000u);

  HDC dc = image.GetDC();
  ASSERT_NE(dc, nullptr);
  // A second GetDC hands back the same DC, and the two ReleaseDC calls below balance the two
  // requests.
  EXPECT_EQ(image.GetDC(), dc);
  RECT all{0, 0, 2, 1};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  image.ReleaseDC();
  image.ReleaseDC();
  // The fill through the DC shows up in the image's own bits, with the alpha byte cleared as GDI
  // drawing does.
  EXPECT_EQ(p[1], 0x00FFFFFFu);
  image.Destroy();
  EXPECT_TRUE(image.IsNull());
  EXPECT_FALSE(image.Draw(target.dc(), 0, 0));
}

TEST(LoadImageA, BmpAsDibSectionOrDeviceBitmap) {
  testing_support::TempDir dir;
  const std::vector<std::uint32_t> px = {0x00102030, 0x00405060, 0x00708090, 0x00A0B0C0};
  dir.Write("face.bmp", MakeBmp(2, 2, 24, px));
  HBITMAP dib = static_cast<HBITMAP>(
      LoadImageA(nullptr, dir.File("face.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  ASSERT_NE(dib, nullptr);
  DIBSECTION ds{};
  // GetObject fills a whole DIBSECTION only for a DIB section; a device bitmap would return the
  // smaller BITMAP size.
  ASSERT_EQ(GetObject(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
  EXPECT_GT(ds.dsBmih.biHeight, 0);
  const auto* bits = static_cast<const std::uint8_t*>(ds.dsBm.bmBits);
  EXPECT_EQ(bits[0], 0x90);  // bottom-left pixel first: blue byte of 0x708090
  // Without LR_CREATEDIBSECTION the result is a device bitmap at 32 bits, and the requested 4 x 4
  // size stretches the 2 x 2 file.
  HBITMAP ddb = static_cast<HBITMAP>(LoadImageA(nullptr, dir.File("face.bmp").c_str(), IMAGE_BITMAP, 4, 4, LR_LOADFROMFILE));
  BITMAP bm{};
  GetObject(ddb, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(LoadImageA(nullptr, dir.File("none.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  DeleteObject(dib);
  DeleteObject(ddb);
}

TEST(ImageList, MaskColourMakesPixelsTransparent) {
  // Two 2 x 2 images side by side; 0x808000 (red 0, green 128, blue 128) is the mask colour.
  DibDC strip(4, 2);
  // The same colour as the mask passed below: 0x00008080 here is red, green, blue, while the
  // COLORREF 0x808000 is blue, green, red.
  strip.Fill(0x00008080);
  strip.at(1, 1) = 0x00FF0000;
  strip.at(2, 0) = 0x000000FF;
  HIMAGELIST list = ImageList_Create(2, 2, ILC_MASK | ILC_COLOR8, 0, 1000);
  ASSERT_NE(list, nullptr);
  // The return value is the index of the first image added. The 4-pixel strip is cut into images 2
  // pixels wide, so one call adds two.
  EXPECT_EQ(ImageList_AddMasked(list, strip.bitmap(), 0x808000), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 2);
  EXPECT_EQ(cy, 2);
  DibDC target(2, 2);
  target.Fill(0x00FFFFFF);
  ASSERT_TRUE(ImageList_Draw(list, 1, target.dc(), 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(target.at(0, 0), 0x000000FFu);
  EXPECT_EQ(target.at(1, 1), 0x00FFFFFFu);
  // The target is not cleared after image 1, so pixel (1, 1) turns red only because image 0 is
  // opaque there.
  ASSERT_TRUE(ImageList_Draw(list, 0, target.dc(), 0, 0, ILD_NORMAL));
  EXPECT_EQ(target.at(1, 1), 0x00FF0000u);
  EXPECT_FALSE(ImageList_Draw(list, 2, target.dc(), 0, 0, ILD_TRANSPARENT));
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_FALSE(ImageList_Destroy(list));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_FALSE(ImageList_GetIconSize(list, &cx, &cy));
}

TEST(Screenshot, SavesSurfaceAsPng) {
  testing_support::TempDir dir;
  platform::gdi::Surface surface(3, 2);
  surface.Row(1)[2] = 0x00123456;  // a GDI-drawn pixel: alpha 0
  const std::string path = dir.File("shot.png");
  ASSERT_TRUE(platform::gdi::SaveSurfacePng(surface, path.c_str(), false));
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(ImageCodec::ReadFile(path, bytes));
  auto image = ImageCodec::DecodePng(bytes);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 3);
  EXPECT_FALSE(image->hasAlpha);
  // Index 5 is row 1, column 2 of a 3-pixel-wide image: 1 * 3 + 2.
  EXPECT_EQ(image->pixels[5], 0x00123456u);
  ASSERT_TRUE(platform::gdi::SaveSurfacePng(surface, path.c_str(), true));
  ASSERT_TRUE(ImageCodec::ReadFile(path, bytes));
  image = ImageCodec::DecodePng(bytes);
  ASSERT_TRUE(image.has_value());
  EXPECT_TRUE(image->hasAlpha);
  EXPECT_EQ(image->pixels[5] & 0xFF000000u, 0u);
}

}  // namespace

namespace {

// Icons keep a mask of their own: out of an image list, back into one, drawn, read back.
TEST(Icons, RoundTripThroughImageListsAndBitmaps) {
  DibDC strip(4, 2);
  strip.Fill(0x00008080);  // the mask colour
  strip.at(0, 0) = 0x00FF0000;
  // Column 3 of the strip is column 1 of image 1, so that icon has a single opaque pixel at (1,
  // 1).
  strip.at(3, 1) = 0x000000FF;
  HIMAGELIST list = ImageList_Create(2, 2, ILC_MASK | ILC_COLOR32, 0, 4);
  ASSERT_EQ(ImageList_AddMasked(list, strip.bitmap(), 0x808000), 0);

  HICON icon = ImageList_GetIcon(list, 1, ILD_NORMAL);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(ImageList_GetIcon(list, 2, ILD_NORMAL), nullptr);
  ICONINFO info{};
  // GetIconInfo creates two new bitmaps that belong to the caller, which is why both are deleted
  // further down.
  ASSERT_TRUE(GetIconInfo(icon, &info));
  {
    DibDC colour(2, 2), mask(2, 2);
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, info.hbmColor);
    BitBlt(colour.dc(), 0, 0, 2, 2, src, 0, 0, SRCCOPY);
    SelectObject(src, info.hbmMask);
    BitBlt(mask.dc(), 0, 0, 2, 2, src, 0, 0, SRCCOPY);
    // Takes the mask bitmap out of the DC before the DC goes away, so both bitmaps are free for
    // CreateIconIndirect and deletion.
    SelectObject(src, old);
    DeleteDC(src);
    EXPECT_EQ(colour.at(1, 1) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(colour.at(0, 0) & 0xFFFFFF, 0u);  // transparent pixels are black
    // In the mask, black marks an opaque pixel and white a transparent one.
    EXPECT_EQ(mask.at(1, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(mask.at(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  }

  // The same picture made again from the two bitmaps replaces image 0; -1 appends.
  HICON copy = CreateIconIndirect(&info);
  ASSERT_NE(copy, nullptr);
  // The icon holds its own copies of the bitmaps, so it must still draw correctly after these are
  // gone.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_EQ(ImageList_ReplaceIcon(list, 0, copy), 0);
  // Replacing image 0 left the count at two, so the appended icon gets index 2.
  EXPECT_EQ(ImageList_AddIcon(list, copy), 2);
  EXPECT_EQ(ImageList_ReplaceIcon(list, 7, copy), -1);
  DibDC target(6, 2);
  target.Fill(0x00FFFFFF);
  ImageList_Draw(list, 0, target.dc(), 0, 0, ILD_TRANSPARENT);
  ASSERT_TRUE(DrawIconEx(target.dc(), 2, 0, copy, 0, 0, 0, nullptr, DI_NORMAL));
  ASSERT_TRUE(DrawIconEx(target.dc(), 4, 0, copy, 0, 0, 0, nullptr, DI_MASK));
  // Columns 0-1 come from the image list, 2-3 from the normal icon draw and 4-5 from the mask
  // alone. The opaque pixel is blue in the first two and black in the third.
  const std::uint32_t expected[2][6] = {{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
                                        {0xFFFFFF, 0x0000FF, 0xFFFFFF, 0x0000FF, 0xFFFFFF, 0x000000}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(target.at(x, y) & 0xFFFFFF, expected[y][x]) << x << "," << y;

  // Stretched to 4 x 4: each pixel becomes a 2 x 2 block.
  DibDC big(4, 4);
  big.Fill(0x00FFFFFF);
  ASSERT_TRUE(DrawIconEx(big.dc(), 0, 0, copy, 4, 4, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(big.at(3, 3) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(big.at(1, 1) & 0xFFFFFF, 0xFFFFFFu);

  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_TRUE(DestroyIcon(copy));
  // The second destroy must fail, and each later use of the stale handle must report failure in
  // its own way: FALSE, or -1 from the image list.
  EXPECT_FALSE(DestroyIcon(copy));
  EXPECT_FALSE(DrawIconEx(target.dc(), 0, 0, copy, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_FALSE(GetIconInfo(copy, &info));
  EXPECT_EQ(ImageList_AddIcon(list, copy), -1);
  ImageList_Destroy(list);
}

}  // namespace

namespace {

// Palette bitmaps load with their standard greys as the system's 3-D colours; deeper
// bitmaps keep every colour.
TEST(LoadImage, MapsTheGreysOfPaletteBitmapsToTheThreeDColours) {
  testing_support::TempDir dir;
  // The first three values are the greys that get remapped. The fourth is not a grey and must come
  // through unchanged, even in the palette file.
  const std::vector<std::uint32_t> greys = {0x00808080, 0x00C0C0C0, 0x00DFDFDF, 0x00123456};
  dir.Write("palette.bmp", MakeBmp(4, 1, 8, {0, 1, 2, 3}, greys));
  dir.Write("deep.bmp", MakeBmp(4, 1, 24, greys));
  const COLORREF expected[] = {platform::gdi::SystemColor(16), platform::gdi::SystemColor(15),
                               platform::gdi::SystemColor(22), RGB(0x12, 0x34, 0x56)};
  for (const char* file : {"palette.bmp", "deep.bmp"}) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(nullptr, dir.File(file).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_LOADMAP3DCOLORS));
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int x = 0; x < 4; ++x) {
      // Reorders 0x00RRGGBB into a COLORREF; the shifts bind tighter than the masks, so no
      // brackets are needed.
      const COLORREF kept = RGB(greys[x] >> 16 & 0xFF, greys[x] >> 8 & 0xFF, greys[x] & 0xFF);
      EXPECT_EQ(GetPixel(dc, x, 0), std::string(file) == "palette.bmp" ? expected[x] : kept) << file << " " << x;
    }
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
}

}  // namespace
