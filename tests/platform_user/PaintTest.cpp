// Painting: update regions and the paint DC, retained surfaces for child windows, window
// regions, layered composition, the screen and screenshots.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/gdi/CImage.h"
#include "platform/user/Harness.h"
#include "support/TempDir.h"
#include "TestWindow.h"

namespace {

using platform::user::Harness;
using testwin::Fill;
using testwin::Handler;
using testwin::WinSetup;

// Checks painting by counting paint messages and by reading pixels back from a window, the
// composed screen or a saved image. Work on windows goes to the UI thread through h.Run or h.Call;
// WaitIdle then lets pending WM_PAINT messages be handled before results are compared. Windows
// draw into surfaces from which the screen is composed by stacking order, window region and
// layered alpha or colour key. Handlers are passed by address and are kept as locals of the test.
TEST(Paint, BeginPaintClipsToTheUpdateBoundsAndErasesOnlyWhenAsked) {
  Harness h;
  int paints = 0, erases = 0;
  RECT rcPaint{}, clip{};
  Handler handler = [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_ERASEBKGND) ++erases;
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      // BeginPaint clears the update region and, when an erase is due, sends WM_ERASEBKGND.
      // Without the BeginPaint and EndPaint pair WM_PAINT would keep coming.
      HDC dc = BeginPaint(hwnd, &ps);
      rcPaint = ps.rcPaint;
      GetClipBox(dc, &clip);
      EndPaint(hwnd, &ps);
      ++paints;
      return 0;
    }
    return DefWindowProcA(hwnd, m, w, l);
  };
  HWND hwnd = h.Call([&] { return testwin::Make(&handler); });
  ASSERT_TRUE(h.WaitIdle());
  // The window was painted when it first appeared, so counting starts again once that has settled.
  paints = erases = 0;

  h.Run([&] {
    // Both areas are invalidated in one h.Run, so they merge before any paint. The bounds take the
    // smaller left and top and the larger right and bottom: 10,10 to 60,70. One request to erase
    // is enough for the whole update.
    RECT a{10, 10, 30, 30}, b{50, 40, 60, 70};
    InvalidateRect(hwnd, &a, FALSE);
    InvalidateRect(hwnd, &b, TRUE);
  });
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(erases, 1);
  EXPECT_EQ(rcPaint.left, 10);
  EXPECT_EQ(rcPaint.top, 10);
  EXPECT_EQ(rcPaint.right, 60);
  EXPECT_EQ(rcPaint.bottom, 70);
  EXPECT_TRUE(EqualRect(&clip, &rcPaint));

  // Without erase no WM_ERASEBKGND; UpdateWindow paints before it returns; a validated
  // area is not painted.
  h.Run([&] {
    RECT a{0, 0, 5, 5};
    InvalidateRect(hwnd, &a, FALSE);
    UpdateWindow(hwnd);
    EXPECT_EQ(paints, 2);
    InvalidateRect(hwnd, &a, FALSE);
    ValidateRect(hwnd, nullptr);
    RECT none;
    EXPECT_FALSE(GetUpdateRect(hwnd, &none, FALSE));
  });
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(erases, 1);
  h.Run([&] { DestroyWindow(hwnd); });
}

