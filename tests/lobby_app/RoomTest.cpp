// The room view against the demo hall: entering a room with its tables, players and chat;
// sitting down starts the game program with its command line and hides the lobby, which
// shows again when the game ends; the replies to a seat request and their boxes; a locked
// table; a room of type 1; chat limits; players arriving and leaving; a lost connection, a
// game server that never answers and an address that does not parse.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "framework/VFRNetBuffer.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/CTablePwdDlg.h"
#include "lobby/core/CUIGameWnd.h"
#include "lobby/core/VFRoomPlayer.h"
#include "platform/shell/ProcessLauncher.h"
#include "room/CDesk.h"
#include "room/CFaceWnd.h"
#include "room/CUIRoom.h"
#include "room/GameCmdLine.h"
#include "room/VFGameTree.h"
#include "room/VFTreeNode.h"
#include "support/Text.h"
#include "tools/hall_server/core/Scenario.h"

namespace {

using testing_support::Str;

std::atomic<DWORD> g_chatClock{1000};
DWORD ChatClock() { return g_chatClock.load(); }

VFServer* FindServer(VFTreeNode* node, const std::string& name) {
  if (!node) return nullptr;
  auto* server = dynamic_cast<VFServer*>(node);
  if (server && Str(server->GetServerName()) == name) return server;
  for (unsigned i = 0; i < node->GetChildCount(); ++i)
    if (VFServer* found = FindServer(node->GetChild(i), name)) return found;
  return nullptr;
}

// The default scenario with one text replaced (the test fails when it is not there).
std::string Scenario(const std::string& from, const std::string& to) {
  std::string json = demohall::DefaultScenarioJson();
  const std::size_t at = json.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) json.replace(at, from.size(), to);
  return json;
}

class RoomTest : public apptest::MainWindowTest {
 protected:
  void TearDown() override {
    platform::SetProcessLauncher(nullptr);
    MainWindowTest::TearDown();
  }

  // The demo player in the hall, with the game tree shown.
  void IntoHall(const std::string& json = "") {
    halltest::Hall& hall = StartHall(json);
    Enter(hall, "demo", "demo123");
    ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
    ASSERT_TRUE(apptest::WaitUntil([&] { return Server("新手房") != nullptr; }, 10000));
    h.Run([&] { Room()->SetChatClock(&ChatClock); });
  }
  CUIRoom* Room() {
    return h.Call([&] { return dynamic_cast<CUIRoom*>(Main()->FindNamedControl(MTS::_String("房间"))); });
  }
  VFServer* Server(const std::string& name) {
    return h.Call([&] { return FindServer(Main()->GetGameTree().GetRoot(), name); });
  }
  int State() { return h.Call([&] { return Room()->GetState(); }); }
  bool WaitState(int state) { return apptest::WaitUntil([&] { return State() == state; }, 10000); }
  // Enters the room (as the main window does once the updater has finished).
  void EnterRoom(const std::string& name) {
    VFServer* server = Server(name);
    ASSERT_NE(server, nullptr) << name;
    Post([this, server] { Room()->EnterRoom(server); });
  }
  void InRoom(const std::string& name) {
    EnterRoom(name);
    ASSERT_TRUE(WaitState(CUIRoom::kInRoom));
  }
  std::shared_ptr<platform::RecordingProcessLauncher> RecordStarts() {
    auto launcher = std::make_shared<platform::RecordingProcessLauncher>();
    platform::SetProcessLauncher(launcher);
    return launcher;
  }
  // The text of the lobby's box once it is open; the box is answered with OK.
  std::string BoxText() {
    CMessageBox* box = nullptr;
    if (!apptest::WaitUntil([&] { return (box = OpenBox()) != nullptr; }, 10000)) return "(no box)";
    const std::string text = h.Call([&] { return Str(box->GetMessageText()); });
    ClickOk(box);
    apptest::WaitUntil([&] { return OpenBox() == nullptr; }, 5000);
    return text;
  }
  // A package of the room's connection, as the dispatcher hands it over.
  void Deliver(const std::vector<std::uint8_t>& bytes) {
    auto package = std::make_shared<VField::VFRNetBuffer>();
    package->length = static_cast<std::uint32_t>(bytes.size());
    std::memcpy(package->payload, bytes.data(), bytes.size());
    Post([this, package] {
      Room()->OnSocketEvent(static_cast<std::uint16_t>(package->payload[0] | package->payload[1] << 8), package->payload);
    });
  }
  static std::vector<std::uint8_t> SitReply(int table, int seat, int result) {
    std::vector<std::uint8_t> reply(33, 0);
    reply[0] = 19;
    reply[2] = 5;
    reply[30] = static_cast<std::uint8_t>(table);
    reply[31] = static_cast<std::uint8_t>(seat);
    reply[32] = static_cast<std::uint8_t>(result);
    return reply;
  }
  std::string ChatText() {
    return h.Call([&] {
      CString text;
      Room()->GetChatDisplay().GetWindowText(text);
      return std::string(static_cast<const char*>(text));
    });
  }
  CTablePwdDlg* PasswordDialog() {
    return h.Call([&]() -> CTablePwdDlg* {
      CTablePwdDlg* found = nullptr;
      EnumWindows(
          [](HWND hwnd, LPARAM out) -> BOOL {
            auto* dialog = dynamic_cast<CTablePwdDlg*>(CWnd::FromHandlePermanent(hwnd));
            if (!dialog || !IsWindowVisible(hwnd)) return TRUE;
            *reinterpret_cast<CTablePwdDlg**>(out) = dialog;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&found));
      return found;
    });
  }
};

