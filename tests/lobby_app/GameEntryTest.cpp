// Game entry against the demo hall: the room's limits (gold with the not-enough-gold
// notice, level, VIP), the version file (missing, 0.0.0, a folder name that is not one
// plain name), the updater's command line and thread, an updater that cannot start, and
// what the main window ignores while the updater runs. The updater is a simulated process
// the test ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MainWindowTest.h"
#include "lobby/app/CExitDlg.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/GameFolder.h"
#include "lobby/core/CGameManager.h"
#include "platform/shell/ProcessLauncher.h"
#include "room/CUIRoom.h"
#include "room/VFTreeNode.h"
#include "services/CGoldTipDlg.h"
#include "support/Files.h"
#include "support/Text.h"
#include "ui/controls/UIStatic.h"

namespace {

using testing_support::Str;

TEST(GameFolder, TheFolderIsTheModulesFirstPartAndMustBeOnePlainName) {
  const struct {
    const char* module;
    const char* folder;
    bool plain;
  } cases[] = {
      {"qipai/ddz/ddz.exe", "qipai", true},
      {"ddz\\ddz.exe", "ddz", true},
      {"ddz", "ddz", true},
      {"a\\b/c", "a\\b", false},  // "/" first, whatever stands before it
      {"斗地主/ddz.exe", "斗地主", true},
      {"表\\x", "表", true},  // 表's second byte is "\": no separator
      {"../x", "..", false},
      {"./x", ".", false},
      {"/abs/x", "", false},
      {"C:/x", "C:", false},
      {"my game/x", "my game", false},
      {"a\"b/x", "a\"b", false},
      {"a,GameID:9/x", "a,GameID:9", false},
      {"a'b/x", "a'b", false},
      {"a\tb/x", "a\tb", false},
  };
  for (const auto& c : cases) {
    const MTS::_String folder = lobby::GameFolderOf(MTS::_String(c.module));
    EXPECT_EQ(Str(folder), c.folder) << c.module;
    EXPECT_EQ(lobby::IsPlainGameFolder(folder), c.plain) << c.module;
  }
  EXPECT_TRUE(lobby::IsSingleArgument(MTS::_String("http://www.example.com/games/llk/?a=1")));
  EXPECT_FALSE(lobby::IsSingleArgument(MTS::_String("http://x/ --evil")));
  EXPECT_FALSE(lobby::IsSingleArgument(MTS::_String("http://x/\"a")));
  EXPECT_FALSE(lobby::IsSingleArgument(MTS::_String()));
}

// The demo player with 3000 gold, level 8, VIP 2, and one game of rooms with every limit.
const char8_t* const kLimitsScenario = u8R"({
  "accounts": [{"account": "demo", "password": "demo123", "nickname": "demo", "gold": 3000, "level": 8, "vip": 2}],
  "games": [
    {"id": "ddz", "name": "斗地主", "rooms": [
      {"id": "rich", "name": "富豪房", "module": "DouDiZhu/DouDiZhu", "min_gold": 5000},
      {"id": "capped", "name": "限额房", "module": "DouDiZhu/DouDiZhu", "max_gold": 2000},
      {"id": "zero", "name": "零上限", "module": "DouDiZhu/DouDiZhu", "min_gold": 1000, "max_gold": 0},
      {"id": "level", "name": "等级房", "module": "DouDiZhu/DouDiZhu", "properties": "等级:10-20"},
      {"id": "vip", "name": "会员房", "module": "DouDiZhu/DouDiZhu", "properties": "VIP:3-5"},
      {"id": "vipok", "name": "会员二", "module": "DouDiZhu/DouDiZhu", "properties": "VIP:1-0;等级:8-8"},
      {"id": "bad", "name": "坏模块", "module": "x,GamePath:Log/x"}]},
    {"id": "wzq", "name": "五子棋", "rooms": [{"id": "wzq", "name": "畅玩房", "module": "WuZiQi/WuZiQi"}]}
  ]
})";

VFServer* FindServer(VFTreeNode* node, const std::string& name) {
  if (!node) return nullptr;
  if (auto* server = dynamic_cast<VFServer*>(node); server && Str(server->GetServerName()) == name) return server;
  for (unsigned i = 0; i < node->GetChildCount(); ++i)
    if (VFServer* found = FindServer(node->GetChild(i), name)) return found;
  return nullptr;
}

