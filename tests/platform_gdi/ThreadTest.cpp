#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "GdiTestUtil.h"
#include "platform/gdi/CImage.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"

namespace {

// The tick thread redraws one part of a window while the UI thread paints another and a
// third thread copies the surface out, as the window manager does for the screen. Under
// TSan this must be free of data races; the parts must hold what their thread drew last.
TEST(Threads, DrawIntoOneSurfaceFromSeveralThreads) {
  auto surface = std::make_shared<platform::gdi::Surface>(64, 32);
  CImage shared;  // one image drawn by both threads
  ASSERT_TRUE(shared.Create(8, 8, 32, CImage::createAlphaChannel));
  for (int y = 0; y < 8; ++y) {
    auto* row = static_cast<std::uint32_t*>(shared.GetPixelAddress(0, y));
    for (int x = 0; x < 8; ++x) row[x] = 0xFF00FF00;
  }
  std::atomic<bool> stop{false};
  auto painter = [&](int left, COLORREF colour) {
    HDC dc = platform::gdi::CreateSurfaceDC(surface, POINT{left, 0}, nullptr);
    HBRUSH brush = CreateSolidBrush(colour);
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < 300; ++i) {
      RECT r{0, 0, 32, 32};
      FillRect(dc, &r, brush);
      RECT text{0, 0, 32, 16};
      DrawTextA(dc, "中文abc", -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
      shared.Draw(dc, 4, 20);
    }
    const RECT last{0, 0, 32, 32};
    FillRect(dc, &last, brush);
    DeleteObject(font);
    DeleteObject(brush);
    platform::gdi::ReleaseSurfaceDC(dc);
  };
  std::thread reader([&] {
    while (!stop.load()) {
      platform::gdi::SurfaceLock lock(*surface);
      volatile std::uint32_t sum = 0;
      for (int y = 0; y < surface->Height(); ++y) sum = sum + surface->Row(y)[y];
    }
  });
  std::thread tick([&] { painter(32, RGB(255, 0, 0)); });
  painter(0, RGB(0, 0, 255));
  tick.join();
  stop = true;
  reader.join();
  EXPECT_EQ(surface->PixelAt(5, 5), 0x000000FFu);
  EXPECT_EQ(surface->PixelAt(40, 5), 0x00FF0000u);
}

}  // namespace