TEST_F(RoomTest, EnteringShowsTheTablesThePlayersAndTheChatAndLeavingEmptiesTheRoom) {
  ASSERT_NO_FATAL_FAILURE(IntoHall());
  // The hall's announcements reach the room's chat box as well.
  ASSERT_TRUE(apptest::WaitUntil([&] { return ChatText().find("系统公告:欢迎来到演示大厅") != std::string::npos; }, 5000));
  ASSERT_NO_FATAL_FAILURE(InRoom("新手房"));
  // The players, the tables and the chat follow the enter reply.
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return Room()->GetPlayerCount(); }) == 9u; }, 5000));
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return Room()->GetDesks().GetAt(3)->IsLocked(); }); }, 5000));
  ASSERT_TRUE(apptest::WaitUntil([&] { return ChatText().find("大家好，来一局？") != std::string::npos; }, 5000));
  h.Run([&] {
    CUIRoom* room = Room();
    EXPECT_EQ(CUIGameWnd::GetCurrentPage(), room);
    EXPECT_FALSE(room->IsBusy());
    // 30 tables of 180 x 130 on a page of 720 x 420: four columns and three rows a page.
    EXPECT_EQ(room->GetDesks().GetCount(), 30u);
    EXPECT_EQ(room->GetDesksPerPage(), 12);
    EXPECT_EQ(room->GetPageCount(), 3);
    EXPECT_EQ(room->GetDesks().GetAt(4)->GetRect().left, 0);
    EXPECT_EQ(room->GetDesks().GetAt(4)->GetRect().top, 145);
    EXPECT_TRUE(room->GetDesks().GetAt(3)->IsLocked());
    EXPECT_EQ(room->GetDesks().GetAt(1)->GetPlayers().GetCount(), 3u);
    // The user and the scenario's eight players, the user's row first.
    EXPECT_EQ(room->GetPlayerCount(), 9u);
    ASSERT_EQ(room->GetUserList().GetItemCount(), 9);
    EXPECT_EQ(room->GetUserList().GetItemData(0), reinterpret_cast<DWORD_PTR>(room->GetOwnPlace()));
    EXPECT_EQ(std::string(static_cast<const char*>(room->GetUserList().GetItemText(1, 2))), "LV 3");
    CString chat;
    room->GetChatDisplay().GetWindowText(chat);
    EXPECT_NE(std::string(static_cast<const char*>(chat)).find("大家好，来一局？"), std::string::npos);
  });
  EXPECT_TRUE(hall_->Logged("REQ 19/0 enter-room"));

  // Another player comes and goes.
  auto visit = hall_->Enter("guest", "guest123");
  auto other = hall_->EnterRoom(0, *visit);
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return Room()->GetPlayerCount(); }) == 10u; }, 5000));
  EXPECT_EQ(h.Call([&] { return Room()->GetUserList().GetItemCount(); }), 10);
  other.reset();
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return Room()->GetPlayerCount(); }) == 9u; }, 5000));

  ASSERT_TRUE(h.Call([&] { return Room()->SendLeaveRoom(CUIRoom::kNoAction); }));
  EXPECT_TRUE(h.Call([&] { return Room()->IsBusy(); }));
  ASSERT_TRUE(WaitState(CUIRoom::kIdle));
  h.Run([&] {
    CUIRoom* room = Room();
    EXPECT_EQ(room->GetPlayerCount(), 0u);
    EXPECT_EQ(room->GetUserList().GetItemCount(), 0);
    EXPECT_EQ(room->GetDesks().GetCount(), 0u);
    EXPECT_FALSE(room->GetConnector()->IsConnected());
  });
  EXPECT_EQ(hall_->Violations(), 0u) << hall_->ViolationLines();
}

