// Log-in attempts that fail on the way: a server that never answers (the 20-second limit,
// on the test clock), a server that is not there, the fourth failure in a row that ends
// the program, clicks while an attempt runs and clicks closer together than 3000 ms.

#include <gtest/gtest.h>

#include "LoginFixture.h"
#include "TestPeer.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/LobbyTemplates.h"
#include "lobby/core/VFCliManager.h"
#include "ui/controls/UIBtn.h"
#include "ui/controls/XInfoTip.h"

namespace logintest {
namespace {

constexpr char kCannotConnect[] = "无法连接到服务器,请检查网络后重试,\n如多次出现该情况请联系相关运营商.";
constexpr char kTimedOut[] = "连接超时,如多次出现该情况请联系相关运营商";
constexpr char kTooFrequent[] = "连接太频繁,请稍后重试.";
constexpr char kTooMany[] = "连接服务器次数过多, 请稍后重试.";

using FailureTest = LoginTest;

TEST_F(FailureTest, NoReplyWithinTwentySecondsAbandonsTheAttemptAndClicksMeanwhileDoNothing) {
  testpeer::TestPeer peer;
  h.SetClock(5'000'000'000);
  StartWith({peer.Port()});
  Fill("demo", "demo123");
  ClickLogin();
  ASSERT_TRUE(peer.WaitConnected(5000));
  ASSERT_TRUE(peer.WaitFrames(2, 5000));  // the hello and the log-in request
  EXPECT_TRUE(h.Call([&] { return Dlg().IsConnecting() && !Dlg().GetLoginButton()->IsEnabled(); }));

  // While it runs, the button and Enter start nothing.
  ClickLogin();
  h.Key(VK_RETURN);
  h.WaitIdle();
  EXPECT_TRUE(h.Boxes().empty());
  EXPECT_EQ(peer.Frames().size(), 2u);

  // Timer 1 looks every second; the twentieth second after the click ends the attempt.
  for (int second = 1; second < 20; ++second) h.AdvanceClock(1000);
  EXPECT_TRUE(h.Call([&] { return Dlg().IsConnecting(); }));
  EXPECT_TRUE(h.Boxes().empty());
  h.AdvanceClock(1000);
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{kTimedOut});
  EXPECT_TRUE(peer.WaitDisconnected(5000));
  h.Run([&] {
    EXPECT_EQ(Dlg().GetFailedAttempts(), 1);
    EXPECT_TRUE(Dlg().GetLoginButton()->IsEnabled());
    EXPECT_EQ(CGameManager::GetInstance().connectionStage, 0);
    EXPECT_NE(VFCliManager::GetInstance()->GetLoginConnector()->GetState(), 2);
  });
  EXPECT_TRUE(DialogVisible());
}

TEST_F(FailureTest, ClicksCloserThanThreeSecondsAreRefusedTheFirstOneNeverIs) {
  // A tick count below 3000, as shortly after the machine started: the first click still
  // goes through.
  h.SetClock(1'000'000'000);
  StartWith({ClosedPort()});
  Fill("demo", "demo123");
  ClickLogin();
  ASSERT_TRUE(WaitFor([&] { return h.Boxes().size() == 1; }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kCannotConnect});

  // (Half a second apart at least, so that no two clicks make a double click.)
  h.AdvanceClock(600);
  ClickLogin();
  h.AdvanceClock(2399);
  ClickLogin();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kCannotConnect, kTooFrequent, kTooFrequent}));
  EXPECT_FALSE(h.Call([&] { return Dlg().IsConnecting(); }));

