// The window utilities: regions from a bitmap's opaque pixels, text with per-pixel alpha,
// the flicker-free paint DC, the program's strings, the file test and the browser.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "UiTest.h"
#include "platform/kernel/Path.h"
#include "platform/shell/Registry.h"
#include "platform/shell/Shell.h"
#include "platform/app/CWnd.h"
#include "ui/util/DcState.h"
#include "ui/util/Drawing.h"
#include "ui/util/MemoryDC.h"
#include "ui/util/ProgramStrings.h"
#include "ui/util/Utilities.h"

namespace uitest {
namespace {

// A bitmap of the given pixels (0x00RRGGBB, rows top-down).
HBITMAP Bitmap(int width, int height, const std::vector<unsigned>& rgb) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned c = rgb[static_cast<std::size_t>(y * width + x)];
      SetPixel(dc, x, y, RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF));
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

using Box = std::array<LONG, 4>;

// The pixels of a width x height bitmap that the region holds, row by row ("#" in, "." out).
std::string Covered(HRGN region, int width, int height) {
  std::string out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out += region && PtInRegion(region, x, y) ? '#' : '.';
    if (y + 1 < height) out += '/';
  }
  return out;
}

TEST(BitmapRegion, KeyRangesCutPixelsByChannel) {
  const unsigned m = 0xFF00FF, w = 0xFFFFFF;
  HBITMAP middle = Bitmap(3, 2, {w, m, w, w, m, w});
  HRGN region = BitmapToRegion(middle, 0xFF00FF, 0, false);
  EXPECT_EQ(Covered(region, 3, 2), "#.#/#.#");
  RECT box;
  GetRgnBox(region, &box);
  EXPECT_EQ((Box{box.left, box.top, box.right, box.bottom}), (Box{0, 0, 3, 2}));
  DeleteObject(region);
  // Key 0 with a tolerance of 8 per channel: every pixel at most 8 in all three bytes goes.
  HBITMAP dark = Bitmap(3, 1, {0x080808, 0x090000, 0x000008});
  region = BitmapToRegion(dark, 0, 0x080808, false);
  EXPECT_EQ(Covered(region, 3, 1), ".#.");
  DeleteObject(region);
  // Bits 0-7 go with the blue byte: key 255 cuts pure blue and keeps pure red.
  HBITMAP colours = Bitmap(2, 1, {0x0000FF, 0xFF0000});
  region = BitmapToRegion(colours, 0x0000FF, 0, false);
  EXPECT_EQ(Covered(region, 2, 1), ".#");
  DeleteObject(region);
  HBITMAP all = Bitmap(2, 2, {m, m, m, m});
  EXPECT_EQ(BitmapToRegion(all, 0xFF00FF, 0, false), nullptr);
  EXPECT_EQ(BitmapToRegion(nullptr, 0, 0, false), nullptr);
  for (HBITMAP b : {middle, dark, colours, all}) DeleteObject(b);
}

TEST(BitmapRegion, LargeBitmapsAreBuiltInBatchesOfRuns) {
  // A checkerboard row pattern: 4000 runs, more than one batch of 2000 rectangles.
  std::vector<unsigned> pixels(200 * 40);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 2) ? 0xFF00FF : 0x123456;
  HBITMAP bitmap = Bitmap(200, 40, pixels);
  HRGN region = BitmapToRegion(bitmap, 0xFF00FF, 0, false);
  ASSERT_NE(region, nullptr);
  EXPECT_TRUE(PtInRegion(region, 0, 39));
  EXPECT_FALSE(PtInRegion(region, 1, 39));
  EXPECT_TRUE(PtInRegion(region, 198, 0));
  DeleteObject(region);
  DeleteObject(bitmap);
}

TEST(AlphaText, BlackTextLeavesTheTargetAndColouredTextIsOpaque) {
  HDC screen = GetDC(nullptr);
  ui::MemoryBitmap target(screen, 60, 20);
  ReleaseDC(nullptr, screen);
  RECT all{0, 0, 60, 20};
  HBRUSH grey = CreateSolidBrush(RGB(90, 90, 90));
  FillRect(target.dc(), &all, grey);
  DeleteObject(grey);
  SetBkMode(target.dc(), TRANSPARENT);
  SetTextColor(target.dc(), RGB(0, 0, 0));
  DrawAlphaText(target.dc(), "黑字", -1, &all, DT_LEFT | DT_TOP);
  int changed = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) changed += GetPixel(target.dc(), x, y) != RGB(90, 90, 90);
  EXPECT_EQ(changed, 0);
  SetTextColor(target.dc(), RGB(255, 255, 0));
  DrawAlphaText(target.dc(), "黄字", -1, &all, DT_LEFT | DT_TOP);
  int yellow = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      const COLORREF c = GetPixel(target.dc(), x, y);
      yellow += GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 60;
    }
  EXPECT_GT(yellow, 20);
}

