// Windows: subclassing and window data, text, geometry, z-order, visibility states,
// activation, the non-client frame, and the harness's message boxes and launcher.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/user/Harness.h"
#include "platform/user/ShellLauncher.h"
#include "TestWindow.h"

namespace {

using platform::user::Harness;
using testwin::Handler;
using testwin::WinSetup;

// A WNDPROC is a plain function pointer and cannot capture, so the subclass procedure reaches the
// test's state through these globals. The test sets both before it sends the message that needs
// them.
WNDPROC g_original = nullptr;
std::vector<UINT>* g_subclassed = nullptr;

// Changes both the argument on the way in and the result on the way out, so the test can tell that
// the call went through here and on to the original. Other messages pass unchanged.
LRESULT Subclass(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 7) {
    g_subclassed->push_back(m);
    return CallWindowProcA(g_original, hwnd, m, w + 1, l) * 10;
  }
  return CallWindowProcA(g_original, hwnd, m, w, l);
}

TEST(Windows, SubclassingChainsToTheOriginalProcedureAndWindowDataIsKept) {
  Harness h;
  std::vector<UINT> subclassed;
  g_subclassed = &subclassed;
  Handler handler = [](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_USER + 7) return static_cast<LRESULT>(w);
    return DefWindowProcA(hwnd, m, w, l);
  };
  h.Run([&] {
    HWND hwnd = testwin::Make(&handler);
    g_original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
    // 4 becomes 5 on the way in, the handler returns 5, and the subclass multiplies it to 50.
    EXPECT_EQ(SendMessageA(hwnd, WM_USER + 7, 4, 0), 50);
    EXPECT_EQ(subclassed, std::vector<UINT>{WM_USER + 7});
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_original));
    // With the original procedure back, neither the + 1 nor the * 10 applies.
    EXPECT_EQ(SendMessageA(hwnd, WM_USER + 7, 4, 0), 4);
    // GWLP_USERDATA carries a pointer (the test window keeps its handler there).
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&handler));
    // Text is GBK bytes as given.
    EXPECT_TRUE(SetWindowTextA(hwnd, "游戏大厅"));
    char text[32];
    // Four characters of two GBK bytes each; the count leaves out the terminator.
    EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof text), 8);
    EXPECT_STREQ(text, "游戏大厅");
    // Five bytes hold four of text and the terminator, so the cut falls between two whole
    // characters.
    EXPECT_EQ(GetWindowTextA(hwnd, text, 5), 4);  // cut to the buffer
    EXPECT_EQ(h.FindByText("游戏大厅"), hwnd);
    DestroyWindow(hwnd);
  });
}

TEST(Windows, GeometryZOrderAndVisibilityStates) {
  Harness h;
  std::vector<WPARAM> sizes;
  Handler sizer = [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_SIZE) sizes.push_back(w);
    return DefWindowProcA(hwnd, m, w, l);
  };
  // Left empty on purpose: Proc then hands every message to DefWindowProcA.
  Handler plain;
  HWND a = nullptr, b = nullptr, top = nullptr, child = nullptr;
  h.Run([&] {
    a = testwin::Make(&sizer, WinSetup{.style = WS_POPUP | WS_VISIBLE, .rect = {100, 100, 300, 200}});
    b = testwin::Make(&plain, WinSetup{.cls = "B", .rect = {150, 150, 250, 250}});
    top = testwin::Make(&plain, WinSetup{.cls = "Top", .exStyle = WS_EX_TOPMOST, .rect = {0, 0, 50, 50}});
    child = testwin::Make(&plain, WinSetup{.cls = "Kid", .style = WS_CHILD | WS_VISIBLE, .rect = {10, 20, 30, 40},
                                      .parent = a, .id = 77});
  });
  // The topmost window stays above a window activated later.
  h.Run([&] { SetActiveWindow(a); });
  EXPECT_EQ(GetTopWindow(nullptr), top);
  // Activation raises a over b, which was created later, but only to the place right below the
  // topmost window.
  EXPECT_EQ(GetWindow(top, GW_HWNDNEXT), a);
  EXPECT_EQ(h.FindById(a, 77), child);
  EXPECT_EQ(GetDlgItem(a, 77), child);
  // Client offsets add up: 100 + 10 + 5 = 115 across and 100 + 20 + 5 = 125 down, as neither
  // window has a frame.
  POINT p{5, 5};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 115);
  EXPECT_EQ(p.y, 125);
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(WindowFromPoint(POINT{115, 125}), child);
  // This call takes the parent's client coordinates, so {15, 25} is the same spot as {115, 125} on
  // the screen.
  EXPECT_EQ(ChildWindowFromPoint(a, POINT{15, 25}), child);
  // IsWindow and friends answer from any thread.
  std::thread([&] {
    EXPECT_TRUE(IsWindow(child));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(GetParent(child), a);
  }).join();

  // Drops the sizes recorded so far, so that the list compared below holds only the three state
  // changes.
  sizes.clear();
  h.Run([&] { ShowWindow(a, SW_SHOWMAXIMIZED); });
  EXPECT_TRUE(IsZoomed(a));
  GetWindowRect(a, &r);
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(r.right - r.left, work.right - work.left);
  h.Run([&] { ShowWindow(a, SW_MINIMIZE); });
  EXPECT_TRUE(IsIconic(a));
  EXPECT_EQ(WindowFromPoint(POINT{110, 110}), nullptr);  // not on the screen while minimised
  h.Run([&] { ShowWindow(a, SW_RESTORE); });
  // The normal rectangle survives both the maximise and the minimise, and the restore goes
  // straight back to it, with a single SIZE_RESTORED.
  GetWindowRect(a, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(sizes, (std::vector<WPARAM>{SIZE_MAXIMIZED, SIZE_MINIMIZED, SIZE_RESTORED}));
  h.Run([&] { ShowWindow(a, SW_HIDE); });
  // The child was never hidden itself; IsWindowVisible also needs every ancestor to be visible.
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_NE(GetActiveWindow(), a);  // hiding passed the activation on
  h.Run([&] {
    EnableWindow(b, FALSE);
    EXPECT_FALSE(IsWindowEnabled(b));
    // Destroying a takes its child along, so the child gets no call of its own.
    DestroyWindow(a);
    DestroyWindow(b);
    DestroyWindow(top);
  });
}