  h.AdvanceClock(501);
  ClickLogin();
  ASSERT_TRUE(WaitFor([&] { return h.Boxes().size() == 4; }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(BoxTexts().back(), kCannotConnect);
  EXPECT_EQ(h.Call([&] { return Dlg().GetFailedAttempts(); }), 2);
}

TEST_F(FailureTest, TheFourthFailureInARowEndsTheProgramAfterItsBox) {
  testpeer::TestPeer silent;
  h.SetClock(5'000'000'000);
  StartWith({ClosedPort(), silent.Port()});
  Fill("demo", "demo123");
  for (int i = 1; i <= 3; ++i) {
    ClickLogin();
    ASSERT_TRUE(WaitFor([&] { return h.Boxes().size() == static_cast<std::size_t>(i); }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(h.Call([&] { return Dlg().GetFailedAttempts(); }), i);
    h.AdvanceClock(3000);
  }
  // The fourth, on the second server: a time-out this time. The server page offers it.
  h.AdvanceClock(600);
  ClickControl(h.Call([&] { return Dlg().GetUIMgr().GetRoot()->FindByName(MTS::_String("选择线路")); }));
  ASSERT_TRUE(h.Call([&] { return Dlg().GetServerPage()->IsVisible(); }));
  ClickControl(h.Call([&] { return Dlg().GetServerPage()->FindByName(MTS::_String("电信")); }));
  ASSERT_EQ(h.Call([&] { return Dlg().GetSelectedServer(); }), 1);
  EXPECT_FALSE(h.Call([&] { return Dlg().GetServerPage()->IsVisible(); }));
  ClickLogin();
  ASSERT_TRUE(silent.WaitConnected(5000));
  for (int second = 1; second <= 20; ++second) h.AdvanceClock(1000);
  ASSERT_TRUE(WaitEnded(20000));
  EXPECT_EQ(code_, 0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kCannotConnect, kCannotConnect, kCannotConnect, kTimedOut, kTooMany}));
}

TEST_F(FailureTest, EmptyFieldsGetABalloonAndNoAttempt) {
  h.SetClock(5'000'000'000);
  StartWith({ClosedPort()});
  const struct {
    const char* account;
    const char* password;
    const char* tip;
    int focus;
  } cases[] = {
      {"", "demo123", "账号不能为空", LobbyTemplate::kAccountBox},
      {"demo", "", "密码不能为空", LobbyTemplate::kPasswordField},
  };
  for (const auto& c : cases) {
    Fill(c.account, c.password);
    ClickLogin();
    h.AdvanceClock(600);  // the tip's show delay (and no double click with the next)
    h.Run([&] {
      CXInfoTip* tip = Dlg().GetFieldTip();
      ASSERT_NE(tip, nullptr);
      EXPECT_STREQ(tip->GetText().GetString(), c.tip);
      EXPECT_TRUE(IsWindowVisible(tip->GetSafeHwnd()));
      // The balloon points at the middle of the field, which has the focus.
      RECT field{};
      GetWindowRect(GetDlgItem(Dlg().GetSafeHwnd(), c.focus), &field);
      EXPECT_EQ(tip->GetPoint().x, (field.left + field.right) / 2);
      EXPECT_EQ(tip->GetPoint().y, (field.top + field.bottom) / 2);
      const HWND focus = GetFocus();
      const HWND control = GetDlgItem(Dlg().GetSafeHwnd(), c.focus);
      EXPECT_TRUE(focus == control || IsChild(control, focus));
      EXPECT_FALSE(Dlg().IsConnecting());
    });
  }
  EXPECT_TRUE(h.Boxes().empty());
  // Neither click counted for the throttle: the next full one goes through at once.
  Fill("demo", "demo123");
  ClickLogin();
  ASSERT_TRUE(WaitFor([&] { return h.Boxes().size() == 1; }));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kCannotConnect});
}

TEST_F(FailureTest, ASelectedServerOutsideTheListIsRefused) {
  h.SetClock(5'000'000'000);
  WriteFile("config.ini", LoginServersConfig({ClosedPort()}, 0, 1));
  StartProgram();
  EXPECT_EQ(h.Call([&] { return Dlg().GetSelectedServer(); }), 1);
  Fill("demo", "demo123");
  ClickLogin();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"当前选中的登陆服务器不存在."});
  EXPECT_FALSE(h.Call([&] { return Dlg().IsConnecting(); }));
}

}  // namespace
}  // namespace logintest
