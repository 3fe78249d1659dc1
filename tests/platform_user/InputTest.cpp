// Input: mouse messages in client coordinates, double clicks, leave tracking, capture,
// cursors, keys and GBK text, focus, the caption move loop and window scroll bars.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/Harness.h"
#include "TestWindow.h"

namespace {

using platform::user::Harness;
using testwin::Handler;
using testwin::WinSetup;

// Drives windows with simulated mouse and keyboard input and checks which messages reach their
// procedures, in what order and with what parameters. Typically a handler appends an Event to a
// vector local to the test, which the test thread compares once the input call has returned.
// Windows are created and destroyed through h.Run or h.Call, while the input comes from the test
// thread. Handlers are passed by address and capture locals by reference, so the windows are
// destroyed before those locals go out of scope.
struct Event {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Event&) const = default;
};

// events is held by reference and must outlive the handler, while the list of interesting messages
// is copied. An entry is recorded before DefWindowProcA runs, so messages which that call sends in
// turn come later in the list.
Handler Recorder(std::vector<Event>& events, std::vector<UINT> interesting) {
  return [&events, interesting](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    for (UINT i : interesting)
      if (i == m) events.push_back(Event{m, w, l});
    return DefWindowProcA(hwnd, m, w, l);
  };
}

std::vector<UINT> Messages(const std::vector<Event>& events) {
  std::vector<UINT> out;
  for (const Event& e : events) out.push_back(e.message);
  return out;
}

TEST(Input, DoubleClicksOnlyForClassesThatAskForThem) {
  Harness h;
  // The clock counts nanoseconds, so this starts at 5 s; setting it puts the time between clicks
  // under the test's control.
  h.SetClock(5'000'000'000);
  std::vector<Event> withDbl, without;
  const std::vector<UINT> buttons{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
  Handler a = Recorder(withDbl, buttons), b = Recorder(without, buttons);
  HWND dbl = nullptr, plain = nullptr;
  h.Run([&] {
    dbl = testwin::Make(&a, WinSetup{.cls = "Dbl", .classStyle = CS_DBLCLKS, .rect = {0, 0, 100, 100}});
    plain = testwin::Make(&b, WinSetup{.cls = "Plain", .rect = {200, 0, 300, 100}});
  });
  h.DoubleClick(dbl, POINT{10, 20});
  // The double-click message replaces the second press rather than following it, and the second
  // release still arrives.
  EXPECT_EQ(Messages(withDbl), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  EXPECT_EQ(withDbl[2].lParam, MAKELPARAM(10, 20));
  EXPECT_EQ(withDbl[0].wParam, MK_LBUTTON);
  h.DoubleClick(plain, POINT{10, 20});
  EXPECT_EQ(Messages(without), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // Too slow for a double click.
  withDbl.clear();
  h.Click(dbl, POINT{10, 20});
  h.AdvanceClock(600);
  h.Click(dbl, POINT{10, 20});
  EXPECT_EQ(Messages(withDbl), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  h.Run([&] {
    DestroyWindow(dbl);
    DestroyWindow(plain);
  });
}

TEST(Input, MouseLeaveWhenThePointerMovesOntoAChildOrOut) {
  Harness h;
  std::vector<Event> events;
  Handler parentH = [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_MOUSEMOVE) {
      events.push_back(Event{m, w, l});
      // A leave request is used up by the WM_MOUSELEAVE it produces, so it is made again on each
      // move.
      TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd, 0};
      TrackMouseEvent(&t);
    }
    if (m == WM_MOUSELEAVE) events.push_back(Event{m, w, l});
    return DefWindowProcA(hwnd, m, w, l);
  };
  Handler childH;
  HWND parent = nullptr;
  h.Run([&] {
    parent = testwin::Make(&parentH, WinSetup{.rect = {100, 100, 300, 300}});
    // A child's rectangle is in the parent's client coordinates, so 100 to 150 here is 200 to 250
    // on the screen.
    testwin::Make(&childH, WinSetup{.cls = "Child", .style = WS_CHILD | WS_VISIBLE, .rect = {100, 100, 150, 150}, .parent = parent});
  });
  h.MoveTo(POINT{110, 120});
  ASSERT_EQ(Messages(events), std::vector<UINT>{WM_MOUSEMOVE});
  EXPECT_EQ(events[0].lParam, MAKELPARAM(10, 20));
  h.MoveTo(POINT{220, 220});  // onto the child
  EXPECT_EQ(Messages(events), (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSELEAVE}));
  h.MoveTo(POINT{120, 120});
  h.MoveTo(POINT{500, 500});  // out of every window
  EXPECT_EQ(Messages(events), (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSELEAVE, WM_MOUSEMOVE, WM_MOUSELEAVE}));
  // Asking while the pointer is already outside posts the leave at once.
  events.clear();
  h.Run([&] {
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, parent, 0};
    TrackMouseEvent(&t);
  });
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(Messages(events), std::vector<UINT>{WM_MOUSELEAVE});
  h.Run([&] { DestroyWindow(parent); });
}

