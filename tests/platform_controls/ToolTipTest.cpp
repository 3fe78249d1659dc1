// The tooltip control: a tracked balloon at a point, its text, title, width and colours;
// the hover tip from relayed mouse messages, its delays and a press that hides it.

#include "ControlFixture.h"

namespace {

using ctltest::ControlTest;

class ToolTip : public ControlTest {
 protected:
  HWND MakeTip(DWORD style) {
    return h.Call([&] {
      HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | style, 0, 0, 0, 0, parent,
                                 nullptr, nullptr, nullptr);
      SendMessageA(tip, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      return tip;
    });
  }
  TTTOOLINFOA Tool(UINT flags, UINT_PTR id, const char* text, RECT rect = {}) {
    TTTOOLINFOA info{};
    info.cbSize = sizeof info;
    info.uFlags = flags;
    info.hwnd = parent;
    info.uId = id;
    info.rect = rect;
    info.lpszText = const_cast<char*>(text);
    return info;
  }
  RECT WindowRect(HWND hwnd) {
    return h.Call([&] {
      RECT r{};
      GetWindowRect(hwnd, &r);
      return r;
    });
  }
  bool Visible(HWND hwnd) {
    return h.Call([&] { return IsWindowVisible(hwnd) != FALSE; });
  }
};

TEST_F(ToolTip, TrackedBalloonPointsAtItsPositionAndFollowsIt) {
  HWND tip = MakeTip(TTS_BALLOON);
  TTTOOLINFOA tool = Tool(TTF_TRACK | TTF_ABSOLUTE, 1, "ab");
  Send(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(Send(tip, TTM_GETTOOLCOUNT), 1);
  Send(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(200, 150));
  Send(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  ASSERT_TRUE(Visible(tip));
  EXPECT_EQ(h.Call([&] { return host.notifications; }), std::vector<UINT>{TTN_SHOW});
  // The stem hangs from the body with its tip on the point.
  RECT r = WindowRect(tip);
  EXPECT_EQ(r.left, 200 - 16);
  EXPECT_EQ(r.bottom, 150);
  EXPECT_FALSE(h.WindowRegion(tip).empty());
  Send(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(300, 250));
  r = WindowRect(tip);
  EXPECT_EQ(r.left, 300 - 16);
  EXPECT_EQ(r.bottom, 250);
  // Longer text is wider; with a width limit it wraps and grows in height; a title adds a line.
  const int narrow = r.right - r.left;
  TTTOOLINFOA longer = Tool(0, 1, "abcdefghijklmnopqrst abcdefghijklmnopqrst");
  Send(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&longer));
  r = WindowRect(tip);
  EXPECT_GT(r.right - r.left, narrow + 200);
  const int oneLine = r.bottom - r.top;
  Send(tip, TTM_SETMAXTIPWIDTH, 0, 150);
  r = WindowRect(tip);
  EXPECT_EQ(r.bottom - r.top, oneLine + 12);
  Send(tip, TTM_SETTITLEA, TTI_INFO, reinterpret_cast<LPARAM>("提示"));
  r = WindowRect(tip);
  EXPECT_EQ(r.bottom - r.top, oneLine + 12 + 12 + 2);
  Send(tip, TTM_SETTIPBKCOLOR, RGB(255, 255, 0));
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.ScreenPixel(r.left + 20, r.top + 4), RGB(255, 255, 0));
  // Near the top of the screen the balloon hangs below its point.
  Send(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(300, 10));
  EXPECT_EQ(WindowRect(tip).top, 10);
  Send(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  EXPECT_FALSE(Visible(tip));
  EXPECT_EQ(h.Call([&] { return host.notifications.back(); }), TTN_POP);
}

TEST_F(ToolTip, HoverShowsTheTipAfterTheDelayUntilAPressOrThePop) {
  h.SetClock(1'000'000'000);
  HWND tip = MakeTip(0);
  h.Run([&] {
    host.hook = [tip](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN) {
        MSG msg{hwnd, m, w, l, 0, {}};
        SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
      }
      return std::nullopt;
    };
  });
  TTTOOLINFOA tool = Tool(0, 7, "关闭", RECT{50, 50, 150, 100});
  Send(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  h.MoveTo(parent, POINT{60, 60});
  h.AdvanceClock(499);
  EXPECT_FALSE(Visible(tip));
  h.AdvanceClock(1);
  ASSERT_TRUE(Visible(tip));
  const RECT r = WindowRect(tip);
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.top, 60 + 20);  // below the pointer
  h.Press();
  EXPECT_FALSE(Visible(tip));
  h.Release();
  h.AdvanceClock(1000);
  EXPECT_FALSE(Visible(tip));  // not again while the pointer stays on the tool
  // Off the tool and back on: again after the delay, then gone after the pop delay.
  h.MoveTo(parent, POINT{300, 300});
  h.MoveTo(parent, POINT{70, 70});
  h.AdvanceClock(500);
  EXPECT_TRUE(Visible(tip));
  h.AdvanceClock(5000);
  EXPECT_FALSE(Visible(tip));
}

}  // namespace
