/*
 * Shows the children of one tree node as a page of cells and keeps that page right while the tree
 * changes. A new node or tree goes through Rebuild, which recounts the pages, and then BuildPage,
 * which fits the view's cells to the children; paging calls BuildPage directly. The page strip
 * holds the page number, while page_ remembers which page was last built. OnSubtreeReplacing must
 * run while the old nodes can still be walked, because OnSubtreeReplaced finds its way back by the
 * names collected there.
 */
#include "room/CUIGameTree.h"

#include <algorithm>

#include "lobby/core/LobbyHooks.h"
#include "room/CUIGameNode.h"
#include "ui/controls/UIPage.h"
#include "ui/core/FindControl.h"
#include "ui/core/ScriptKeys.h"
#include "ui/core/ScriptNode.h"
#include "ui/core/UIMgr.h"

namespace {

constexpr int kMaxPitch = 4096;

// Compares exact class names, so a class derived from a cell must be added here. OnNotify casts to
// CUINode without a check on the strength of a true answer.
bool IsCellClass(const MTS::_String& name) {
  return name == CUINode::StaticClassName() || name == CUIGameNode::StaticClassName() ||
         name == CUIServerNode::StaticClassName();
}

}  // namespace

CUIGameTree::~CUIGameTree() { Listen(nullptr); }

bool CUIGameTree::Load(HWND host, VField::VFVarBase* node, void* base) {
  CUIWnd::Load(host, node, base);
  const ui::ScriptNode n(node, base);
  static const ui::KeyTable<CUIGameTree> keys{
      ui::IntKey("MaxPageItem", &CUIGameTree::perPage_, kDefaultPerPage, INT_MIN, kMaxPerPage),
      ui::IntKey("MaxLineItem", &CUIGameTree::perRow_, kDefaultPerRow, INT_MIN, kMaxPerPage),
      ui::PairKey("NodeSize", &CUIGameTree::pitch_, POINT{40, 40}, 0, kMaxPitch),
  };
  keys.Read(*this, n);
  // 0 (and a negative count, which would page backwards) take the defaults.
  if (perPage_ <= 0) perPage_ = kDefaultPerPage;
  // BuildPage starts a new row when the column count equals perRow_, so 0 or less would never wrap
  // and all cells would run off to the right.
  if (perRow_ <= 0) perRow_ = kDefaultPerRow;

  const MTS::_String where = MTS::_String("游戏网格 ") + n.Name();
  view_ = ui::FindControl<CUIWnd>(this, "视图", where.GetString());
  if (view_) view_->SetReflectFlag(true);
  pager_ = ui::FindControl<CUIPage>(this, "翻页", where.GetString());
  if (pager_) {
    pager_->SetReflectFlag(true);
    pageCount_ = static_cast<unsigned>(pager_->GetTotalPage());
  }
  gameTemplate_ = ui::FindControl<CUIGameNode>(this, "游戏节点", where.GetString());
  serverTemplate_ = ui::FindControl<CUIServerNode>(this, "服务器节点", where.GetString());
  for (CUINode* cellTemplate : {gameTemplate_.Get(), serverTemplate_.Get()})
    if (cellTemplate) cellTemplate->SetReflect(true);
  left_ = ui::FindControl<CUIWnd>(this, "向左翻页", where.GetString());
  right_ = ui::FindControl<CUIWnd>(this, "向右翻页", where.GetString());
  return true;
}

MTS::_String CUIGameTree::CellClassFor(const VFTreeNode* node) {
  if (!node) return MTS::_String();
  const MTS::_String name = node->GetClassName();
  if (name == VFTreeNode::StaticClassName()) return CUINode::StaticClassName();
  if (name == VFGame::StaticClassName()) return CUIGameNode::StaticClassName();
  if (name == VFServer::StaticClassName()) return CUIServerNode::StaticClassName();
  return MTS::_String();
}

// Moves the registration from the old tree to the new one. The same tree again changes nothing, so
// the grid is not added twice; null just unregisters.
void CUIGameTree::Listen(VFGameTree* tree) {
  if (tree == tree_) return;
  if (tree_) tree_->RemoveListener(this);
  tree_ = tree;
  if (tree_) tree_->AddListener(this);
}

void CUIGameTree::SetRoot(VFTreeNode* root) {
  Listen(root ? root->GetTree() : nullptr);
  root_ = current_ = root;
  Rebuild();
}

void CUIGameTree::SetCurrentNode(VFTreeNode* node) {
  if (node == current_) return;
  current_ = node;
  ShowBackButton(node && node->GetParent());
  // Must come before Rebuild, which reads the page number from the strip; otherwise the new node
  // would open on the old node's page.
  if (pager_) pager_->ResetPage();
  Rebuild();
}

void CUIGameTree::ShowArrows() {
  for (CUIWnd* arrow : {left_, right_}) {
    if (!arrow) continue;
    if (pageCount_ >= 2)
      arrow->Show();
    else
      arrow->Hide();
  }
}

