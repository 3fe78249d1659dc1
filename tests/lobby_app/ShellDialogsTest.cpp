// The main window's small dialogs against the demo hall: the exit dialog with its
// countdown and the way back to the log-in, the account dialogs' requests as the hall
// receives them and their replies (and the replies nobody asked for, which are dropped),
// the table settings on a room connection, the loudspeaker and the about box.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "MainWindowTest.h"
#include "base/MD5.h"
#include "lobby/app/AccountDlgs.h"
#include "lobby/app/AccountWire.h"
#include "lobby/app/CAboutDlg.h"
#include "lobby/app/CExitDlg.h"
#include "lobby/app/CLabaDlg.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/ShellDialogsModule.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/CStringManager.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/RoomDialogHooks.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "services/lottery/CUILottery.h"
#include "services/shop/CItemStoreDlg.h"
#include "support/Text.h"
#include "ui/controls/UIStatic.h"

namespace {

using testing_support::Str;

// The helpers split the work between the test and the client's window code. h.Run and h.Call are
// used for steps that return at once. Whatever sits in a modal loop until someone answers goes
// through Post, and the test then polls with WaitUntil for the window or box it expects.
class ShellDialogsTest : public apptest::MainWindowTest {
 protected:
  // Gives null while no dialog of type T is open, so the tests poll it both ways: for a dialog to
  // appear and for it to be gone.
  template <class T>
  T* Open() {
    return OpenDialog<T>();
  }
  // The message of the box that opens next; the box is closed with OK.
  std::string NextBoxMessage() {
    // Without a box the text "(no box)" comes back, so the caller's comparison fails with a
    // readable message instead of using a null pointer. The box's text has to be read before OK
    // closes it.
    CMessageBox* box = WaitForBox();
    if (!box) return "(no box)";
    const std::string text = BoxText(box);
    ClickOk(box);
    // Waits for this box to go, so that a following call cannot pick it up again as the next one.
    apptest::WaitUntil([&] { return OpenBox() == nullptr; }, 10000);
    return text;
  }
  // Sends a request on the client's hall connection, past every dialog.
  template <class Request>
  void SendOnHall(const Request& request) {
    // The request goes out as its raw bytes, so Request must be a plain struct laid out exactly as
    // the hall reads it. Since no dialog has sent it, no dialog is waiting for the answer.
    h.Run([&] {
      VFCliManager::GetInstance()->GetHallConnector()->SendData(reinterpret_cast<const unsigned char*>(&request),
                                                               sizeof request, 0);
    });
  }
  // Runs a modal dialog and waits for its window.
  template <class T>
  T* RunModal(T* dialog) {
    // DoModal returns only when the dialog ends, so it is posted; run through h.Run it would hold
    // up the test that has to fill in and close the dialog.
    Post([dialog] { dialog->DoModal(); });
    apptest::WaitUntil([&] { return h.Call([&] { return dialog->GetSafeHwnd() != nullptr; }); }, 10000);
    return dialog;
  }
  // Sets the field's text directly, replacing what an earlier case left there, so each case starts
  // from known fields.
  void Fill(CAccountFormDlg* dialog, int id, const char* text) {
    h.Run([&] { dialog->FieldOf(id)->SetWindowText(text); });
  }
  lobby::ShellDialogsModule* Dialogs() { return h.Call([&] { return Main()->GetShellDialogs(); }); }
};

// Takes the place of a connection's usual handler, so that what arrives there has no effect on the
// window or its dialogs.
struct IgnoreEvents : VFSocketEventHandle {
  int OnSocketEvent(std::uint16_t, std::uint8_t*) override { return 0; }
};

// ---- the exit dialog and the way back to the log-in ----

TEST_F(ShellDialogsTest, TheCaptionMenusExitAsksAndItsLeaveEndsTheProgram) {
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  CLobbyClientDlg* main = Main();
  // The window is shown first, since the click needs a visible caption; the point is the middle of
  // the band.
  const POINT caption = h.Call([&] {
    main->ShowWindow(SW_SHOW);
    const RECT band = main->CaptionBand();
    return POINT{(band.left + band.right) / 2, (band.top + band.bottom) / 2};
  });
  h.Click(main->GetSafeHwnd(), caption, VK_RBUTTON);
  // 关于 first, then 退出.
  h.Key(VK_DOWN);
  h.Key(VK_DOWN);
  h.Key(VK_RETURN);
  CExitDlg* exit = nullptr;
  ASSERT_TRUE(apptest::WaitUntil([&] { return (exit = Open<CExitDlg>()) != nullptr; }, 10000));
  // Choosing the menu entry only opens the dialog. The program may end only after the leave
  // command below.
  EXPECT_FALSE(ended_);
  h.Run([&] { exit->OnUICommand(CExitDlg::kLeave, nullptr); });
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(code_, 0);
}

TEST_F(ShellDialogsTest, TheExitDialogCountsDownOnTheClockAndLeavesTheHallAsItWas) {
  // Set before anything starts, so that the countdown moves only with the AdvanceClock calls below
  // and not with real time.
  h.SetClock(0);
  halltest::Hall& hall = StartHall();
  Enter(hall, "demo", "demo123");
  ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
  CLobbyClientDlg* main = Main();
  Post([main] { main->OnCancel(); });
  CExitDlg* exit = nullptr;
  ASSERT_TRUE(apptest::WaitUntil([&] { return (exit = Open<CExitDlg>()) != nullptr; }, 10000));
  ASSERT_NE(h.Call([&] { return exit->GetCountdownLabel(); }), nullptr);
  // One second at a time, with the client idle before the label is read, so that each number is
  // seen: the first tick has to show 9, the tenth 0.
  for (int shown = 9; shown >= 0; --shown) {
    h.AdvanceClock(1000);
    h.WaitIdle();
    ASSERT_EQ(h.Call([&] { return Str(exit->GetCountdownLabel()->GetText()); }), std::to_string(shown));
  }
  EXPECT_EQ(Open<CExitDlg>(), exit);  // ten ticks show 9 to 0; the eleventh gives up
  h.AdvanceClock(1000);
  ASSERT_TRUE(apptest::WaitUntil([&] { return Open<CExitDlg>() == nullptr; }, 10000));
  h.WaitIdle();
  EXPECT_TRUE(MainVisible());
  EXPECT_FALSE(ended_);
  // The next test wants any state but 2 after the way back to the log-in, so a 2 here shows that
  // the hall connection outlived the dialog.
  EXPECT_EQ(h.Call([] { return VFCliManager::GetInstance()->GetHallConnector()->GetState(); }), 2);
}

TEST_F(ShellDialogsTest, BackToTheLogInAndInAgainUnderAnotherAccountTwiceLeavesNothingOfTheFirstRound) {
  halltest::Hall& hall = StartHall();
  Enter(hall, "demo", "demo123");
  ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
  // Takes the number of top-level windows and of pooled player objects as one pair, so that a
  // window or player left behind by a round shows up as a difference.
  const auto counts = [&] {
    return h.Call([] {
      int windows = 0;
      // A callback for EnumWindows cannot capture, so the counter travels as a pointer in the
      // LPARAM. Returning TRUE keeps the enumeration going.
      EnumWindows([](HWND, LPARAM n) -> BOOL { ++*reinterpret_cast<int*>(n); return TRUE; },
                  reinterpret_cast<LPARAM>(&windows));
      return std::make_pair(windows, VFPlayerObject::GetPool().GetCount());
    });
  };
  // The yardstick for both rounds, taken with the first account in the hall, when the pool holds
  // one player.
  const auto first = counts();
  EXPECT_EQ(first.second, 1u);
  std::size_t entries = hall.Count(" REQ 5/0 ");
  // The second round goes back to the account of the start, so both a change of account and a
  // return to an earlier one are covered. The password is built from the name: "guest" gives
  // "guest123".
  for (const char* account : {"guest", "demo"}) {
    CLobbyClientDlg* main = Main();
    Post([main] { main->OnCancel(); });
    CExitDlg* exit = nullptr;
    ASSERT_TRUE(apptest::WaitUntil([&] { return (exit = Open<CExitDlg>()) != nullptr; }, 10000));
    h.Run([&] { exit->OnUICommand(CExitDlg::kBackToLogin, nullptr); });
    ASSERT_TRUE(apptest::WaitUntil([&] { return !MainVisible() && LoginWindow() != nullptr; }, 10000));
    h.WaitIdle();
    h.Run([&] {
      // The same main window is used again, so its game tree must be empty and both connections
      // must have left state 2 before the next account enters.
      EXPECT_EQ(main->GetGameTree().GetRoot()->GetChildCount(), 0u);
      EXPECT_NE(VFCliManager::GetInstance()->GetHallConnector()->GetState(), 2);
      EXPECT_NE(VFCliManager::GetInstance()->GetLoginConnector()->GetState(), 2);
    });
    ASSERT_TRUE(hall.Logged(" closed", 1));
    // The entry is driven by hand here because the hall and the main window already exist. The
    // assignment destroys the entry of the round before.
    entry_ = std::make_unique<apptest::HallEntry>(account, std::string(account) + "123", hall.LoginPort(), main);
    h.Run([&] { entry_->Begin(); });
    ASSERT_TRUE(apptest::WaitUntil([&] { return entry_->Entered() || entry_->Failed(); }, 10000));
    ASSERT_FALSE(entry_->Failed());
    ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
    // Exactly one more 5/0 request for each round: a second one would mean that something of the
    // old round had asked too.
    EXPECT_EQ(hall.Count(" REQ 5/0 "), ++entries);
    h.WaitIdle();
    EXPECT_EQ(counts(), first) << account;
    EXPECT_GT(h.Call([&] { return main->GetGameTree().GetRoot()->GetChildCount(); }), 0u);
  }
  EXPECT_EQ(hall.Violations(), 0u) << hall.ViolationLines();
}

TEST_F(ShellDialogsTest, BackToTheLogInHidesTheShopAndStopsADrawUnderWay) {
  halltest::Hall& hall = StartHall();
  Enter(hall, "demo", "demo123");
  ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
  CLobbyClientDlg* main = Main();
  // The shop open, the lottery page shown and a draw sent whose answer never comes.
  IgnoreEvents ignore;
  VFCliConnector* connection = h.Call([] { return VFCliManager::GetInstance()->GetHallConnector(); });
  h.Run([&] { main->OnUICommand(13, nullptr); });
  h.Run([&] { main->OnUICommand(15, nullptr); });
  CItemStoreDlg* shop = h.Call([] { return CItemStoreDlg::GetShop(); });
  // The cast gives null both when no control has this name and when it is of another type; the
  // check below catches either.
  CUILottery* lottery = h.Call([&] { return dynamic_cast<CUILottery*>(main->FindNamedControl(MTS::_String("抽奖页"))); });
  ASSERT_NE(shop, nullptr);
  ASSERT_NE(lottery, nullptr);
  h.Run([&] {
    // The handler is swapped before the draw is sent. The other way round, a quick answer could
    // still reach the main window and end the busy state this test needs.
    connection->SetEventHandle(&ignore);
    lottery->SendDraw();
  });
  ASSERT_TRUE(hall.Logged(" REQ 5/16"));
  // All three must hold before leaving, or the checks after it would pass without the way back
  // having done anything.
  ASSERT_TRUE(h.Call([&] { return shop->IsWindowVisible() && lottery->IsVisible() && lottery->IsBusy(); }));

  Post([main] { main->OnCancel(); });
  CExitDlg* exit = nullptr;
  ASSERT_TRUE(apptest::WaitUntil([&] { return (exit = Open<CExitDlg>()) != nullptr; }, 10000));
  h.Run([&] { exit->OnUICommand(CExitDlg::kBackToLogin, nullptr); });
  ASSERT_TRUE(apptest::WaitUntil([&] { return !MainVisible() && LoginWindow() != nullptr; }, 10000));
  h.WaitIdle();
  h.Run([&] {
    EXPECT_FALSE(shop->IsWindowVisible());
    EXPECT_FALSE(lottery->IsBusy());
    // The handler is a local of this test, so the connection gets the main window back before the
    // local goes out of scope.
    connection->SetEventHandle(main);
  });
}

TEST_F(ShellDialogsTest, WhileTheGameRunsNeitherChoiceIsTakenButTheLotteryIsReset) {
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  // Both choices have to meet the same refusal, each with a new dialog and a new counter.
  for (int choice : {CExitDlg::kBackToLogin, CExitDlg::kLeave}) {
    int resets = 0;
    std::unique_ptr<CExitDlg> exit;
    h.Run([&] {
      RegisterAboutAndExitTemplates();
      // The first callback answers that a game is running, the second counts the lottery resets,
      // so the test needs no real game and no lottery page.
      exit = std::make_unique<CExitDlg>(Main(), [] { return true; }, [&] { ++resets; });
    });
    Post([&] { exit->DoModal(); });
    ASSERT_TRUE(apptest::WaitUntil([&] { return Open<CExitDlg>() == exit.get(); }, 10000));
    // Posted because the command puts up a message box, which NextBoxMessage then has to read and
    // close.
    Post([&] { exit->OnUICommand(choice, nullptr); });
    EXPECT_EQ(NextBoxMessage(), "您还在游戏,请先关闭游戏后再退出大厅！");
    ASSERT_TRUE(apptest::WaitUntil([&] { return Open<CExitDlg>() == nullptr; }, 10000));
    h.WaitIdle();
    // The refused choice is turned into kStay and the dialog closes, so a caller who looks at the
    // choice afterwards does not leave the hall.
    EXPECT_EQ(h.Call([&] { return static_cast<int>(exit->GetChoice()); }), static_cast<int>(CExitDlg::kStay));
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(ended_);
    // Destroyed only after the dialog has closed and the client is idle, since the posted calls
    // hold a reference to this pointer.
    h.Run([&] { exit.reset(); });
  }
}

// ---- the account dialogs against the demo hall ----

TEST_F(ShellDialogsTest, ThePasswordChangeSendsBothDigestsAndTheHallsAnswerEndsTheDialog) {
  halltest::Hall& hall = StartHall();
  Enter(hall, "demo", "demo123");
  ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
  // An answer nobody asked for: no box, no forgotten password.
  PasswordChangeRequest stray;
  // The head's two numbers are the ones the hall logs as REQ 5/12.
  stray.head = h.Call([] { return CGameManager::GetInstance().MakeRequestHead(5, 12); });
  SendOnHall(stray);
  ASSERT_TRUE(hall.Logged(" REQ 5/12 change-password result=32"));
  // The answer must have arrived before the check for a box; otherwise the check would pass merely
  // because it came too early.
  ASSERT_TRUE(WaitForHallReplies());
  h.WaitIdle();
  EXPECT_EQ(OpenBox(), nullptr);

  CModifyPwdDlg* dialog = RunModal(Dialogs()->GetModifyDlg());
  // Each row breaks one rule. "中文" is two characters of two bytes, four in all and so under the
  // six required. The last row differs only in letter case, which shows that the confirmation is
  // compared exactly.
  struct Case {
    const char* old;
    const char* fresh;
    const char* confirm;
    const char* box;
  } kRefused[] = {{"", "abcdef", "abcdef", "密码不能为空"},
                  {"demo123", "", "", "新密码不能为空"},
                  {"demo123", "中文", "中文", "密码长度不能少于六位(英文字母占1位, 汉字占2位)"},
                  {"demo123", "demo123", "demo123", "新密码和原密码不能相同"},
                  {"demo123", "abcdef", "ABCDEF", "两次输入密码不同"}};
  for (const Case& c : kRefused) {
    Fill(dialog, CModifyPwdDlg::kOldPassword, c.old);
    Fill(dialog, CModifyPwdDlg::kNewPassword, c.fresh);
    Fill(dialog, CModifyPwdDlg::kConfirm, c.confirm);
    Post([dialog] { dialog->OnOK(); });
    EXPECT_EQ(NextBoxMessage(), Str(MTS::_String(c.box)));
  }
  // The one request is the stray from above, so none of the five refused attempts reached the
  // hall.
  EXPECT_EQ(hall.Count(" REQ 5/12 "), 1u);
  // Three Chinese characters are six bytes.
  Fill(dialog, CModifyPwdDlg::kOldPassword, "demo123");
  Fill(dialog, CModifyPwdDlg::kNewPassword, "中文字");
  Fill(dialog, CModifyPwdDlg::kConfirm, "中文字");
  Post([dialog] { dialog->OnOK(); });
  EXPECT_EQ(NextBoxMessage(), Str(MTS::_String("修改密码成功！")));
  EXPECT_TRUE(hall.Logged(" REQ 5/12 change-password result=24"));
  // A good answer ends the dialog after its box is closed, and the window is destroyed, not just
  // hidden.
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return dialog->GetSafeHwnd() == nullptr; }); }, 10000));
  EXPECT_EQ(hall.Violations(), 0u) << hall.ViolationLines();
  // The hall took the new digest: the old password is wrong now, the new one is right
  // (and finds the account in the hall).
  const auto loginResult = [&](const char* password) {
    // Logs in over a connection of its own, so the hall's view of the password is tested without
    // touching the client's session.
    halltest::Visit visit;
    visit.LogIn(hall.LoginPort(), "demo", password);
    return static_cast<int>(visit.Login().result);
  };
  EXPECT_EQ(loginResult("demo123"), 10);
  EXPECT_EQ(loginResult("中文字"), 11);
}

