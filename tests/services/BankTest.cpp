// The bank page against the demo hall: the log-in with its refusals, deposits and
// withdrawals with the balances they leave, the password change and back, the state
// across closing and opening the bank, and every result code's box, with replies the
// page must refuse. Every request is checked in the hall's log: the hall checks each
// message's size, user key and reserved bytes and logs what it read.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ServiceFixture.h"
#include "base/MD5.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/CMessageBox.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/VFPayload.h"
#include "services/bank/CUIBank.h"
#include "support/Files.h"
#include "support/Text.h"
#include "ui/controls/UIStatic.h"
#include "ui/core/UIMgr.h"

namespace {

using testing_support::Str;

class BankTest : public servicetest::ServiceTest {
 protected:
  CUIBank* Bank() {
    if (!bank_) bank_ = Page<CUIBank>("我的银行页");
    return bank_;
  }
  CUIBankOperate* Operate() { return h.Call([&] { return Bank()->GetOperatePage(); }); }
  CUIBankSetPage* SetPage() { return h.Call([&] { return Operate()->GetSetPage(); }); }
  CUIBankStorePage* StorePage() { return h.Call([&] { return Operate()->GetStorePage(); }); }

  void Open() { h.Run([&] { Bank()->Show(); }); }
  void Type(bank::BankField& field, const std::string& text) {
    h.Run([&] { SetWindowTextA(field.Handle(), text.c_str()); });
  }
  std::string TextOf(bank::BankField& field) {
    return h.Call([&] {
      char text[64] = {};
      GetWindowTextA(field.Handle(), text, sizeof text);
      return std::string(text);
    });
  }
  bool Shown(bank::BankField& field) { return h.Call([&] { return IsWindowVisible(field.Handle()) != FALSE; }); }
  std::string Label(const char* name) {
    return h.Call([&] { return Str(static_cast<CUIStatic*>(StorePage()->FindByName(MTS::_String(name)))->GetText()); });
  }
  std::int64_t Gold() { return h.Call([] { return CGameManager::GetInstance().ownPlayer->Info().gold; }); }
  std::int64_t BankGold() { return h.Call([] { return CGameManager::GetInstance().ownPlayer->Info().bank; }); }

  CUIBank* bank_ = nullptr;

  // Logs in to the bank with the password and waits for the operate page.
  void LogIn(const std::string& password) {
    Type(Bank()->GetLoginPage()->Password(), password);
    const std::size_t before = Hall().Count(" REQ 17/4 ");
    h.Run([&] { Bank()->SendLogin(); });
    ASSERT_TRUE(Hall().Logged(" REQ 17/4 ", before + 1));
    ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return Operate()->IsVisible(); }); }, 5000));
  }
  // Sends with the operation and returns the box it brought.
  std::string Refused(void (CUIBank::*operation)()) {
    Later([this, operation] { (Bank()->*operation)(); });
    return TakeBox();
  }
  // The deposit or withdrawal of the amount typed, answered by the hall: its log line.
  void Move(bool deposit, const std::string& amount, const std::string& logged) {
    CUIBankStorePage* page = StorePage();
    Type(deposit ? page->Deposit() : page->Withdraw(), amount);
    Later([this, deposit] { deposit ? Bank()->SendDeposit() : Bank()->SendWithdraw(); });
    ASSERT_TRUE(Hall().Logged(logged)) << logged;
  }
};