TEST(Paint, ChildrenDrawIntoTheTopLevelSurfaceClippedToThemselvesFromAnyThread) {
  Harness h;
  Handler parent = testwin::Painter(RGB(255, 255, 255));
  Handler child = [](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Fill(dc, RECT{-50, -50, 200, 200}, RGB(255, 0, 0));  // far beyond the child
      EndPaint(hwnd, &ps);
      return 0;
    }
    return DefWindowProcA(hwnd, m, w, l);
  };
  HWND top = nullptr, kid = nullptr;
  h.Run([&] {
    // WS_CLIPCHILDREN keeps the parent's fill off the child's area, so the result does not depend
    // on which of them paints last.
    top = testwin::Make(&parent, WinSetup{.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, .rect = {100, 100, 300, 300}});
    kid = testwin::Make(&child, WinSetup{.cls = "Kid", .style = WS_CHILD | WS_VISIBLE, .rect = {50, 50, 90, 90}, .parent = top});
  });
  ASSERT_TRUE(h.WaitIdle());
  // The child covers 50 to 90 in the parent, so 45 and 95 lie just outside it. Screen 160 is 100 +
  // 60.
  EXPECT_EQ(h.WindowPixel(top, 45, 45), RGB(255, 255, 255));
  EXPECT_EQ(h.WindowPixel(top, 60, 60), RGB(255, 0, 0));
  EXPECT_EQ(h.WindowPixel(top, 95, 95), RGB(255, 255, 255));
  EXPECT_EQ(h.WindowPixel(kid, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(h.ScreenPixel(160, 160), RGB(255, 0, 0));

  // Drawing on the child from this (non-UI) thread lands in the same surface; reading the
  // window's DC gives what is shown.
  HDC dc = GetDC(kid);
  // The child's origin is at 150,150 on the screen, so this square covers 150 to 160 and the pixel
  // at 155 shows it.
  Fill(dc, RECT{0, 0, 10, 10}, RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 255));
  ReleaseDC(kid, dc);
  EXPECT_EQ(h.ScreenPixel(155, 155), RGB(0, 0, 255));
  EXPECT_EQ(h.ScreenPixel(145, 145), RGB(255, 255, 255));

  // Moving the child repaints what it uncovered.
  h.Run([&] { MoveWindow(kid, 100, 100, 40, 40, TRUE); });
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.WindowPixel(top, 60, 60), RGB(255, 255, 255));
  EXPECT_EQ(h.WindowPixel(top, 110, 110), RGB(255, 0, 0));
  h.Run([&] { DestroyWindow(top); });
}

TEST(Paint, ShowingAndEnlargingInOneCallPaintsTheWholeNewClientArea) {
  Harness h;
  Handler painter = testwin::Painter(RGB(0, 128, 0));
  HWND top = nullptr;
  h.Run([&] {
    top = testwin::Make(&painter, WinSetup{.style = WS_POPUP, .rect = {10, 10, 30, 30}});
  });
  ASSERT_TRUE(h.WaitIdle());
  // Hidden and small; one call shows it and makes it larger (the drop-down list's pattern),
  // and then a visible window grows.
  h.Run([&] { SetWindowPos(top, HWND_TOP, 10, 10, 120, 90, SWP_SHOWWINDOW | SWP_NOACTIVATE); });
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.WindowPixel(top, 5, 5), RGB(0, 128, 0));
  // 115,85 lies outside the old 20 x 20 client area, so a paint limited to the old size would miss
  // it.
  EXPECT_EQ(h.WindowPixel(top, 115, 85), RGB(0, 128, 0));
  h.Run([&] { SetWindowPos(top, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); });
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.WindowPixel(top, 195, 145), RGB(0, 128, 0));
  h.Run([&] { DestroyWindow(top); });
}

