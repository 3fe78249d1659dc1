#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GdiTestUtil.h"
#include "platform/gdi/Gdi.h"

using gdi_test::DibDC;
using gdi_test::SelectedFont;
using platform::gdi::kFixedTestFontFace;

namespace {

constexpr std::uint32_t kInk = 0x00000000;     // black text
constexpr std::uint32_t kPaper = 0x00FFFFFF;

// Bounding box of the ink (black pixels) on white paper; empty when nothing was drawn.
RECT InkBox(DibDC& dc, int w, int h) {
  RECT box{w, h, 0, 0};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (dc.at(x, y) != kPaper) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
    }
  }
  if (box.right == 0) box = RECT{0, 0, 0, 0};
  return box;
}

struct TextCase {
  const char* name;
  const char* text;
  UINT format;
  RECT rect;
  RECT ink;      // expected ink box
  int result;    // DrawTextA's answer
};

// The fixed test font at height 10: single-byte cells 5 x 10, double-byte 10 x 10,
// printable characters are solid boxes, blanks are empty.
TEST(DrawText, LayoutWithFixedMetricsFont) {
  const TextCase cases[] = {
      {"left top", "ab", DT_LEFT, {10, 5, 90, 45}, {10, 5, 20, 15}, 10},
      {"centre", "ab", DT_CENTER | DT_SINGLELINE, {10, 5, 90, 45}, {45, 5, 55, 15}, 10},
      {"right", "ab", DT_RIGHT | DT_SINGLELINE, {10, 5, 90, 45}, {80, 5, 90, 15}, 10},
      {"vcentre", "ab", DT_VCENTER | DT_SINGLELINE, {10, 5, 90, 45}, {10, 20, 20, 30}, 25},
      {"bottom", "ab", DT_BOTTOM | DT_SINGLELINE, {10, 5, 90, 45}, {10, 35, 20, 45}, 40},
      {"vcentre needs singleline", "ab", DT_VCENTER | DT_BOTTOM, {10, 5, 90, 45}, {10, 5, 20, 15}, 10},
      {"line feed", "ab\r\ncd", DT_LEFT, {0, 0, 90, 45}, {0, 0, 10, 20}, 20},
      {"singleline ignores breaks", "ab\ncd", DT_SINGLELINE, {0, 0, 90, 45}, {0, 0, 20, 10}, 10},
      // "aa bb" in 15 pixels: breaks at the blank.
      {"wrap at blank", "aa bb", DT_WORDBREAK, {0, 0, 15, 45}, {0, 0, 10, 20}, 20},
      // Four double-byte characters in 25 pixels: two per line.
      {"wrap between double-byte", "中文测试", DT_WORDBREAK, {0, 0, 25, 45}, {0, 0, 20, 20}, 20},
      {"long word overflows", "abcdefgh", DT_WORDBREAK, {0, 0, 15, 45}, {0, 0, 15, 10}, 10},
      {"prefix removes ampersand", "a&bc", DT_LEFT, {0, 0, 90, 45}, {0, 0, 15, 10}, 10},
      {"double ampersand", "a&&b", DT_LEFT, {0, 0, 90, 45}, {0, 0, 15, 10}, 10},
      {"noprefix keeps it", "a&b", DT_NOPREFIX, {0, 0, 90, 45}, {0, 0, 15, 10}, 10},
      {"end ellipsis", "abcdefgh", DT_SINGLELINE | DT_END_ELLIPSIS, {0, 0, 30, 45}, {0, 0, 30, 10}, 10},
      {"clipped", "abcdefgh", DT_SINGLELINE, {0, 0, 12, 45}, {0, 0, 12, 10}, 10},
      {"noclip", "abcdefgh", DT_SINGLELINE | DT_NOCLIP, {0, 0, 12, 45}, {0, 0, 40, 10}, 10},
      {"tab expands to 8 cells", "a\tb", DT_EXPANDTABS, {0, 0, 90, 45}, {0, 0, 45, 10}, 10},
  };
  for (const TextCase& c : cases) {
    DibDC target(100, 50);
    target.Fill(kPaper);
    SelectedFont font(target.dc(), kFixedTestFontFace, -10);
    SetBkMode(target.dc(), TRANSPARENT);
    RECT r = c.rect;
    EXPECT_EQ(DrawTextA(target.dc(), c.text, -1, &r, c.format), c.result) << c.name;
    const RECT ink = InkBox(target, 100, 50);
    EXPECT_TRUE(EqualRect(&ink, &c.ink)) << c.name << ": ink " << ink.left << "," << ink.top << "," << ink.right
                                         << "," << ink.bottom;
  }
}