class GameEntryTest : public apptest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    launcher_ = std::make_shared<platform::RecordingProcessLauncher>();
    previous_ = platform::SetProcessLauncher(launcher_);
  }
  void TearDown() override {
    // An updater still running ends first: its thread is left to end by itself.
    for (const auto& start : launcher_->Starts())
      if (start.process && !start.process->HasExited()) start.process->Exit(0);
    MainWindowTest::TearDown();
    platform::SetProcessLauncher(previous_);
  }

  void EnterLimitsHall() { ASSERT_NO_FATAL_FAILURE(EnterAndWaitForTree(StartHall(halltest::Json(kLimitsScenario)), "demo", "demo123")); }
  VFServer* Server(const std::string& name) {
    return h.Call([&] { return FindServer(Main()->GetGameTree().GetRoot(), name); });
  }
  // The entry runs from the UI thread's queue: the test goes on while its box is open.
  void BeginEntry(const std::string& name) {
    VFServer* server = nullptr;
    // The tree comes in chunks: the server may still be on its way.
    apptest::WaitUntil([&] { return (server = Server(name)) != nullptr; }, 5000);
    ASSERT_NE(server, nullptr) << name;
    CLobbyClientDlg* main = Main();
    Post([main, server] { main->EnterGameServer(server, false); });
  }
  bool UpdaterRunning() { return h.Call([&] { return Main()->IsUpdaterRunning(); }); }
  int RoomState() {
    return h.Call([&] { return Main()->GetRoom() ? Main()->GetRoom()->GetState() : -1; });
  }
  bool WaitRoomState(int state) { return apptest::WaitUntil([&] { return RoomState() == state; }, 10000); }
  std::size_t Starts() { return launcher_->Starts().size(); }
  // The box of the entry: its caption and text, closed with OK.
  std::pair<std::string, std::string> TakeBox() {
    CMessageBox* box = WaitForBox();
    if (!box) return {"(no box)", ""};
    std::pair<std::string, std::string> seen{Caption(box), BoxText(box)};
    ClickOk(box);
    apptest::WaitUntil([&] { return OpenBox() == nullptr; }, 5000);
    return seen;
  }

  std::shared_ptr<platform::RecordingProcessLauncher> launcher_;
  std::shared_ptr<platform::ProcessLauncher> previous_;
};

TEST_F(GameEntryTest, TheRoomsLimitsRefuseWithTheirBoxesAndOnlyAPassingEntryRunsTheUpdater) {
  EnterLimitsHall();
  const struct {
    const char* server;
    const char* text;  // null: the entry passes
  } cases[] = {
      {"限额房", "星币不符房间要求"},
      {"等级房", "等级不符房间要求"},
      {"会员房", "VIP等级不符房间要求"},
  };
  for (const auto& c : cases) {
    BeginEntry(c.server);
    const auto box = TakeBox();
    EXPECT_EQ(box.first, "提示") << c.server;
    EXPECT_EQ(box.second, c.text) << c.server;
  }
  EXPECT_EQ(Starts(), 0u);

  // Too little gold: the notice with the room's minimum and the player's gold, counting
  // down from 10; its second button asks the main window for the recharge page and closes.
  BeginEntry("富豪房");
  CGoldTipDlg* notice = nullptr;
  ASSERT_TRUE(apptest::WaitUntil([&] { return (notice = OpenDialog<CGoldTipDlg>()) != nullptr; }, 10000));
  h.Run([&] {
    EXPECT_EQ(Str(notice->FindLabel("房间限制")->GetText()), "5000");
    EXPECT_EQ(Str(notice->FindLabel("我的星币2")->GetText()), "3000");
    EXPECT_TRUE(notice->IsCountingDown());
    EXPECT_EQ(notice->GetCountdown(), 10);
  });
  h.Run([&] { notice->SendMessage(WM_UICOMMAND, CResultNotice::kSecondId, 0); });
  EXPECT_TRUE(apptest::WaitUntil([&] { return OpenDialog<CGoldTipDlg>() == nullptr; }, 5000));
  EXPECT_EQ(Starts(), 0u);

  // A coin maximum of 0 is no maximum, a VIP maximum of 0 none either; the level range
  // 8-8 holds level 8.
  for (const char* passing : {"零上限", "会员二"}) {
    BeginEntry(passing);
    ASSERT_TRUE(apptest::WaitUntil([&] { return Starts() == 1u; }, 5000)) << passing;
    const auto start = launcher_->Starts()[0];
    EXPECT_TRUE(start.start.hidden);
    EXPECT_EQ(start.start.application, "");
    EXPECT_TRUE(h.Call([&] { return !Main()->GetPendingServer().IsNone(); }));
    start.process->Exit(0);
    EXPECT_TRUE(apptest::WaitUntil([&] { return !UpdaterRunning() && h.Call([&] { return Main()->GetPendingServer().IsNone(); }); }, 5000));
    // Then the room view enters that server.
    EXPECT_TRUE(WaitRoomState(CUIRoom::kInRoom)) << passing;
    EXPECT_EQ(h.Call([&] { return Main()->GetRoom()->GetServer(); }), Server(passing));
    launcher_ = std::make_shared<platform::RecordingProcessLauncher>();
    platform::SetProcessLauncher(launcher_);
  }
}