void CUIGameTree::Rebuild() {
  if (!view_ || !pager_) return;
  const unsigned children = current_ ? current_->GetChildCount() : 0;
  // Rounds up: with 9 per page, 9 children give 17 / 9 = 1 page and 10 give 18 / 9 = 2. No
  // children give 0, raised to 1 so that the last page index stays at 0 or above.
  pageCount_ = (children + static_cast<unsigned>(perPage_) - 1) / static_cast<unsigned>(perPage_);
  if (pageCount_ == 0) pageCount_ = 1;
  pager_->SetTotalPage(static_cast<int>(pageCount_));
  if (GetCurrentPage() == this) ShowArrows();
  int page = pager_->GetCurPage();
  if (page > static_cast<int>(pageCount_) - 1) {
    page = static_cast<int>(pageCount_) - 1;
    pager_->SetCurPage(page);
  }
  // BuildPage returns at once for the page it built last, so the mark is cleared to make it build
  // the same page number again.
  page_ = -1;
  BuildPage(page);
}

// Makes the control by class name and copies its look from the matching template; a plain CUINode
// has none to copy. Both templates must exist, whatever the cell needs. Adding the cell to the
// view's child list is left to BuildPage.
CUINode* CUIGameTree::CreateCell(VFTreeNode* node) {
  const MTS::_String cellClass = CellClassFor(node);
  if (cellClass.IsEmpty() || !gameTemplate_ || !serverTemplate_ || !mgr_) return nullptr;
  auto* cell = dynamic_cast<CUINode*>(mgr_->CreateByClassName(cellClass));
  if (!cell) return nullptr;
  if (cellClass == CUIGameNode::StaticClassName())
    cell->CopyFrom(gameTemplate_);
  else if (cellClass == CUIServerNode::StaticClassName())
    cell->CopyFrom(serverTemplate_);
  cell->SetHost(view_->GetHost());
  cell->SetParent(view_);
  return cell;
}

// The index i counts nodes and slot counts cells; they drift apart when a node gets no cell, and
// the following cells close the gap. Cells of the right class are bound again instead of created
// anew. Page 2 with 9 per page starts at child 18.
void CUIGameTree::BuildPage(int page) {
  if (page == page_ || !view_) return;
  page_ = page;
  CUIWnd::ChildList& slots = view_->GetChildList();
  const unsigned count = current_ ? current_->GetChildCount() : 0;
  const unsigned long long first = static_cast<unsigned long long>(page < 0 ? 0 : page) * perPage_;
  unsigned slot = 0;
  int x = 0, y = 0, column = 0;
  for (unsigned long long i = first; i < first + perPage_ && i < count; ++i) {
    VFTreeNode* node = current_->GetChild(static_cast<unsigned>(i));
    const MTS::_String cellClass = CellClassFor(node);
    CUIWnd* existing = slot < slots.GetCount() ? slots.GetAt(slot) : nullptr;
    // The names must be equal because a CUIGameNode is also a CUINode, so the cast alone would
    // accept the wrong kind of cell.
    auto* cell = existing && existing->GetClassName() == cellClass ? dynamic_cast<CUINode*>(existing) : nullptr;
    if (!cell) {
      cell = CreateCell(node);
      if (!cell) continue;  // no cell for this node: it takes no slot
      if (slot < slots.GetCount()) {
        if (existing) mgr_->DestroyControl(existing);
        if (slot < slots.GetCount() && !slots.GetAt(slot))
          slots.GetAt(slot) = cell;
        else
          slots.InsertAt(slot, cell);
      } else {
        slots.Add(cell);
      }
    }
    cell->SetPos(x, y);
    cell->SetNode(node);
    cell->SetVisibleFlag(true);
    x += pitch_.x;
    if (++column == perRow_) {
      column = 0;
      x = 0;
      y += pitch_.y;
    }
    ++slot;
  }
  // Spare cells are hidden, not destroyed, so a fuller page can use them again. They may still
  // hold an old node, which is why CellAt and UpdateNodeCell skip hidden cells.
  for (unsigned k = slot; k < slots.GetCount(); ++k)
    if (CUIWnd* rest = slots.GetAt(k)) rest->SetVisibleFlag(false);
  view_->Invalidate();
}

CUINode* CUIGameTree::CellAt(unsigned slot) const {
  if (!view_ || slot >= view_->GetChildList().GetCount()) return nullptr;
  CUIWnd* child = view_->GetChildList().GetAt(slot);
  return child && child->IsVisible() ? dynamic_cast<CUINode*>(child) : nullptr;
}

void CUIGameTree::UpdateNodeCell(VFTreeNode* node) {
  if (!node || !current_ || !view_ || node->GetParent() != current_ || page_ < 0) return;
  const long long index = node->GetIndex();
  const long long first = static_cast<long long>(page_) * perPage_;
  if (index < first || index >= first + perPage_) return;
  // The cell bound to the node: the slot of its index unless a node before it had no cell.
  const CUIWnd::ChildList& slots = view_->GetChildList();
  for (unsigned k = 0; k < slots.GetCount(); ++k) {
    auto* cell = dynamic_cast<CUINode*>(slots.GetAt(k));
    if (!cell || !cell->IsVisible() || cell->GetNode() != node) continue;
    if (dynamic_cast<CUIServerNode*>(cell)) cell->Refresh();
    cell->Invalidate();
    return;
  }
}

