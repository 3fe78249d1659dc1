// Logging in against the demo hall: the whole journey from the click to the hall's
// acceptance, checked on both sides (what the hall logged of the requests it received,
// and what the client keeps), then the refusals of the log-in server and the hall with
// their texts and the failure count.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HallFixture.h"
#include "LoginFixture.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "support/Text.h"
#include "ui/controls/UIBtn.h"

namespace logintest {
namespace {

using halltest::Hall;
using halltest::InLog;
using testing_support::Str;

using LogInTest = LoginTest;

TEST_F(LogInTest, EntersTheHallAndHandsTheHallConnectionToTheMainWindow) {
  Hall hall;
  StartWith({hall.LoginPort()});
  Fill("demo", "demo123");
  ClickLogin();
  ASSERT_TRUE(hall.Logged("REQ 4/0 log-in account=demo result=7"));
  ASSERT_TRUE(hall.Logged("REQ 5/0 enter-hall account=demo result=24"));
  ASSERT_TRUE(WaitFor([&] { return !Dlg().IsConnecting(); }));
  // Every request was as its layout wants it: the hall logs each byte it does not like.
  EXPECT_EQ(hall.Violations(), 0u) << hall.ViolationLines();
  EXPECT_TRUE(h.Boxes().empty());

  EXPECT_FALSE(DialogVisible());
  VFCliManager* manager = VFCliManager::GetInstance();
  h.Run([&] {
    const CGameManager& game = CGameManager::GetInstance();
    EXPECT_EQ(game.loggedIn, 1);
    EXPECT_EQ(game.connectionStage, 1);
    const VField::GSGlobalID key = game.userKey;  // a packed record: its fields are read whole
    const std::int64_t id = key.id;
    EXPECT_EQ(key.kind, 6);
    EXPECT_EQ(id, 10001);
    ASSERT_NE(game.ownPlayer, nullptr);
    EXPECT_EQ(game.account, MTS::_String("demo"));
    EXPECT_EQ(Dlg().GetFailedAttempts(), 0);
    EXPECT_TRUE(Dlg().GetLoginButton()->IsEnabled());
    VFCliConnector* hallConnector = manager->GetHallConnector();
    EXPECT_EQ(hallConnector->GetEventHandle(), static_cast<VFSocketEventHandle*>(CLobbyClientDlg::GetMainDlg()));
    EXPECT_TRUE(manager->IsLive(hallConnector));
    EXPECT_EQ(hallConnector->GetState(), 2);
    EXPECT_FALSE(manager->IsLive(manager->GetLoginConnector()));
  });
  // The main window asks the hall for the player's own record: the placeholder nickname of
  // the log-in reply gives way to the account's.
  EXPECT_TRUE(WaitFor([] { return std::string(CGameManager::GetInstance().ownPlayer->Info().nickname) == "演示玩家"; }));
  // The log-in connection was closed once its reply had come.
  EXPECT_TRUE(WaitFor([&] { return manager->GetLoginConnector()->GetState() != 2; }));

  // The settings were saved: config.ini reads again, the account is remembered without a
  // password (neither box was ticked).
  login::AccountList remembered;
  EXPECT_EQ(login::ReadAccountFile(login::kAccountFile, login::BuiltInAccountKey(), remembered), 0);
  ASSERT_EQ(remembered.GetCount(), 1u);
  EXPECT_STREQ(remembered.GetAt(0).account, "demo");
  EXPECT_STREQ(remembered.GetAt(0).password, "");
  EXPECT_EQ(remembered.GetAt(0).remember, 0);
  EXPECT_NE(ReadFile("config.ini").find("AutoLogin = 0"), std::string::npos);
  EXPECT_NE(ReadFile("config.ini").find("#include \"ConfigTypes.h\""), std::string::npos);
}

TEST_F(LogInTest, BackFromTheHallTheDialogLogsInAgainUnderAnotherAccount) {
  Hall hall;
  h.SetClock(5'000'000'000);
  StartWith({hall.LoginPort()});
  const std::pair<const char*, const char*> kRounds[] = {{"demo", "demo123"}, {"guest", "guest123"}, {"demo", "demo123"}};
  for (const auto& [account, password] : kRounds) {
    const std::string entered = std::string("REQ 5/0 enter-hall account=") + account + " result=24";
    const std::size_t before = hall.Count(entered);
    Fill(account, password);
    ClickLogin();
    ASSERT_TRUE(hall.Logged(entered, before + 1)) << account;
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(DialogVisible());
    h.Run([&] {
      EXPECT_EQ(Str(CGameManager::GetInstance().account), account);
      EXPECT_EQ(VFPlayerObject::GetPool().GetCount(), 1u);
    });
    // What the exit dialog's 切换账号 does once its modal run has ended.
    h.Run([] { CLobbyClientDlg::GetMainDlg()->ReturnToLogin(); });
    ASSERT_TRUE(WaitFor([&] { return DialogVisible(); }));
    h.Run([] {
      EXPECT_FALSE(CLobbyClientDlg::GetMainDlg()->IsWindowVisible());
      EXPECT_NE(VFCliManager::GetInstance()->GetHallConnector()->GetState(), 2);
    });
    h.AdvanceClock(3100);
  }
  EXPECT_EQ(hall.Violations(), 0u) << hall.ViolationLines();
  EXPECT_TRUE(h.Boxes().empty());
}

TEST_F(LogInTest, TheLogInServersRefusalsShowTheirTextsAndCount) {
  Hall hall(halltest::Json(u8R"({
    "accounts": [
      {"account": "demo", "password": "demo123", "nickname": "演示"},
      {"account": "guest", "password": "guest123", "nickname": "游客"},
      {"account": "busy", "password": "busy123", "refusal": 12},
      {"account": "closed", "password": "closed123", "refusal": 13},
      {"account": "limit", "password": "limit123", "refusal": 19},
      {"account": "locked", "password": "locked123", "locked_to": "  0A0B0C0D0E"}
    ]})"));
  // The guest is in the hall already: a second log-in is refused.
  auto visit = hall.Enter("guest", "guest123");
  h.SetClock(10'000'000'000);
  StartWith({hall.LoginPort()});
  const struct {
    const char* account;
    const char* password;
    const char* text;
  } cases[] = {
      {"nobody", "demo123", "用户账号不存在,请检查输入是否正确,注意大小写."},
      {"demo", "wrong", "密码错误,请检查输入是否正确,注意大小写."},
      {"guest", "guest123", "用户重复登录."},
      {"busy", "busy123", "您所登录服务器已饱和, 请选择其他服务器或稍候再尝试"},
      {"closed", "closed123", "网站服务已停止,如长时间无法登录,请联系游戏相关运营商"},
      {"limit", "limit123", "根据文化局规定,今天输赢已达上限,请休息."},
      {"locked", "locked123", "不是指定的计算机,不允许登录平台."},
  };
  int count = 0;
  for (const auto& c : cases) {
    h.AdvanceClock(static_cast<int>(CLoginDlg::kClickIntervalMs));
    Fill(c.account, c.password);
    ClickLogin();
    ASSERT_TRUE(WaitFor([&] { return static_cast<int>(h.Boxes().size()) > count; })) << c.account;
    ++count;
    const auto boxes = h.Boxes();
    EXPECT_EQ(boxes.back().text, c.text) << c.account;
    EXPECT_EQ(boxes.back().caption, "提示");
    EXPECT_EQ(boxes.back().type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(boxes.back().owner, Dlg().GetSafeHwnd());
    ASSERT_TRUE(WaitIdle());
    // Refused log-ins count, but only the failures of the connection end the program.
    EXPECT_EQ(h.Call([&] { return Dlg().GetFailedAttempts(); }), count);
    EXPECT_TRUE(DialogVisible());
    EXPECT_TRUE(h.Call([&] { return Dlg().GetLoginButton()->IsEnabled(); }));
  }
  EXPECT_EQ(hall.Violations(), 0u) << hall.ViolationLines();
  EXPECT_FALSE(ended_.load());
  // Nothing was remembered.
  EXPECT_FALSE(std::filesystem::exists(login::kAccountFile));
}

}  // namespace
}  // namespace logintest
