// The main window against the demo hall: after the entry the hall's answer 5/8 shows the
// window with the game grid, the user panel and the hall's announcements; the tree comes
// in chunks and is asked for once; a hall without a list for the user, and a lost hall
// connection, end the program after their box. Without the hall: the layout and the
// update files, and what a missing update file does.

#include <gtest/gtest.h>

#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "AppTestSupport.h"
#include "HallEntry.h"
#include "HallFixture.h"
#include "lobby/app/AccountDlgs.h"
#include "lobby/app/AccountWire.h"
#include "lobby/app/CAboutDlg.h"
#include "lobby/app/CExitDlg.h"
#include "lobby/app/CLabaDlg.h"
#include "lobby/core/CStringManager.h"
#include "lobby/core/RoomDialogHooks.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/ShellDialogsModule.h"
#include "base/MD5.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/GSNPCObject.h"
#include "ui/controls/UIStatic.h"
#include "lobby/app/LobbyClasses.h"
#include "lobby/core/CMessageBox.h"
#include "lobby/core/CUIGameWnd.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "room/CUIGameNode.h"
#include "room/CUIGameTree.h"
#include "support/Text.h"
#include "ui/controls/HtmlBrower.h"
#include "ui/controls/UIMoveText.h"
#include "ui/controls/UIProgress.h"
#include "ui/core/UIMgr.h"
#include "ui/res/ResMgr.h"

namespace {

using testing_support::Str;

class HallWindowTest : public apptest::ProgramTest<> {
 protected:
  void TearDown() override {
    if (!ended_) {
      Post([] { PostQuitMessage(0); });
      WaitEnded();
    }
    // The connection manager lives on for the next test's run: its connections go with
    // this run, before the hall they lead to, and nothing of theirs stays queued.
    h.Run([] {
      VFCliManager* manager = VFCliManager::GetInstance();
      for (VFCliConnector* connector : {manager->GetLoginConnector(), manager->GetHallConnector()}) {
        if (!connector) continue;
        connector->SetEventHandle(nullptr);
        manager->RemoveConnector(connector);
        if (connector->GetState() == 2) connector->Close(CECloseMode_Program);
      }
      manager->Run(0);
    });
    hall_.reset();
    ProgramTest::TearDown();
  }

  halltest::Hall& StartHall() {
    hall_ = std::make_unique<halltest::Hall>();
    return *hall_;
  }

  CLobbyClientDlg* Main() { return h.Call([&] { return app_->GetMainDlg(); }); }
  bool MainVisible() {
    return h.Call([&] { return app_->GetMainDlg() && app_->GetMainDlg()->IsWindowVisible() != FALSE; });
  }

  // Starts the program and takes it into the hall with the account.
  void Enter(halltest::Hall& hall, const char* account, const char* password) {
    Start();
    ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
    entry_ = std::make_unique<apptest::HallEntry>(account, password, hall.LoginPort(), Main());
    h.Run([&] { entry_->Begin(); });
    ASSERT_TRUE(apptest::WaitUntil([&] { return entry_->Entered() || entry_->Failed(); }, 10000));
    ASSERT_FALSE(entry_->Failed());
  }

