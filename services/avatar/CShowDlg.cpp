/*
 * Builds a male and a female list of avatar numbers and shows one of them a page at a time in a
 * grid of slots. RefreshAvatars and a tab change both run RecomputePages, which starts again at
 * the first page and calls ShowPage; the arrows only move page_ and call ShowPage. Layout must
 * have found the grid first, because the page size comes from its rows and columns. A click on a
 * slot is turned back into a list index with the same page offset that ShowPage used to fill it.
 */
#include "services/avatar/CShowDlg.h"

#include <algorithm>

#include "lobby/core/CGameManager.h"
#include "lobby/core/LobbyTemplates.h"
#include "lobby/core/GSNPCObject.h"
#include "services/avatar/CUIShowPage.h"
#include "services/items/CItemCatalogue.h"
#include "services/items/VFPropInfo.h"
#include "services/userinfo/CUIUserInfoChange.h"
#include "ui/controls/UIBtn.h"
#include "ui/core/ScriptNode.h"

namespace {
// An item function with this FuncOp carries an avatar number in Param1.
constexpr int kFuncAvatar = 2;
}

CShowDlg::CShowDlg(CWnd* parent) : CFixedDialog(LobbyTemplate::kAvatarPicker, parent) {}

CShowDlg::~CShowDlg() = default;

BOOL CShowDlg::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  Layout();
  return TRUE;
}

void CShowDlg::Layout() {
  const ui::ScriptNode frame = ui::ScriptNode::AtPath(MTS::_String("UIRes[头像窗]"));
  Load(m_hWnd, frame.Var(), frame.Base());
  const ui::ScriptNode controls = ui::ScriptNode::AtPath(MTS::_String("UIRes[头像窗UI]"));
  for (const ui::ScriptNode& element : controls.Elements()) {
    CUIWnd* control = mgr_.CreateFromNode(m_hWnd, element.Var(), element.Base(), -1);
    if (!control) continue;
    const MTS::_String name = element.Name();
    if (name == "男页") maleTab_ = control;
    else if (name == "女页") femaleTab_ = control;
    else if (name == "向左翻页") left_ = control;
    else if (name == "向右翻页") right_ = control;
    else if (name == "头像页") grid_ = dynamic_cast<CUIShowPage*>(control);
  }
  // Without a grid perPage_ stays 0, and RecomputePages then skips its division.
  if (grid_) perPage_ = grid_->GetRows() * grid_->GetCols();
  CenterWindow();
}