TEST_F(GameEntryTest, TheUpdaterGetsItsCommandLineAndWhileItRunsEntriesAndCommandsWait) {
  EnterLimitsHall();
  BeginEntry("畅玩房");
  ASSERT_TRUE(apptest::WaitUntil([&] { return Starts() == 1u; }, 5000));
  const auto first = launcher_->Starts()[0];
  ASSERT_NE(first.process, nullptr);
  // The thread's own id, the game id 0 and the folder of the module.
  const std::string line = first.start.commandLine;
  const std::string prefix = "Lobby.exe ThreadID:";
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  const std::size_t comma = line.find(',');
  ASSERT_NE(comma, std::string::npos);
  const std::string id = line.substr(prefix.size(), comma - prefix.size());
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << line;
  EXPECT_EQ(line.substr(comma), ",GameID:0,GamePath:WuZiQi/");
  EXPECT_TRUE(UpdaterRunning());

  // Busy: a second entry and the commands above the title buttons are ignored; the gate
  // that would refuse the bank says nothing yet.
  BeginEntry("零上限");
  h.Run([&] { CGameManager::GetInstance().currentServer = GSServerID{1, 7}; });
  PostCommand(18);
  h.WaitIdle();
  EXPECT_EQ(OpenBox(), nullptr);
  EXPECT_EQ(Starts(), 1u);
  h.Run([&] { CGameManager::GetInstance().currentServer = GSServerID{}; });

  first.process->Exit(3);  // the entry goes on whatever the updater answers
  ASSERT_TRUE(apptest::WaitUntil([&] { return !UpdaterRunning(); }, 5000));
  EXPECT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return Main()->GetPendingServer().IsNone(); }); }, 5000));
  ASSERT_TRUE(WaitRoomState(CUIRoom::kInRoom));
  EXPECT_EQ(h.Call([&] { return Main()->GetRoom()->GetServer(); }), Server("畅玩房"));
}

// The gates of the lottery, bank and bag: in a room without a game the room view leaves
// first and shows the page once the server has let it out; outside a room, a game server
// the hall still names refuses with box 186.
TEST_F(GameEntryTest, TheServiceGatesSendTheRoomOutOrRefuseWhileTheHallNamesAGameServer) {
  EnterLimitsHall();
  BeginEntry("畅玩房");
  ASSERT_TRUE(apptest::WaitUntil([&] { return Starts() == 1u; }, 5000));
  launcher_->Starts()[0].process->Exit(0);
  ASSERT_TRUE(WaitRoomState(CUIRoom::kInRoom));
  // The hall names the player's game server on its own connection, in its own time: once
  // on the way in and once on the way out. The refusals below set that server by hand, so
  // the hall's word that it is gone has to have come first.
  const auto hallNamesAServer = [&] { return h.Call([&] { return !CGameManager::GetInstance().currentServer.IsNone(); }); };
  ASSERT_TRUE(apptest::WaitUntil(hallNamesAServer, 10000));
  Command(18);
  EXPECT_EQ(h.Call([&] { return Main()->GetRoom()->GetPendingAction(); }), CUIRoom::kBankPage);
  EXPECT_TRUE(hall_->Logged(" REQ 19/12"));
  EXPECT_TRUE(WaitRoomState(CUIRoom::kIdle));
  ASSERT_TRUE(apptest::WaitUntil([&] { return !hallNamesAServer(); }, 10000));
  h.WaitIdle();
  EXPECT_EQ(OpenBox(), nullptr);

  h.Run([&] { CGameManager::GetInstance().currentServer = GSServerID{1, 7}; });
  const struct {
    int command;
    const char* title;
  } refusals[] = {{18, "提示"}, {15, "提示"}, {20, "警告"}};
  for (const auto& refusal : refusals) {
    PostCommand(refusal.command);
    const auto box = TakeBox();
    EXPECT_EQ(box.first, refusal.title) << refusal.command;
    EXPECT_EQ(box.second, "您还没有退出原游戏房间， 不能进行当前操作！") << refusal.command;
  }
  h.Run([&] { CGameManager::GetInstance().currentServer = GSServerID{}; });
  // An identifier the main window does not name goes to the frame, which does nothing.
  Command(109);
  EXPECT_FALSE(ended_);
}