  // The box of the main window that is open now, or null.
  CMessageBox* OpenBox() {
    return h.Call([&]() -> CMessageBox* {
      HWND box = nullptr;
      EnumWindows(
          [](HWND hwnd, LPARAM found) -> BOOL {
            if (IsWindowVisible(hwnd) && dynamic_cast<CMessageBox*>(CWnd::FromHandlePermanent(hwnd))) {
              *reinterpret_cast<HWND*>(found) = hwnd;
              return FALSE;
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&box));
      return box ? static_cast<CMessageBox*>(CWnd::FromHandlePermanent(box)) : nullptr;
    });
  }
  void ClickOk(CMessageBox* box) {
    const POINT at = h.Call([&] {
      const RECT r = box->GetOkButton()->GetAbsRect();
      return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    });
    h.Click(box->GetSafeHwnd(), at);
  }

  // The open dialog of that class, or null.
  template <class T>
  T* Open() {
    return h.Call([&]() -> T* {
      T* found = nullptr;
      EnumWindows(
          [](HWND hwnd, LPARAM out) -> BOOL {
            auto* dialog = dynamic_cast<T*>(CWnd::FromHandlePermanent(hwnd));
            if (!dialog || !IsWindowVisible(hwnd)) return TRUE;
            *reinterpret_cast<T**>(out) = dialog;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&found));
      return found;
    });
  }
  // The message of the box that opens next; the box is closed with OK.
  std::string NextBoxMessage() {
    CMessageBox* box = nullptr;
    if (!apptest::WaitUntil([&] { return (box = OpenBox()) != nullptr; }, 10000)) return "(no box)";
    const std::string text = h.Call([&] { return Str(box->GetMessage()); });
    ClickOk(box);
    apptest::WaitUntil([&] { return OpenBox() == nullptr; }, 10000);
    return text;
  }
  // Sends a request on the client's hall connection, past every dialog.
  template <class Request>
  void SendOnHall(const Request& request) {
    h.Run([&] {
      VFCliManager::GetInstance()->GetHallConnector()->SendData(reinterpret_cast<const unsigned char*>(&request),
                                                               sizeof request, 0);
    });
  }
  // Runs a modal dialog of the shell dialogs' module and waits for its window.
  template <class T>
  T* RunModal(T* dialog) {
    Post([dialog] { dialog->DoModal(); });
    apptest::WaitUntil([&] { return h.Call([&] { return dialog->GetSafeHwnd() != nullptr; }); }, 10000);
    return dialog;
  }
  void Fill(CAccountFormDlg* dialog, int id, const char* text) {
    h.Run([&] { dialog->FieldOf(id)->SetWindowText(text); });
  }
  lobby::ShellDialogsModule* Dialogs() { return h.Call([&] { return Main()->GetShellDialogs(); }); }

  std::unique_ptr<halltest::Hall> hall_;
  std::unique_ptr<apptest::HallEntry> entry_;
};

TEST_F(HallWindowTest, TheLayoutFindsItsControlsAndTheUpdateFilesLoad) {
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  CLobbyClientDlg* main = Main();
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(MainVisible());  // hidden until the hall's answer
  EXPECT_TRUE(h.Boxes().empty());
  h.Run([&] {
    EXPECT_TRUE(main->AreUpdateFilesLoaded());
    ASSERT_NE(main->GetGameGrid(), nullptr);
    EXPECT_EQ(CUIGameWnd::GetCurrentPage(), main->GetGameGrid());
    EXPECT_EQ(main->GetGameGrid()->GetRoot(), main->GetGameTree().GetRoot());
    EXPECT_NE(main->GetBackButton(), nullptr);
    EXPECT_NE(main->GetScrollLine(), nullptr);
    EXPECT_EQ(main->GetSpecialPosition(CLobbyClientDlg::kRowHeight), 28);
    EXPECT_EQ(main->GetExpTab().Grades().GetCount(), 7u);
    // The shortcut columns: the recent games one row below their position, the hot ones at it.
    ASSERT_EQ(main->GetRecentGames().GetCount(), 2u);
    ASSERT_EQ(main->GetHotGames().GetCount(), 4u);
    const CUIGameShortCut* recent = main->GetRecentGames().GetAt(0).widget;
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->GetLeft(), main->GetSpecialPosition(CLobbyClientDlg::kRecentX));
    EXPECT_EQ(recent->GetTop(), main->GetSpecialPosition(CLobbyClientDlg::kRecentY) + 28);
    EXPECT_EQ(main->GetHotGames().GetAt(1).widget->GetTop(), main->GetSpecialPosition(CLobbyClientDlg::kHotY) + 28);
    EXPECT_EQ(main->GetRecentGames().GetAt(1).widget->FindByName(MTS::_String("登录"))->GetCtrlID(), 101);
    EXPECT_EQ(main->GetHotGames().GetAt(3).widget->FindByName(MTS::_String("登录"))->GetCtrlID(), 113);
    // The settings button sits left of the close button, the minimise button left of it.
    const CUIBtn* close = main->GetTitleButton(CBaseDialog::kClose);
    const CUIBtn* minimize = main->GetTitleButton(CBaseDialog::kMinimize);
    EXPECT_TRUE(minimize->IsVisible());
    EXPECT_EQ(main->GetSettingsButton()->GetRect().right + 2, close->GetLeft());
    EXPECT_EQ(minimize->GetRect().right + 2, main->GetSettingsButton()->GetLeft());
    // The web views opened the installation's pages.
    ASSERT_NE(main->GetAdView(), nullptr);
    EXPECT_NE(std::string(main->GetAdView()->GetURL()).find("/Web/AdHall.html"), std::string::npos);
    // Every lobby class of this build answers its registered name.
    for (const char* name : LobbyClassNames()) {
      CUIWnd* made = main->GetUIMgr().CreateByClassName(MTS::_String(name));
      if (!made) continue;
      EXPECT_EQ(Str(made->GetClassName()), name);
      main->GetUIMgr().DestroyControl(made);
    }
  });
}

TEST_F(HallWindowTest, TheCaptionMenusExitAsksAndItsLeaveEndsTheProgram) {
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  CLobbyClientDlg* main = Main();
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
  EXPECT_FALSE(ended_);
  h.Run([&] { exit->OnUICommand(CExitDlg::kLeave, nullptr); });
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(code_, 0);
}

TEST_F(HallWindowTest, AMissingUpdateFileStopsTheLaterOnes) {
  apptest::PutAside("Update/ExpList.ini");
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  apptest::PutBack("Update/ExpList.ini");
  const auto boxes = h.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "配置文件ExpList.ini读取错误");
  EXPECT_EQ(boxes[0].caption, "文件错误");
  EXPECT_EQ(boxes[0].owner, nullptr);
  h.Run([&] {
    CLobbyClientDlg* main = app_->GetMainDlg();
    EXPECT_FALSE(main->AreUpdateFilesLoaded());
    EXPECT_EQ(main->GetRecentGames().GetCount(), 0u);
    EXPECT_EQ(main->GetGameGrid()->GetRoot(), nullptr);  // until the hall's 5/8
  });
}