TEST(MemoryDC, DrawsOffScreenAndCopiesToTheSamePlace) {
  HDC screen = GetDC(nullptr);
  ui::MemoryBitmap target(screen, 50, 50);
  ReleaseDC(nullptr, screen);
  CDC* dc = CDC::FromHandle(target.dc());
  SetBkColor(target.dc(), RGB(1, 2, 3));
  RECT area{10, 10, 30, 30};
  {
    CMemoryDC memory(dc, &area);
    EXPECT_EQ(memory.GetPixel(10, 10), RGB(1, 2, 3)) << "filled with the target's background colour";
    memory.SetPixel(12, 12, RGB(200, 0, 0));  // logical coordinates of the target
    EXPECT_EQ(GetPixel(target.dc(), 12, 12) == RGB(200, 0, 0), false) << "nothing reaches the target yet";
  }
  EXPECT_EQ(GetPixel(target.dc(), 12, 12), RGB(200, 0, 0));
  EXPECT_EQ(GetPixel(target.dc(), 10, 10), RGB(1, 2, 3));
  EXPECT_NE(GetPixel(target.dc(), 5, 5), RGB(1, 2, 3)) << "outside the rectangle nothing changes";

  // A kept bitmap: the next paint starts from the background again, and a paint of
  // another size remakes it.
  CBitmap kept;
  RECT wide{0, 0, 40, 20};
  for (const RECT* r : {&area, &area, &wide}) {
    SetBkColor(target.dc(), r == &wide ? RGB(7, 8, 9) : RGB(1, 2, 3));
    CMemoryDC memory(dc, r, &kept);
    EXPECT_EQ(kept.GetSize(), CSize(r->right - r->left, r->bottom - r->top));
    EXPECT_EQ(memory.GetPixel(r->left + 2, r->top + 2), r == &wide ? RGB(7, 8, 9) : RGB(1, 2, 3))
        << "nothing of the last paint shows";
    memory.SetPixel(r->left + 2, r->top + 2, RGB(200, 0, 0));
  }
  EXPECT_EQ(GetPixel(target.dc(), 2, 2), RGB(200, 0, 0));
  EXPECT_EQ(GetPixel(target.dc(), 12, 12), RGB(7, 8, 9));
  AfxDeleteTempMaps();
}

class Utilities : public UiTest {};

TEST_F(Utilities, StringsFilesAndTheBrowser) {
  ui::InstallProgramStrings();
  EXPECT_STREQ(LoadResString(103).GetString(), "提示");
  EXPECT_STREQ(LoadResString(132).GetString(), "您还在游戏,请先关闭游戏后再退出大厅！");
  EXPECT_STREQ(LoadResString(104).GetString(), "") << "a number without text";
  EXPECT_TRUE(FileExists(Gbk(dir.Native()).c_str())) << "a folder counts";
  dir.Write("a.ini", "x");
  EXPECT_TRUE(FileExists(Gbk(dir.File("*.ini")).c_str()));
  EXPECT_FALSE(FileExists(Gbk(dir.File("*.bmp")).c_str()));
  platform::Registry::Instance().UseFile(dir.File("registry.reg"));
  char command[256];
  GetDefaultBrowser(command, sizeof command);
  EXPECT_STREQ(command, "\"xdg-open\"") << "the quoted program of the command, without its arguments";
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  const char browser[] = "\"C:\\浏览器\\b.exe\" -nohome \"%1\"";
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(browser), sizeof browser);
  RegCloseKey(key);
  GetDefaultBrowser(command, sizeof command);
  EXPECT_STREQ(command, "\"C:\\浏览器\\b.exe\"");
  platform::Registry::Instance().UseFile("");
  // The address is handed over whole, whatever it holds; other kinds are refused.
  OpenURLInBrowser("https://example.com/a?b=1&c=\"x\";rm -rf ~");
  OpenURLInBrowser("file:///etc/passwd");
  OpenURLInBrowser("javascript:alert(1)");
  EXPECT_EQ(h.OpenedAddresses(), (std::vector<std::string>{"https://example.com/a?b=1&c=\"x\";rm -rf ~"}));
}

}  // namespace
}  // namespace uitest