TEST(DrawText, CalcRectMeasuresWithoutDrawing) {
  DibDC target(100, 50);
  target.Fill(kPaper);
  SelectedFont font(target.dc(), kFixedTestFontFace, -10);
  struct Case {
    const char* text;
    UINT format;
    int width;
    int right;
    int bottom;
  } cases[] = {
      {"abc", DT_SINGLELINE, 80, 15, 10},
      {"aa bb cc", DT_WORDBREAK, 12, 10, 30},
      {"aa bb cc", DT_WORDBREAK, 27, 25, 20},
      {"a\nbcd", 0, 80, 15, 20},
      {"中文", DT_SINGLELINE, 80, 20, 10},
  };
  for (const Case& c : cases) {
    RECT r{5, 5, 5 + c.width, 6};
    EXPECT_EQ(DrawTextA(target.dc(), c.text, -1, &r, c.format | DT_CALCRECT), c.bottom) << c.text;
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.right, 5 + c.right) << c.text;
    EXPECT_EQ(r.bottom, 5 + c.bottom) << c.text;
  }
  const RECT ink = InkBox(target, 100, 50);
  EXPECT_TRUE(IsRectEmpty(&ink));

  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32A(target.dc(), "a中&", 4, &size));
  EXPECT_EQ(size.cx, 20);
  EXPECT_EQ(size.cy, 10);
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(target.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, 10);
  EXPECT_EQ(tm.tmAveCharWidth, 5);
  // A lead byte at the end of a text counts as one single-byte character.
  ASSERT_TRUE(GetTextExtentPoint32A(target.dc(), "a\xD6", 2, &size));
  EXPECT_EQ(size.cx, 10);
}

TEST(TextOut, ColoursBackgroundAndAlpha) {
  DibDC target(40, 12);
  target.Fill(0xFF808080);
  SelectedFont font(target.dc(), kFixedTestFontFace, -10);
  SetTextColor(target.dc(), RGB(255, 0, 0));
  SetBkColor(target.dc(), RGB(0, 255, 0));
  EXPECT_EQ(GetBkMode(target.dc()), OPAQUE);
  ASSERT_TRUE(TextOutA(target.dc(), 1, 1, "a b", 3));
  EXPECT_EQ(target.at(2, 2), 0x00FF0000u);   // glyph, alpha 0
  EXPECT_EQ(target.at(7, 2), 0x0000FF00u);   // the blank's cell gets the background
  EXPECT_EQ(target.at(16, 2), 0xFF808080u);  // beyond the text
  SetBkMode(target.dc(), TRANSPARENT);
  ASSERT_TRUE(TextOutA(target.dc(), 20, 1, "a b", 3));
  EXPECT_EQ(target.at(27, 2), 0xFF808080u);
  // ExtTextOut with ETO_OPAQUE fills its rectangle whatever the mode (a solid fill).
  RECT fill{0, 0, 3, 3};
  SetBkColor(target.dc(), RGB(1, 2, 3));
  ASSERT_TRUE(ExtTextOutA(target.dc(), 0, 0, ETO_OPAQUE, &fill, nullptr, 0, nullptr));
  EXPECT_EQ(target.at(0, 0), 0x00010203u);
}

TEST(Fonts, ChineseFaceRendersInsideItsBox) {
  // The real CJK font: "宋体" 12 pixels, mapped to the installed CJK face.
  DibDC target(60, 20);
  target.Fill(kPaper);
  SelectedFont font(target.dc(), "宋体", -12);
  SetBkMode(target.dc(), TRANSPARENT);
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(target.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, 12);
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32A(target.dc(), "中文", 4, &size));
  EXPECT_GE(size.cx, 22);
  EXPECT_LE(size.cx, 26);
  ASSERT_TRUE(TextOutA(target.dc(), 4, 4, "中文", 4));
  const RECT ink = InkBox(target, 60, 20);
  ASSERT_FALSE(IsRectEmpty(&ink));
  EXPECT_GE(ink.left, 4);
  EXPECT_GE(ink.top, 4);
  EXPECT_LE(ink.right, 4 + size.cx + 1);
  EXPECT_LE(ink.bottom, 4 + tm.tmHeight);
  EXPECT_GT(ink.right - ink.left, 15);  // both characters drew

  // A Latin face still draws Chinese characters (through the CJK fallback).
  DibDC latin(60, 20);
  latin.Fill(kPaper);
  SelectedFont tahoma(latin.dc(), "Tahoma", -12);
  SetBkMode(latin.dc(), TRANSPARENT);
  TextOutA(latin.dc(), 0, 0, "A中", 3);
  const RECT latinInk = InkBox(latin, 60, 20);
  EXPECT_GT(latinInk.right - latinInk.left, 12);
}

}  // namespace