// The server is looked up again when the updater ends: a tree replaced meanwhile without
// it means no entry.
TEST_F(GameEntryTest, ATreeReplacedWhileTheUpdaterRunsMeansNoEntry) {
  EnterLimitsHall();
  BeginEntry("畅玩房");
  ASSERT_TRUE(apptest::WaitUntil([&] { return Starts() == 1u; }, 5000));
  h.Run([&] { Main()->GetGameTree().Clear(); });
  launcher_->Starts()[0].process->Exit(0);
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return Main()->GetPendingServer().IsNone(); }); }, 5000));
  h.WaitIdle();
  EXPECT_EQ(RoomState(), CUIRoom::kIdle);
  EXPECT_EQ(hall_->Count(" REQ 19/0"), 0u);
}

TEST_F(GameEntryTest, AnUpdaterThatCannotStartEndsTheWaitWithoutABox) {
  launcher_->SetStartResult(false);
  EnterLimitsHall();
  BeginEntry("畅玩房");
  ASSERT_TRUE(apptest::WaitUntil([&] { return Starts() == 1u; }, 5000));
  EXPECT_EQ(launcher_->Starts()[0].process, nullptr);
  EXPECT_TRUE(apptest::WaitUntil(
      [&] { return !UpdaterRunning() && h.Call([&] { return Main()->GetPendingServer().IsNone(); }); }, 5000));
  h.WaitIdle();
  EXPECT_EQ(OpenBox(), nullptr);
}

TEST_F(GameEntryTest, TheVersionFileMissingNotInstalledOrOutsideUpdateStopsTheEntry) {
  EnterLimitsHall();
  // Missing: its box, title 120; nothing starts.
  apptest::PutAside("Update/WuZiQiUpdate.ini");
  BeginEntry("畅玩房");
  auto box = TakeBox();
  EXPECT_EQ(box.first, "错误");
  EXPECT_EQ(box.second, "读取游戏更新配置文件Update/WuZiQiUpdate.ini失败,请先修复游戏!");
  apptest::PutBack("Update/WuZiQiUpdate.ini");

  // A folder that would add arguments to the updater's line is never read nor handed on.
  BeginEntry("坏模块");
  box = TakeBox();
  EXPECT_EQ(box.first, "错误");
  EXPECT_EQ(box.second, "读取游戏更新配置文件Update/x,GamePath:LogUpdate.ini失败,请先修复游戏!");
  EXPECT_EQ(Starts(), 0u);

  // 0.0.0: the question names the game; Cancel ends the entry, OK runs the updater.
  testing_support::WriteFile("Update/WuZiQiUpdate.ini",
                             "#include \"GameUpdate.h\"\r\n\r\n版本控制 = [VFGameUpdateType]\r\n{\r\n"
                             "\tVer = \r\n\t{\r\n\t\tMajor = 0\r\n\t\tMinor = 0\r\n\t\tBuild = 0\r\n\t}\r\n}\r\n");
  for (bool install : {false, true}) {
    BeginEntry("畅玩房");
    CMessageBox* question = WaitForBox();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(BoxText(question), "您还没有安装五子棋游戏,是否现在安装？");
    EXPECT_EQ(h.Call([&] { return question->GetKind(); }), 1);
    if (install)
      ClickOk(question);
    else
      ClickCancel(question);
    h.WaitIdle();
    EXPECT_TRUE(apptest::WaitUntil([&] { return Starts() == (install ? 1u : 0u); }, 5000)) << install;
  }
}

TEST_F(GameEntryTest, TheCloseButtonPassesWhileTheUpdaterRunsAndTheLatePostIsDropped) {
  EnterLimitsHall();
  BeginEntry("畅玩房");
  ASSERT_TRUE(apptest::WaitUntil([&] { return Starts() == 1u; }, 5000));
  PostCommand(3);
  // The exit dialog asks; leaving ends the program.
  CExitDlg* exit = nullptr;
  ASSERT_TRUE(apptest::WaitUntil([&] { return (exit = OpenDialog<CExitDlg>()) != nullptr; }, 10000));
  h.Run([&] { exit->OnUICommand(CExitDlg::kLeave, nullptr); });
  ASSERT_TRUE(WaitEnded());
  // The updater ends after the window has gone: its thread posts into nothing.
  launcher_->Starts()[0].process->Exit(0);
  h.WaitIdle();
}

}  // namespace
