#pragma once
// CUIGameTree: the game grid, the main window's page that shows the game tree as pages
// of cells: the children of one node at a time, per page and per row as the script
// says (MaxPageItem, MaxLineItem, NodeSize). Its named children: "视图" (the cells are
// its children), "翻页" (the page strip), "向左翻页" and "向右翻页" (the arrows),
// "游戏节点" and "服务器节点" (the templates every game and server cell copies). A click
// on a game opens its servers (a web game starts the web-window program), on the game's
// second control (script id 1) its rules page, on a server enters it; clicks wait while
// an updater runs.
//
// The grid listens to its tree: when the subtree it shows is replaced (a second tree of
// the hall, a node's new text, the tree's Clear), its cells forget their nodes at once
// and the grid finds the node it showed again by the node names of its path (or the
// nearest ancestor that is still there) and rebuilds the page, so nothing draws or
// clicks a freed node.
//
// Threads: the UI thread.

#include <cstdint>
#include <vector>

#include "lobby/core/CUIGameWnd.h"
#include "room/VFGameTree.h"
#include "ui/core/UIRef.h"

class CUIPage;
class CUINode;

class CUIGameTree : public CUIGameWnd, public IGameTreeListener {
 public:
  static constexpr int kDefaultPerPage = 9;
  static constexpr int kDefaultPerRow = 3;
  static constexpr int kMaxPerPage = 1024;
  // The script identifiers of the cells' two actions, as they arrive (plus 4).
  static constexpr int kOpenId = 0 + 4;
  static constexpr int kRulesId = 1 + 4;

  CUIGameTree() = default;
  ~CUIGameTree() override;

  static MTS::_String StaticClassName() { return MTS::_String("CUIGameTree"); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  MTS::_String GetClassName() const override { return StaticClassName(); }
  void Show() override;
  void OnNotify(int id, int code, CUIWnd* source) override;
  void GoBack() override;
  void PrevPage() override;
  void NextPage() override;

  // The tree's root: root and current node, then the page built again.
  void SetRoot(VFTreeNode* root);
  void ShowRoot() { SetCurrentNode(root_); }
  // Shows the node's children from page 0; nothing when it is current already.
  void SetCurrentNode(VFTreeNode* node);
  // Refreshes the node's cell when it is on display.
  void UpdateNodeCell(VFTreeNode* node);

  // "VFTreeNode" -> "CUINode", "VFGame" -> "CUIGameNode", "VFServer" -> "CUIServerNode";
  // empty for anything else.
  static MTS::_String CellClassFor(const VFTreeNode* node);

  VFTreeNode* GetRoot() const { return root_; }
  VFTreeNode* GetCurrentNode() const { return current_; }
  int GetPage() const { return page_; }
  unsigned GetPageCount() const { return pageCount_; }
  int GetPerPage() const { return perPage_; }
  int GetPerRow() const { return perRow_; }
  CUIWnd* GetView() const { return view_; }
  CUIPage* GetPager() const { return pager_; }
  // The cell on display in slot j of the page, or null.
  CUINode* CellAt(unsigned slot) const;

  // IGameTreeListener
  void OnSubtreeReplacing(VFTreeNode* node) override;
  void OnSubtreeReplaced(VFTreeNode* node) override;
  void OnNodeChanged(VFTreeNode* node) override { UpdateNodeCell(node); }
  void OnTreeGone(VFGameTree* tree) override;

 private:
  void Rebuild();
  void BuildPage(int page);
  // A new cell for the node (null when none can be made).
  CUINode* CreateCell(VFTreeNode* node);
  // Both arrows shown for two or more pages, hidden otherwise.
  void ShowArrows();
  void Listen(VFGameTree* tree);

  VFTreeNode* root_ = nullptr;
  VFTreeNode* current_ = nullptr;
  // Its named children, found when it loads.
  ui::UIRef<CUIPage> pager_;
  ui::UIRef<CUIWnd> view_;
  ui::UIRef<CUIWnd> left_;
  ui::UIRef<CUIWnd> right_;
  ui::UIRef<CUINode> gameTemplate_;
  ui::UIRef<CUINode> serverTemplate_;
  POINT pitch_{40, 40};
  int perRow_ = kDefaultPerRow;
  int perPage_ = kDefaultPerPage;
  int page_ = -1;
  unsigned pageCount_ = 1;
  VFGameTree* tree_ = nullptr;
  // While a subtree that holds the shown node is being replaced: the node names from the
  // root down to it.
  bool stale_ = false;
  std::vector<MTS::_String> stalePath_;
};