TEST_F(BankTest, LogInMoveGoldBothWaysAndTheBankAsksAgainWhenOpened) {
  Enter("demo", "demo123");
  Open();
  CUIBankLogin* login = h.Call([&] { return Bank()->GetLoginPage(); });
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(h.Call([&] { return login->IsVisible() && !Operate()->IsVisible(); }));
  EXPECT_TRUE(Shown(login->Password()));
  // Every password field takes the same limit.
  for (bank::BankField* field : {&login->Password(), &SetPage()->OldPassword(), &SetPage()->NewPassword(),
                                 &SetPage()->Confirm()})
    EXPECT_EQ(h.Call([&] { return field->Edit()->GetLimitText(); }), 32u);

  // Empty: refused here.
  EXPECT_EQ(Refused(&CUIBank::SendLogin), "密码不能为空");
  EXPECT_EQ(Hall().Count(" REQ 17/4 "), 0u);
  // A wrong password: the hall's refusal; the log-in page stays.
  Type(login->Password(), "654321");
  Later([&] { Bank()->SendLogin(); });
  EXPECT_EQ(TakeBox(), "密码错误");
  EXPECT_TRUE(Hall().Logged(" REQ 17/4 bank-open result=8"));
  EXPECT_FALSE(h.Call([&] { return Operate()->IsVisible(); }));

  LogIn("123456");
  EXPECT_TRUE(Hall().Logged(" REQ 17/4 bank-open result=0"));
  // The deposit tab comes first, with the balances.
  EXPECT_TRUE(h.Call([&] { return StorePage()->IsVisible() && !SetPage()->IsVisible(); }));
  EXPECT_FALSE(Shown(login->Password()));
  EXPECT_TRUE(Shown(StorePage()->Deposit()));
  EXPECT_EQ(Label("账号金币"), "20000");
  EXPECT_EQ(Label("银行金币"), "50000");

  // No amount: refused here.
  Type(StorePage()->Deposit(), "0");
  EXPECT_EQ(Refused(&CUIBank::SendDeposit), "请输入金额");
  Type(StorePage()->Withdraw(), "");
  EXPECT_EQ(Refused(&CUIBank::SendWithdraw), "请输入金额");
  EXPECT_EQ(Hall().Count(" REQ 17/6 ") + Hall().Count(" REQ 17/8 "), 0u);

  Move(true, "5000", " REQ 17/6 bank-deposit amount=5000 result=0");
  EXPECT_EQ(TakeNotice("存入金额"), "5000");
  ASSERT_TRUE(apptest::WaitUntil([&] { return Label("银行金币") == "55000"; }, 5000));
  EXPECT_EQ(Label("账号金币"), "15000");
  EXPECT_EQ(Gold(), 15000);
  EXPECT_EQ(BankGold(), 55000);
  EXPECT_EQ(TextOf(StorePage()->Deposit()), "");
  EXPECT_TRUE(NoBox());

  // More than the bank holds; twenty digits beyond the range are the largest amount.
  Move(false, "99999999", " REQ 17/8 bank-withdraw amount=99999999 result=10");
  EXPECT_EQ(TakeBox(), "银行钱不足");
  Move(false, "99999999999999999999", " REQ 17/8 bank-withdraw amount=9223372036854775807 result=10");
  EXPECT_EQ(TakeBox(), "银行钱不足");
  EXPECT_EQ(BankGold(), 55000);  // a refusal changes nothing
  Move(false, "1000", " REQ 17/8 bank-withdraw amount=1000 result=0");
  EXPECT_EQ(TakeNotice("取出金额"), "1000");
  ASSERT_TRUE(apptest::WaitUntil([&] { return Gold() == 16000; }, 5000));
  EXPECT_EQ(BankGold(), 54000);

  // Closed and opened again: the log-in page with an empty field; the figures stay.
  Type(login->Password(), "123456");
  h.Run([&] {
    Bank()->Hide();
    Bank()->Show();
  });
  EXPECT_TRUE(h.Call([&] { return login->IsVisible() && !Operate()->IsVisible(); }));
  EXPECT_EQ(TextOf(login->Password()), "");
  EXPECT_FALSE(Shown(StorePage()->Deposit()));
  LogIn("123456");
  EXPECT_EQ(Label("银行金币"), "54000");

  // A 32-character password is digested over its first 31 characters.
  const std::string longPassword(32, 'x');
  Type(login->Password(), longPassword);
  h.Run([&] { Bank()->SendLogin(); });
  std::uint8_t expected[16];
  MTS::_MD5::GetDigest(expected, longPassword.data(), 31);
  EXPECT_EQ(0, std::memcmp(h.Call([&] { return Bank()->GetKeptDigest(); }), expected, 16));
  EXPECT_EQ(TakeBox(), "密码错误");
  EXPECT_EQ(Hall().Violations(), 0u) << Hall().ViolationLines();
}