TEST_F(HallWindowTest, WithoutTheHallsTypesStartUpEnds) {
  apptest::PutAside("Update/GameServer.h");
  Start();
  ASSERT_TRUE(WaitEnded());
  apptest::PutBack("Update/GameServer.h");
  const auto boxes = h.Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, "类型定义文件GameServer.h读取错误");
}

TEST_F(HallWindowTest, TheHallsAnswerShowsTheWindowWithTheGridThePanelAndTheAnnouncements) {
  halltest::Hall& hall = StartHall();
  Enter(hall, "demo", "demo123");
  ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
  // The tree came in chunks and was asked for once.
  EXPECT_TRUE(hall.Logged(" REQ 5/7"));
  EXPECT_EQ(hall.Count(" REQ 5/7"), 1u);
  EXPECT_EQ(hall.Count(" REQ 5/4"), 1u);
  EXPECT_EQ(hall.Count(" REQ 5/14"), 1u);
  EXPECT_EQ(hall.Count(" REQ 5/18"), 1u);
  EXPECT_EQ(hall.Count(" VIOLATION "), 0u);
  CLobbyClientDlg* main = Main();
  // The 2/0 announcement comes on the tick thread and is shown on the UI thread.
  const std::string announcement = "欢迎来到演示大厅！这里的金币和道具都只用于演示。";
  ASSERT_TRUE(apptest::WaitUntil(
      [&] { return h.Call([&] { return Str(static_cast<CUIMoveText*>(main->GetScrollLine())->GetText()); }) == announcement; },
      5000));
  h.Run([&] {
    CUIGameTree* grid = main->GetGameGrid();
    EXPECT_EQ(grid->GetRoot(), main->GetGameTree().GetRoot());
    EXPECT_EQ(grid->GetCurrentNode(), grid->GetRoot());
    ASSERT_EQ(main->GetGameTree().GetRoot()->GetChildCount(), 4u);
    std::vector<std::string> names;
    for (unsigned i = 0; CUINode* cell = grid->CellAt(i); ++i)
      if (auto* game = dynamic_cast<VFGame*>(cell->GetNode())) names.push_back(Str(game->GetName()));
    EXPECT_EQ(names, (std::vector<std::string>{"斗地主", "中国象棋", "五子棋", "连连看"}));
    CUIWnd* left = main->GetLeftView();
    auto text = [&](const char* name) { return Str(static_cast<CUIStatic*>(left->FindByName(MTS::_String(name)))->GetText()); };
    EXPECT_EQ(text("用户名字"), "演示玩家");
    EXPECT_EQ(text("等级"), "8");
    EXPECT_EQ(text("星币"), "20000");
    EXPECT_EQ(text("元宝"), "88");
    EXPECT_EQ(text("积分"), "123.45");  // hundredths shown exactly
    auto* avatar = static_cast<CUIStatic*>(left->FindByName(MTS::_String("形象")));
    EXPECT_EQ(avatar->GetImage(), CResMgr::GetInstance().GetImage(MTS::_String("GameShow/lobby/2.png")));
    EXPECT_NE(avatar->GetImage(), nullptr);
    const float bar = static_cast<CUIProgress*>(left->FindByName(MTS::_String("经验条")))->GetPosition();
    EXPECT_GE(bar, 0.0f);
    EXPECT_LE(bar, 100.0f);
  });
  EXPECT_TRUE(h.Boxes().empty());
  // What the player sees: the first cell shows the picture of 斗地主 (its green felt).
  h.WaitIdle();
  const POINT felt = h.Call([&] {
    const RECT r = main->GetGameGrid()->CellAt(0)->GetAbsRect();
    return POINT{r.left + 20, r.top + 20};
  });
  const COLORREF pixel = h.WindowPixel(main->GetSafeHwnd(), felt.x, felt.y);
  EXPECT_GT(GetGValue(pixel), GetRValue(pixel) + 40);
  EXPECT_GT(GetGValue(pixel), GetBValue(pixel) + 20);

  // Into a game: its rooms, their state icons and counts.
  h.Run([&] { main->GetGameGrid()->SetCurrentNode(main->GetGameTree().FindGameByName(MTS::_String("斗地主"))); });
  h.Run([&] {
    CUINode* first = main->GetGameGrid()->CellAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Str(static_cast<CUIStatic*>(first->FindByName(MTS::_String("服务器名字")))->GetText()), "新手房");
    EXPECT_TRUE(main->GetBackButton()->IsVisible());
  });
}