TEST(Paint, WindowRegionsClipTheScreenAndHitTesting) {
  Harness h;
  Handler below = testwin::Painter(RGB(0, 255, 0));
  Handler above = testwin::Painter(RGB(255, 0, 0));
  std::vector<HWND> clicked;
  Handler belowClicks = [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_LBUTTONDOWN) clicked.push_back(hwnd);
    return below(hwnd, m, w, l);
  };
  HWND low = nullptr, high = nullptr;
  h.Run([&] {
    low = testwin::Make(&belowClicks, WinSetup{.cls = "Low", .rect = {100, 100, 200, 200}});
    // Created second with the same rectangle, this window lies on top, so low shows only through
    // what the region cuts away.
    high = testwin::Make(&above, WinSetup{.cls = "High", .rect = {100, 100, 200, 200}});
    // An L shape: the top band and the left band.
    HRGN shape = CreateRectRgn(0, 0, 100, 30);
    HRGN left = CreateRectRgn(0, 0, 30, 100);
    CombineRgn(shape, shape, left, RGN_OR);
    DeleteObject(left);
    // The system owns shape after this call, so unlike left it must not be deleted or used again
    // here.
    SetWindowRgn(high, shape, TRUE);
  });
  ASSERT_TRUE(h.WaitIdle());
  // Relative to the window, 110,110 is 10,10 and lies in both bands; 170,170 is 70,70 and lies in
  // neither, so the lower window shows there and takes the mouse.
  EXPECT_EQ(h.ScreenPixel(110, 110), RGB(255, 0, 0));
  EXPECT_EQ(h.ScreenPixel(170, 170), RGB(0, 255, 0));
  EXPECT_EQ(WindowFromPoint(POINT{110, 110}), high);
  EXPECT_EQ(WindowFromPoint(POINT{170, 170}), low);
  h.ClickAt(POINT{170, 170});
  EXPECT_EQ(clicked, std::vector<HWND>{low});
  const auto rects = h.WindowRegion(high);
  ASSERT_FALSE(rects.empty());
  // GetWindowRgn fills an existing region, so an empty one is made first; it receives a copy,
  // which the caller deletes.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(high, copy), ERROR);
  EXPECT_TRUE(PtInRegion(copy, 10, 90));
  EXPECT_FALSE(PtInRegion(copy, 90, 90));
  DeleteObject(copy);
  h.Run([&] {
    DestroyWindow(high);
    DestroyWindow(low);
  });
}

TEST(Paint, LayeredWindowsComposeWithPerPixelAlphaOrAColourKey) {
  Harness h;
  Handler red = testwin::Painter(RGB(255, 0, 0));
  Handler keyed = [](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Fill(dc, RECT{0, 0, 100, 100}, RGB(255, 0, 255));
      Fill(dc, RECT{0, 0, 20, 20}, RGB(0, 128, 0));
      EndPaint(hwnd, &ps);
      return 0;
    }
    return DefWindowProcA(hwnd, m, w, l);
  };
  Handler plain;
  HWND base = nullptr, alpha = nullptr, key = nullptr;
  h.Run([&] {
    base = testwin::Make(&red, WinSetup{.cls = "Base", .rect = {0, 0, 400, 400}});
    alpha = testwin::Make(&plain, WinSetup{.cls = "Alpha", .exStyle = WS_EX_LAYERED, .rect = {10, 10, 20, 20}});
    // A 60 x 40 premultiplied source: left half transparent, right half half-covered blue.
    BITMAPINFO bi{};
    // The negative height makes the bitmap top-down, so px[y * 60 + x] counts rows from the top.
    // At 32 bits a row needs no padding.
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 60, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) px[y * 60 + x] = x < 30 ? 0u : 0x80000080u;  // a=128, blue=128
    HGDIOBJ old = SelectObject(mem, bmp);
    POINT at{100, 100}, src{0, 0};
    SIZE size{60, 40};
    // A constant alpha of 255 leaves the pixels' own alpha in charge. AC_SRC_ALPHA expects colours
    // already multiplied by it: full blue at alpha 128 is stored as 128.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(UpdateLayeredWindow(alpha, nullptr, &at, &size, mem, &src, 0, &blend, ULW_ALPHA));
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    key = testwin::Make(&keyed, WinSetup{.cls = "Keyed", .exStyle = WS_EX_LAYERED, .rect = {200, 200, 300, 300}});
    EXPECT_TRUE(SetLayeredWindowAttributes(key, RGB(255, 0, 255), 0, LWA_COLORKEY));
  });
  ASSERT_TRUE(h.WaitIdle());
  RECT r;
  GetWindowRect(alpha, &r);
  EXPECT_EQ(r.right - r.left, 60);  // UpdateLayeredWindow sized the window
  EXPECT_EQ(r.bottom - r.top, 40);
  EXPECT_EQ(h.ScreenPixel(110, 110), RGB(255, 0, 0));  // transparent half
  const COLORREF mixed = h.ScreenPixel(150, 110);     // blue 128 over red * (127 / 255)
  // x = 150 is column 50 of the source, in the half-covered part: 255 * 127 / 255 = 127 of the red
  // remains and the premultiplied blue 128 is added. The tolerance of 1 allows for rounding.
  EXPECT_NEAR(GetRValue(mixed), 127, 1);
  EXPECT_EQ(GetGValue(mixed), 0);
  EXPECT_NEAR(GetBValue(mixed), 128, 1);
  EXPECT_EQ(WindowFromPoint(POINT{110, 110}), base);  // the mouse passes transparent pixels
  EXPECT_EQ(WindowFromPoint(POINT{150, 110}), alpha);
  // Relative to the window, 205,205 is 5,5 in the green square and 250,250 is 50,50 in the magenta
  // fill, which is the key.
  EXPECT_EQ(h.ScreenPixel(205, 205), RGB(0, 128, 0));
  EXPECT_EQ(h.ScreenPixel(250, 250), RGB(255, 0, 0));  // the key colour shows what is below
  h.Run([&] {
    DestroyWindow(key);
    DestroyWindow(alpha);
    DestroyWindow(base);
  });
}