TEST_F(ShellDialogsTest, TheBankRecoverySendsAccountMailAndDigestAndComparesExactly) {
  halltest::Hall& hall = StartHall();
  Enter(hall, "demo", "demo123");
  ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
  BankRecoverRequest stray;
  stray.head = h.Call([] { return CGameManager::GetInstance().MakeRequestHead(17, 15); });
  std::strcpy(stray.account, "demo");
  std::strcpy(stray.email, "nobody@example.com");
  SendOnHall(stray);
  ASSERT_TRUE(hall.Logged(" REQ 17/15 bank-recover result=15"));
  // Its answer has to be in before the dialog waits for one of its own.
  ASSERT_TRUE(WaitForHallReplies());
  // Also lets the client deal with the stray answer while no dialog is open, so the check for a
  // box below means something.
  h.WaitIdle();
  EXPECT_EQ(OpenBox(), nullptr);

  lobby::ShellDialogsModule* dialogs = Dialogs();
  Post([&] { dialogs->RunBankRecovery(); });
  CRetrivePwdDlg* dialog = dialogs->GetRetrieveDlg();
  ASSERT_TRUE(apptest::WaitUntil([&] { return Open<CRetrivePwdDlg>() == dialog; }, 10000));
  Fill(dialog, CRetrivePwdDlg::kAccount, "demo");
  Fill(dialog, CRetrivePwdDlg::kEmail, "demo@example.com");
  // Unlike the letter-case blind comparison the design describes, a confirmation that
  // differs in case is refused: its digest would not match.
  const struct {
    const char* password;
    const char* confirm;
    const char* box;
  } kRefused[] = {{"abcdef", "ABCDEF", "两次输入密码不相同"},
                  {"12345", "12345", "银行密码限定6位字母或数字"},
                  {"1234567", "1234567", "银行密码限定6位字母或数字"}};
  // The first row differs only in case; the other two are one short of six characters and one
  // over. Each is refused by a box, and the dialog stays open for the next row.
  for (const auto& c : kRefused) {
    Fill(dialog, CRetrivePwdDlg::kPassword, c.password);
    Fill(dialog, CRetrivePwdDlg::kConfirm, c.confirm);
    Post([dialog] { dialog->OnOK(); });
    EXPECT_EQ(NextBoxMessage(), Str(MTS::_String(c.box)));
  }
  // Six bytes, typed alike in both fields, so the password passes the rules the rows above broke
  // and the account alone decides the answer.
  Fill(dialog, CRetrivePwdDlg::kPassword, "!@#$%^");
  Fill(dialog, CRetrivePwdDlg::kConfirm, "!@#$%^");
  // An account whose last character the field's 32 bytes would cut in two: the character
  // is left out (a half character would break the layout), and the hall knows no such
  // account. The dialog then waits until it is opened anew.
  Fill(dialog, CRetrivePwdDlg::kAccount, (std::string(31, 'a') + "中").c_str());
  // The account is 31 letters and a two-byte character, 33 bytes in all. Cutting at 32 would keep
  // half of the last character, so only the 31 letters are sent.
  Post([dialog] { dialog->OnOK(); });
  EXPECT_EQ(NextBoxMessage(), Str(MTS::_String("账号输入错误")));
  EXPECT_TRUE(hall.Logged(" REQ 17/15 bank-recover result=14"));
  EXPECT_EQ(hall.Violations(), 0u) << hall.ViolationLines();
  // The hall's refusal leaves the dialog open, so it is closed by its own command before it can be
  // run again.
  h.Run([&] { dialog->OnUICommand(5, nullptr); });
  ASSERT_TRUE(apptest::WaitUntil([&] { return Open<CRetrivePwdDlg>() == nullptr; }, 10000));
  Post([&] { dialogs->RunBankRecovery(); });
  ASSERT_TRUE(apptest::WaitUntil([&] { return Open<CRetrivePwdDlg>() == dialog; }, 10000));
  // The same dialog object serves both runs, so opening it must clear the waiting state that the
  // failed request left behind.
  EXPECT_FALSE(h.Call([&] { return dialog->IsPending(); }));
  Fill(dialog, CRetrivePwdDlg::kAccount, "demo");
  Fill(dialog, CRetrivePwdDlg::kEmail, "demo@example.com");
  Fill(dialog, CRetrivePwdDlg::kPassword, "!@#$%^");
  Fill(dialog, CRetrivePwdDlg::kConfirm, "!@#$%^");
  Post([dialog] { dialog->OnOK(); });
  EXPECT_EQ(NextBoxMessage(), Str(MTS::_String("银行密码重设成功")));
  EXPECT_TRUE(hall.Logged(" REQ 17/15 bank-recover result=0"));
  ASSERT_TRUE(apptest::WaitUntil([&] { return Open<CRetrivePwdDlg>() == nullptr; }, 10000));
  // The hall took the digest of the new password: the bank opens with it.
  struct {
    LobbyRequestHead head;
    // Stands directly after the head, because SendOnHall sends the struct byte for byte.
    std::uint8_t digest[16];
  } open{};
  // 16 bytes of digest leave 14 for the head. Padding added by the compiler would change the sum
  // and shift what the hall reads.
  static_assert(sizeof open == 30);
  open.head = h.Call([] { return CGameManager::GetInstance().MakeRequestHead(17, 4); });
  // The digest covers the six characters without the terminating zero; a seventh byte would give
  // another digest and the bank would not open.
  MTS::_MD5::GetDigest(open.digest, "!@#$%^", 6);
  SendOnHall(open);
  EXPECT_TRUE(hall.Logged(" REQ 17/4 bank-open result=0"));
  EXPECT_EQ(hall.Violations(), 0u) << hall.ViolationLines();
}