TEST_F(HallWindowTest, AHallWithoutAListForTheUserEndsTheProgramAfterItsBox) {
  halltest::Hall& hall = StartHall();
  Enter(hall, "nolist", "nolist123");
  CMessageBox* box = nullptr;
  ASSERT_TRUE(apptest::WaitUntil([&] { return (box = OpenBox()) != nullptr; }, 10000));
  EXPECT_EQ(h.Call([&] { char caption[64] = {}; box->GetWindowText(caption, sizeof caption); return std::string(caption); }), "网络错误");
  ClickOk(box);
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(hall.Count(" REQ 5/7"), 0u);
}

TEST_F(HallWindowTest, ALostHallConnectionBringsTheWindowForwardWithItsBoxAndEnds) {
  halltest::Hall& hall = StartHall();
  Enter(hall, "demo", "demo123");
  ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
  hall.Stop();
  CMessageBox* box = nullptr;
  ASSERT_TRUE(apptest::WaitUntil([&] { return (box = OpenBox()) != nullptr; }, 10000));
  EXPECT_TRUE(MainVisible());
  EXPECT_EQ(h.Call([&] { char caption[64] = {}; box->GetWindowText(caption, sizeof caption); return std::string(caption); }), "提示");
  ClickOk(box);
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(code_, 0);
}

}  // namespace

// ---- the exit dialog and the way back to the log-in ----

TEST_F(HallWindowTest, TheExitDialogCountsDownOnTheClockAndLeavesTheHallAsItWas) {
  h.SetClock(0);
  halltest::Hall& hall = StartHall();
  Enter(hall, "demo", "demo123");
  ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
  CLobbyClientDlg* main = Main();
  Post([main] { main->OnCancel(); });
  CExitDlg* exit = nullptr;
  ASSERT_TRUE(apptest::WaitUntil([&] { return (exit = Open<CExitDlg>()) != nullptr; }, 10000));
  ASSERT_NE(h.Call([&] { return exit->GetCountdownLabel(); }), nullptr);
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
  EXPECT_EQ(h.Call([] { return VFCliManager::GetInstance()->GetHallConnector()->GetState(); }), 2);
}