// Numbers outside 0 to 19, negative ones included, are dropped before the cast to unsigned. A
// number already listed is not added again, so two items granting avatar 12 give one entry in the
// female list.
void CShowDlg::AddAvatar(int avatar) {
  const int sex = AvatarSexOf(avatar);
  if (sex == 2) return;
  std::vector<std::uint32_t>& list = sex == 0 ? maleIds_ : femaleIds_;
  const auto id = static_cast<std::uint32_t>(avatar);
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

void CShowDlg::RefreshAvatars() {
  const CGameManager& game = CGameManager::GetInstance();
  // Until the player is logged in and has an object, both lists stay as they were.
  if (!game.loggedIn || !game.ownPlayer) return;
  maleIds_.clear();
  femaleIds_.clear();
  // The fixed avatars go in first, so AddAvatar finds them and drops an item that grants one of
  // them again.
  for (std::uint32_t id = 0; id <= 5; ++id) maleIds_.push_back(id);
  for (std::uint32_t id = 10; id <= 15; ++id) femaleIds_.push_back(id);
  const VFPlayerPackList& pack = game.ownPlayer->Pack();
  for (unsigned i = 0; i < pack.GetCount(); ++i) {
    const VFPropInfo* item = CItemCatalogue::GetInstance().FindItem(pack.GetAt(i).itemId);
    if (!item) continue;
    for (unsigned f = 0; f < item->FuncList.GetCount(); ++f)
      if (item->FuncList.GetAt(f).FuncOp == kFuncAvatar) AddAvatar(item->FuncList.GetAt(f).Param1);
  }
  RecomputePages();
}

// The page count is rounded up: 14 avatars at 6 per page give (14 + 5) / 6 = 3 pages. The view
// goes back to the first page because the old page number may not exist in the list now selected.
void CShowDlg::RecomputePages() {
  if (perPage_ != 0)
    pageCount_ = static_cast<unsigned>((SelectedList().size() + static_cast<std::size_t>(perPage_) - 1) /
                                       static_cast<std::size_t>(perPage_));
  page_ = 0;
  ShowPage();
}

void CShowDlg::ShowPage() {
  const bool several = pageCount_ >= 2;
  // The count is made signed before 1 is taken off, so 0 pages give -1 and the first page still
  // counts as the last.
  const bool last = page_ >= static_cast<int>(pageCount_) - 1;
  if (left_) left_->SetVisibleFlag(several && page_ > 0);
  if (right_) right_->SetVisibleFlag(several && !last);
  if (left_) left_->Invalidate();
  if (right_) right_->Invalidate();
  if (!grid_ || page_ < 0) return;
  // Emptying all slots first leaves no avatar of the previous page behind when a page is only
  // partly filled: with 14 avatars at 6 per page, page_ 2 starts at index 12 and fills slots 0 and
  // 1.
  grid_->ClearAll();
  const std::vector<std::uint32_t>& list = SelectedList();
  const std::size_t from = static_cast<std::size_t>(page_) * static_cast<std::size_t>(perPage_);
  for (std::size_t i = from; i < from + static_cast<std::size_t>(perPage_) && i < list.size(); ++i)
    grid_->SetSlot(static_cast<int>(i - from), static_cast<int>(list[i]));
  grid_->Invalidate();
}

void CShowDlg::SelectTab(int list) {
  auto check = [](CUIWnd* tab, bool on) {
    if (auto* button = dynamic_cast<CUIBtn*>(tab)) {
      button->SetCheck(on);
      button->RedrawNow();
    }
  };
  // Both tabs are set each time, so the one left loses its check as the other gains it.
  check(maleTab_, list == 0);
  check(femaleTab_, list == 1);
  selected_ = static_cast<std::uint8_t>(list);
  RecomputePages();
}

void CShowDlg::End() { ShowWindow(SW_HIDE); }

void CShowDlg::Toggle() {
  if (!GetSafeHwnd()) return;
  ShowWindow(IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

LRESULT CShowDlg::OnUICommand(int id, CUIWnd* source) {
  switch (id) {
    case kClose: End(); return 0;
    case kMaleTab: SelectTab(0); return 0;
    case kFemaleTab: SelectTab(1); return 0;
    case kLeft:
      if (page_ > 0) {
        --page_;
        ShowPage();
      }
      return 0;
    case kRight:
      if (pageCount_ > 1 && page_ < static_cast<int>(pageCount_) - 1) {
        ++page_;
        ShowPage();
      }
      return 0;
    default: break;
  }
  // Slot identifiers begin above the button commands handled in the switch. With 6 per page and
  // page_ 2, identifier 13 means slot 3 and list index 3 + 12 = 15. An index past the list's end
  // chooses nothing, but the picker still hides.
  if (grid_ && id >= CUIShowPage::kFirstSlotId && id < CUIShowPage::kFirstSlotId + perPage_) {
    const std::size_t index = static_cast<std::size_t>(id - CUIShowPage::kFirstSlotId) +
                              static_cast<std::size_t>(perPage_) * static_cast<std::size_t>(page_);
    const std::vector<std::uint32_t>& list = SelectedList();
    if (index < list.size() && editPage_) editPage_->SetAvatar(static_cast<int>(list[index]));
    End();
    return 0;
  }
  return CFixedDialog::OnUICommand(id, source);
}