void CUIGameTree::Show() {
  if (current_) {
    // Rebuild leaves the arrows alone while another page is current, so they are brought up to
    // date here.
    ShowArrows();
    ShowBackButton(current_->GetParent() != nullptr);
  }
  MakeCurrent();
}

void CUIGameTree::GoBack() {
  if (!current_ || !current_->GetParent()) return;
  // Read before current_ moves up, to return to the page that holds the node just left: index 20
  // with 9 per page is page 2.
  const int index = std::max(0, current_->GetIndex());
  SetCurrentNode(current_->GetParent());
  if (!pager_) return;
  pager_->SetCurPage(index / perPage_);
  BuildPage(pager_->GetCurPage());
}

void CUIGameTree::PrevPage() {
  if (pageCount_ < 2 || !pager_) return;
  pager_->PrevPage();
  BuildPage(pager_->GetCurPage());
}

void CUIGameTree::NextPage() {
  if (pageCount_ < 2 || !pager_) return;
  pager_->NextPage();
  BuildPage(pager_->GetCurPage());
}

void CUIGameTree::OnNotify(int id, int code, CUIWnd* source) {
  ILobbyMainWindow* main = lobby::MainWindow();
  if (main && main->IsUpdaterRunning()) return;
  if (pager_ && source == pager_) {
    BuildPage(pager_->GetCurPage());
    return;
  }
  CUIWnd* cell = source;
  while (cell && cell != this && !IsCellClass(cell->GetClassName())) cell = cell->GetParent();
  if (!cell || cell == this) return;
  VFTreeNode* node = static_cast<CUINode*>(cell)->GetNode();
  // An unbound cell gives a null node; both casts then yield null and the click does nothing.
  if (auto* game = dynamic_cast<VFGame*>(node)) {
    if (id == kOpenId) {
      if (game->GetType() == 0 || game->GetType() == 2)
        SetCurrentNode(game);
      else if (game->GetType() == VFGame::kTypeWebGame && main)
        main->OpenWebGame(game->GetUrl(), 0);
    } else if (id == kRulesId && !game->GetRuleUrl().IsEmpty() && main) {
      main->ShowWebPage(game->GetRuleUrl(), false, false);
    }
  } else if (auto* server = dynamic_cast<VFServer*>(node)) {
    if (id == kOpenId && main) main->EnterGameServer(server, false);
  }
}

// ---- the tree's replacements ----

void CUIGameTree::OnSubtreeReplacing(VFTreeNode* node) {
  if (!current_ || !current_->IsWithin(node)) return;
  stale_ = true;
  stalePath_.clear();
  // Collects names from the shown node upwards, then reverses them, so they run from the root's
  // child down. The root itself is not in the list.
  for (VFTreeNode* n = current_; n && n != root_; n = n->GetParent()) stalePath_.push_back(n->GetNodeName());
  std::reverse(stalePath_.begin(), stalePath_.end());
  current_ = nullptr;
  page_ = -1;
  if (!view_) return;
  const CUIWnd::ChildList& slots = view_->GetChildList();
  for (unsigned k = 0; k < slots.GetCount(); ++k)
    if (auto* cell = dynamic_cast<CUINode*>(slots.GetAt(k))) cell->UnbindNode();
}

void CUIGameTree::OnSubtreeReplaced(VFTreeNode* node) {
  if (!stale_) return;
  stale_ = false;
  // Goes down one name at a time from root_. If the path was A, B, C and C no longer exists, the
  // walk ends at B, whose children are then shown from the first page.
  VFTreeNode* found = root_;
  bool whole = true;
  for (const MTS::_String& name : stalePath_) {
    VFTreeNode* next = found ? found->FindChild(name) : nullptr;
    if (!next) {
      whole = false;
      break;
    }
    found = next;
  }
  current_ = found;
  if (GetCurrentPage() == this) ShowBackButton(found && found->GetParent());
  // The page number still means something only for the node that was shown.
  if (!whole && pager_) pager_->ResetPage();
  Rebuild();
}

void CUIGameTree::OnTreeGone(VFGameTree* tree) {
  if (tree != tree_) return;
  // Cleared directly, since Listen would call RemoveListener on the tree that is going away.
  tree_ = nullptr;
  root_ = current_ = nullptr;
  stale_ = false;
  page_ = -1;
  if (!view_) return;
  const CUIWnd::ChildList& slots = view_->GetChildList();
  for (unsigned k = 0; k < slots.GetCount(); ++k) {
    CUIWnd* child = slots.GetAt(k);
    if (auto* cell = dynamic_cast<CUINode*>(child)) cell->UnbindNode();
    if (child) child->SetVisibleFlag(false);
  }
}