TEST_F(HallWindowTest, BackToTheLogInAndInAgainUnderAnotherAccountTwiceLeavesNothingOfTheFirstRound) {
  halltest::Hall& hall = StartHall();
  Enter(hall, "demo", "demo123");
  ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
  const auto counts = [&] {
    return h.Call([] {
      int windows = 0;
      EnumWindows([](HWND, LPARAM n) -> BOOL { ++*reinterpret_cast<int*>(n); return TRUE; },
                  reinterpret_cast<LPARAM>(&windows));
      return std::make_pair(windows, VFPlayerObject::GetPool().GetCount());
    });
  };
  const auto first = counts();
  EXPECT_EQ(first.second, 1u);
  std::size_t entries = hall.Count(" REQ 5/0 ");
  for (const char* account : {"guest", "demo"}) {
    CLobbyClientDlg* main = Main();
    Post([main] { main->OnCancel(); });
    CExitDlg* exit = nullptr;
    ASSERT_TRUE(apptest::WaitUntil([&] { return (exit = Open<CExitDlg>()) != nullptr; }, 10000));
    h.Run([&] { exit->OnUICommand(CExitDlg::kBackToLogin, nullptr); });
    ASSERT_TRUE(apptest::WaitUntil([&] { return !MainVisible() && LoginWindow() != nullptr; }, 10000));
    h.WaitIdle();
    h.Run([&] {
      EXPECT_EQ(main->GetGameTree().GetRoot()->GetChildCount(), 0u);
      EXPECT_NE(VFCliManager::GetInstance()->GetHallConnector()->GetState(), 2);
      EXPECT_NE(VFCliManager::GetInstance()->GetLoginConnector()->GetState(), 2);
    });
    ASSERT_TRUE(hall.Logged(" closed", 1));
    entry_ = std::make_unique<apptest::HallEntry>(account, std::string(account) + "123", hall.LoginPort(), main);
    h.Run([&] { entry_->Begin(); });
    ASSERT_TRUE(apptest::WaitUntil([&] { return entry_->Entered() || entry_->Failed(); }, 10000));
    ASSERT_FALSE(entry_->Failed());
    ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
    EXPECT_EQ(hall.Count(" REQ 5/0 "), ++entries);
    h.WaitIdle();
    EXPECT_EQ(counts(), first) << account;
    EXPECT_GT(h.Call([&] { return main->GetGameTree().GetRoot()->GetChildCount(); }), 0u);
  }
  EXPECT_EQ(hall.Violations(), 0u);
}

// ---- the account dialogs against the demo hall ----

TEST_F(HallWindowTest, ThePasswordChangeSendsBothDigestsAndTheHallsAnswerEndsTheDialog) {
  halltest::Hall& hall = StartHall();
  Enter(hall, "demo", "demo123");
  ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
  // An answer nobody asked for: no box, no forgotten password.
  PasswordChangeRequest stray;
  stray.head = h.Call([] { return CGameManager::GetInstance().MakeRequestHead(5, 12); });
  SendOnHall(stray);
  ASSERT_TRUE(hall.Logged(" REQ 5/12 change-password result=32"));
  h.WaitIdle();
  EXPECT_EQ(OpenBox(), nullptr);

  CModifyPwdDlg* dialog = RunModal(Dialogs()->GetModifyDlg());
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
  EXPECT_EQ(hall.Count(" REQ 5/12 "), 1u);
  // Three Chinese characters are six bytes.
  Fill(dialog, CModifyPwdDlg::kOldPassword, "demo123");
  Fill(dialog, CModifyPwdDlg::kNewPassword, "中文字");
  Fill(dialog, CModifyPwdDlg::kConfirm, "中文字");
  Post([dialog] { dialog->OnOK(); });
  EXPECT_EQ(NextBoxMessage(), Str(MTS::_String("修改密码成功！")));
  EXPECT_TRUE(hall.Logged(" REQ 5/12 change-password result=24"));
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return dialog->GetSafeHwnd() == nullptr; }); }, 10000));
  EXPECT_EQ(hall.Violations(), 0u);
  // The hall took the new digest: the old password is wrong now, the new one is right
  // (and finds the account in the hall).
  const auto loginResult = [&](const char* password) {
    halltest::Visit visit;
    visit.LogIn(hall.LoginPort(), "demo", password);
    return static_cast<int>(visit.Login().result);
  };
  EXPECT_EQ(loginResult("demo123"), 10);
  EXPECT_EQ(loginResult("中文字"), 11);
}

