// The lobby's skinned message box and wait notice, built from the installation's UI
// script and driven through the harness: the results of every way the box ends, the
// buttons of each kind, the countdown on the harness clock, the message drawn in its
// colour; the wait notice's texts, its centring on its parent and its refusal of input.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <memory>

#include "framework/DataFile.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFTypeManager.h"
#include "lobby/core/CMessageBox.h"
#include "lobby/core/CWaitDlg.h"
#include "lobby/core/LobbyTemplates.h"
#include "tests/platform_app/AppFixture.h"
#include "ui/res/ResMgr.h"

namespace {

// The installation's fonts, images and dialog templates, once per process (images are
// found by their names from the current folder).
void UseInstallation() {
  static const bool ready = [] {
    std::error_code error;
    std::filesystem::create_directory_symlink(HALL_INSTALL_DIR "/Res", "Res", error);
    RegisterLobbyTemplates();
    CResMgr::GetInstance().LoadFont(MTS::_String(HALL_INSTALL_DIR "/UIFont.ini"));
    return true;
  }();
  ASSERT_TRUE(ready);
}

class NoticeTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseInstallation();
    // The scripts live in the type system, which other tests of the process reset: read
    // them for each test into a system of their own, and leave it empty after.
    VField::ResetTypeSystem();
    ASSERT_TRUE(VField::LoadDataFile(MTS::_String(HALL_INSTALL_DIR "/UIConfig.ini"), &scripts_));
    h.SetClock(1'000'000'000);
  }
  void TearDown() override {
    AppTest::TearDown();
    scripts_ = nullptr;
    VField::ResetTypeSystem();
  }

  // Opens a box from the UI thread's message loop; the result arrives in result_.
  void Open(int kind, int seconds, const char* message = "确定要离开房间吗?", const char* title = "") {
    result_ = kRunning;
    Post([=, this] {
      CMessageBox box(nullptr);
      box.SetType(kind, seconds);
      box.SetMessage(MTS::_String(title), MTS::_String(message));
      box_ = &box;
      const int result = static_cast<int>(box.DoModal());
      box_ = nullptr;
      result_ = result;
    });
    ASSERT_NE(Window(), nullptr);
  }
  HWND Window() {
    return h.Call([&] { return box_ && box_->GetSafeHwnd() && box_->IsWindowVisible() ? box_->GetSafeHwnd() : nullptr; });
  }
  // The centre of a control of the open box, in its client coordinates.
  POINT CentreOf(CUIWnd* control) {
    return h.Call([&] {
      const RECT r = control->GetAbsRect();
      return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    });
  }
  struct Shown {
    bool visible;
    POINT at;
  };
  Shown Button(bool ok) {
    return h.Call([&] {
      CUIBtn* button = ok ? box_->GetOkButton() : box_->GetCancelButton();
      return Shown{button && button->IsVisible(), button ? POINT{button->GetLeft(), button->GetTop()} : POINT{}};
    });
  }
  // True when text of that colour shows in the rectangle of the window's client area
  // (the glyphs' inner pixels have the colour itself, their edges blend with the frame).
  bool TextDrawn(HWND hwnd, const RECT& r, COLORREF color) {
    h.WaitIdle();
    auto near = [](COLORREF a, COLORREF b) {
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24) return false;
      return true;
    };
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (near(h.WindowPixel(hwnd, x, y), color)) return true;
    return false;
  }
  // The message's area above the buttons (whose orange highlight is near its colour).
  bool MessageDrawn() {
    RECT r = h.Call([&] { return box_->MessageRect(); });
    r.bottom = std::min<LONG>(r.bottom, 108);
    return TextDrawn(Window(), r, CMessageBox::kTextColor);
  }

  static constexpr int kRunning = -100;
  CMessageBox* box_ = nullptr;  // the open box; UI thread
  VField::VFFileVarBase* scripts_ = nullptr;  // owned by the type system
  std::atomic<int> result_{kRunning};
};

