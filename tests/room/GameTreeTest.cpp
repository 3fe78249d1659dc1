// The game tree model: the hall's text in chunks read into games and servers, the
// lookups, the hall's updates, the paths and addresses of the tree, and texts that are
// refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoomTestSupport.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarRef.h"
#include "platform/kernel/Path.h"
#include "room/VFGameTree.h"
#include "room/VFGameTreeWire.h"

namespace {

using room_test::GameDef;
using room_test::PayloadOf;
using room_test::ServerDef;
using room_test::Str;
using room_test::Text;

class GameTreeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(room_test::LoadInstallationTypes()); }
  void TearDown() override { VField::ResetTypeSystem(); }

  // The demo hall's games: 斗地主 with two rooms, 象棋 with one.
  static std::vector<GameDef> TwoGames() {
    GameDef ddz;
    ddz.entry = "Game_ddz";
    ddz.servers = {ServerDef{}, ServerDef{}};
    ddz.servers[1].entry = "Server_b";
    ddz.servers[1].number = 2;
    ddz.servers[1].port = 17101;
    ddz.servers[1].name = "高手房";
    ddz.servers[1].properties = "级别:1;星币:5000-";
    GameDef xq;
    xq.entry = "Game_xq";
    xq.name = "中国象棋";
    xq.res = "xq";
    xq.servers = {ServerDef{}};
    xq.servers[0].entry = "Server_c";
    xq.servers[0].number = 3;
    xq.servers[0].port = 17103;
    xq.servers[0].name = "自由对弈";
    return {ddz, xq};
  }

  void Whole(const std::string& text) { tree_.OnTreeText(Text(text), TreeMsg::kFirstChunk | TreeMsg::kLastChunk, {}); }

  VFGame* Game(unsigned i) { return dynamic_cast<VFGame*>(tree_.GetRoot()->GetChild(i)); }

  VFGameTree tree_;
};

// Records what the tree tells its listeners.
class Recorder : public IGameTreeListener {
 public:
  void OnSubtreeReplacing(VFTreeNode* node) override { events.push_back("replacing " + Str(node->GetNodeName())); }
  void OnSubtreeReplaced(VFTreeNode* node) override { events.push_back("replaced " + Str(node->GetNodeName())); }
  void OnNodeChanged(VFTreeNode* node) override { events.push_back("changed " + Str(node->GetNodeName())); }
  void OnTreeGone(VFGameTree*) override { events.push_back("gone"); }
  std::vector<std::string> events;
};

TEST_F(GameTreeTest, ChunksCutInsideACharacterAndALineBuildTheTreeOnceAtTheLast) {
  const std::string text = room_test::TreeText(TwoGames());
  // One cut between the two bytes of the first Chinese character, one in the middle of a line.
  const std::size_t inCharacter = text.find("斗地主") + 1;
  const std::size_t inLine = text.find("OPort") + 3;
  ASSERT_LT(inCharacter, inLine);
  const std::vector<std::pair<std::uint8_t, std::string>> chunks = {
      {TreeMsg::kFirstChunk, text.substr(0, inCharacter)},
      {2, text.substr(inCharacter, inLine - inCharacter)},
      {TreeMsg::kLastChunk, text.substr(inLine)},
  };
  Recorder recorder;
  tree_.AddListener(&recorder);
  for (const auto& [flags, piece] : chunks) {
    EXPECT_EQ(tree_.GetRoot()->GetChildCount(), 0u);
    EXPECT_EQ(tree_.OnTreeTextMsg(PayloadOf(room_test::TreeChunk(flags, piece))), flags);
  }
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"replacing ", "replaced "}));  // read once
  ASSERT_EQ(tree_.GetRoot()->GetChildCount(), 2u);
  VFGame* ddz = Game(0);
  ASSERT_NE(ddz, nullptr);
  EXPECT_EQ(Str(ddz->GetName()), "斗地主");
  EXPECT_EQ(Str(ddz->GetNodeName()), "Game_ddz");
  EXPECT_EQ(Str(ddz->GetRes()), "ddz");
  EXPECT_EQ(ddz->GetParent(), tree_.GetRoot());
  ASSERT_EQ(ddz->GetChildCount(), 2u);
  auto* hard = dynamic_cast<VFServer*>(ddz->GetChild(1));
  ASSERT_NE(hard, nullptr);
  EXPECT_EQ(Str(hard->GetServerName()), "高手房");
  EXPECT_EQ(hard->GetServerID(), (GSServerID{4, 2}));
  EXPECT_EQ(hard->GetPort(), 17101);
  EXPECT_EQ(Str(hard->GetAddress()), "127.0.0.1");
  EXPECT_EQ(Str(hard->GetModule()), "DouDiZhu/DouDiZhu");
  EXPECT_EQ(hard->GetLevel(), 1);
  EXPECT_EQ(hard->GetDeskCount(), 1);  // no DskNum
  EXPECT_EQ(hard->GetState(), VFServer::kStateGood);  // no State
  EXPECT_EQ(hard->GetIndex(), 1);
  EXPECT_EQ(hard->FindAncestor(Text("VFGame"), false), ddz);
  EXPECT_EQ(ddz->FindAncestor(Text("vfgame"), true), ddz);
  EXPECT_EQ(ddz->FindAncestor(Text("VFGame"), false), nullptr);
  tree_.RemoveListener(&recorder);
}

