// The remembered accounts as the player meets them in the log-in dialog: the account box
// filled from Dynamic/Account.cfg, another entry chosen, the two boxes, the automatic
// log-in at start, and what a successful log-in writes back (newest first, one record per
// account whatever its letter case, the digest instead of the password, old records that
// held the password still logging in).

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "HallFixture.h"
#include "LoginFixture.h"
#include "ui/controls/UIBtn.h"

namespace logintest {
namespace {

using halltest::Hall;

class RememberedTest : public LoginTest {
 protected:
  std::string BoxItem(int i) {
    return h.Call([&] {
      CString text;
      Dlg().GetAccountBox().GetLBText(i, text);
      return std::string(text.GetString());
    });
  }
  std::string PasswordText() {
    return h.Call([&] {
      char text[64] = {};
      Dlg().GetPasswordField().GetWindowText(text, sizeof text);
      return std::string(text);
    });
  }
  bool Ticked(CUIBtn* box) { return h.Call([&] { return box->IsChecked(); }); }
  bool EnteredAs(Hall& hall, const std::string& account) {
    return hall.Logged("REQ 5/0 enter-hall account=" + account + " result=24") &&
           WaitFor([&] { return !Dlg().IsConnecting() && !IsWindowVisible(Dlg().GetSafeHwnd()); });
  }
};

TEST_F(RememberedTest, TheBoxListsThemAndAnOldRecordWithThePasswordStillLogsInAndIsUpgraded) {
  Remember({Record("demo", DigestTextOf("demo123"), 1), Record("guest", "guest123", 1), Record("back", "", 0)});
  Hall hall;
  StartWith({hall.LoginPort()});
  ASSERT_EQ(h.Call([&] { return Dlg().GetAccountBox().GetCount(); }), 3);
  EXPECT_EQ(BoxItem(0), "demo");
  EXPECT_EQ(BoxItem(1), "guest");
  EXPECT_EQ(BoxItem(2), "back");
  EXPECT_EQ(h.Call([&] { return Dlg().GetAccountBox().GetCurSel(); }), 0);
  EXPECT_EQ(PasswordText(), DigestTextOf("demo123"));
  EXPECT_TRUE(Ticked(Dlg().GetRememberBox()));

  Choose(2);
  EXPECT_EQ(PasswordText(), "");
  EXPECT_FALSE(Ticked(Dlg().GetRememberBox()));
  Choose(1);
  EXPECT_EQ(PasswordText(), "guest123");
  EXPECT_TRUE(Ticked(Dlg().GetRememberBox()));

  ClickLogin();
  ASSERT_TRUE(EnteredAs(hall, "guest"));
  // The account just used comes first, with the digest in place of its password; the
  // file holds the password nowhere.
  const login::AccountList after = Remembered();
  ASSERT_EQ(after.GetCount(), 3u);
  EXPECT_STREQ(after.GetAt(0).account, "guest");
  EXPECT_EQ(after.GetAt(0).password, DigestTextOf("guest123"));
  EXPECT_EQ(after.GetAt(0).remember, 1);
  EXPECT_STREQ(after.GetAt(1).account, "demo");
  EXPECT_STREQ(after.GetAt(2).account, "back");
  EXPECT_EQ(PasswordText(), DigestTextOf("guest123"));
  EXPECT_EQ(BoxItem(0), "guest");
  EXPECT_EQ(h.Call([&] { return Dlg().GetAccountBox().GetCount(); }), 3);
}

TEST_F(RememberedTest, ARememberedDigestLogsInAndTheAccountInAnotherCaseIsReplaced) {
  Remember({Record("guest", "", 0), Record("DEMO", DigestTextOf("demo123"), 1)});
  Hall hall;
  StartWith({hall.LoginPort()});
  Choose(1);
  // The account as typed this time.
  h.Run([&] { Dlg().GetAccountBox().SetWindowText("demo"); });
  ClickLogin();
  ASSERT_TRUE(EnteredAs(hall, "demo"));
  EXPECT_EQ(hall.Violations(), 0u) << hall.ViolationLines();
  const login::AccountList after = Remembered();
  ASSERT_EQ(after.GetCount(), 2u);
  EXPECT_STREQ(after.GetAt(0).account, "demo");
  EXPECT_EQ(after.GetAt(0).password, DigestTextOf("demo123"));
  EXPECT_STREQ(after.GetAt(1).account, "guest");
}

TEST_F(RememberedTest, AutomaticLogInAtStartTakesTheRememberedAccount) {
  Remember({Record("demo", DigestTextOf("demo123"), 1)});
  Hall hall;
  StartWith({hall.LoginPort()}, /*autoLogin=*/1);
  ASSERT_TRUE(EnteredAs(hall, "demo"));
  EXPECT_TRUE(Ticked(Dlg().GetAutoLoginBox()));
  EXPECT_TRUE(h.Boxes().empty());
  EXPECT_NE(ReadFile("config.ini").find("AutoLogin = 1"), std::string::npos);
}

TEST_F(RememberedTest, SettingsThatHoldATextWhereTheirNumberBelongsReadAsTheDefaults) {
  Remember({Record("demo", DigestTextOf("demo123"), 1)});
  Hall hall;
  // A config.ini whose types make both settings texts: neither may be taken as a number.
  WriteFile("TextSettings.h",
            "class LoginServer { VFStringType Name; VFStringType IP; VFWORDType Port; };\r\n"
            "class GameSetting { VFStringType AutoLogin; VFStringType LastSelect; };\r\n");
  std::string config = LoginServersConfig({hall.LoginPort()}, 0);
  config.replace(config.find("ConfigTypes.h"), 13, "TextSettings.h");
  config.replace(config.find("AutoLogin = 0"), 13, "AutoLogin = \"1\"");
  config.replace(config.find("LastSelect = 0"), 14, "LastSelect = \"7\"");
  WriteFile("config.ini", config);
  StartProgram();
  h.WaitIdle();
  EXPECT_FALSE(Ticked(Dlg().GetAutoLoginBox()));
  EXPECT_EQ(h.Call([&] { return Dlg().GetSelectedServer(); }), 0);
  EXPECT_FALSE(h.Call([&] { return Dlg().IsConnecting(); }));
  EXPECT_EQ(hall.Log().Count("REQ 4/0"), 0u) << "no automatic log-in";
}

TEST_F(RememberedTest, AutomaticLogInWithoutAPasswordWaitsForThePlayer) {
  Remember({Record("demo", "", 0)});
  Hall hall;
  StartWith({hall.LoginPort()}, 1);
  h.WaitIdle();
  EXPECT_FALSE(h.Call([&] { return Dlg().IsConnecting(); }));
  EXPECT_TRUE(DialogVisible());
  EXPECT_EQ(hall.Log().Count("REQ 4/0"), 0u);
}

TEST_F(RememberedTest, TheBoxesAndWhatIsSavedOfThePassword) {
  Hall hall;
  h.SetClock(5'000'000'000);
  StartWith({hall.LoginPort()});
  CUIBtn* remember = h.Call([&] { return Dlg().GetRememberBox(); });
  CUIBtn* automatic = h.Call([&] { return Dlg().GetAutoLoginBox(); });
  // Ticking automatic log-in ticks remember-password; unticking it leaves that ticked.
  ClickControl(automatic);
  EXPECT_TRUE(Ticked(automatic));
  EXPECT_TRUE(Ticked(remember));
  h.AdvanceClock(600);
  ClickControl(automatic);
  EXPECT_FALSE(Ticked(automatic));
  EXPECT_TRUE(Ticked(remember));

  Fill("demo", "demo123");
  ClickLogin();
  ASSERT_TRUE(EnteredAs(hall, "demo"));
  login::AccountList after = Remembered();
  ASSERT_EQ(after.GetCount(), 1u);
  EXPECT_EQ(after.GetAt(0).password, DigestTextOf("demo123"));
  EXPECT_EQ(after.GetAt(0).remember, 1);

  // The hall confirmed a password change: the remembered one is forgotten.
  h.Run([&] { Dlg().ForgetSavedPassword(); });
  EXPECT_FALSE(Ticked(remember));
  EXPECT_EQ(PasswordText(), "");
  after = Remembered();
  ASSERT_EQ(after.GetCount(), 1u);
  EXPECT_STREQ(after.GetAt(0).password, "");
  EXPECT_EQ(after.GetAt(0).remember, 0);
  EXPECT_NE(ReadFile("config.ini").find("AutoLogin = 0"), std::string::npos);
}

TEST_F(RememberedTest, SavingWithoutAnAccountLeavesTheFileAlone) {
  Remember({Record("demo", "", 0)});
  const std::string before = ReadFile(login::kAccountFile);
  StartWith({ClosedPort()});
  h.Run([&] {
    Dlg().GetAccountBox().SetWindowText("");
    Dlg().SaveSettings();
  });
  EXPECT_EQ(ReadFile(login::kAccountFile), before);
  EXPECT_NE(ReadFile("config.ini").find("LastSelect = 0"), std::string::npos);
}

TEST_F(RememberedTest, ACorruptFileKeepsItsGoodRecordsAndDoesNotStopTheDialog) {
  Remember({Record("demo", "", 0), Record("guest", "", 0), Record("back", "", 0), Record("nolist", "", 0)});
  std::string bytes = ReadFile(login::kAccountFile);
  bytes[70] ^= 0x40;  // the block where the first record ends and the second begins
  WriteFile(login::kAccountFile, bytes.substr(0, 250));  // and the fourth cut short
  StartWith({ClosedPort()});
  ASSERT_EQ(h.Call([&] { return Dlg().GetAccountBox().GetCount(); }), 1);
  EXPECT_EQ(BoxItem(0), "back");
  EXPECT_TRUE(h.Boxes().empty());
  // Noise of the size of three records: nothing.
  WriteFile(login::kAccountFile, std::string(208, '\x5A'));
  h.Run([&] { Dlg().LoadSettings(); });
  EXPECT_EQ(h.Call([&] { return Dlg().GetAccounts().GetCount(); }), 0u);
}

}  // namespace
}  // namespace logintest
