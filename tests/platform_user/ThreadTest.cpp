// The tick thread of the lobby draws animated controls straight into a window (a DC of
// the window, an off-screen copy, one blit back) and sends network events to the UI
// thread, while the UI thread repaints the same window. Run under ThreadSanitizer too.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/user/Harness.h"
#include "TestWindow.h"

namespace {

using platform::user::Harness;
using testwin::Fill;
using testwin::Handler;
using testwin::WinSetup;

constexpr UINT kNetEvent = 0x7E8;

TEST(Threads, TickThreadDrawsIntoAWindowWhileTheUiThreadPaints) {
  Harness h;
  std::atomic<int> paints{0}, events{0};
  Handler handler = [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == kNetEvent) {
      events.fetch_add(1);
      return 1;
    }
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Fill(dc, RECT{0, 0, 200, 100}, RGB(255, 255, 255));
      EndPaint(hwnd, &ps);
      paints.fetch_add(1);
      return 0;
    }
    return DefWindowProcA(hwnd, m, w, l);
  };
  HWND hwnd = h.Call([&] { return testwin::Make(&handler, WinSetup{.rect = {0, 0, 200, 100}}); });
  ASSERT_TRUE(h.WaitIdle());

  // The animated control's redraw: the window's pixels into a bitmap, the control over
  // them, the bitmap back in one copy.
  auto redraw = [&](int frame) {
      HDC window = GetDC(hwnd);
      HDC mem = CreateCompatibleDC(window);
      HBITMAP bitmap = CreateCompatibleBitmap(window, 40, 20);
      HGDIOBJ old = SelectObject(mem, bitmap);
      BitBlt(mem, 0, 0, 40, 20, window, 150, 70, SRCCOPY);
      Fill(mem, RECT{0, 0, 1 + frame % 40, 20}, RGB(0, 0, 255));
      BitBlt(window, 150, 70, 40, 20, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteObject(bitmap);
      DeleteDC(mem);
      ReleaseDC(hwnd, window);
  };
  std::atomic<bool> stop{false};
  std::thread tick([&] {
    for (int frame = 0; !stop; ++frame) {
      redraw(frame);
      if (frame % 8 == 0) SendMessageA(hwnd, kNetEvent, 0, 0);
    }
  });
  // At least 100 paints, and on until the tick thread's first event has been served (a
  // loaded machine may not run that thread before the paints are done).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int i = 0; i < 100 || (events.load() == 0 && std::chrono::steady_clock::now() < deadline); ++i) {
    h.Run([&] {
      InvalidateRect(hwnd, nullptr, FALSE);
      UpdateWindow(hwnd);
    });
  }
  stop = true;
  tick.join();
  EXPECT_GE(paints.load(), 100);
  EXPECT_GT(events.load(), 0);
  // A frame drawn without the UI thread's help is what the window shows.
  redraw(39);
  EXPECT_EQ(h.WindowPixel(hwnd, 189, 75), RGB(0, 0, 255));
  EXPECT_EQ(h.WindowPixel(hwnd, 190, 75), RGB(255, 255, 255));
  EXPECT_EQ(h.WindowPixel(hwnd, 10, 10), RGB(255, 255, 255));
  h.Run([&] { DestroyWindow(hwnd); });
}

}  // namespace