TEST_F(GameTreeTest, FlagsDecideWhenTheTextIsRead) {
  const std::string text = room_test::TreeText(TwoGames());
  // Flags 0: the hall has no list; nothing happens in the tree.
  EXPECT_EQ(tree_.OnTreeTextMsg(PayloadOf(room_test::TreeChunk(0, text))), 0);
  EXPECT_EQ(tree_.GetRoot()->GetChildCount(), 0u);
  // 5: the whole text in one chunk.
  EXPECT_EQ(tree_.OnTreeTextMsg(PayloadOf(room_test::TreeChunk(5, text))), 5);
  EXPECT_EQ(tree_.GetRoot()->GetChildCount(), 2u);
  // A chunk without the first flag after a completed text goes behind the old text.
  tree_.OnTreeText(Text("\r\n"), 2, {});
  EXPECT_EQ(Str(tree_.GetTreeText()), text + "\r\n");
  // A package too short for its head changes nothing.
  EXPECT_EQ(tree_.OnTreeTextMsg(PayloadOf({5, 0, 5, 1})), -1);
  // A length beyond the package takes what the package holds.
  tree_.OnTreeTextMsg(PayloadOf(room_test::TreeChunk(5, room_test::TreeText({TwoGames()[1]}), 4000)));
  ASSERT_EQ(tree_.GetRoot()->GetChildCount(), 1u);
  EXPECT_EQ(Str(Game(0)->GetName()), "中国象棋");
}

TEST_F(GameTreeTest, EntryTypesNameTheNodeClasses) {
  std::vector<GameDef> games = TwoGames();
  games[0].type = "VFgameTYPE";  // the suffix in any letter case
  games[1].type = "VFTreeNodeType";
  const std::string id = "\tLoose = [VFServerIDType]\r\n\t{\r\n\t\tKind = 4\r\n\t\tNum = 9\r\n\t}\r\n";
  Whole(room_test::TreeText(games, id, 1));
  ASSERT_EQ(tree_.GetRoot()->GetChildCount(), 2u);  // the id record has no class: skipped
  EXPECT_EQ(Str(tree_.GetRoot()->GetChild(0)->GetClassName()), "VFGame");
  EXPECT_EQ(Str(tree_.GetRoot()->GetChild(1)->GetClassName()), "VFTreeNode");
  EXPECT_EQ(tree_.GetRoot()->GetChild(1)->GetChildCount(), 1u);  // a plain node keeps its servers
}

TEST_F(GameTreeTest, AddressesAndPathsOfTheTreeStayInsideTheInstallation) {
  char folder[300] = {};
  GetCurrentDirectoryA(sizeof folder, folder);
  const std::string local = std::string("file://") + folder + "/";
  struct Case {
    int type;
    const char* url;
    const char* ruleUrl;
    const char* res;
    std::string wantUrl, wantRule, wantRes;
  };
  const Case cases[] = {
      {1, "Web/llk.html", "", "llk", local + "Web/llk.html", "", "llk"},
      {0, "Web/llk.html", "Rules\\ddz.html", "sub/ddz", "Web/llk.html", local + "Rules\\ddz.html", "sub/ddz"},
      {1, "http://a.example/llk", "HTTP://a.example/rules", "x", "http://a.example/llk", "HTTP://a.example/rules", "x"},
      {1, "https://a.example/llk", "Https://a.example/r", "", "https://a.example/llk", "Https://a.example/r", ""},
      {1, "../../etc/passwd", "/etc/passwd", "../../x", "", "", ""},
      {1, "C:\\Windows\\x.html", "file:///etc/passwd", "C:/x", "", "", ""},
      {1, "Web/../../x.html", "Web\\..\\..\\x", "/abs", "", "", ""},
  };
  for (const Case& c : cases) {
    GameDef game;
    game.gameType = c.type;
    game.url = c.url;
    game.ruleUrl = c.ruleUrl;
    game.res = c.res;
    Whole(room_test::TreeText({game}));
    ASSERT_NE(Game(0), nullptr) << c.url;
    EXPECT_EQ(Str(Game(0)->GetUrl()), c.wantUrl) << c.url;
    EXPECT_EQ(Str(Game(0)->GetRuleUrl()), c.wantRule) << c.ruleUrl;
    EXPECT_EQ(Str(Game(0)->GetRes()), c.wantRes) << c.res;
  }
}