TEST(Input, CaptureKeepsTheMouseAndCursorsComeFromSetCursor) {
  Harness h;
  std::vector<Event> events;
  HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
  ASSERT_TRUE(hand);
  EXPECT_NE(hand, LoadCursorA(nullptr, IDC_ARROW));
  Handler handler = [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_MOUSEMOVE || m == WM_LBUTTONUP || m == WM_CAPTURECHANGED) events.push_back(Event{m, w, l});
    if (m == WM_LBUTTONDOWN) SetCapture(hwnd);
    if (m == WM_LBUTTONUP) ReleaseCapture();
    // The low word of lParam is the hit-test code. Returning TRUE ends the cursor handling, as
    // default processing could put the class cursor back; areas outside the client keep the
    // default.
    if (m == WM_SETCURSOR && LOWORD(l) == HTCLIENT) {
      SetCursor(hand);
      return TRUE;
    }
    return DefWindowProcA(hwnd, m, w, l);
  };
  HWND hwnd = h.Call([&] { return testwin::Make(&handler, WinSetup{.rect = {100, 100, 200, 200}}); });
  h.MoveTo(POINT{150, 150});
  EXPECT_EQ(GetCursor(), hand);
  h.Press();
  events.clear();
  h.MoveTo(POINT{50, 40});  // outside, still captured: client coordinates go negative
  h.Release();
  // The handler records the release before it calls ReleaseCapture, so WM_CAPTURECHANGED comes
  // last.
  ASSERT_EQ(Messages(events), (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONUP, WM_CAPTURECHANGED}));
  // The window starts at 100,100, so 50 - 100 = -50 and 40 - 100 = -60. MAKELPARAM keeps 16 bits
  // of each, so a reader must treat them as signed.
  EXPECT_EQ(events[0].lParam, MAKELPARAM(-50, -60));
  EXPECT_EQ(events[0].wParam, MK_LBUTTON);
  EXPECT_EQ(GetCapture(), nullptr);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 50);
  h.Run([&] { DestroyWindow(hwnd); });
}

TEST(Input, KeysBecomeCharactersAndChineseTextArrivesAsLeadThenTrailByte) {
  Harness h;
  std::vector<Event> events;
  std::vector<Event> focusEvents;
  Handler handler = [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // lParam is stored as 0 because repeat counts and scan codes are not compared; whole events
    // can then be matched.
    if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_IME_CHAR) events.push_back(Event{m, w, 0});
    if (m == WM_SETFOCUS || m == WM_KILLFOCUS) focusEvents.push_back(Event{m, 0, 0});
    return DefWindowProcA(hwnd, m, w, l);
  };
  Handler other;
  HWND a = nullptr, b = nullptr;
  h.Run([&] {
    a = testwin::Make(&handler, WinSetup{.rect = {0, 0, 100, 100}});
    b = testwin::Make(&other, WinSetup{.cls = "Other", .style = WS_CHILD | WS_VISIBLE, .rect = {0, 0, 10, 10}, .parent = a});
    SetFocus(a);
  });
  EXPECT_EQ(GetFocus(), a);
  h.KeyDown(VK_SHIFT);
  h.Key('A');
  h.KeyUp(VK_SHIFT);
  h.Key('B');
  h.Key(VK_RETURN);
  const std::string text = "中a";  // GBK D6 D0, then 'a'
  h.Type(text);
  // Key messages carry the key code, so 'B' without Shift gives WM_KEYDOWN 'B' but WM_CHAR 'b'.
  // Typed text brings no key messages. The Chinese character comes first as one WM_IME_CHAR with
  // the lead byte high, 0xD6D0, then as WM_CHAR 0xD6 and 0xD0.
  const std::vector<Event> expected{
      {WM_KEYDOWN, VK_SHIFT, 0}, {WM_KEYDOWN, 'A', 0}, {WM_CHAR, 'A', 0},     {WM_KEYDOWN, 'B', 0},
      {WM_CHAR, 'b', 0},         {WM_KEYDOWN, VK_RETURN, 0}, {WM_CHAR, '\r', 0}, {WM_IME_CHAR, 0xD6D0, 0},
      {WM_CHAR, 0xD6, 0},        {WM_CHAR, 0xD0, 0},     {WM_CHAR, 'a', 0}};
  EXPECT_EQ(events, expected);
  // Focus moves with messages to both windows.
  h.Run([&] { SetFocus(b); });
  // Only window a records focus: WM_SETFOCUS dates from the setup, WM_KILLFOCUS from the move to
  // b.
  EXPECT_EQ(focusEvents, (std::vector<Event>{{WM_SETFOCUS, 0, 0}, {WM_KILLFOCUS, 0, 0}}));
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  h.Run([&] { DestroyWindow(a); });
}

