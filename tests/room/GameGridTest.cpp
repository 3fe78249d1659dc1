// The game grid: pages of cells laid out from the script, the cells of games and servers
// and their states, clicks on cells, the page strip and the back operation, the hall's
// updates, and a second tree arriving while the grid shows the first.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RoomTestSupport.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarBase.h"
#include "lobby/core/LobbyHooks.h"
#include "platform/app/DialogTemplate.h"
#include "platform/user/Harness.h"
#include "room/CUIGameNode.h"
#include "room/CUIGameTree.h"
#include "room/VFGameTree.h"
#include "room/VFGameTreeWire.h"
#include "ui/controls/UIBtn.h"
#include "ui/controls/UIPage.h"
#include "ui/frames/FixedDialog.h"
#include "ui/res/ResMgr.h"

namespace {

using room_test::GameDef;
using room_test::ServerDef;
using room_test::Str;
using room_test::Text;

// SetUp registers the dialog template under this id and GridDialog's constructor asks for it by
// the same id, so the registration has to come before Create.
constexpr UINT kTemplate = 9201;

// ---- the test's UI script: the data language as the installation holds it ----

std::string Vec(const char* key, int x, int y) {
  // Writes a point or size as a nested block of the script: Vec("Pos", 40, 0) gives a Pos block
  // holding x = 40 and y = 0. The text ends in a newline, so calls can be joined with + and
  // followed by plain keys.
  return std::string(key) + " = \n{\nx = " + std::to_string(x) + "\ny = " + std::to_string(y) + "\n}\n";
}

// One object of the script. The keys are text already in the script's syntax, each entry ending in
// a newline, because Write copies them unchanged; the children become the object's SubList.
struct Node {
  std::string name, type;
  std::string keys;
  std::vector<Node> children;
};

// Turns a node and, by recursion, its children into script text. The name goes in twice, as the
// key of the block and as its Name value. Count comes from the vector and is written ahead of the
// children, so it matches what follows; a node without children gets no SubList at all.
std::string Write(const Node& n) {
  std::string text = n.name + " = [" + n.type + "]\n{\nName = \"" + n.name + "\"\n" + n.keys;
  if (!n.children.empty()) {
    text += "SubList = \n{\nCount = " + std::to_string(n.children.size()) + "\nObjectType = VFNullType\nEnumName = \"\"\n";
    for (const Node& child : n.children) text += Write(child);
    text += "}\n";
  }
  return text + "}\n";
}

Node Label(const char* name, int x, int y) { return {name, "CUIStatic", Vec("Pos", x, y) + Vec("Size", 100, 12), {}}; }

// Two grids: 3 x 3 cells 40 apart, and one whose script asks for 0 per page and per row.
std::string Script() {
  // The names of these children matter: the tests find the labels, the level button and the state
  // picture by them. The level button starts at 30,30 in a cell of 38 x 38, so clicks at the
  // cell's middle (19,19) or at 5,5 do not land on it.
  const Node serverTemplate{"服务器节点",
                            "CUIServerNode",
                            Vec("Size", 38, 38) + "CtrlID = 0\nVisible = False\n",
                            {Label("服务器名字", 0, 0), Label("服务器人数", 0, 10), Label("服务器描述1", 0, 20),
                             Label("服务器描述2", 0, 22), Label("服务器描述3", 0, 24), Label("服务器状态", 0, 26),
                             {"服务器级别", "CUIBtn", Vec("Pos", 30, 30) + Vec("Size", 8, 8) + "BtnType = 6\n", {}}}};
  // The rules control covers 28 to 38 in both directions. A click in the middle of the cell, at
  // 19,19, therefore reaches the game, while one in the middle of the control, at 33,33, asks for
  // the rules page.
  const Node gameTemplate{"游戏节点",
                          "CUIGameNode",
                          Vec("Size", 38, 38) + "CtrlID = 0\nVisible = False\n" + Vec("GamePicPos", 2, 2),
                          {{"规则", "CUIStatic", Vec("Pos", 28, 28) + Vec("Size", 10, 10) + "CtrlID = 1\n", {}}}};
  // Three cells on a pitch of 40 fill the 120 x 120 view exactly, and cells of 38 leave a gap of 2
  // between them. The strip's buttons are 10 wide, which is what lets a test pick a page by its x
  // position.
  const Node grid{"游戏树",
                  "CUIGameTree",
                  Vec("Pos", 10, 10) + Vec("Size", 300, 200) + "MaxPageItem = 9\nMaxLineItem = 3\n" + Vec("NodeSize", 40, 40),
                  {{"视图", "CUIWnd", Vec("Pos", 0, 0) + Vec("Size", 120, 120), {}},
                   {"翻页", "CUIPage",
                    Vec("Pos", 0, 130) + Vec("Size", 100, 10) + "CtrlID = 30\nTotalPage = 1\n" + Vec("BtnSize", 10, 10), {}},
                   {"向左翻页", "CUIBtn", Vec("Pos", 110, 130) + Vec("Size", 10, 10) + "CtrlID = 19\n", {}},
                   {"向右翻页", "CUIBtn", Vec("Pos", 130, 130) + Vec("Size", 10, 10) + "CtrlID = 18\n", {}},
                   gameTemplate,
                   serverTemplate}};
  // The second grid starts as a copy and replaces all its keys. Cutting the children to the first
  // two keeps the view and the page strip; the two arrow buttons go, so their names stay unique
  // when a test looks them up in the whole dialog.
  Node zero = grid;
  zero.name = "零格子";
  zero.keys = Vec("Pos", 330, 10) + Vec("Size", 10, 10) + "MaxPageItem = 0\nMaxLineItem = -2\n" + Vec("NodeSize", 40, 40);
  zero.children.resize(2);
  const Node back{"返回按钮", "CUIBtn", Vec("Pos", 330, 100) + Vec("Size", 20, 20) + "CtrlID = 21\n", {}};
  // Count is written by hand here and has to equal the number of objects joined below: the back
  // button and the two grids. The back button is a sibling of the grids, not a child, and the grid
  // gets at it through the main window's hook.
  std::string ui = "网格UI = [VFListType]\n{\nCount = 3\nObjectType = VFNullType\nEnumName = \"\"\n" + Write(back) +
                   Write(grid) + Write(zero) + "}\n";
  // The frame carries only position and size; the controls are in the second entry. Its name is
  // the one GridDialog passes to LoadScript, and the list's Count of 2 stands for the frame and
  // the controls.
  const std::string frame = "网格 = [CFixedDialog]\n{\n" + Vec("Pos", 0, 0) + Vec("Size", 400, 260) + "}\n";
  return "UIRes = [VFListType]\n{\nCount = 2\nObjectType = VFNullType\nEnumName = \"\"\n" + frame + ui + "}\n";
}

// ---- the host: a skinned dialog whose script is the grid's, and the main window's hooks ----

class GridDialog : public CFixedDialog {
 public:
  GridDialog() : CFixedDialog(kTemplate, nullptr) {}
  // The script loads during Create, so SetUp must have read the script text and registered the
  // control classes by then.
  BOOL OnInitDialog() override {
    CFixedDialog::OnInitDialog();
    LoadScript(MTS::_String("网格"));
    return TRUE;
  }
  CUIWnd* Find(const char* name) { return mgr_.GetRoot()->FindByName(MTS::_String(name)); }
};

// Stands in for the main window and records what the grid asks of it instead of doing it. The
// tests compare the recorded lists, so an extra call shows up as well as a lost one.
class GridMainWindow : public ILobbyMainWindow {
 public:
  CUIWnd* GetBackButton() override { return back; }
  CUIWnd* GetScrollLine() override { return nullptr; }
  bool IsUpdaterRunning() override { return updater; }
  // Keeps the bare pointer, so an entry can be compared with a node only while the tree that owns
  // the node is alive. A click in the grid must leave the entry checks on.
  void EnterGameServer(VFServer* server, bool skipChecks) override {
    entered.push_back(server);
    EXPECT_FALSE(skipChecks);
  }
  // Joins both arguments into one string so that one comparison covers them: the address and
  // number 0 become the address followed by #0.
  void OpenWebGame(const MTS::_String& url, int number) override { webGames.push_back(Str(url) + "#" + std::to_string(number)); }
  bool ShowWebPage(const MTS::_String& url, bool scrollBars, bool contextMenu) override {
    EXPECT_FALSE(scrollBars);
    EXPECT_FALSE(contextMenu);
    pages.push_back(Str(url));
    return true;
  }
  void ShowAnnouncement(const MTS::_String&) override {}