TEST_F(ShellDialogsTest, TheTableSettingsSendTheClearFlagOrTheDigestOnTheRoomsConnection) {
  // A room without games, so that a second player can try the table's password.
  halltest::Hall& hall = StartHall(R"({
    "accounts": [
      {"account": "demo", "password": "demo123", "nickname": "D", "gold": 1000},
      {"account": "guest", "password": "guest123", "nickname": "G", "gold": 1000}
    ],
    "games": [{"id": "g", "rooms": [{"id": "calm", "module": "G/G", "tables": 8, "seats": 2}]}]
  })");
  Enter(hall, "demo", "demo123");
  ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
  IgnoreEvents ignore;
  std::unique_ptr<VFCliConnector> room;
  // The notify window and the handler are set before connecting, so that no event of this
  // connection can arrive without them. ConnectAsync returns at once, hence the wait below.
  h.Run([&] {
    room = std::make_unique<VFCliConnector>();
    room->Init(1);
    room->SetNotifyWnd(Main()->GetSafeHwnd());
    room->SetEventHandle(&ignore);
    room->ConnectAsync(inet_addr("127.0.0.1"), hall.RoomPort(0));
  });
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return room->IsConnected(); }); }, 10000));
  const auto send = [&](const halltest::Bytes& bytes) {
    h.Run([&] { room->SendData(bytes.data(), static_cast<int>(bytes.size()), 0); });
  };
  halltest::Key key;
  halltest::Digest block{};
  // The room is entered under the identity the client got at log-in, so the key and the login
  // block are copied from the game manager once the hall has been entered.
  h.Run([&] {
    const CGameManager& game = CGameManager::GetInstance();
    key.kind = game.userKey.kind;
    key.index = game.userKey.index;
    key.id = game.userKey.id;
    std::memcpy(block.data(), game.loginBlock, 16);
  });
  send(hallprobe::EnterRoom(key, block));
  // The player has to sit at a table before setting its password: the request takes effect on
  // table 5, as the hall's log line further down shows.
  send(hallprobe::Sit(key, 5, 0, halltest::Digest{}));
  ASSERT_TRUE(hall.Logged(" REQ 19/4 "));

  // The dialog of the main window, as the room's button 9 shows it, but on this connection.
  std::unique_ptr<CRoomSetDlg> dialog;
  h.Run([&] {
    // The dialog gets its connection through a callback, which lets the test put its own room
    // connection in place of the main window's.
    dialog = std::make_unique<CRoomSetDlg>(Main(), [&] { return room.get(); });
    ASSERT_TRUE(dialog->Create(CRoomSetDlg::kTemplate, Main()));
    dialog->ShowCentred();
    EXPECT_EQ(dialog->FieldOf(CRoomSetDlg::kPassword)->GetLimitText(), 6u);
    EXPECT_TRUE(dialog->FieldOf(CRoomSetDlg::kPassword)->GetStyle() & ES_PASSWORD);
  });
  Fill(dialog.get(), CRoomSetDlg::kPassword, "4321");
  h.Run([&] { dialog->OnOK(); });
  // A typed password goes out with clear=0, and the result 30 has to be the same as for clearing
  // it later.
  ASSERT_TRUE(hall.Logged(" REQ 19/18 table-password table=5 clear=0 result=30"));
  EXPECT_FALSE(h.Call([&] { return dialog->IsWindowVisible() != FALSE; }));
  // The table now takes the digest of those four bytes, and only it.
  auto guest = hall.Enter("guest", "guest123");
  auto other = hall.EnterRoom(0, *guest);
  halltest::Digest digest{};
  MTS::_MD5::GetDigest(digest.data(), "4321", 4);
  halltest::Bytes reply;
  // The guest tries the other seat of the same table, first without the right digest and then with
  // it. Both attempts use one connection, so only the digest can make the difference.
  ASSERT_TRUE(other->Send(hallprobe::Sit(guest->UserKey(), 5, 1, halltest::Digest{})) && other->ReceiveUntil(19, 5, &reply));
  EXPECT_EQ(reply.at(32), 29);  // wrong table password
  ASSERT_TRUE(other->Send(hallprobe::Sit(guest->UserKey(), 5, 1, digest)) && other->ReceiveUntil(19, 5, &reply));
  EXPECT_EQ(reply.at(32), 17);  // seated
  // Shown again, the typed text is still there; an empty field clears the password.
  h.Run([&] {
    dialog->ShowCentred();
    char text[16] = {};
    // OK only hid the window, so the field still holds its text. Emptying it has to be done
    // explicitly, as ClearPassword does next.
    dialog->FieldOf(CRoomSetDlg::kPassword)->GetWindowText(text, sizeof text);
    EXPECT_STREQ(text, "4321");
    dialog->ClearPassword();
    dialog->OnOK();
  });
  ASSERT_TRUE(hall.Logged(" REQ 19/18 table-password table=5 clear=1 result=30"));
  EXPECT_EQ(hall.Violations(), 0u) << hall.ViolationLines();
  h.Run([&] {
    // The dialog goes first because its callback refers to the room connection. The connection
    // then lets go of its handler, a local of this test, before it is closed and destroyed.
    dialog->DestroyWindow();
    dialog.reset();
    room->SetEventHandle(nullptr);
    room->Close(CECloseMode_Program);
    room.reset();
  });
}