namespace {

// Wide text draws and measures as its GBK form; a character without one is a '?'.
TEST(DrawText, WideTextDrawsLikeItsGbkForm) {
  DibDC wide(100, 20), narrow(100, 20);
  for (DibDC* target : {&wide, &narrow}) target->Fill(kPaper);
  SelectedFont wideFont(wide.dc(), kFixedTestFontFace, -10), narrowFont(narrow.dc(), kFixedTestFontFace, -10);
  RECT a{0, 0, 100, 20}, b = a;
  EXPECT_EQ(DrawTextW(wide.dc(), u"退出\tEsc", -1, &a, DT_SINGLELINE | DT_EXPANDTABS), 10);
  EXPECT_EQ(DrawTextA(narrow.dc(), "退出\tEsc", -1, &b, DT_SINGLELINE | DT_EXPANDTABS), 10);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(wide.at(x, y), narrow.at(x, y)) << x << "," << y;

  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(wide.dc(), u"关于a", 3, &size));
  EXPECT_EQ(size.cx, 25);
  EXPECT_EQ(size.cy, 10);
  ASSERT_TRUE(GetTextExtentPoint32W(wide.dc(), u"关于a", 1, &size));
  EXPECT_EQ(size.cx, 10);
  ASSERT_TRUE(GetTextExtentPoint32W(wide.dc(), u"\U0001F600", 2, &size));
  EXPECT_EQ(size.cx, 5);  // one '?'
  EXPECT_FALSE(GetTextExtentPoint32W(wide.dc(), u"x", -1, &size));
}

}  // namespace

namespace {

// Ink of text drawn in black on white in the real CJK face: the pixels touched and the
// darkness they add up to.
struct Ink {
  int pixels = 0;
  long darkness = 0;
  RECT box{};
};

Ink DrawCjk(const char* text, int height, int weight, SIZE* measured) {
  DibDC target(120, 24);
  target.Fill(kPaper);
  HFONT font = CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
  HGDIOBJ old = SelectObject(target.dc(), font);
  SetBkMode(target.dc(), TRANSPARENT);
  GetTextExtentPoint32A(target.dc(), text, static_cast<int>(std::strlen(text)), measured);
  TextOutA(target.dc(), 4, 4, text, static_cast<int>(std::strlen(text)));
  SelectObject(target.dc(), old);
  DeleteObject(font);
  Ink ink;
  ink.box = InkBox(target, 120, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 120; ++x) {
      const int dark = 255 - static_cast<int>(target.at(x, y) & 0xFF);
      ink.pixels += dark > 0;
      ink.darkness += dark;
    }
  return ink;
}

// The CJK face has no bold file: bold is synthesised, its strokes heavier and each
// character a pixel or more wider, and the pen moves as far as the text measures.
TEST(Fonts, ChineseBoldIsSynthesised) {
  for (const int height : {-9, -12, -16}) {
    SCOPED_TRACE(height);
    SIZE regularSize{}, boldSize{};
    const Ink regular = DrawCjk("粗体文字", height, FW_NORMAL, &regularSize);
    const Ink bold = DrawCjk("粗体文字", height, FW_BOLD, &boldSize);
    ASSERT_GT(regular.pixels, 0);
    EXPECT_GT(bold.darkness, regular.darkness * 5 / 4);
    EXPECT_GT(bold.pixels, regular.pixels);
    EXPECT_GE(boldSize.cx, regularSize.cx + 4);
    EXPECT_LE(boldSize.cx, regularSize.cx + 8);
    EXPECT_EQ(boldSize.cy, regularSize.cy);
    EXPECT_LE(bold.box.right, 4 + boldSize.cx + 1);
  }

  // Drawn piece by piece at the measured offsets, bold text comes out as drawn whole.
  DibDC whole(120, 24), pieces(120, 24);
  for (DibDC* target : {&whole, &pieces}) target->Fill(kPaper);
  SelectedFont wholeFont(whole.dc(), "宋体", -12, 0, FW_BOLD), pieceFont(pieces.dc(), "宋体", -12, 0, FW_BOLD);
  SetBkMode(whole.dc(), TRANSPARENT);
  SetBkMode(pieces.dc(), TRANSPARENT);
  TextOutA(whole.dc(), 2, 4, "粗体a文字", 9);
  int x = 2;
  for (const char* piece : {"粗", "体", "a", "文字"}) {
    SIZE size{};
    const int n = static_cast<int>(std::strlen(piece));
    TextOutA(pieces.dc(), x, 4, piece, n);
    GetTextExtentPoint32A(pieces.dc(), piece, n, &size);
    x += size.cx;
  }
  for (int y = 0; y < 24; ++y)
    for (int px = 0; px < 120; ++px) ASSERT_EQ(whole.at(px, y), pieces.at(px, y)) << px << "," << y;
}

}  // namespace