  CUIWnd* back = nullptr;
  bool updater = false;
  std::vector<VFServer*> entered;
  std::vector<std::string> webGames, pages;
};

struct VarDeleter {
  void operator()(VField::VFVarBase* variable) const { delete variable; }
};

// Sets up the dialog, the grid and a tree for each test. Windows and controls live on the
// harness's UI thread, so the tests make their changes through Run and Call, whose lambdas capture
// locals by reference, and make their simulated clicks from outside it.
class GameGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    room_test::CopyGridImages();
    h_.Run([&] {
      // The type system comes first because reading the script needs it. A failed ASSERT in this
      // lambda leaves only the lambda; the test body is then skipped, but TearDown still runs.
      ASSERT_TRUE(room_test::LoadInstallationTypes());
      CUIMgr::RegisterToolkitClasses();
      // The registry needs these classes before the dialog is created, since the script names the
      // grid and its two cell templates by class. CUINode is not named in the script; it is the
      // cell that plain tree nodes get.
      BinderMap<CUIWnd>& registry = CUIMgr::Registry();
      registry.Register<CUINode>(CUINode::StaticClassName());
      registry.Register<CUIGameNode>(CUIGameNode::StaticClassName());
      registry.Register<CUIServerNode>(CUIServerNode::StaticClassName());
      registry.Register<CUIGameTree>(CUIGameTree::StaticClassName());
      script_.reset(new VField::VFVarBase());
      VField::VFTextReader reader(Text(Script()), "\n");
      ASSERT_TRUE(script_->ReadText(reader, nullptr, false));
      platform::app::DialogTemplate t;
      t.style = WS_POPUP | DS_SETFONT;
      t.cx = 300;
      t.cy = 200;
      platform::app::DialogTemplates::Register(kTemplate, t);
      dialog_ = std::make_unique<GridDialog>();
      ASSERT_TRUE(dialog_->Create(kTemplate, nullptr));
      dialog_->ShowWindow(SW_SHOW);
      // The back button exists only once the dialog has loaded its script, so it is looked up
      // before the hooks are registered and the grid can ask for it.
      main_.back = dialog_->Find("返回按钮");
      lobby::RegisterMainWindow(&main_);
      grid_ = dynamic_cast<CUIGameTree*>(dialog_->Find("游戏树"));
      ASSERT_NE(grid_, nullptr);
      grid_->Show();
    });
    h_.WaitIdle();
  }
  // The order matters: the hooks go first so that nothing calls into main_ during destruction,
  // then the dialog with its controls, then the tree and the script, and the type system last,
  // after the objects built on it. The dialog is checked because a failed SetUp may not have made
  // one.
  void TearDown() override {
    h_.Run([&] {
      lobby::RegisterMainWindow(nullptr);
      if (dialog_) dialog_->DestroyWindow();
      dialog_.reset();
      tree_.reset();
      script_.reset();
      VField::ResetTypeSystem();
    });
  }

  // A new tree read from the text (the grid keeps no pointer into the old one).
  void NewTree(const std::string& text) {
    h_.Run([&] {
      // Assigning the new tree destroys the old one while the grid may still be showing it. Both
      // chunk flags together mark the text as a whole tree in one message, and SetRoot then gives
      // the grid the new root.
      tree_ = std::make_unique<VFGameTree>();
      tree_->OnTreeText(Text(text), TreeMsg::kFirstChunk | TreeMsg::kLastChunk, {});
      grid_->SetRoot(tree_->GetRoot());
    });
  }
  // Sends a complete tree to the existing VFGameTree object. Unlike NewTree it does not call
  // SetRoot: the grid has to notice the replaced nodes by itself.
  void Hall(const std::string& text) {
    h_.Run([&] { tree_->OnTreeText(Text(text), TreeMsg::kFirstChunk | TreeMsg::kLastChunk, {}); });
  }

  // Makes games that differ in entry, name and server. For i = 9 the game is Game_9, shown as 游戏9,
  // with the single server Room_9 numbered 109.
  static std::vector<GameDef> Games(int count) {
    std::vector<GameDef> games;
    for (int i = 0; i < count; ++i) {
      GameDef g;
      g.entry = "Game_" + std::to_string(i);
      g.name = "游戏" + std::to_string(i);
      g.servers = {ServerDef{}};
      g.servers[0].entry = "Room_" + std::to_string(i);
      g.servers[0].number = static_cast<std::uint16_t>(100 + i);
      g.servers[0].name = "房间" + std::to_string(i);
      games.push_back(g);
    }
    return games;
  }

  // Collects cells until CellAt returns null, which marks the end of the page on display. The
  // cells belong to the grid and are reused from page to page, so tests call this again after a
  // page turn or a change of node.
  std::vector<CUINode*> VisibleCells() {
    return h_.Call([&] {
      std::vector<CUINode*> cells;
      for (unsigned i = 0; CUINode* cell = grid_->CellAt(i); ++i) cells.push_back(cell);
      return cells;
    });
  }

  // A click in the middle of a cell (or a child of it), or at a point of it, as the
  // player makes it.
  void ClickOn(CUIWnd* control) {
    const RECT r = h_.Call([&] { return control->GetAbsRect(); });
    h_.Click(dialog_->GetSafeHwnd(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  void ClickAt(CUIWnd* control, int x, int y) {
    const RECT r = h_.Call([&] { return control->GetAbsRect(); });
    h_.Click(dialog_->GetSafeHwnd(), POINT{r.left + x, r.top + y});
  }

  // The name must belong to a CUIStatic inside the cell, as the cast is not checked.
  std::string LabelText(CUINode* cell, const char* name) {
    return h_.Call([&] { return Str(static_cast<CUIStatic*>(cell->FindByName(Text(name)))->GetText()); });
  }

  // Declared first and so destroyed last: the harness with its UI thread outlives the other
  // members.
  platform::user::Harness h_;
  std::unique_ptr<GridDialog> dialog_;  // made and destroyed on the UI thread
  GridMainWindow main_;
  std::unique_ptr<VField::VFVarBase, VarDeleter> script_;
  std::unique_ptr<VFGameTree> tree_;
  CUIGameTree* grid_ = nullptr;
};

TEST_F(GameGridTest, PagesHoldTheScriptsCountAndCellsLieOnItsPitch) {
  NewTree(room_test::TreeText(Games(10)));
  EXPECT_EQ(grid_->GetPageCount(), 2u);
  std::vector<CUINode*> cells = VisibleCells();
  ASSERT_EQ(cells.size(), 9u);
  // With three cells per row, index 4 is row 1, column 1, at 40,40, and index 8 is column 2, at
  // 80. The grid's own offset of 10 is not included, because the rectangle is relative to the
  // parent.
  const RECT fifth = cells[4]->GetRect();
  EXPECT_EQ(fifth.left, 40);
  EXPECT_EQ(fifth.top, 40);
  EXPECT_EQ(cells[8]->GetRect().left, 80);
  EXPECT_TRUE(dialog_->Find("向左翻页")->IsVisible());
  EXPECT_TRUE(dialog_->Find("向右翻页")->IsVisible());
  h_.Run([&] { grid_->NextPage(); });
  cells = VisibleCells();
  ASSERT_EQ(cells.size(), 1u);
  // Nine of the ten games fill the first page, so the tenth is alone on the second.
  EXPECT_EQ(Str(static_cast<VFGame*>(cells[0]->GetNode())->GetName()), "游戏9");
  h_.Run([&] { grid_->NextPage(); });  // stops at the end
  EXPECT_EQ(grid_->GetPage(), 1);
  h_.Run([&] { grid_->PrevPage(); });
  EXPECT_EQ(grid_->GetPage(), 0);

  // Exactly nine games are the boundary: one full page, no empty second one, and the arrows are
  // hidden.
  NewTree(room_test::TreeText(Games(9)));
  EXPECT_EQ(grid_->GetPageCount(), 1u);
  EXPECT_EQ(VisibleCells().size(), 9u);
  EXPECT_FALSE(dialog_->Find("向左翻页")->IsVisible());
  NewTree(room_test::TreeText({}));
  // An empty tree still counts as one page.
  EXPECT_EQ(grid_->GetPageCount(), 1u);
  EXPECT_TRUE(VisibleCells().empty());

  // A script's 0 per page or per row takes the defaults, so nothing divides by it.
  auto* zero = dynamic_cast<CUIGameTree*>(dialog_->Find("零格子"));
  ASSERT_NE(zero, nullptr);
  // The script gives this grid 0 per page and -2 per row, so a negative value falls back to the
  // default as well as zero.
  EXPECT_EQ(zero->GetPerPage(), 9);
  EXPECT_EQ(zero->GetPerRow(), 3);
}

TEST_F(GameGridTest, APageOfMixedCellsReusesTheCellsOfTheSameClass) {
  GameDef game;
  game.entry = "G";
  ServerDef server;
  // Group A holds game, server, game and group B holds server, server, game. Going from A to B
  // changes the class at the first position and keeps it at the other two.
  const std::string a = room_test::GameText(game, 2) + room_test::ServerText(server, 2) + room_test::GameText(game, 2);
  const std::string b = room_test::ServerText(server, 2) + room_test::ServerText(server, 2) + room_test::GameText(game, 2);
  NewTree(room_test::TreeText({}, room_test::GroupText("A", a, 3, 1) + room_test::GroupText("B", b, 3, 1), 2));
  std::vector<CUINode*> roots = VisibleCells();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(Str(roots[0]->GetClassName()), "CUINode");  // a plain node's cell shows nothing

  h_.Run([&] { grid_->SetCurrentNode(tree_->FindByPath(Text("A"))); });
  const std::vector<CUINode*> first = VisibleCells();
  ASSERT_EQ(first.size(), 3u);
  h_.Run([&] { grid_->SetCurrentNode(tree_->FindByPath(Text("B"))); });
  const std::vector<CUINode*> second = VisibleCells();
  ASSERT_EQ(second.size(), 3u);
  EXPECT_NE(second[0], first[0]);  // a game cell cannot show a server
  EXPECT_EQ(Str(second[0]->GetClassName()), "CUIServerNode");
  // The same cell objects serve both groups here; the loop below checks that they were bound to
  // B's nodes and do not still point at A's.
  EXPECT_EQ(second[1], first[1]);
  EXPECT_EQ(second[2], first[2]);
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(second[i]->GetNode(), tree_->FindByPath(Text("B"))->GetChild(i));
}

TEST_F(GameGridTest, ClicksOpenGamesEnterServersAndFollowTheUpdater) {
  // Ten games put Game_9 alone on the second page, where it gets a second server in state 5, which
  // cannot be entered. Game_1 has a rules page and Game_2 is a web game.
  std::vector<GameDef> games = Games(10);
  games[1].ruleUrl = "http://example.com/rules/1.html";
  games[2].gameType = 1;
  games[2].url = "http://example.com/llk/";
  games[9].servers.push_back(ServerDef{});
  games[9].servers[1].entry = "Closed";
  games[9].servers[1].state = 5;
  NewTree(room_test::TreeText(games));

  std::vector<CUINode*> cells = VisibleCells();
  ClickOn(cells[2]);  // a web game opens no list
  EXPECT_EQ(main_.webGames, (std::vector<std::string>{"http://example.com/llk/#0"}));
  EXPECT_EQ(grid_->GetCurrentNode(), tree_->GetRoot());
  ClickOn(h_.Call([&] { return cells[1]->FindByName(Text("规则")); }));
  EXPECT_EQ(main_.pages, (std::vector<std::string>{"http://example.com/rules/1.html"}));
  ClickOn(h_.Call([&] { return cells[0]->FindByName(Text("规则")); }));  // no rules page: nothing
  EXPECT_EQ(main_.pages.size(), 1u);

  main_.updater = true;  // while the updater runs, clicks do nothing
  ClickOn(cells[0]);
  // Still at the root, which also shows that the clicks on the rules controls above did not open a
  // game's list.
  EXPECT_EQ(grid_->GetCurrentNode(), tree_->GetRoot());
  main_.updater = false;

  // The page strip's second cell turns to the second page; into its game and back
  // returns to that page.
  ClickAt(grid_->GetPager(), 15, 5);
  // The strip's buttons are 10 wide, so x = 15 falls on the second one; pages count from 0.
  EXPECT_EQ(grid_->GetPage(), 1);
  ClickOn(VisibleCells()[0]);
  VFTreeNode* last = tree_->FindByPath(Text("Game_9"));
  EXPECT_EQ(grid_->GetCurrentNode(), last);
  EXPECT_TRUE(main_.back->IsVisible());
  cells = VisibleCells();
  ASSERT_EQ(cells.size(), 2u);
  // The server's cell now lies where the game's cell was, and the game was clicked at 19,19. The
  // point 5,5 is in the same cell but away from that click.
  ClickAt(cells[0], 5, 5);  // not where the game was clicked: no double click
  ASSERT_EQ(main_.entered.size(), 1u);
  EXPECT_EQ(main_.entered[0], last->GetChild(0));
  ClickOn(cells[1]);  // an unavailable server's cell is disabled
  EXPECT_EQ(main_.entered.size(), 1u);
  h_.Run([&] { grid_->GoBack(); });
  EXPECT_EQ(grid_->GetCurrentNode(), tree_->GetRoot());
  // Going back restores the page the game was opened from, page 1, instead of starting again at
  // page 0.
  EXPECT_EQ(grid_->GetPage(), 1);
  EXPECT_FALSE(main_.back->IsVisible());
  h_.Run([&] { grid_->GoBack(); });  // at the root: nothing
  EXPECT_EQ(grid_->GetCurrentNode(), tree_->GetRoot());
}

TEST_F(GameGridTest, ServerCellsShowStateLevelCountAndProperties) {
  GameDef game;
  // The four servers cover four states: the first keeps the default, the others have 1, 5 and 3.
  // Each later one gets its own entry and number.
  game.servers.resize(4);
  game.servers[0].name = "新手房";
  game.servers[0].count = 37;
  game.servers[0].properties = "级别:0;星币:1000-5w;底分:10;等级:3-;倍率:2";
  game.servers[1].entry = "B";
  game.servers[1].number = 2;
  game.servers[1].properties = "级别:2";
  game.servers[1].state = 1;
  game.servers[1].roomMode = 2;
  game.servers[2].entry = "C";
  game.servers[2].number = 3;
  game.servers[2].state = 5;
  game.servers[2].count = 12;
  game.servers[2].properties = "级别:1;星币:100-";
  game.servers[3].entry = "D";
  game.servers[3].number = 4;
  game.servers[3].state = 3;
  NewTree(room_test::TreeText({game}));
  h_.Run([&] { grid_->SetCurrentNode(tree_->GetRoot()->GetChild(0)); });
  const std::vector<CUINode*> cells = VisibleCells();
  ASSERT_EQ(cells.size(), 4u);
  CResMgr& res = CResMgr::GetInstance();
  // Pictures are compared by pointer, which works because the resource manager gives the same
  // image for the same file. Two files that failed to load would also compare equal as null, hence
  // the check for null at the end of the test.
  auto image = [&](const char* file) { return res.GetImage(Text(file)); };
  auto level = [&](CUINode* cell) { return static_cast<CUIBtn*>(cell->FindByName(Text("服务器级别"))); };
  auto state = [&](CUINode* cell) { return static_cast<CUIStatic*>(cell->FindByName(Text("服务器状态")))->GetImage(); };

  EXPECT_EQ(LabelText(cells[0], "服务器名字"), "新手房");
  EXPECT_EQ(LabelText(cells[0], "服务器人数"), "在线37人");
  // The 级别 property picks the level picture and takes no label, so the description labels start
  // with the next property, 星币. The value follows the colon after two spaces.
  EXPECT_EQ(LabelText(cells[0], "服务器描述1"), "星币:  1000-5w");
  EXPECT_EQ(LabelText(cells[0], "服务器描述2"), "底分:  10");
  EXPECT_EQ(LabelText(cells[0], "服务器描述3"), "等级:  3-");
  // Level pictures count from 1 and the property from 0: 级别 0 shows lv1.png and 级别 2 shows
  // lv3.png.
  EXPECT_EQ(level(cells[0])->GetMainImage(), image("Res/Server/lv1.png"));
  EXPECT_EQ(state(cells[0]), image("Res/Server/goods.png"));
  EXPECT_EQ(cells[0]->GetImage(), image("Res/Server/gridnormal.png"));
  EXPECT_TRUE(cells[0]->IsEnabled());

  EXPECT_EQ(level(cells[1])->GetMainImage(), image("Res/Server/lv3.png"));  // 级别 2
  EXPECT_EQ(state(cells[1]), image("Res/Server/normals.png"));
  EXPECT_EQ(cells[1]->GetImage(), image("Res/Server/gridnormal2.png"));  // room mode 2
  EXPECT_EQ(LabelText(cells[1], "服务器描述1"), "");

  // Unavailable: empty, the unavailable icon, a greyed level, disabled.
  for (const char* label : {"服务器名字", "服务器人数", "服务器描述1", "服务器描述2"})
    EXPECT_EQ(LabelText(cells[2], label), "") << label;
  // This server has a count of 12 and a 星币 property, yet the labels stay empty. Its 级别 of 1 still
  // chooses lv2.png, and the checked state of the button is what greys it.
  EXPECT_EQ(state(cells[2]), image("Res/Server/disables.png"));
  EXPECT_EQ(level(cells[2])->GetMainImage(), image("Res/Server/lv2.png"));
  EXPECT_TRUE(level(cells[2])->IsChecked());
  EXPECT_FALSE(cells[2]->IsEnabled());
  EXPECT_EQ(state(cells[3]), image("Res/Server/bads.png"));
  ASSERT_NE(image("Res/Server/bads.png"), nullptr);  // the installation's skin is there
}

TEST_F(GameGridTest, GameCellsShowTheirPicturesAndMaintenance) {
  std::vector<GameDef> games = Games(3);
  games[1].state = 1;
  games[2].gameType = 1;
  games[2].res = "llk";
  NewTree(room_test::TreeText(games));
  const std::vector<CUINode*> cells = VisibleCells();
  ASSERT_EQ(cells.size(), 3u);
  CResMgr& res = CResMgr::GetInstance();
  auto* ddz = static_cast<CUIGameNode*>(cells[0]);
  EXPECT_EQ(ddz->GetPicture(), res.GetImage(Text("Res/Game/ddz-1.png")));
  EXPECT_EQ(ddz->GetDisabledPicture(), res.GetImage(Text("Res/Game/ddz-2.png")));
  // Without this, the comparison above would also pass if neither picture had loaded.
  EXPECT_NE(ddz->GetPicture(), nullptr);
  EXPECT_TRUE(ddz->IsEnabled());
  EXPECT_FALSE(cells[1]->IsEnabled());  // under maintenance
  EXPECT_EQ(static_cast<CUIGameNode*>(cells[2])->GetPicture(), res.GetImage(Text("Res/Game/llk.png")));
  // A cell taken over by a web game (as pages reuse cells) keeps no picture of the game
  // it showed before for its disabled state.
  h_.Run([&] { ddz->SetNode(cells[2]->GetNode()); });
  EXPECT_EQ(ddz->GetPicture(), res.GetImage(Text("Res/Game/llk.png")));
  EXPECT_EQ(ddz->GetDisabledPicture(), nullptr);
  // Gives the first cell its own game again before the click on the cell under maintenance.
  h_.Run([&] { ddz->SetNode(tree_->GetRoot()->GetChild(0)); });
  ClickOn(cells[1]);
  EXPECT_EQ(grid_->GetCurrentNode(), tree_->GetRoot());
}

TEST_F(GameGridTest, TheHallsUpdatesRefreshOnlyCellsOnDisplay) {
  GameDef game;
  game.servers.resize(12);
  for (int i = 0; i < 12; ++i) {
    game.servers[static_cast<std::size_t>(i)].entry = "S" + std::to_string(i);
    game.servers[static_cast<std::size_t>(i)].number = static_cast<std::uint16_t>(i + 1);
  }
  NewTree(room_test::TreeText({game}));
  h_.Run([&] { grid_->SetCurrentNode(tree_->GetRoot()->GetChild(0)); });
  const std::vector<CUINode*> cells = VisibleCells();
  h_.Run([&] {
    // The message updates servers 2 and 11. Numbers start at 1, so number 2 is index 1, on
    // display, while number 11 is index 10, the second cell of the second page (10 - 9 = 1).
    tree_->OnServerStateMsg(room_test::PayloadOf(room_test::StateMessage({{4, 2, 0, 88}, {4, 11, 0, 99}})));
  });
  EXPECT_EQ(LabelText(cells[1], "服务器人数"), "在线88人");
  for (CUINode* cell : cells)
    EXPECT_NE(LabelText(cell, "服务器人数"), "在线99人");  // the eleventh server is on page 2
  h_.Run([&] { grid_->NextPage(); });
  // The count was kept in the tree's node although no cell showed it, and the cell reads it when
  // the page turns.
  EXPECT_EQ(LabelText(VisibleCells()[1], "服务器人数"), "在线99人");
}

TEST_F(GameGridTest, ASecondTreeWhileShownLeavesNoCellOnAFreedNode) {
  std::vector<GameDef> games = Games(3);
  NewTree(room_test::TreeText(games));
  h_.Run([&] { grid_->SetCurrentNode(tree_->FindByPath(Text("Game_1"))); });
  ASSERT_EQ(VisibleCells().size(), 1u);

  // The hall sends the tree again: the grid finds its game by name among the new nodes.
  games[1].servers[0].name = "新房间";
  games[1].servers.push_back(ServerDef{});
  games[1].servers[1].entry = "Second";
  Hall(room_test::TreeText(games));
  // Looked up again after the tree was resent, because the earlier nodes are gone and a pointer
  // taken before would be stale.
  VFTreeNode* shown = tree_->FindByPath(Text("Game_1"));
  EXPECT_EQ(grid_->GetCurrentNode(), shown);
  const std::vector<CUINode*> cells = VisibleCells();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0]->GetNode(), shown->GetChild(0));
  // The changed name proves that the label was refreshed from the new node, not left over from the
  // old one.
  EXPECT_EQ(LabelText(cells[0], "服务器名字"), "新房间");
  ClickOn(cells[0]);
  ASSERT_EQ(main_.entered.size(), 1u);
  // The click must hand over the new server node; a cell still bound to the first tree would pass
  // a freed pointer.
  EXPECT_EQ(main_.entered[0], shown->GetChild(0));
  EXPECT_TRUE(main_.back->IsVisible());

  // A tree without that game: back to the root. A tree that does not read: an empty root.
  Hall(room_test::TreeText({games[0]}));
  EXPECT_EQ(grid_->GetCurrentNode(), tree_->GetRoot());
  EXPECT_EQ(VisibleCells().size(), 1u);
  Hall("GameList = [VFLoadClassType]\r\n{\r\n}\r\n");
  EXPECT_TRUE(VisibleCells().empty());
  // The tree goes before the grid: the grid lets go of it.
  h_.Run([&] { tree_.reset(); });
  // The tree was destroyed first here, the reverse of TearDown's order, so the grid must have
  // dropped its root when the tree went.
  EXPECT_EQ(grid_->GetRoot(), nullptr);
  // Asking for the root when there is none must do nothing.
  h_.Run([&] { grid_->ShowRoot(); });
  h_.WaitIdle();  // paints with nothing bound
}

}  // namespace
