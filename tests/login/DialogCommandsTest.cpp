// The log-in dialog's other commands: the server page and its tabs, the web site's pages
// in the browser, the repair of the lobby, and a sign-up through the demo hall.

#include <gtest/gtest.h>

#include <filesystem>

#include "HallFixture.h"
#include "LoginFixture.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "ui/controls/UIBtn.h"
#include "ui/controls/HtmlBrower.h"
#include "ui/core/UiMessages.h"

namespace logintest {
namespace {

using CommandsTest = LoginTest;

// Gives null when the page has no control of that name or the control is not a CUIBtn. The callers
// use the result unchecked, so a renamed tab crashes the test instead of failing an expectation.
// Call it inside h.Run or h.Call, as the tests do with everything that touches the dialog.
CUIBtn* Tab(CLoginDlg& dlg, const char* name) {
  return dynamic_cast<CUIBtn*>(dlg.GetServerPage()->FindByName(MTS::_String(name)));
}

TEST_F(CommandsTest, TheServerPageOpensPicksAServerAndClosesOnAClickElsewhere) {
  h.SetClock(5'000'000'000);
  StartWith({ClosedPort(), ClosedPort()});
  CUIWnd* selector = h.Call([&] { return Dlg().GetUIMgr().GetRoot()->FindByName(MTS::_String("选择线路")); });
  // Asks the dialog afresh at each call, so the same check serves before and after every click.
  const auto pageShown = [&] { return h.Call([&] { return Dlg().GetServerPage()->IsVisible(); }); };
  EXPECT_FALSE(pageShown());
  // Before anything is picked the first tab is the ticked one, which is server 0.
  EXPECT_TRUE(h.Call([&] { return Tab(Dlg(), "网通")->IsChecked() && !Tab(Dlg(), "电信")->IsChecked(); }));

  ClickControl(selector);
  EXPECT_TRUE(pageShown());
  h.AdvanceClock(600);
  ClickControl(h.Call([&] { return Tab(Dlg(), "电信"); }));
  EXPECT_FALSE(pageShown());
  h.Run([&] {
    EXPECT_EQ(Dlg().GetSelectedServer(), 1);
    EXPECT_TRUE(Tab(Dlg(), "电信")->IsChecked());
    EXPECT_FALSE(Tab(Dlg(), "网通")->IsChecked());
  });

  // Server 2 has no tab of its own: it ticks the second.
  h.Run([&] { Dlg().SendMessage(WM_UICOMMAND, 22, 0); });
  // The command number is 20 plus the server's index: 22 picks server 2, although only two ports
  // were configured, and 20 below picks server 0.
  h.Run([&] {
    EXPECT_EQ(Dlg().GetSelectedServer(), 2);
    EXPECT_TRUE(Tab(Dlg(), "电信")->IsChecked());
    EXPECT_FALSE(Tab(Dlg(), "网通")->IsChecked());
  });
  h.Run([&] { Dlg().SendMessage(WM_UICOMMAND, 20, 0); });
  EXPECT_TRUE(h.Call([&] { return Tab(Dlg(), "网通")->IsChecked() && !Tab(Dlg(), "电信")->IsChecked(); }));

  // Open, then a click on the dialog's empty background closes it.
  h.AdvanceClock(600);
  ClickControl(selector);
  ASSERT_TRUE(pageShown());
  h.AdvanceClock(600);
  // The point lies inside the 376 by 303 window but must stay clear of its controls; if the layout
  // changes, choose another empty spot.
  h.Click(Dlg().GetSafeHwnd(), POINT{200, 250});
  EXPECT_FALSE(pageShown());
  // The click that closes the page picks nothing: the selection is still the 0 set by command 20.
  EXPECT_EQ(h.Call([&] { return Dlg().GetSelectedServer(); }), 0);
}

TEST_F(CommandsTest, TheSitesLinksOpenTheirAddressesInTheBrowser) {
  apptest::PrepareInstallation();
  // The table is written before StartWith because the advertisement's address is already expected
  // from it once the dialog is up. Each Count gives the number of entries in its list, 3 for the
  // outer one and 6 for CommonURL, so a new entry needs its Count raised too.
  std::string strings =
      "字符串 = [VFListType]\r\n{\r\n\tCount = 3\r\n\tObjectType = VFNullType\r\n\tEnumName = \"\"\r\n"
      "\tGameListURL = [VFListType]\r\n\t{\r\n\t\tCount = 1\r\n\t\tObjectType = VFStringType\r\n\t\tEnumName = \"\"\r\n"
      "\t\tA = [VFStringType] \"http://example.com/a\"\r\n\t}\r\n"
      "\tCommonURL = [VFListType]\r\n\t{\r\n\t\tCount = 6\r\n\t\tObjectType = VFStringType\r\n\t\tEnumName = \"\"\r\n";
  // The first five keys belong to links the player can click. AdLogin has no link and is checked
  // through the web view instead.
  const char* const keys[] = {"OfficeSite", "RegisterSite", "PaySite", "Exchange", "ForgetPWDSite", "AdLogin"};
  // Every address ends in its own key, so a link wired to the wrong entry shows up as a wrong
  // address.
  for (const char* key : keys)
    strings += std::string("\t\t") + key + " = [VFStringType] \"http://example.com/" + key + "\"\r\n";
  strings +=
      "\t}\r\n\tCommonSTR = [VFListType]\r\n\t{\r\n\t\tCount = 1\r\n\t\tObjectType = VFStringType\r\n\t\tEnumName = \"\"\r\n"
      "\t\tHallName = [VFStringType] \"测试\"\r\n\t}\r\n}\r\n";
  WriteFile("Strings.ini", strings);
  h.SetClock(5'000'000'000);
  StartWith({ClosedPort()});
  // The advertisement page is the one the table names.
  EXPECT_EQ(h.Call([&] { return std::string(Dlg().GetWebView()->GetURL().GetString()); }), "http://example.com/AdLogin");

  const struct {
    const char* link;
    const char* key;
  } links[] = {{"官方网站", "OfficeSite"}, {"注册账号", "RegisterSite"}, {"充值中心", "PaySite"},
               {"兑换奖品", "Exchange"},   {"找回密码", "ForgetPWDSite"}};
  std::vector<std::string> expected;
  for (const auto& l : links) {
    ClickControl(h.Call([&] { return Dlg().GetUIMgr().GetRoot()->FindByName(MTS::_String(l.link)); }));
    h.AdvanceClock(600);
    expected.push_back(std::string("http://example.com/") + l.key);
  }
  // The whole list is compared, so an address that is missing, opened twice or out of order fails
  // as well.
  EXPECT_EQ(h.OpenedAddresses(), expected);
  EXPECT_TRUE(DialogVisible());
}

TEST_F(CommandsTest, TheRepairResetsTheLobbysVersionStartsTheUpdaterAndEnds) {
  apptest::PrepareInstallation();
  // The ini below includes this header for its types, so the field names Major, Minor and Build
  // have to agree in both.
  WriteFile("Update/VersionTypes.h",
            "class LobbyVersion\r\n{\r\npublic:\r\n\tVFWORDType Major;\r\n\tVFWORDType Minor;\r\n\tVFWORDType Build;\r\n};\r\n"
            "class VersionControl\r\n{\r\npublic:\r\n\tLobbyVersion Ver;\r\n};\r\n");
  // The version starts as 1.2.3, with no part zero, so the zeros found afterwards can only come
  // from the repair.
  WriteFile("Update/update.ini",
            "#include \"VersionTypes.h\"\r\n\r\n版本控制 = [VersionControl]\r\n{\r\n\tVer = \r\n\t{\r\n\t\tMajor = 1\r\n"
            "\t\tMinor = 2\r\n\t\tBuild = 3\r\n\t}\r\n}\r\n");
  StartWith({ClosedPort()});
  ClickControl(h.Call([&] { return Dlg().GetUIMgr().GetRoot()->FindByName(MTS::_String("修复大厅")); }));
  // The file is read only after the program has ended, when the repair can no longer be halfway
  // through it.
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(code_, 0);
  const std::string text = ReadFile("Update/update.ini");
  // The rewritten file has to keep its include line, since the types it uses are declared there.
  EXPECT_NE(text.find("#include \"VersionTypes.h\""), std::string::npos) << text;
  EXPECT_NE(text.find("Major = 0"), std::string::npos) << text;
  EXPECT_NE(text.find("Minor = 0"), std::string::npos) << text;
  EXPECT_NE(text.find("Build = 0"), std::string::npos) << text;
  const auto started = h.StartedProcesses();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_NE(started[0].application.find("Lobby.exe"), std::string::npos);
}

TEST_F(CommandsTest, TheRepairWithoutTheVersionFileDoesNothing) {
  StartWith({ClosedPort()});
  // Removed after the start, so it is the repair command that meets the missing file and not the
  // program's start.
  std::filesystem::remove("Update/update.ini");
  ClickControl(h.Call([&] { return Dlg().GetUIMgr().GetRoot()->FindByName(MTS::_String("修复大厅")); }));
  EXPECT_TRUE(DialogVisible());
  EXPECT_TRUE(h.StartedProcesses().empty());
  EXPECT_TRUE(h.Boxes().empty());
}

TEST_F(CommandsTest, ASignUpGoesToTheLogInServerAndItsAccountCanLogIn) {
  halltest::Hall hall;
  h.SetClock(5'000'000'000);
  StartWith({hall.LoginPort()});
  // The form's fields are set directly and the request is sent by a call, so the form's own
  // controls and their checks play no part here.
  h.Run([&] {
    CRegisterDlg& form = Dlg().GetRegisterDlg();
    form.account = "newbie";
    form.password = "newbie123";
    form.nickname = "新来的";
    form.email = "newbie@example.com";
    Dlg().SendRegister();
  });
  ASSERT_TRUE(hall.Logged("REQ 4/3 sign-up account=newbie result=7"));
  // Its result is the lobby's own box: the player closes it.
  HWND box = nullptr;
  ASSERT_TRUE(apptest::WaitUntil([&] { return (box = FindTop(nullptr, "注册")) != nullptr && IsWindowVisible(box); }, 10000));
  h.Key(VK_RETURN);
  // The box may be destroyed or merely hidden when it closes; either counts.
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
  h.Run([&] {
    char account[64] = {};
    Dlg().GetAccountBox().GetWindowText(account, sizeof account);
    EXPECT_STREQ(account, "newbie");
    EXPECT_EQ(Dlg().GetPasswordField().GetWindowTextLength(), 0);
    EXPECT_FALSE(Dlg().IsConnecting());
  });
  // Only the password is typed: the account name is the one the sign-up left in the box, so this
  // log-in depends on the checks above.
  h.Run([&] { Dlg().GetPasswordField().SetWindowText("newbie123"); });
  ClickLogin();
  ASSERT_TRUE(hall.Logged("REQ 5/0 enter-hall account=newbie result=24"));
  ASSERT_TRUE(WaitFor([&] { return !Dlg().IsConnecting() && !IsWindowVisible(Dlg().GetSafeHwnd()); }));
  EXPECT_EQ(hall.Violations(), 0u) << hall.ViolationLines();
  // The sign-up's result box is a window of the lobby and is not among the boxes the harness
  // records, so the list stays empty.
  EXPECT_TRUE(h.Boxes().empty());
}

TEST_F(CommandsTest, APasswordRetrievalSetsTheNewPasswordAndARefusalKeepsTheConnection) {
  halltest::Hall hall;
  h.SetClock(5'000'000'000);
  StartWith({hall.LoginPort()});
  // Only the e-mail address differs between the two tries; account and new password are the same,
  // so the address alone decides the result.
  const auto retrieve = [&](const char* email) {
    h.Run([&] {
      CForgetPwdDlg& form = Dlg().GetForgetPwdDlg();
      form.account = "demo";
      form.email = email;
      form.password = "fresh123";
      Dlg().SendRetrievePassword();
    });
  };
  const auto closeBox = [&] {
    HWND box = nullptr;
    EXPECT_TRUE(apptest::WaitUntil([&] { return (box = FindTop(nullptr, "找回密码")) != nullptr && IsWindowVisible(box); }, 10000));
    h.Key(VK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
  };
  // A wrong e-mail address: refused, and the connection stays for the next try.
  retrieve("nobody@example.com");
  ASSERT_TRUE(hall.Logged("REQ 4/5"));
  closeBox();
  // State 2 is the connected state here: the refusal leaves the connector in it, while the success
  // further down takes it out. Both are waited for, as the change may come after the box has
  // closed.
  EXPECT_TRUE(WaitFor([&] { return VFCliManager::GetInstance()->GetLoginConnector()->GetState() == 2; }));
  retrieve("demo@example.com");
  ASSERT_TRUE(hall.Logged("account=demo result=7", 1));
  closeBox();
  EXPECT_TRUE(WaitFor([&] { return VFCliManager::GetInstance()->GetLoginConnector()->GetState() != 2; }));
  // Logging in with the new password shows that the hall really stored it, beyond reporting result
  // 7.
  Fill("demo", "fresh123");
  ClickLogin();
  ASSERT_TRUE(hall.Logged("REQ 5/0 enter-hall account=demo result=24"));
  EXPECT_EQ(hall.Violations(), 0u) << hall.ViolationLines();
  EXPECT_TRUE(h.Boxes().empty());
}

TEST_F(CommandsTest, TheWindowIsCutToTheFramesOpaquePixels) {
  StartWith({ClosedPort()});
  const HWND login = Dlg().GetSafeHwnd();
  RECT window{};
  GetWindowRect(login, &window);
  const int w = window.right - window.left, h2 = window.bottom - window.top;
  EXPECT_EQ(w, 376);
  EXPECT_EQ(h2, 303);
  const std::vector<RECT> region = h.WindowRegion(login);
  // With an empty region every point would count as outside, and the four corner checks would pass
  // without proving anything.
  ASSERT_FALSE(region.empty());
  // The region's rectangles are relative to the window's own corner, and their right and bottom
  // edges are exclusive. In a window 376 wide the last column is 375, which a rectangle with right
  // = 376 still holds.
  const auto inside = [&](int x, int y) {
    for (const RECT& r : region)
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
  };
  // The rounded corners are cut away; the edges between them and the body stay.
  EXPECT_FALSE(inside(0, 0));
  EXPECT_FALSE(inside(w - 1, 0));
  EXPECT_FALSE(inside(0, h2 - 1));
  EXPECT_FALSE(inside(w - 1, h2 - 1));
  EXPECT_TRUE(inside(w / 2, 0));
  EXPECT_TRUE(inside(0, h2 / 2));
  EXPECT_TRUE(inside(w / 2, h2 / 2));
  EXPECT_TRUE(inside(w - 1, h2 / 2));
}

}  // namespace
}  // namespace logintest