TEST(Windows, ActivationAndFocusMessages) {
  Harness h;
  std::vector<std::string> log;
  // Builds a handler that logs under the given name. It keeps a reference to the log and the bare
  // name pointer, so the log must outlive the windows and the names are string literals.
  auto recorder = [&log](const char* name) {
    return [&log, name](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      // Only the low word holds the activation state; the high word tells whether the window is
      // minimised, so comparing all of w could go wrong.
      if (m == WM_ACTIVATE) log.push_back(std::string(name) + (LOWORD(w) == WA_INACTIVE ? " inactive" : " active"));
      if (m == WM_SETFOCUS) log.push_back(std::string(name) + " focus");
      if (m == WM_KILLFOCUS) log.push_back(std::string(name) + " killfocus");
      return DefWindowProcA(hwnd, m, w, l);
    };
  };
  Handler ha = recorder("a"), hb = recorder("b");
  HWND a = nullptr, b = nullptr;
  h.Run([&] {
    // Both windows start without WS_VISIBLE, so that activation comes from ShowWindow and not from
    // creation.
    a = testwin::Make(&ha, WinSetup{.cls = "A", .style = WS_POPUP, .rect = {0, 0, 50, 50}});
    b = testwin::Make(&hb, WinSetup{.cls = "B", .style = WS_POPUP, .rect = {100, 0, 150, 50}});
    ShowWindow(a, SW_SHOW);
  });
  log.clear();
  h.Run([&] { ShowWindow(b, SW_SHOW); });
  // The order matters as much as the entries: the old window loses activation and focus before the
  // new one gains either.
  EXPECT_EQ(log, (std::vector<std::string>{"a inactive", "a killfocus", "b active", "b focus"}));
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  // A click activates the window under the pointer.
  log.clear();
  // Window a sits at the screen's origin, so this point is the same in client and in screen
  // coordinates.
  h.Click(a, POINT{10, 10});
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(log.front(), "b inactive");
  h.Run([&] {
    DestroyWindow(a);
    DestroyWindow(b);
  });
}