// The hall may send its tree again at any time: the nodes the room's server had go, and
// the room follows its server to the new node (before, the room kept the freed one and
// read it with the next player who came).
TEST_F(RoomTest, ANewTreeWhileInTheRoomTakesTheRoomToItsServersNewNode) {
  ASSERT_NO_FATAL_FAILURE(IntoHall());
  ASSERT_NO_FATAL_FAILURE(InRoom("新手房"));
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return Room()->GetPlayerCount(); }) == 9u; }, 5000));
  h.Run([&] { Main()->RequestHallData(); });
  // The window says it has read the tree (5/7) once the new one stands.
  ASSERT_TRUE(hall_->Logged(" REQ 5/7", 2));
  EXPECT_NE(Server("新手房"), nullptr);
  EXPECT_EQ(h.Call([&] { return Room()->GetServer(); }), Server("新手房"));
  auto visit = hall_->Enter("guest", "guest123");
  auto other = hall_->EnterRoom(0, *visit);
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return Room()->GetPlayerCount(); }) == 10u; }, 5000));
  EXPECT_EQ(h.Call([&] { return Room()->GetState(); }), CUIRoom::kInRoom);
}

TEST_F(RoomTest, ASeatStartsTheGameWithItsCommandLineAndTheLobbyComesBackWhenItEnds) {
  ASSERT_NO_FATAL_FAILURE(IntoHall());
  auto launcher = RecordStarts();
  ASSERT_NO_FATAL_FAILURE(InRoom("新手房"));
  Post([this] { Room()->SitDown(0, 1, false); });
  ASSERT_TRUE(apptest::WaitUntil([&] { return !launcher->Starts().empty(); }, 10000));
  const platform::ProcessStart start = launcher->Starts()[0].start;
  EXPECT_NE(start.application.find("DouDiZhu/DouDiZhu"), std::string::npos) << start.application;
  EXPECT_EQ(start.folder.substr(start.folder.size() - 9), "\\DouDiZhu");
  // The line byte for byte: 127.0.0.1 read as one little-endian number, the room's port,
  // the user's key, then the block of the seat (table, seat, room type, seats, ...).
  VFGameCmdLine line;
  ParseGameCmdLine(MTS::_String(start.commandLine.c_str()), &line);
  EXPECT_EQ(Str(MakeGameCmdLine(line)), start.commandLine);
  const VField::GSGlobalID key = h.Call([] { return CGameManager::GetInstance().userKey; });
  const std::string head = "16777343;" + std::to_string(hall_->RoomPort(0)) + ";6;" + std::to_string(key.index) + ";" +
                           std::to_string(key.id) + ";0;1;0;3;";
  EXPECT_EQ(start.commandLine.substr(0, head.size()), head);
  EXPECT_EQ(std::count(start.commandLine.begin(), start.commandLine.end(), ';'), 21);
  EXPECT_FALSE(MainVisible());
  h.Run([&] {
    EXPECT_TRUE(Room()->IsGameRunning());
    EXPECT_EQ(Room()->GetDesks().GetAt(0)->GetPlayers().GetCount(), 3u);
  });

  // A second seat while the game runs is refused with its box.
  Post([this] { Room()->SitDown(5, 0, false); });
  EXPECT_EQ(BoxText(), "您已经打开了游戏!");

  // An exit code of 259 is an ended game all the same.
  launcher->Starts()[0].process->Exit(259);
  ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
  EXPECT_FALSE(h.Call([&] { return Room()->IsGameRunning(); }));
  EXPECT_EQ(launcher->Starts().size(), 1u);
}

TEST_F(RoomTest, TheGameIsAskedToEndWhenTheServerStandsTheUser) {
  // The real stand-in game ends when it gets the registered message.
  ASSERT_NO_FATAL_FAILURE(IntoHall(Scenario("\"game_seconds\": 40, \"game_gold\": [300, -150, 200]", "\"game_seconds\": 1, \"game_gold\": [300]")));
  ASSERT_NO_FATAL_FAILURE(InRoom("新手房"));
  Post([this] { Room()->SitDown(0, 1, false); });
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return Room()->GetGameThreadId() != 0; }); }, 10000));
  EXPECT_TRUE(hall_->Logged("REQ 19/4 sit"));
  // The game's end (18/3 for the user) asks the program to end and forgets it.
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return Room()->GetGameThreadId() == 0; }); }, 10000));
  ASSERT_TRUE(apptest::WaitUntil([&] { return MainVisible(); }, 10000));
  EXPECT_EQ(State(), CUIRoom::kInRoom);
}