TEST(Paint, HeadlessScreenshotHoldsTheComposedScreen) {
  Harness h(Harness::Options{320, 240});
  Handler blue = testwin::Painter(RGB(0, 0, 255));
  h.Run([&] { testwin::Make(&blue, WinSetup{.rect = {20, 30, 120, 90}}); });
  ASSERT_TRUE(h.WaitIdle());
  testing_support::TempDir dir;
  const std::string path = dir.File("screen.png");
  ASSERT_TRUE(h.SaveScreenshot(path));
  CImage image;
  ASSERT_TRUE(SUCCEEDED(image.Load(path.c_str())));
  EXPECT_EQ(image.GetWidth(), 320);
  EXPECT_EQ(image.GetHeight(), 240);
  EXPECT_EQ(image.GetPixel(50, 50), RGB(0, 0, 255));
  // 50,50 lies inside the window at 20,30 to 120,90, while 5,5 is uncovered and so shows the
  // desktop.
  EXPECT_EQ(image.GetPixel(5, 5), GetSysColor(COLOR_DESKTOP));
  // The screen DC reads the same composition.
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, 50, 50), RGB(0, 0, 255));
  ReleaseDC(nullptr, screen);
}

TEST(Paint, TheScreenDcShowsTheScreenAsItIsWhenFirstDrawnFrom) {
  Harness h(Harness::Options{320, 240});
  // Taken for its metrics before the window is there, read after: the read sees the window.
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  Handler green = testwin::Painter(RGB(0, 160, 0));
  HWND window = nullptr;
  h.Run([&] { window = testwin::Make(&green, WinSetup{.rect = {40, 40, 140, 100}}); });
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(GetPixel(screen, 60, 60), RGB(0, 160, 0));
  EXPECT_EQ(GetPixel(screen, 10, 10), GetSysColor(COLOR_DESKTOP));
  // Blitted from, it gives the same pixels.
  HDC memory = CreateCompatibleDC(screen);
  // Made from the screen DC on purpose: a fresh memory DC holds a 1 x 1 monochrome bitmap, and one
  // compatible with that would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // Source pixels 60 to 63 both ways lie wholly inside the window at 40,40 to 140,100, so the
  // whole copy is green.
  ASSERT_TRUE(BitBlt(memory, 0, 0, 4, 4, screen, 60, 60, SRCCOPY));
  EXPECT_EQ(GetPixel(memory, 1, 1), RGB(0, 160, 0));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  h.Run([&] { DestroyWindow(window); });
}

}  // namespace
