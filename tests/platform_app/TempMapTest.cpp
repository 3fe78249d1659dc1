// Temporary wrappers on a thread without a message loop: the tick thread draws animation
// frames with DC wrappers and selected objects, frame after frame, and must neither keep
// them nor search an ever longer table.

#include <gtest/gtest.h>

#include <thread>

#include "platform/app/Afx.h"
#include "platform/user/Harness.h"

namespace {

// One frame as a control draws it: a window DC, a memory DC, a bitmap and a font selected
// and put back through the wrappers.
void DrawFrame(HWND hwnd) {
  CDC* window = CDC::FromHandle(::GetDC(hwnd));
  CDC memory;
  memory.CreateCompatibleDC(window);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(window, 8, 8);
  CBitmap* oldBitmap = memory.SelectObject(&bitmap);
  CFont* oldFont = memory.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  memory.TextOut(0, 0, "x", 1);
  memory.SelectObject(oldFont);
  memory.SelectObject(oldBitmap);
  window->BitBlt(0, 0, 8, 8, &memory, 0, 0, SRCCOPY);
  ::ReleaseDC(hwnd, window->Detach());
}

TEST(TempMaps, ALockedFrameOnAThreadWithoutLoopLeavesNoTemporaries) {
  platform::user::Harness h;
  HWND hwnd = h.Call([] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.lpszClassName = "TempMapTest";
    ::RegisterClassA(&wc);
    return ::CreateWindowExA(0, "TempMapTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr,
                             nullptr);
  });
  ASSERT_TRUE(hwnd);
  std::size_t afterFirst = 1, afterMany = 1, unlocked = 0;
  bool lastUnlock = false;
  std::thread tick([&] {
    for (int frame = 0; frame < 2000; ++frame) {
      AfxLockTempMaps();
      AfxLockTempMaps();  // nested locks keep them until the outermost unlock
      DrawFrame(hwnd);
      AfxUnlockTempMaps();
      if (frame == 0) unlocked = platform::app::TemporaryObjectCount();
      lastUnlock = AfxUnlockTempMaps();
      if (frame == 0) afterFirst = platform::app::TemporaryObjectCount();
    }
    afterMany = platform::app::TemporaryObjectCount();
  });
  tick.join();
  EXPECT_GT(unlocked, 0u) << "the inner unlock keeps the frame's wrappers";
  EXPECT_TRUE(lastUnlock);
  EXPECT_EQ(afterFirst, 0u);
  EXPECT_EQ(afterMany, 0u);
  h.Run([&] { ::DestroyWindow(hwnd); });
}

TEST(TempMaps, TheIdleMomentKeepsTemporariesWhileALockIsHeld) {
  platform::user::Harness h;
  h.Run([] {
    CWinApp app;
    CGdiObject::FromHandle(::GetStockObject(BLACK_PEN));
    AfxLockTempMaps();
    app.OnIdle(0);
    EXPECT_GT(platform::app::TemporaryObjectCount(), 0u);
    EXPECT_TRUE(AfxUnlockTempMaps());
    EXPECT_EQ(platform::app::TemporaryObjectCount(), 0u);
    EXPECT_FALSE(AfxUnlockTempMaps()) << "an unlock without lock changes nothing";
    CGdiObject::FromHandle(::GetStockObject(BLACK_PEN));
    app.OnIdle(0);
    EXPECT_EQ(platform::app::TemporaryObjectCount(), 0u);
  });
}

}  // namespace
