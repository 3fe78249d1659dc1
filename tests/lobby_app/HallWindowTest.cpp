// The main window against the demo hall: after the entry the hall's answer 5/8 shows the
// window with the game grid, the user panel and the hall's announcements; the tree comes
// in chunks and is asked for once; a hall without a list for the user, and a lost hall
// connection, end the program after their box. Without the hall: the layout and the
// update files, and what a missing update file does.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MainWindowTest.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "base/MD5.h"
#include "lobby/app/LobbyClasses.h"
#include "lobby/app/LoginAccounts.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/CMessageBox.h"
#include "lobby/core/CUIGameWnd.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "room/CUIGameNode.h"
#include "room/CUIGameTree.h"
#include "support/Files.h"
#include "support/Installation.h"
#include "support/Text.h"
#include "ui/controls/HtmlBrower.h"
#include "ui/controls/UIMoveText.h"
#include "ui/controls/UIProgress.h"
#include "ui/core/UIMgr.h"
#include "ui/res/ResMgr.h"

namespace {

using testing_support::Str;

using HallWindowTest = apptest::MainWindowTest;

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

TEST_F(HallWindowTest, WithoutTheHallsTypesStartUpEndsThereAndNothingIsSent) {
  // Automatic log-in is on, with a remembered account and its digest: start-up must end
  // before any of it is used.
  halltest::Hall& hall = StartHall();
  // The installation is the whole process's: the automatic log-in and the remembered
  // account stop with this test, or the next run would log in by itself to a gone hall.
  struct Restore {
    std::string config = testing_support::ReadFile("config.ini");
    ~Restore() {
      testing_support::WriteFile("config.ini", config);
      std::error_code error;
      std::filesystem::remove(login::kAccountFile, error);
    }
  } restore;
  testing_support::WriteFile("config.ini", testing_support::LoginServersConfig({hall.LoginPort()}, 1));
  LoginAccountInfo demo;
  login::CopyField(demo.account, sizeof demo.account, "demo", 4);
  std::uint8_t digest[16];
  MTS::_MD5::GetDigest(digest, "demo123", 7);
  login::DigestText(digest, demo.password);
  demo.remember = 1;
  login::AccountList accounts;
  accounts.Add(demo);
  ASSERT_TRUE(login::WriteAccountFile(login::kAccountFile, login::BuiltInAccountKey(), accounts));

  h.Run([] { CGameManager::GetInstance().account = MTS::_String(); });

  apptest::PutAside("Update/GameServer.h");
  Start();
  const bool ended = WaitEnded();
  apptest::PutBack("Update/GameServer.h");
  ASSERT_TRUE(ended);
  const auto boxes = h.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "类型定义文件GameServer.h读取错误");
  // The automatic log-in never began (it names the account to the game manager first),
  // and nothing reached the log-in server.
  EXPECT_TRUE(h.Call([] { return CGameManager::GetInstance().account.IsEmpty(); }));
  Sleep(300);
  EXPECT_EQ(hall.Count(" REQ "), 0u);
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

TEST_F(HallWindowTest, AGameTreeThatNeverCompletesShowsTheWindowAfterItsTimeOut) {
  // The hall takes the request for the tree and never answers it: no 5/8 ever comes.
  halltest::Hall& hall = StartHall("", {"tree:never"});
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  h.Run([&] { Main()->SetHallDataTimeout(500); });
  entry_ = std::make_unique<apptest::HallEntry>("demo", "demo123", hall.LoginPort(), Main());
  h.Run([&] { entry_->Begin(); });
  ASSERT_TRUE(apptest::WaitUntil([&] { return entry_->Entered() || entry_->Failed(); }, 10000));
  ASSERT_FALSE(entry_->Failed());
  ASSERT_TRUE(hall.Logged(" REQ 5/4 game-tree fault=never"));
  ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 5000));
  EXPECT_EQ(hall.Count(" REQ 5/7"), 0u);
  EXPECT_TRUE(h.Boxes().empty());
  // The grid stands on the (empty) tree, and the window goes on answering.
  h.Run([&] {
    CLobbyClientDlg* main = Main();
    EXPECT_EQ(main->GetGameGrid()->GetRoot(), main->GetGameTree().GetRoot());
    EXPECT_EQ(main->GetGameGrid()->CellAt(0), nullptr);
  });
}

TEST_F(HallWindowTest, AHallWithoutAListForTheUserEndsTheProgramAfterItsBox) {
  halltest::Hall& hall = StartHall();
  Enter(hall, "nolist", "nolist123");
  CMessageBox* box = nullptr;
  ASSERT_TRUE(apptest::WaitUntil([&] { return (box = OpenBox()) != nullptr; }, 10000));
  EXPECT_EQ(Caption(box), "网络错误");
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
  EXPECT_EQ(Caption(box), "提示");
  ClickOk(box);
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(code_, 0);
}

}  // namespace