// ---- the loudspeaker and the about box ----

TEST_F(ShellDialogsTest, TheLoudspeakerSwallowsEnterAndKeepsItsTextWhenHidden) {
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  // The window is opened through the room dialogs' hook and fetched from the main window's module,
  // so the test also shows that both reach the same dialog.
  CLabaDlg* laba = h.Call([&] {
    Main()->ShowWindow(SW_SHOW);
    lobby::RoomDialogs()->ShowLoudspeaker();
    return Main()->GetShellDialogs()->GetLabaDlg();
  });
  ASSERT_NE(laba, nullptr);
  ASSERT_TRUE(h.Call([&] { return laba->IsWindowVisible() != FALSE; }));
  EXPECT_NE(h.Call([&] { return laba->GetCountLabel(); }), nullptr);
  h.Run([&] { laba->GetTextField().SetFocus(); });
  h.Type("hello");
  // In an ordinary dialog Enter would act as OK and could close it. Here the window must stay, and
  // the text must come out unchanged below, without a line break.
  h.Key(VK_RETURN);
  EXPECT_TRUE(h.Call([&] { return laba->IsWindowVisible() != FALSE; }));
  const auto text = [&] {
    return h.Call([&] {
      char buffer[64] = {};
      laba->GetTextField().GetWindowText(buffer, sizeof buffer);
      return std::string(buffer);
    });
  };
  EXPECT_EQ(text(), "hello");
  // The command hides the window without destroying it, so the same field with its text is there
  // when the loudspeaker is shown again.
  h.Run([&] { laba->OnUICommand(4, nullptr); });
  EXPECT_FALSE(h.Call([&] { return laba->IsWindowVisible() != FALSE; }));
  h.Run([&] { lobby::RoomDialogs()->ShowLoudspeaker(); });
  EXPECT_TRUE(h.Call([&] { return laba->IsWindowVisible() != FALSE; }));
  EXPECT_EQ(text(), "hello");
}