TEST_F(RoomTest, EverySitReplyThatRefusesShowsItsText) {
  ASSERT_NO_FATAL_FAILURE(IntoHall());
  ASSERT_NO_FATAL_FAILURE(InRoom("新手房"));
  const struct {
    int result;
    const char* text;
  } cases[] = {
      {19, "错误的房间号"},     {20, "错误的桌号"},
      {21, "该桌子已经满人"},   {22, "该座位已经有人"},
      {23, "该座位已经有人"},   {24, "游戏已经开始,无法坐下"},
      {25, "该桌人数已满请选择其它座位！"}, {27, "坐下游戏失败, 玩家同上次游戏IP不一致"},
      {28, "坐下游戏失败, 玩家当前状态错误"}, {29, "此桌已设置密码,您输入的密码有误！"},
      {99, "未知错误"},
  };
  for (const auto& c : cases) {
    Deliver(SitReply(4, 0, c.result));
    EXPECT_EQ(BoxText(), c.text) << c.result;
    EXPECT_EQ(State(), CUIRoom::kInRoom) << c.result;
  }
  // 26: the user still plays at a table; Cancel keeps the room as it is.
  Deliver(SitReply(6, 1, 26));
  CMessageBox* box = nullptr;
  ASSERT_TRUE(apptest::WaitUntil([&] { return (box = OpenBox()) != nullptr; }, 5000));
  EXPECT_EQ(h.Call([&] { return Str(box->GetMessageText()); }), "您在第7桌游戏尚未退出, 是否进入继续游戏");
  h.Run([&] { box->OnUICommand(CMessageBox::kCancelId, nullptr); });
  // Real refusals of the hall: a full table and one in play.
  Post([this] { Room()->SitDown(1, 255, true); });
  EXPECT_EQ(BoxText(), "该桌子已经满人");
  Post([this] { Room()->SitDown(2, 255, true); });
  EXPECT_EQ(BoxText(), "游戏已经开始,无法坐下");
  EXPECT_EQ(State(), CUIRoom::kInRoom);
}

TEST_F(RoomTest, ALockedTableAsksForItsPasswordAndSendsOnlyItsDigest) {
  ASSERT_NO_FATAL_FAILURE(IntoHall());
  auto launcher = RecordStarts();
  ASSERT_NO_FATAL_FAILURE(InRoom("新手房"));
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return Room()->GetDesks().GetAt(3)->IsLocked(); }); }, 5000));
  // Cancel: nothing is sent, the state stays.
  const std::size_t sits = hall_->Count("REQ 19/4 sit");
  Post([this] { Room()->SitDown(3, 0, false); });
  CTablePwdDlg* dialog = nullptr;
  ASSERT_TRUE(apptest::WaitUntil([&] { return (dialog = PasswordDialog()) != nullptr; }, 5000));
  EXPECT_NE(h.Call([&] { return dialog->GetField().GetStyle() & ES_PASSWORD; }), 0u);
  h.Run([&] { dialog->OnUICommand(5, nullptr); });
  ASSERT_TRUE(apptest::WaitUntil([&] { return PasswordDialog() == nullptr; }, 5000));
  EXPECT_EQ(State(), CUIRoom::kInRoom);
  EXPECT_EQ(hall_->Count("REQ 19/4 sit"), sits);
  // A wrong password is refused by the server, the right one seats the user.
  for (const char* password : {"1111", "8888"}) {
    Post([this] { Room()->SitDown(3, 0, false); });
    ASSERT_TRUE(apptest::WaitUntil([&] { return (dialog = PasswordDialog()) != nullptr; }, 5000));
    h.Run([&] {
      dialog->GetField().SetWindowText(password);
      dialog->OnUICommand(4, nullptr);
    });
    if (std::string(password) == "1111") {
      EXPECT_EQ(BoxText(), "此桌已设置密码,您输入的密码有误！");
    }
  }
  ASSERT_TRUE(apptest::WaitUntil([&] { return !launcher->Starts().empty(); }, 10000));
  EXPECT_EQ(hall_->Count("REQ 19/4 sit"), sits + 2);
  EXPECT_TRUE(hall_->Logged("table=3 seat=0 result=17"));
}