TEST_F(BankTest, ThePasswordChangesAndBackAndWithdrawalsFollowIt) {
  Enter("demo", "demo123");
  Open();
  LogIn("123456");
  h.Run([&] { Operate()->ShowSetTab(); });
  EXPECT_TRUE(h.Call([&] {
    return SetPage()->IsVisible() && !StorePage()->IsVisible() && Operate()->GetSetTabButton()->IsChecked() &&
           !Operate()->GetStoreTabButton()->IsChecked();
  }));
  CUIBankSetPage* page = SetPage();
  // Compared exactly, not regardless of letter case: the digests would differ.
  Type(page->OldPassword(), "123456");
  Type(page->NewPassword(), "abcdef");
  Type(page->Confirm(), "ABCDEF");
  EXPECT_EQ(Refused(&CUIBank::SendChangePassword), "前后输入密码不相同");
  Type(page->NewPassword(), "");
  Type(page->Confirm(), "");
  EXPECT_EQ(Refused(&CUIBank::SendChangePassword), "密码不能为空");
  Type(page->OldPassword(), "000000");
  Type(page->NewPassword(), "654321");
  Type(page->Confirm(), "654321");
  EXPECT_EQ(Refused(&CUIBank::SendChangePassword), "密码错误");
  EXPECT_EQ(Hall().Count(" REQ 17/10 "), 0u);

  // Return on the password tab sends the change, wherever the focus is.
  Type(page->OldPassword(), "123456");
  Later([&] {
    page->OldPassword().Focus();
    Bank()->OnReturnKey(page->OldPassword().Handle());
  });
  ASSERT_TRUE(Hall().Logged(" REQ 17/10 bank-password result=0"));
  CMessageBox* box = WaitBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(BoxText(box), "新密码设置成功");
  EXPECT_TRUE(h.Call([&] { return box->IsCountingDown(); }));
  ClickOk(box);
  ASSERT_TRUE(apptest::WaitUntil([&] { return TextOf(page->NewPassword()).empty(); }, 5000));

  // A withdrawal now carries the new password's digest.
  h.Run([&] { Operate()->ShowStoreTab(); });
  Move(false, "10", " REQ 17/8 bank-withdraw amount=10 result=0");
  EXPECT_EQ(TakeNotice("取出金额"), "10");
  // Return on the deposit tab sends nothing.
  Type(StorePage()->Deposit(), "10");
  h.Run([&] { Bank()->OnReturnKey(StorePage()->Deposit().Handle()); });
  EXPECT_TRUE(NoBox());
  EXPECT_EQ(Hall().Count(" REQ 17/6 "), 0u);

  // And back.
  h.Run([&] { Operate()->ShowSetTab(); });
  Type(page->OldPassword(), "654321");
  Type(page->NewPassword(), "123456");
  Type(page->Confirm(), "123456");
  Later([&] { Bank()->SendChangePassword(); });
  ASSERT_TRUE(Hall().Logged(" REQ 17/10 bank-password result=0", 2));
  EXPECT_EQ(TakeBox(), "新密码设置成功");
  h.Run([&] {
    Bank()->Hide();
    Bank()->Show();
  });
  LogIn("123456");
  EXPECT_EQ(Hall().Violations(), 0u) << Hall().ViolationLines();
}

TEST_F(BankTest, TheHallsLimitsAreRefusedWithTheirBoxes) {
  std::string scenario = testing_support::ReadFile(HALL_SCENARIO);
  const std::size_t hall = scenario.find("\"hall\": {");
  ASSERT_NE(hall, std::string::npos);
  scenario.insert(hall + 9, "\"bank_limit\": 52000, \"purse_limit\": 21000,");
  Enter("demo", "demo123", scenario);
  Open();
  LogIn("123456");
  Move(true, "20001", " REQ 17/6 bank-deposit amount=20001 result=9");
  EXPECT_EQ(TakeBox(), "您身上没有此数量星币");
  Move(true, "2001", " REQ 17/6 bank-deposit amount=2001 result=11");
  EXPECT_EQ(TakeBox(), "银行存钱到达上限");
  Move(false, "1001", " REQ 17/8 bank-withdraw amount=1001 result=11");
  EXPECT_EQ(TakeBox(), "您身上钱已经超出上限");
  EXPECT_EQ(Gold(), 20000);
  EXPECT_EQ(BankGold(), 50000);
}

TEST_F(BankTest, TheButtonsOfTheScriptReachThePageThroughTheMainWindow) {
  Enter("demo", "demo123");
  // The main window's bank command opens the page, unless the user is still on a game
  // server.
  h.Run([&] { CGameManager::GetInstance().currentServer = GSServerID{4, 1}; });
  Later([&] { Main()->OnUICommand(18, nullptr); });
  EXPECT_EQ(TakeBox(), "您还没有退出原游戏房间， 不能进行当前操作！");
  EXPECT_FALSE(h.Call([&] { return Bank()->IsVisible(); }));
  h.Run([&] { CGameManager::GetInstance().currentServer = GSServerID{}; });
  h.Run([&] { Main()->OnUICommand(18, nullptr); });
  ASSERT_TRUE(h.Call([&] { return CUIGameWnd::GetCurrentPage() == Bank() && Bank()->IsVisible(); }));

  Type(Bank()->GetLoginPage()->Password(), "123456");
  ClickControl("登录银行");
  ASSERT_TRUE(Hall().Logged(" REQ 17/4 bank-open result=0"));
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return Operate()->IsVisible(); }); }, 5000));
  ClickControl("修改密码标签");
  EXPECT_TRUE(h.Call([&] { return SetPage()->IsVisible(); }));
  Type(SetPage()->OldPassword(), "1");
  ClickControl("重新填写");
  EXPECT_EQ(TextOf(SetPage()->OldPassword()), "");
  ClickControl("存取星币标签");
  EXPECT_TRUE(h.Call([&] { return StorePage()->IsVisible(); }));
  Type(StorePage()->Deposit(), "300");
  ClickControl("存款");
  ASSERT_TRUE(Hall().Logged(" REQ 17/6 bank-deposit amount=300 result=0"));
  EXPECT_EQ(TakeNotice("存入金额"), "300");
  Type(StorePage()->Withdraw(), "200");
  ClickControl("取款");
  ASSERT_TRUE(Hall().Logged(" REQ 17/8 bank-withdraw amount=200 result=0"));
  EXPECT_EQ(TakeNotice("取出金额"), "200");
  // The user panel follows the purse.
  ASSERT_TRUE(apptest::WaitUntil([&] { return Gold() == 19900; }, 5000));
  EXPECT_EQ(h.Call([&] {
              return Str(static_cast<CUIStatic*>(Main()->GetUIMgr().GetRoot()->FindByName(MTS::_String("星币")))->GetText());
            }),
            "19900");
  // Enter in the log-in field logs in again after the page was opened anew.
  h.Run([&] { Main()->OnUICommand(18, nullptr); });
  Type(Bank()->GetLoginPage()->Password(), "123456");
  h.Run([&] { Bank()->GetLoginPage()->Password().Focus(); });
  h.Key(VK_RETURN);
  ASSERT_TRUE(Hall().Logged(" REQ 17/4 bank-open result=0", 2));
  EXPECT_EQ(Hall().Violations(), 0u) << Hall().ViolationLines();
}