TEST_F(NoticeTest, EveryWayOfEndingTheBoxGivesItsResult) {
  Open(1, 0);
  h.Click(Window(), CentreOf(h.Call([&] { return static_cast<CUIWnd*>(box_->GetOkButton()); })));
  EXPECT_EQ(result_, 0);

  Open(1, 0);
  h.Click(Window(), CentreOf(h.Call([&] { return static_cast<CUIWnd*>(box_->GetCancelButton()); })));
  EXPECT_EQ(result_, 1);

  Open(1, 0);
  h.Key(VK_RETURN);
  EXPECT_EQ(result_, 1);

  Open(1, 0);
  h.Key(VK_ESCAPE);
  EXPECT_EQ(result_, 2);

  Open(0, 0);
  h.Click(Window(), CentreOf(h.Call([&] { return static_cast<CUIWnd*>(box_->GetTitleButton(CBaseDialog::kClose)); })));
  EXPECT_EQ(result_, 2);
  EXPECT_EQ(Window(), nullptr);
}

TEST_F(NoticeTest, TheKindChoosesTheButtonsAndTheirPlaces) {
  struct Case {
    int kind;
    bool ok, cancel;
    POINT okAt, cancelAt;
  };
  const Case cases[] = {
      {0, true, false, {106, 110}, {}}, {1, true, true, {60, 110}, {153, 110}}, {2, true, true, {60, 110}, {153, 110}},
      {3, true, false, {106, 110}, {}}, {7, false, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Open(c.kind, 0);
    const Shown ok = Button(true), cancel = Button(false);
    EXPECT_EQ(ok.visible, c.ok);
    EXPECT_EQ(cancel.visible, c.cancel);
    if (c.ok) {
      EXPECT_EQ((std::pair{ok.at.x, ok.at.y}), (std::pair{c.okAt.x, c.okAt.y}));
    }
    if (c.cancel) {
      EXPECT_EQ((std::pair{cancel.at.x, cancel.at.y}), (std::pair{c.cancelAt.x, c.cancelAt.y}));
    }
    h.Key(VK_ESCAPE);
    EXPECT_EQ(result_, 2);
  }
}

TEST_F(NoticeTest, TheCountdownShowsTheSecondsLeftAndRefusesWhenItRunsOut) {
  Open(3, 3);
  auto label = [&] {
    return h.Call([&] {
      CUIStatic* l = box_ ? box_->GetCountdownLabel() : nullptr;
      return l && l->IsVisible() ? std::string(l->GetText().GetString()) : std::string("-");
    });
  };
  EXPECT_EQ(label(), "3");
  for (const char* left : {"2", "1", "0"}) {
    h.AdvanceClock(1000);
    EXPECT_EQ(label(), left);
  }
  EXPECT_EQ(result_, kRunning);
  h.AdvanceClock(1000);
  EXPECT_EQ(result_, 1);

  // OK during the countdown stops it first.
  Open(1, 5);
  h.AdvanceClock(1000);
  EXPECT_TRUE(h.Call([&] { return box_->IsCountingDown() && box_->GetSecondsLeft() == 4; }));
  h.Click(Window(), CentreOf(h.Call([&] { return static_cast<CUIWnd*>(box_->GetOkButton()); })));
  EXPECT_EQ(result_, 0);
  h.AdvanceClock(5000);
  EXPECT_EQ(result_, 0);

  // No seconds, no countdown.
  for (int seconds : {0, -2}) {
    Open(0, seconds);
    EXPECT_EQ(label(), "-");
    EXPECT_FALSE(h.Call([&] { return box_->IsCountingDown(); }));
    h.AdvanceClock(60000);
    EXPECT_EQ(result_, kRunning);
    h.Key(VK_ESCAPE);
  }
}

TEST_F(NoticeTest, TheMessageIsDrawnInItsColourAndTheCallersTitleIsTheCaption) {
  Open(1, 10, "网络连接已断开, 请重新登录。是否现在重新连接到服务器?", "系统消息");
  EXPECT_TRUE(MessageDrawn());
  if (const char* shot = std::getenv("NOTICE_SHOT")) h.SaveScreenshot(std::string(shot) + "-box.png");
  char caption[64] = {};
  GetWindowTextA(Window(), caption, sizeof caption);
  EXPECT_STREQ(caption, "系统消息");
  h.Key(VK_ESCAPE);

  // An empty message draws nothing there; without a title the frame's caption stays.
  Open(0, 0, "");
  EXPECT_FALSE(MessageDrawn());
  GetWindowTextA(Window(), caption, sizeof caption);
  EXPECT_STREQ(caption, "提示");
  h.Key(VK_ESCAPE);
}

class WaitNoticeTest : public NoticeTest {
 protected:
  void SetUp() override {
    NoticeTest::SetUp();
    h.Run([&] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "WaitNoticeParent";
      RegisterClassA(&wc);
      ASSERT_TRUE(parent_.CreateEx(0, "WaitNoticeParent", "大厅", WS_POPUP | WS_VISIBLE, 100, 80, 800, 600, nullptr, nullptr));
      wait_ = std::make_unique<CWaitDlg>(&parent_);
    });
  }
  void TearDown() override {
    h.Run([&] {
      wait_.reset();
      parent_.DestroyWindow();
    });
    NoticeTest::TearDown();
  }
  CWnd parent_;
  std::unique_ptr<CWaitDlg> wait_;
};