TEST_F(RoomTest, ARoomOfTypeOneSeatsAtOnce) {
  ASSERT_NO_FATAL_FAILURE(IntoHall());
  auto launcher = RecordStarts();
  EnterRoom("比赛场");
  ASSERT_TRUE(apptest::WaitUntil([&] { return !launcher->Starts().empty(); }, 10000));
  EXPECT_EQ(h.Call([&] { return Room()->GetRoomType(); }), 1);
  EXPECT_TRUE(hall_->Logged("table=0 seat=0 result=17"));
  EXPECT_NE(launcher->Starts()[0].start.application.find("XiangQi/XiangQi"), std::string::npos);
}

TEST_F(RoomTest, ChatLinesKeepTheirLengthAndInterval) {
  ASSERT_NO_FATAL_FAILURE(IntoHall());
  ASSERT_NO_FATAL_FAILURE(InRoom("新手房"));
  auto send = [&](const std::string& text) {
    h.Run([&] {
      Room()->GetChatInput().SetWindowText(text.c_str());
      Room()->SendChat();
    });
  };
  const std::size_t before = hall_->Count("REQ 23/1 chat");
  g_chatClock = 100000;
  send(std::string(501, 'a'));  // too long: a notice, nothing sent
  send(std::string(500, 'b'));  // sent
  ASSERT_TRUE(hall_->Logged("REQ 23/1 chat", before + 1));
  g_chatClock = 100000 + 4999;
  send("太快了");
  g_chatClock = 100000 + 5000;
  send("现在可以");
  ASSERT_TRUE(hall_->Logged("REQ 23/1 chat", before + 2));
  EXPECT_EQ(hall_->Count("REQ 23/1 chat"), before + 2);
  auto chat = [&] { return ChatText(); };
  // The server's echo of the line that went out.
  ASSERT_TRUE(apptest::WaitUntil([&] { return chat().find("现在可以") != std::string::npos; }, 5000));
  EXPECT_NE(chat().find("您最多只能同时发言不超过500字符"), std::string::npos);
  EXPECT_NE(chat().find("您发言的最小时间间隔不能小于5秒"), std::string::npos);
  EXPECT_EQ(chat().find("太快了"), std::string::npos);
  EXPECT_EQ(hall_->Violations(), 0u) << hall_->ViolationLines();
}

TEST_F(RoomTest, TheEmoticonPickerPutsTheFaceUnderThePointerIntoTheChatInput) {
  ASSERT_NO_FATAL_FAILURE(IntoHall());
  ASSERT_NO_FATAL_FAILURE(InRoom("新手房"));
  h.Run([&] {
    CFaceWnd* picker = Room()->GetFaceWnd();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->GetFaceList().GetCount(), 20u);
    Room()->GetChatDisplay().SetWindowText("");
    // Cells of 24 from (8, 12), ten to a row: the point in column 3 of row 1 is face 13.
    EXPECT_EQ(picker->FaceAt(8 + 24 * 3 + 1, 12 + 24 + 1), 13);
    EXPECT_EQ(picker->FaceAt(7, 12), -1);
    EXPECT_EQ(picker->FaceAt(8 + 240, 12), -1);
    Room()->OnNotify(CUIRoom::kEmoticons, 0, Room()->FindByName(MTS::_String("表情")));
    EXPECT_TRUE(picker->IsWindowVisible());
    Room()->GetChatInput().SetWindowText("你好");
    Room()->GetChatInput().SetSel(4, 4);  // the caret after the two characters
    picker->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8 + 24 * 3 + 1, 12 + 24 + 1));
    EXPECT_FALSE(picker->IsWindowVisible());
    CString text;
    Room()->GetChatInput().GetWindowText(text);
    EXPECT_EQ(std::string(static_cast<const char*>(text)),
              std::string("你好") + Str(picker->GetFaceList().GetAt(13).code));
  });
}

TEST_F(RoomTest, ALostRoomConnectionLeavesTheRoomAfterItsBox) {
  ASSERT_NO_FATAL_FAILURE(IntoHall());
  ASSERT_NO_FATAL_FAILURE(InRoom("新手房"));
  // What the receive thread does when the peer closes the connection.
  VFCliConnector* connector = h.Call([&] { return Room()->GetConnector(); });
  connector->OnClose(CECloseMode_Peer);
  EXPECT_EQ(BoxText(), "同房间断开连接");
  ASSERT_TRUE(WaitState(CUIRoom::kIdle));
  h.Run([&] {
    EXPECT_EQ(Room()->GetServer(), nullptr);
    EXPECT_NE(CUIGameWnd::GetCurrentPage(), Room());
  });
}