TEST_F(GameTreeTest, ServerKeysTakeTheirDefaultsAndDeskCountsStayInRange) {
  struct Case {
    std::optional<int> desks, state;
    int wantDesks, wantState;
  };
  const Case cases[] = {{std::nullopt, std::nullopt, 1, 0}, {40, 5, 40, 5}, {1000, 1, 255, 1}, {-3, 7, 0, 7}};
  for (const Case& c : cases) {
    GameDef game;
    game.servers = {ServerDef{}};
    game.servers[0].desks = c.desks;
    game.servers[0].state = c.state;
    Whole(room_test::TreeText({game}));
    auto* server = dynamic_cast<VFServer*>(Game(0)->GetChild(0));
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->GetDeskCount(), c.wantDesks);
    EXPECT_EQ(server->GetState(), c.wantState);
  }
}

TEST_F(GameTreeTest, LookupsByPathIdAddressAndName) {
  // A server directly under the root with the same address as the first game's first room.
  ServerDef loose;
  loose.entry = "Loose";
  loose.number = 1;
  Whole(room_test::TreeText(TwoGames(), room_test::ServerText(loose, 1), 1));
  VFTreeNode* root = tree_.GetRoot();
  ASSERT_EQ(root->GetChildCount(), 3u);
  EXPECT_EQ(tree_.FindByPath(Text("")), root);
  EXPECT_EQ(tree_.FindByPath(Text("  game_DDZ.SERVER_b\t")), Game(0)->GetChild(1));
  EXPECT_EQ(tree_.FindByPath(Text("Game_ddz.Server_x")), nullptr);
  EXPECT_EQ(tree_.FindByPath(Text("Game_ddz..Server_a")), nullptr);
  // A match on the first level wins over an earlier, deeper one.
  EXPECT_EQ(tree_.FindServerByGID(GSServerID{4, 1}), root->GetChild(2));
  EXPECT_EQ(tree_.FindServerByAddress(Text("127.0.0.1"), 17100), root->GetChild(2));
  EXPECT_EQ(tree_.FindServerByAddress(Text("127.0.0.1"), 17103), Game(1)->GetChild(0));
  EXPECT_EQ(tree_.FindServerByAddress(Text("127.0.0.1"), 0), nullptr);
  EXPECT_EQ(tree_.FindServerByAddress(Text(""), 17100), nullptr);
  EXPECT_EQ(tree_.FindServerByGID(GSServerID{4, 77}), nullptr);
  EXPECT_EQ(tree_.FindGameByName(Text("中国象棋")), Game(1));
  EXPECT_EQ(tree_.FindGameByName(Text("五子棋")), nullptr);
  EXPECT_EQ(root->GetIndex(), 0);
  EXPECT_EQ(root->FindChild(Text("")), nullptr);
  tree_.Clear();
  EXPECT_EQ(root->GetChildCount(), 0u);
  EXPECT_EQ(tree_.GetRoot(), root);
}

