// The balloon tooltip: its shape and place for a text, kept on the screen, the tools of a
// tracking tip shown when the pointer rests on them and hidden when it moves or a button
// is pressed, and a second request while the first one's hide check still runs.

#include <gtest/gtest.h>

#include "UiTest.h"
#include "ui/controls/XInfoTip.h"

namespace uitest {
namespace {

class Tip : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    h.SetClock(0);
    h.Run([&] {
      owner = new Host(300, 200, 100, 100);
      // Text cells of 8 x 12 pixels for every single-byte character.
      font = CreateFontA(-12, 8, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, platform::gdi::kFixedTestFontFace);
    });
  }
  void TearDown() override {
    h.Run([&] {
      tip.reset();
      delete owner;
      DeleteObject(font);
    });
    UiTest::TearDown();
  }
  void Make(bool balloon, bool track) {
    h.Run([&] {
      tip = std::make_unique<CXInfoTip>();
      tip->Create(CWnd::FromHandle(owner->hwnd()), balloon, track);
      tip->SetFont(font);
    });
  }
  void Relay(UINT message) {
    h.Run([&] {
      MSG msg{owner->hwnd(), message, 0, 0, 0, {0, 0}};
      tip->RelayEvent(&msg);
    });
  }
  RECT Shown() {
    RECT r{0, 0, 0, 0};
    GetWindowRect(tip->GetSafeHwnd(), &r);
    return r;
  }
  bool Visible() { return IsWindowVisible(tip->GetSafeHwnd()); }

  Host* owner = nullptr;
  HFONT font = nullptr;
  std::unique_ptr<CXInfoTip> tip;
};

TEST_F(Tip, ABalloonPointsAtItsPoint) {
  Make(true, false);
  const POINT at{600, 500};
  h.Run([&] { tip->Show(CString("abcde"), &at); });
  h.AdvanceClock(499);
  EXPECT_FALSE(Visible());
  h.AdvanceClock(1);
  ASSERT_TRUE(Visible());
  const RECT r = Shown();
  EXPECT_EQ(r.right - r.left, 40 + 12);
  EXPECT_EQ(r.bottom - r.top, 12 + 8 + 12);
  // The pointer's tip, at (width - 6, height + 8) of the body, touches the point.
  EXPECT_EQ(r.left + 52 - 6, at.x);
  EXPECT_EQ(r.top + 20 + 8, at.y);
  auto inside = [&](int x, int y) {
    for (const RECT& part : h.WindowRegion(tip->GetSafeHwnd()))
      if (x >= part.left && x < part.right && y >= part.top && y < part.bottom) return true;
    return false;
  };
  EXPECT_TRUE(inside(45, 26)) << "inside the pointer";
  EXPECT_FALSE(inside(50, 26)) << "beside it";
  EXPECT_FALSE(inside(0, 0)) << "the rounded corner";
  // Not tracking: it hides itself after the hide delay.
  h.AdvanceClock(500);
  EXPECT_FALSE(Visible());
}

TEST_F(Tip, ATipNearTheScreensEdgesStaysOnTheScreen) {
  Make(false, false);
  const POINT at{1275, 1000};
  h.Run([&] { tip->Show(CString("abcdefgh\nx"), &at); });
  h.AdvanceClock(500);
  const RECT r = Shown();
  EXPECT_EQ(r.bottom - r.top, 24 + 8) << "a line feed makes two lines";
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXFULLSCREEN));
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYFULLSCREEN));
}

TEST_F(Tip, ATrackingTipShowsWhileThePointerRestsOnATool) {
  Make(false, true);
  h.Run([&] {
    const RECT tool{10, 10, 100, 50};
    CWnd* window = CWnd::FromHandle(owner->hwnd());
    tip->AddTool(window, "旧的", &tool, 1);
    tip->AddTool(window, "工具", &tool, 1);
    EXPECT_EQ(tip->GetTools().size(), 1u) << "the same window and id replace the tool";
    tip->AddTool(window, "整个窗口");
    EXPECT_EQ(tip->GetTools().back().id, 0);
  });
  h.MoveTo(owner->hwnd(), POINT{20, 20});
  Relay(WM_MOUSEMOVE);
  h.AdvanceClock(500);
  ASSERT_TRUE(Visible());
  EXPECT_STREQ(tip->GetText().GetString(), "工具");
  EXPECT_EQ(Shown().left, 120);
  EXPECT_EQ(Shown().top, 120 + 20) << "20 pixels below the pointer";
  h.AdvanceClock(2000);
  EXPECT_TRUE(Visible()) << "it stays while the pointer rests";
  // A move within the tool hides it and shows it again after the delay at the new point.
  h.MoveTo(owner->hwnd(), POINT{30, 20});
  Relay(WM_MOUSEMOVE);
  EXPECT_FALSE(Visible());
  h.AdvanceClock(500);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(Shown().left, 130);
  Relay(WM_LBUTTONDOWN);
  EXPECT_FALSE(Visible()) << "a press hides it at once";
}

TEST_F(Tip, ASecondRequestWhileTheHideCheckRunsStartsAfresh) {
  Make(false, false);
  const POINT at{400, 300};
  h.Run([&] { tip->Show(CString("first"), &at); });
  h.AdvanceClock(500);
  ASSERT_TRUE(Visible());
  h.AdvanceClock(300);
  h.Run([&] { tip->Show(CString("second"), &at); });
  // The first request's hide check would have come 200 ms later and stopped the show.
  h.AdvanceClock(300);
  EXPECT_FALSE(Visible());
  h.AdvanceClock(250);
  EXPECT_TRUE(Visible());
  EXPECT_STREQ(tip->GetText().GetString(), "second");
}

}  // namespace
}  // namespace uitest