TEST_F(RoomTest, AGameServerThatNeverAnswersEndsTheWaitWithItsBox) {
  ASSERT_NO_FATAL_FAILURE(IntoHall(Scenario("\"refresh_after_entry\": true", "\"refresh_after_entry\": true, \"silent\": true")));
  h.Run([&] { Room()->SetReplyTimeout(300); });
  EnterRoom("畅玩房");
  ASSERT_TRUE(WaitState(CUIRoom::kEntering));
  EXPECT_TRUE(h.Call([&] { return Room()->IsBusy(); }));
  EXPECT_EQ(BoxText(), "无法连接游戏服务器");
  ASSERT_TRUE(WaitState(CUIRoom::kIdle));
  EXPECT_FALSE(h.Call([&] { return Room()->IsBusy(); }));
  EXPECT_TRUE(hall_->Logged("silent: no answer"));
}

TEST_F(RoomTest, AnAddressThatDoesNotParseIsAFailedConnect) {
  ASSERT_NO_FATAL_FAILURE(IntoHall(Scenario("\"id\": \"wzq_free\"", "\"id\": \"wzq_free\", \"address\": \"127.0.0.300\"")));
  EnterRoom("畅玩房");
  EXPECT_EQ(BoxText(), "无法连接游戏服务器");
  ASSERT_TRUE(WaitState(CUIRoom::kIdle));
  EXPECT_EQ(hall_->Count("REQ 19/0"), 0u);
}

TEST_F(RoomTest, ARemovalFromTheServerLeavesTheRoomWithABoxOnlyWhileNoGameRuns) {
  ASSERT_NO_FATAL_FAILURE(IntoHall());
  auto launcher = RecordStarts();
  std::vector<std::uint8_t> removal(15, 0);
  removal[0] = 19;
  removal[2] = 9;
  removal[14] = 6;
  ASSERT_NO_FATAL_FAILURE(InRoom("新手房"));
  Deliver(removal);
  EXPECT_EQ(BoxText(), "您的星币不足， 被强制退出游戏服务器！");
  ASSERT_TRUE(WaitState(CUIRoom::kIdle));

  ASSERT_NO_FATAL_FAILURE(InRoom("新手房"));
  Post([this] { Room()->SitDown(0, 1, false); });
  ASSERT_TRUE(apptest::WaitUntil([&] { return !launcher->Starts().empty(); }, 10000));
  removal[14] = 8;
  Deliver(removal);
  ASSERT_TRUE(WaitState(CUIRoom::kIdle));
  EXPECT_EQ(OpenBox(), nullptr);
  EXPECT_EQ(h.Call([&] { return Room()->GetServer(); }), nullptr);
}

TEST(RoomGameCommandLine, IsPrintedAsThirtyTwoBitFieldsAndReadsBack) {
  VFGameCmdLine line;
  const std::uint8_t bytes[4] = {1, 0, 0, 0};
  std::memcpy(&line.address, bytes, 4);
  line.port = 80;
  line.key = VField::GSGlobalID{6, 12, 345};
  for (int i = 0; i < 16; ++i) line.block[i] = static_cast<std::uint8_t>(i + 1);
  EXPECT_EQ(Str(MakeGameCmdLine(line)), "1;80;6;12;345;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;");
  line.address = 0x80000001u;  // a last byte of 128 or more: a negative first field
  EXPECT_EQ(Str(MakeGameCmdLine(line)).substr(0, 12), "-2147483647;");
  VFGameCmdLine back;
  ASSERT_TRUE(ParseGameCmdLine(MTS::_String("\"C:\\game\\DouDiZhu.exe\" 0x7F000001;17100;6;3;10004;9;8;"), &back));
  const std::uint32_t read = back.address;
  EXPECT_EQ(read, 0x7F000001u);
  const unsigned port = back.port;
  EXPECT_EQ(port, 17100u);
  const std::int64_t id = back.key.id;
  EXPECT_EQ(id, 10004);
  EXPECT_EQ(back.block[0], 9);
  EXPECT_EQ(back.block[1], 8);
  EXPECT_EQ(back.block[2], 0);  // missing pieces read as 0
}

}  // namespace