TEST_F(GameTreeTest, TheHallsUpdatesChangeCountsStatesAndSingleServers) {
  Whole(room_test::TreeText(TwoGames()));
  auto* first = dynamic_cast<VFServer*>(Game(0)->GetChild(0));
  auto* hard = dynamic_cast<VFServer*>(Game(0)->GetChild(1));
  Recorder recorder;
  tree_.AddListener(&recorder);

  // 5/3: an unknown id is skipped, the others apply; a count beyond the package is cut.
  tree_.OnServerStateMsg(PayloadOf(room_test::StateMessage({{4, 2, 1, 37}, {4, 99, 0, 5}, {4, 1, 5, 0}}, 5)));
  EXPECT_EQ(hard->GetOnlineCount(), 37);
  EXPECT_EQ(hard->GetState(), 1);
  EXPECT_EQ(first->GetState(), 5);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"changed Server_b", "changed Server_a"}));
  tree_.OnServerStateMsg(PayloadOf(room_test::StateMessage({}, 0)));
  tree_.OnServerStateMsg(PayloadOf({5, 0, 3}));
  EXPECT_EQ(recorder.events.size(), 2u);

  // 5/6: only kind 4; the node object stays and takes the new keys.
  ServerDef changed;
  changed.entry = "Server_b2";
  changed.number = 2;
  changed.name = "高手房(新)";
  changed.count = 120;
  changed.properties = "等级:10-";
  const std::string text = room_test::ServerText(changed);
  tree_.OnNodeTextMsg(PayloadOf(room_test::NodeChunk(3, 2, 5, text)));
  EXPECT_EQ(Str(hard->GetServerName()), "高手房");
  tree_.OnNodeTextMsg(PayloadOf(room_test::NodeChunk(4, 2, 1, text.substr(0, 40))));
  tree_.OnNodeTextMsg(PayloadOf(room_test::NodeChunk(4, 2, 4, text.substr(40))));
  EXPECT_EQ(Game(0)->GetChild(1), hard);
  EXPECT_EQ(Str(hard->GetServerName()), "高手房(新)");
  EXPECT_EQ(Str(hard->GetNodeName()), "Server_b2");
  EXPECT_EQ(hard->GetOnlineCount(), 120);
  EXPECT_EQ(hard->GetLevel(), 0);  // the new properties replaced the old ones
  std::int32_t low = 0, high = 0;
  hard->GetLevelRange(low, high);
  EXPECT_EQ(low, 10);
  EXPECT_EQ(recorder.events.back(), "changed Server_b2");
  // An id without node reads nothing.
  tree_.OnNodeTextMsg(PayloadOf(room_test::NodeChunk(4, 50, 5, text)));
  EXPECT_EQ(recorder.events.back(), "changed Server_b2");
  tree_.RemoveListener(&recorder);
}

TEST_F(GameTreeTest, MalformedOrForbiddenTextsAreRefusedWholeWithoutACrash) {
  const std::string good = room_test::TreeText(TwoGames());
  ServerDef sneaky;
  sneaky.subs = "\t\t\t\t\tX = [VFLoadClassType]\r\n\t\t\t\t\t{\r\n\t\t\t\t\t\tTypeFile = \"Update/GameServer.h\"\r\n"
                "\t\t\t\t\t}\r\n";
  GameDef withSneaky;
  withSneaky.servers = {sneaky};
  std::string include = good;
  include.insert(include.find("\tGame_xq"), "\tInc = [VFIncludeIniType] \"UIConfig.ini\"\r\n");
  std::string file = good;
  file.insert(file.find("\tGame_xq"), "\tF = [VFFileType] \"config.ini\"\r\n");
  std::string pointer = good;
  pointer.insert(pointer.find("\tGame_xq"), "\tP = [VFClassPointType] 0x1234\r\n");
  std::string deep = "X = [VFListType]\r\n";
  for (int i = 0; i < 40; ++i) deep += "{\r\n";
  const std::string texts[] = {
      room_test::TreeText({withSneaky}),
      include,
      file,
      pointer,
      deep,
      good.substr(0, good.size() / 2),                // cut off
      "GameList = [NoSuchType]\r\n{\r\n}\r\n",        // an unknown type
      "GameList = [VFListType]\r\n{\r\n\tA = [VFGameType]\r\n\t{\r\n\t\tName = \"x",  // no end
      std::string("\x81\x81\xFE\xFF{{}}[[]]\\\\"),
      "",
      "=",
  };
  for (const std::string& text : texts) {
    Whole(good);
    ASSERT_EQ(tree_.GetRoot()->GetChildCount(), 2u);
    Whole(text);
    // The entry does not read: the root is left without children.
    EXPECT_EQ(tree_.GetRoot()->GetChildCount(), 0u) << text.substr(0, 60);
  }
  EXPECT_EQ(VField::FindVarByPath(Text("Game_ddz")).Var, nullptr);  // nothing stays in the global table
}

TEST_F(GameTreeTest, AChunkThatWouldPassTheSizeBoundIsNotKept) {
  const std::string good = room_test::TreeText(TwoGames());
  tree_.OnTreeText(Text(good), TreeMsg::kFirstChunk, {});
  const std::string filler(1 << 20, ' ');
  for (int i = 0; i < VFGameTree::kMaxTextBytes / (1 << 20) + 1; ++i) tree_.OnTreeText(Text(filler), 2, {});
  EXPECT_LE(tree_.GetTreeText().GetLength(), VFGameTree::kMaxTextBytes);
  tree_.OnTreeText(Text("\r\n"), TreeMsg::kLastChunk, {});
  EXPECT_EQ(tree_.GetRoot()->GetChildCount(), 0u);  // refused at its end
  Whole(good);  // the next first chunk starts afresh
  EXPECT_EQ(tree_.GetRoot()->GetChildCount(), 2u);
}

}  // namespace