TEST_F(ShellDialogsTest, TheAboutBoxOpensTheSiteAndStaysUntilItsCloseButton) {
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  // Writes a string file with the given site address and loads it in place of the current strings.
  // An ASSERT in here leaves only this lambda, not the test.
  const auto useSite = [&](const std::string& address) {
    {
      // The inner block closes the stream, so the whole text is in the file before Load reads it.
      std::ofstream file("AboutStrings.ini", std::ios::binary | std::ios::trunc);
      // The three tables the manager wants, the site alone filled in.
      const auto table = [](const char* name, const std::string& entry) {
        // Count has to agree with the entries that follow: an empty entry gives 0, the one
        // OfficeSite line gives 1.
        return std::string("\t") + name + " = [VFListType]\n\t{\n\t\tCount = " + (entry.empty() ? "0" : "1") +
               "\n\t\tObjectType = VFStringType\n\t\tEnumName = \"\"\n" + entry + "\t}\n";
      };
      file << "字符串 = [VFListType]\n{\n\tCount = 3\n\tObjectType = VFNullType\n\tEnumName = \"\"\n"
           << table("GameListURL", "") << table("CommonURL", "\t\tOfficeSite = [VFStringType] \"" + address + "\"\n")
           << table("CommonSTR", "") << "}\n";
    }
    ASSERT_TRUE(h.Call([] { return CStringManager::GetInstance().Load(MTS::_String("AboutStrings.ini")); }));
  };
  CLobbyClientDlg* main = Main();
  // With an address the button opens exactly that one; with an empty address it opens nothing.
  struct Case {
    const char* address;
    std::vector<std::string> opened;
  } kCases[] = {{"http://www.example.com/", {"http://www.example.com/"}}, {"", {}}};
  for (const Case& c : kCases) {
    useSite(c.address);
    // The list of opened addresses keeps growing over both cases, so only the part added after
    // this point belongs to the current case. For the empty address that part has to be empty.
    const std::size_t before = h.OpenedAddresses().size();
    // Sends the command that the menu entry would send. PostMessage returns at once, so the test
    // is free to wait for the box.
    h.Run([main] { main->PostMessage(WM_COMMAND, CLobbyClientDlg::kMenuAbout, 0); });
    CAboutDlg* about = nullptr;
    ASSERT_TRUE(apptest::WaitUntil([&] { return (about = Open<CAboutDlg>()) != nullptr; }, 10000));
    h.Run([&] { about->OnUICommand(CAboutDlg::kOfficeSite, nullptr); });
    h.WaitIdle();
    const std::vector<std::string> all = h.OpenedAddresses();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.opened) << c.address;
    EXPECT_EQ(Open<CAboutDlg>(), about);  // the box stays
    h.Run([&] { about->OnUICommand(CAboutDlg::kClose, nullptr); });
    ASSERT_TRUE(apptest::WaitUntil([&] { return Open<CAboutDlg>() == nullptr; }, 10000));
  }
  std::remove("AboutStrings.ini");
  // The string manager is a single instance shared by the whole process, so the usual strings are
  // loaded again; otherwise later tests would find the nearly empty tables of this one.
  h.Run([] { CStringManager::GetInstance().Load(MTS::_String("Strings.ini")); });
}

}  // namespace