// A reply of command 17 as the hall would send it: the head, the echoed key, the fields.
std::vector<std::uint8_t> Reply(std::uint8_t sub, std::uint8_t code, std::int64_t bank = 0, std::int64_t purse = 0,
                                std::int64_t amount = 0) {
  std::vector<std::uint8_t> bytes(sub == 7 || sub == 9 ? 39 : 15, 0);
  bytes[0] = 17;
  bytes[2] = sub;
  if (bytes.size() == 15) {
    bytes[14] = code;
  } else {
    std::memcpy(&bytes[14], &bank, 8);
    std::memcpy(&bytes[22], &purse, 8);
    std::memcpy(&bytes[30], &amount, 8);
    bytes[38] = code;
  }
  return bytes;
}

TEST_F(BankTest, EveryResultCodeShowsItsBoxAndShortRepliesAreDropped) {
  Enter("demo", "demo123");
  Open();
  const struct {
    std::uint8_t sub, code;
    const char* box;
  } cases[] = {
      {5, 2, "无效账号"},  {5, 8, "密码错误"},  {5, 9, "未知错误"},
      {11, 2, "无效账号"}, {11, 8, "密码错误"}, {11, 13, "未知错误"},
      {7, 2, "无效账号"},  {7, 8, "密码错误"},  {7, 9, "您身上没有此数量星币"},
      {7, 11, "银行存钱到达上限"}, {7, 13, "金币已被锁定，无法进行银行操作！"}, {7, 10, "未知错误"},
      {9, 2, "无效账号"},  {9, 8, "密码错误"},  {9, 10, "银行钱不足"},
      {9, 11, "您身上钱已经超出上限"}, {9, 13, "金币已被锁定，无法进行银行操作！"}, {9, 9, "未知错误"},
  };
  const std::int64_t gold = Gold();
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> reply = Reply(c.sub, c.code, 1, 2, 3);
    Later([this, reply] { Bank()->OnHallReply(VFPayload(reply.data(), static_cast<int>(reply.size()))); });
    EXPECT_EQ(TakeBox(), c.box) << "17/" << int(c.sub) << " code " << int(c.code);
  }
  EXPECT_EQ(Gold(), gold);  // no refusal touches the balances
  // Too short for their fields, or not the bank's: dropped, no box.
  for (const std::vector<std::uint8_t>& reply :
       {std::vector<std::uint8_t>{17, 0, 5}, std::vector<std::uint8_t>(38, 0), std::vector<std::uint8_t>{17, 0, 12, 0}}) {
    std::vector<std::uint8_t> bytes = reply;
    if (bytes.size() == 38) {
      bytes[0] = 17;
      bytes[2] = 7;
    }
    EXPECT_FALSE(h.Call([&] { return Bank()->OnHallReply(VFPayload(bytes.data(), static_cast<int>(bytes.size()))); }));
  }
  EXPECT_TRUE(NoBox());
  // A successful log-in reply opens the operate page.
  const std::vector<std::uint8_t> ok = Reply(5, 0);
  EXPECT_TRUE(h.Call([&] { return Bank()->OnHallReply(VFPayload(ok.data(), static_cast<int>(ok.size()))); }));
  EXPECT_TRUE(h.Call([&] { return Operate()->IsVisible(); }));
}

}  // namespace