TEST(Input, CaptionDragMovesTheWindowInAModalLoop) {
  Harness h;
  int served = 0;
  Handler handler = [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // The skinned frames start the drag from a client press.
    if (m == WM_LBUTTONDOWN) {
      // WM_NCLBUTTONDOWN comes back through this handler to DefWindowProcA, which runs the move
      // loop, so the send returns only when the drag has ended.
      SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
      return 0;
    }
    if (m == WM_USER) ++served;
    return DefWindowProcA(hwnd, m, w, l);
  };
  HWND hwnd = h.Call([&] { return testwin::Make(&handler, WinSetup{.rect = {100, 100, 300, 200}}); });
  h.MoveTo(POINT{150, 110});
  h.Press();
  // The UI thread is inside the move loop now; sent messages still get through.
  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 0, 0), 0);
  EXPECT_EQ(served, 1);
  h.MoveTo(POINT{180, 150});
  RECT r;
  GetWindowRect(hwnd, &r);
  // The press at 150,110 took hold 50 right of and 10 below the window's corner. With the pointer
  // at 180,150 the corner is at 180 - 50 = 130 and 150 - 10 = 140.
  EXPECT_EQ(r.left, 130);
  EXPECT_EQ(r.top, 140);
  h.MoveTo(POINT{200, 160});
  h.Release();
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 150);
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ(GetCapture(), nullptr);
  // The same drag through the caption of a captioned window.
  h.Run([&] { SetWindowLongA(hwnd, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_CAPTION); });
  // A style change alone leaves the old frame in place; SWP_FRAMECHANGED has it recomputed, and
  // the other flags keep position, size and order.
  h.Run([&] { SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED); });
  EXPECT_EQ(SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(200, 160)), HTCAPTION);
  h.Run([&] { DestroyWindow(hwnd); });
}

TEST(Input, WindowScrollBarsTakeTheirWidthAndReportClicks) {
  Harness h;
  std::vector<Event> events;
  Handler handler = Recorder(events, {WM_VSCROLL});
  HWND hwnd = h.Call([&] {
    return testwin::Make(&handler, WinSetup{.style = WS_POPUP | WS_VISIBLE | WS_BORDER, .rect = {100, 100, 300, 300}});
  });
  h.Run([&] {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 20, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  });
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_TRUE(GetWindowLongA(hwnd, GWL_STYLE) & WS_VSCROLL);  // the range made it appear
  RECT client;
  GetClientRect(hwnd, &client);
  // The one-pixel border takes 2 from the 200 pixels each way. The vertical bar takes its width
  // from the right only, so the height stays 198.
  EXPECT_EQ(client.right, 200 - 2 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(client.bottom, 198);
  SCROLLINFO got{sizeof got, SIF_ALL};
  ASSERT_TRUE(GetScrollInfo(hwnd, SB_VERT, &got));
  EXPECT_EQ(got.nPos, 20);
  EXPECT_EQ(SetScrollPos(hwnd, SB_VERT, 500, TRUE), 20);
  EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 90);  // clamped to max - page + 1
  // The scroll bar is drawn in the non-client area: button face on the arrows.
  EXPECT_EQ(SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(290, 290)), HTVSCROLL);
  // A click on the lower arrow: one line down, then the end of the scroll.
  h.ClickAt(POINT{290, 290});
  // The position is already at its end, 90, and the line down is still reported: moving the
  // position is left to the window. lParam is 0 because the bar belongs to the window and is not a
  // control.
  EXPECT_EQ(events, (std::vector<Event>{{WM_VSCROLL, SB_LINEDOWN, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}}));
  // An empty range hides the bar again.
  h.Run([&] {
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  });
  EXPECT_FALSE(GetWindowLongA(hwnd, GWL_STYLE) & WS_VSCROLL);
  h.Run([&] { DestroyWindow(hwnd); });
}

}  // namespace