TEST(Windows, FramesTakeTheirWidthFromTheStylesAndAreDrawnInTheNonClientArea) {
  Harness h;
  Handler white = testwin::Painter(RGB(255, 255, 255));
  HWND hwnd = h.Call([&] {
    return testwin::Make(&white, WinSetup{.style = WS_POPUP | WS_VISIBLE | WS_BORDER | WS_VSCROLL,
                                      .exStyle = WS_EX_CLIENTEDGE, .rect = {10, 10, 210, 110}});
  });
  ASSERT_TRUE(h.WaitIdle());
  RECT client;
  GetClientRect(hwnd, &client);
  // Each side loses 3 pixels, 1 for the border and 2 for the client edge, and the scroll bar takes
  // 17 more on the right, which leaves 177. A vertical bar costs no height, so the bottom is 94.
  EXPECT_EQ(client.right, 200 - 3 - 3 - 17);
  EXPECT_EQ(client.bottom, 100 - 6);
  // The reverse calculation: from a wanted client area to the window around it, growing by the
  // same 3 pixels on each side.
  RECT adjusted{0, 0, 100, 50};
  AdjustWindowRectEx(&adjusted, WS_BORDER, FALSE, WS_EX_CLIENTEDGE);
  EXPECT_EQ(adjusted.left, -3);
  EXPECT_EQ(adjusted.bottom, 53);
  EXPECT_EQ(h.ScreenPixel(10, 10), GetSysColor(COLOR_WINDOWFRAME));  // the border
  // The frame covers 10 to 12, so the client area begins at 13 and this point lies just inside.
  EXPECT_EQ(h.ScreenPixel(14, 14), RGB(255, 255, 255));             // the client area
  // The bar spans x from 190 to 206, so 198 is its middle; y 60 is halfway down the window, away
  // from the arrows at the ends.
  EXPECT_EQ(h.ScreenPixel(210 - 4 - 8, 60), GetSysColor(COLOR_SCROLLBAR));  // the scroll bar's track
  h.Run([&] { DestroyWindow(hwnd); });
}

TEST(Windows, AMoveWithASizeAsksForTheClientAreaAgainEvenWhenTheSizeStays) {
  Harness h;
  // The inset follows a flag, as a skinned scroll bar host computes its bars' strip anew.
  int inset = 0, asked = 0, sizes = 0;
  Handler handler = [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // Only with a nonzero wParam does lParam point to NCCALCSIZE_PARAMS; otherwise it is a bare
    // RECT. rgrc[0] comes in as the new window rectangle and goes out as the client area, here
    // narrowed by the inset.
    if (m == WM_NCCALCSIZE && w) {
      ++asked;
      reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0].right -= inset;
      return 0;
    }
    if (m == WM_SIZE) ++sizes;
    return DefWindowProcA(hwnd, m, w, l);
  };
  HWND hwnd = h.Call([&] { return testwin::Make(&handler, WinSetup{.rect = {10, 10, 210, 110}}); });
  RECT client;
  h.Run([&] {
    inset = 20;
    // Creating the window has already run the handler, so the counts start again here to cover
    // this one SetWindowPos.
    asked = sizes = 0;
    // Only x changes, from 10 to 30, while 200 by 100 is the size the window already has. Without
    // SWP_NOSIZE the client area is still computed anew, giving 200 - 20 = 180.
    SetWindowPos(hwnd, nullptr, 30, 10, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
  });
  GetClientRect(hwnd, &client);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(client.right, 180);
  EXPECT_EQ(sizes, 1) << "the client area changed size";
  // A move without a size keeps the client area as it is and asks nothing.
  h.Run([&] {
    inset = 0;
    asked = 0;
    // With the inset back at 0 a new calculation would give 200, so the 180 below shows that the
    // old client area was kept. The zero size is ignored because of SWP_NOSIZE.
    SetWindowPos(hwnd, nullptr, 40, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  });
  GetClientRect(hwnd, &client);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(client.right, 180);
  h.Run([&] { DestroyWindow(hwnd); });
}

TEST(Windows, HarnessAnswersMessageBoxesAndRecordsLaunches) {
  Harness h;
  // One answer serves one box: the first returns IDCANCEL, and the second, with nothing set for
  // it, falls back to its default button.
  h.AnswerBox(IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "文件错误", "提示", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(h.Call([] { return MessageBoxA(nullptr, "second", "t", MB_OKCANCEL); }), IDOK);  // default button
  // Boxes are recorded in the order shown, whether raised directly from the test or through
  // h.Call.
  const auto boxes = h.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "文件错误");
  EXPECT_EQ(boxes[0].caption, "提示");
  auto launcher = platform::GetShellLauncher();
  ASSERT_TRUE(launcher);
  EXPECT_TRUE(launcher->OpenAddress("http://example.invalid/"));
  h.SetLaunchResult(false);
  // The launcher reports failure, yet the attempt is still recorded with its command line, so a
  // test can check what would have been started.
  EXPECT_FALSE(launcher->StartProcess("game.exe", "1;80;", "C:\\games"));
  ASSERT_EQ(h.StartedProcesses().size(), 1u);
  EXPECT_EQ(h.StartedProcesses()[0].commandLine, "1;80;");
  EXPECT_EQ(h.OpenedAddresses(), std::vector<std::string>{"http://example.invalid/"});
}

}  // namespace