TEST_F(HallWindowTest, TheBankRecoverySendsAccountMailAndDigestAndComparesExactly) {
  halltest::Hall& hall = StartHall();
  Enter(hall, "demo", "demo123");
  ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
  BankRecoverRequest stray;
  stray.head = h.Call([] { return CGameManager::GetInstance().MakeRequestHead(17, 15); });
  std::strcpy(stray.account, "demo");
  std::strcpy(stray.email, "nobody@example.com");
  SendOnHall(stray);
  ASSERT_TRUE(hall.Logged(" REQ 17/15 bank-recover result=15"));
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
  for (const auto& c : kRefused) {
    Fill(dialog, CRetrivePwdDlg::kPassword, c.password);
    Fill(dialog, CRetrivePwdDlg::kConfirm, c.confirm);
    Post([dialog] { dialog->OnOK(); });
    EXPECT_EQ(NextBoxMessage(), Str(MTS::_String(c.box)));
  }
  Fill(dialog, CRetrivePwdDlg::kPassword, "!@#$%^");
  Fill(dialog, CRetrivePwdDlg::kConfirm, "!@#$%^");
  // An account whose last character the field's 32 bytes would cut in two: the character
  // is left out (a half character would break the layout), and the hall knows no such
  // account. The dialog then waits until it is opened anew.
  Fill(dialog, CRetrivePwdDlg::kAccount, (std::string(31, 'a') + "中").c_str());
  Post([dialog] { dialog->OnOK(); });
  EXPECT_EQ(NextBoxMessage(), Str(MTS::_String("账号输入错误")));
  EXPECT_TRUE(hall.Logged(" REQ 17/15 bank-recover result=14"));
  EXPECT_EQ(hall.Violations(), 0u);
  h.Run([&] { dialog->OnUICommand(5, nullptr); });
  ASSERT_TRUE(apptest::WaitUntil([&] { return Open<CRetrivePwdDlg>() == nullptr; }, 10000));
  Post([&] { dialogs->RunBankRecovery(); });
  ASSERT_TRUE(apptest::WaitUntil([&] { return Open<CRetrivePwdDlg>() == dialog; }, 10000));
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
    std::uint8_t digest[16];
  } open{};
  static_assert(sizeof open == 30);
  open.head = h.Call([] { return CGameManager::GetInstance().MakeRequestHead(17, 4); });
  MTS::_MD5::GetDigest(open.digest, "!@#$%^", 6);
  SendOnHall(open);
  EXPECT_TRUE(hall.Logged(" REQ 17/4 bank-open result=0"));
  EXPECT_EQ(hall.Violations(), 0u);
}

// ---- the table settings, on a room connection of the test's own ----

namespace {

struct IgnoreEvents : VFSocketEventHandle {
  int OnSocketEvent(std::uint16_t, std::uint8_t*) override { return 0; }
};

}  // namespace