TEST_F(WaitNoticeTest, ShowsTheTextOfItsTypeCentredOnItsParentAndTakesNoInput) {
  // Before its window exists nothing happens.
  h.Run([&] { wait_->ShowWait(1); });
  EXPECT_EQ(h.Call([&] { return wait_->GetWaitText().GetLength(); }), 0);
  ASSERT_TRUE(h.Call([&] { return wait_->Create(LobbyTemplate::kWait, &parent_) != FALSE; }));
  const HWND hwnd = wait_->GetSafeHwnd();
  EXPECT_FALSE(IsWindowVisible(hwnd));

  h.Run([&] { wait_->ShowWait(CWaitDlg::kFetchingRoom); });
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_STREQ(h.Call([&] { return wait_->GetWaitText().GetString(); }), "正在获取房间信息");
  RECT self{}, parent{};
  GetWindowRect(hwnd, &self);
  GetWindowRect(parent_.GetSafeHwnd(), &parent);
  EXPECT_NEAR((self.left + self.right) / 2, (parent.left + parent.right) / 2, 1);
  EXPECT_NEAR((self.top + self.bottom) / 2, (parent.top + parent.bottom) / 2, 1);
  EXPECT_FALSE(IsWindowEnabled(hwnd));
  EXPECT_FALSE(h.Call([&] { return wait_->GetTitleButton(CBaseDialog::kClose)->IsVisible(); }));
  // The text sits on the line at half the height less 10, across the whole width.
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_TRUE(TextDrawn(hwnd, RECT{0, client.bottom / 2 - 10, client.right, client.bottom / 2 + 8}, CWaitDlg::kTextColor));
  EXPECT_FALSE(TextDrawn(hwnd, RECT{0, client.bottom / 2 + 8, client.right, client.bottom}, CWaitDlg::kTextColor));
  if (const char* shot = std::getenv("NOTICE_SHOT")) h.SaveScreenshot(std::string(shot) + "-wait.png");

  // Another type keeps the text; hiding, then showing again.
  h.Run([&] { wait_->ShowWait(5); });
  EXPECT_STREQ(h.Call([&] { return wait_->GetWaitText().GetString(); }), "正在获取房间信息");
  h.Run([&] { wait_->HideWait(); });
  EXPECT_FALSE(IsWindowVisible(hwnd));
  h.Run([&] { wait_->ShowWait(CWaitDlg::kConnecting); });
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_STREQ(h.Call([&] { return wait_->GetWaitText().GetString(); }), "正在连接游戏服务器");
}

}  // namespace