TEST_F(HallWindowTest, TheTableSettingsSendTheClearFlagOrTheDigestOnTheRoomsConnection) {
  // A room without games, so that a second player can try the table's password.
  hall_ = std::make_unique<halltest::Hall>(R"({
    "accounts": [
      {"account": "demo", "password": "demo123", "nickname": "D", "gold": 1000},
      {"account": "guest", "password": "guest123", "nickname": "G", "gold": 1000}
    ],
    "games": [{"id": "g", "rooms": [{"id": "calm", "module": "G/G", "tables": 8, "seats": 2}]}]
  })");
  halltest::Hall& hall = *hall_;
  Enter(hall, "demo", "demo123");
  ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
  IgnoreEvents ignore;
  std::unique_ptr<VFCliConnector> room;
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
  h.Run([&] {
    const CGameManager& game = CGameManager::GetInstance();
    key.kind = game.userKey.kind;
    key.index = game.userKey.index;
    key.id = game.userKey.id;
    std::memcpy(block.data(), game.loginBlock, 16);
  });
  send(hallprobe::EnterRoom(key, block));
  send(hallprobe::Sit(key, 5, 0, halltest::Digest{}));
  ASSERT_TRUE(hall.Logged(" REQ 19/4 "));

  // The dialog of the main window, as the room's button 9 shows it, but on this connection.
  std::unique_ptr<CRoomSetDlg> dialog;
  h.Run([&] {
    dialog = std::make_unique<CRoomSetDlg>(Main(), [&] { return room.get(); });
    ASSERT_TRUE(dialog->Create(CRoomSetDlg::kTemplate, Main()));
    dialog->ShowCentred();
    EXPECT_EQ(dialog->FieldOf(CRoomSetDlg::kPassword)->GetLimitText(), 6u);
    EXPECT_TRUE(dialog->FieldOf(CRoomSetDlg::kPassword)->GetStyle() & ES_PASSWORD);
  });
  Fill(dialog.get(), CRoomSetDlg::kPassword, "4321");
  h.Run([&] { dialog->OnOK(); });
  ASSERT_TRUE(hall.Logged(" REQ 19/18 table-password table=5 clear=0 result=30"));
  EXPECT_FALSE(h.Call([&] { return dialog->IsWindowVisible() != FALSE; }));
  // The table now takes the digest of those four bytes, and only it.
  auto guest = hall.Enter("guest", "guest123");
  auto other = hall.EnterRoom(0, *guest);
  halltest::Digest digest{};
  MTS::_MD5::GetDigest(digest.data(), "4321", 4);
  halltest::Bytes reply;
  ASSERT_TRUE(other->Send(hallprobe::Sit(guest->UserKey(), 5, 1, halltest::Digest{})) && other->ReceiveUntil(19, 5, &reply));
  EXPECT_EQ(reply.at(32), 29);  // wrong table password
  ASSERT_TRUE(other->Send(hallprobe::Sit(guest->UserKey(), 5, 1, digest)) && other->ReceiveUntil(19, 5, &reply));
  EXPECT_EQ(reply.at(32), 17);  // seated
  // Shown again, the typed text is still there; an empty field clears the password.
  h.Run([&] {
    dialog->ShowCentred();
    char text[16] = {};
    dialog->FieldOf(CRoomSetDlg::kPassword)->GetWindowText(text, sizeof text);
    EXPECT_STREQ(text, "4321");
    dialog->ClearPassword();
    dialog->OnOK();
  });
  ASSERT_TRUE(hall.Logged(" REQ 19/18 table-password table=5 clear=1 result=30"));
  EXPECT_EQ(hall.Violations(), 0u);
  h.Run([&] {
    dialog->DestroyWindow();
    room->SetEventHandle(nullptr);
    room->Close(CECloseMode_Program);
    room.reset();
  });
}

// ---- the loudspeaker and the about box ----

TEST_F(HallWindowTest, TheLoudspeakerSwallowsEnterAndKeepsItsTextWhenHidden) {
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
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
  h.Run([&] { laba->OnUICommand(4, nullptr); });
  EXPECT_FALSE(h.Call([&] { return laba->IsWindowVisible() != FALSE; }));
  h.Run([&] { lobby::RoomDialogs()->ShowLoudspeaker(); });
  EXPECT_TRUE(h.Call([&] { return laba->IsWindowVisible() != FALSE; }));
  EXPECT_EQ(text(), "hello");
}

TEST_F(HallWindowTest, TheAboutBoxOpensTheSiteAndStaysUntilItsCloseButton) {
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  const auto useSite = [&](const std::string& address) {
    {
      std::ofstream file("AboutStrings.ini", std::ios::binary | std::ios::trunc);
      // The three tables the manager wants, the site alone filled in.
      const auto table = [](const char* name, const std::string& entry) {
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
  struct Case {
    const char* address;
    std::vector<std::string> opened;
  } kCases[] = {{"http://www.example.com/", {"http://www.example.com/"}}, {"", {}}};
  for (const Case& c : kCases) {
    useSite(c.address);
    const std::size_t before = h.OpenedAddresses().size();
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
  h.Run([] { CStringManager::GetInstance().Load(MTS::_String("Strings.ini")); });
}
