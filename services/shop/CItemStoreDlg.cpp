/*
 * Pages the catalogue's items for sale through a grid of cells and takes a purchase from a cell to
 * the hall. Cells report the mouse to their host dialog by window messages with their control ID,
 * and the shop's message map handles them. Commands change the tab, page or gender first and then
 * call RefreshList, which rebuilds the list if needed and fills the cells from it. The list, the
 * cells, the tooltip and CBuyDlg hold plain pointers to the catalogue's items, so an item must
 * outlive its use in all of them.
 */
#include "services/shop/CItemStoreDlg.h"

#include <cerrno>
#include <cstdlib>

#include "lobby/core/CGameManager.h"
#include "lobby/core/CExpTab.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/LobbyHooks.h"
#include "lobby/core/LobbyTemplates.h"
#include "platform/kernel/MessageBox.h"
#include "services/items/CItemCatalogue.h"
#include "services/items/ServiceSupport.h"
#include "services/shop/ShopWire.h"
#include "ui/core/ScriptNode.h"
#include "ui/core/UIMgr.h"
#include "ui/res/ImageDraw.h"
#include "ui/res/ResMgr.h"

namespace {

const char* const kTabNames[CItemStoreDlg::kTabs] = {"热门推荐", "最新商品", "秀道具", "功能道具", "特色礼包", "奖券商品"};

// Null for a path IsInstallationPath refuses; callers hand that null on to SetImage.
CTImage* Picture(const MTS::_String& path) {
  return IsInstallationPath(path) ? CResMgr::GetInstance().GetImage(path) : nullptr;
}

// A null control or one of another class is ignored by the cast, so callers pass the result of a
// name search unchecked. The label keeps its own text format.
void SetLabel(CUIWnd* control, const MTS::_String& text) {
  if (auto* label = dynamic_cast<CUIStatic*>(control)) {
    label->SetText(text, label->GetFormat(), TRANSPARENT);
    label->Invalidate();
  }
}

MTS::_String CoinsText(float coins) { return MTS::_String::Format("鹭川币：%.02f", static_cast<double>(coins)); }
// Zero gives an empty text, which blanks the line a reused cell still shows from its previous
// item.
MTS::_String IngotsText(std::int64_t ingots) {
  return ingots > 0 ? MTS::_String::Format("元  宝：%lld", static_cast<long long>(ingots)) : MTS::_String();
}

}  // namespace

// ---- a cell ----

bool CUIStoreItem::Load(HWND host, VField::VFVarBase* node, void* base) {
  if (!CUIStatic::Load(host, node, base)) return false;
  selection_ = CResMgr::GetInstance().GetImage(MTS::_String("Res/itemshop/itemback_selected.png"));
  // Kept relative to the cell; OnMouseMove shifts it by the cell's position before the hit test.
  if (CUIWnd* picture = FindByName(MTS::_String("图片"))) picture_ = picture->GetRect();
  return true;
}

// With null only the pointer changes: picture and labels stay as they were.
void CUIStoreItem::SetItem(const VFPropInfo* item) {
  item_ = item;
  if (!item) return;
  if (auto* picture = dynamic_cast<CUIStatic*>(FindByName(MTS::_String("图片")))) {
    picture->SetImage(Picture(GetBigIconPath(item->IconFileName)));
    picture->Invalidate();
  }
  SetLabel(FindByName(MTS::_String("名称")), item->Name);
  SetLabel(FindByName(MTS::_String("价格1")), CoinsText(item->Price));
  SetLabel(FindByName(MTS::_String("价格2")), IngotsText(item->YuanBao));
}

void CUIStoreItem::Draw(HDC dc, int dx, int dy) {
  CUIStatic::Draw(dc, dx, dy);
  if (selected_ && selection_) {
    const RECT r = DrawRect(dx, dy);
    ui::DrawImage(dc, selection_, r.left, r.top);
  }
}

void CUIStoreItem::OnMouseMove(UINT flags, int x, int y) {
  CUIStatic::OnMouseMove(flags, x, y);
  RECT picture = picture_;
  OffsetRect(&picture, rect_.left, rect_.top);
  const POINT at{x, y};
  const WPARAM id = static_cast<WPARAM>(ctrlId_);
  // Sent on every move inside the picture, not just on entry, so that the tip follows the cursor.
  // The hide goes out once, when hover_ falls.
  if (PtInRect(&picture, at)) {
    hover_ = true;
    SendMessageA(host_, kTipShow, id, reinterpret_cast<LPARAM>(item_));
  } else if (hover_) {
    hover_ = false;
    SendMessageA(host_, kTipHide, id, reinterpret_cast<LPARAM>(item_));
  }
}

void CUIStoreItem::OnMouseLeave() {
  CUIStatic::OnMouseLeave();
  // The mouse can leave the cell straight from the picture with no further move inside it; the tip
  // is then hidden here. Without hover_ the hide has already been sent.
  if (!hover_) return;
  hover_ = false;
  SendMessageA(host_, kTipHide, static_cast<WPARAM>(ctrlId_), reinterpret_cast<LPARAM>(item_));
}

void CUIStoreItem::OnLButtonDown(UINT flags, int x, int y) {
  CUIStatic::OnLButtonDown(flags, x, y);
  SendMessageA(host_, kSelect, static_cast<WPARAM>(ctrlId_), item_ ? static_cast<LPARAM>(item_->ID) : LPARAM(-1));
}

void CUIStoreItem::OnLButtonUp(UINT, int x, int y) {
  state_ = InsideForRelease(x, y) ? ui::kHover : ui::kNormal;
  Invalidate();
}

// The cell does not judge which child was clicked: it passes the child's ID on, and OnCellClicked
// compares it with kBuyButton.
void CUIStoreItem::OnNotify(int id, int code, CUIWnd*) {
  if (code == 0) SendMessageA(host_, kClicked, static_cast<WPARAM>(ctrlId_), static_cast<LPARAM>(id));
}

// ---- the shop ----

BEGIN_MESSAGE_MAP(CItemStoreDlg, CFixedDialog)
ON_MESSAGE(CUIStoreItem::kSelect, &CItemStoreDlg::OnSelect)
ON_MESSAGE(CUIStoreItem::kClicked, &CItemStoreDlg::OnCellClicked)
ON_MESSAGE(CUIStoreItem::kTipShow, &CItemStoreDlg::OnTipShow)
ON_MESSAGE(CUIStoreItem::kTipHide, &CItemStoreDlg::OnTipHide)
END_MESSAGE_MAP()

namespace {
CItemStoreDlg* theShop = nullptr;
}

CItemStoreDlg::CItemStoreDlg(CWnd* parent) : CFixedDialog(LobbyTemplate::kItemShop, parent) { theShop = this; }

CItemStoreDlg::~CItemStoreDlg() {
  // Only its own entry is cleared, so the end of an older dialog does not drop a newer one that
  // has registered since.
  if (theShop == this) theShop = nullptr;
  // The window goes while jump_ and tip_ still exist; as members they are destroyed after this
  // body.
  if (GetSafeHwnd()) DestroyWindow();
}

CItemStoreDlg* CItemStoreDlg::GetShop() { return theShop; }

void CItemStoreDlg::ShowShop() {
  if (!GetSafeHwnd()) return;
  if (IsIconic()) ShowWindow(SW_RESTORE);
  // A list already built is kept, so reopening the shop returns to the same tab and page.
  if (list_.GetCount() == 0) RefreshList(true, false, false, false);
  UpdateMoney();
  ShowWindow(SW_SHOW);
  SetForegroundWindow();
}

// A second call finds the window and succeeds without making another.
bool CItemStoreDlg::CreateShop(CWnd* parent) { return GetSafeHwnd() || Create(LobbyTemplate::kItemShop, parent); }

CUIWnd* CItemStoreDlg::Named(const char* name) {
  CUIWnd* root = mgr_.GetRoot();
  return root ? root->FindByName(MTS::_String(name)) : nullptr;
}

CUIStoreItem* CItemStoreDlg::CellById(int id) {
  return grid_ ? dynamic_cast<CUIStoreItem*>(grid_->FindByCtrlID(id)) : nullptr;
}

void CItemStoreDlg::Tick(CUIWnd* button, bool on) {
  if (auto* b = dynamic_cast<CUIBtn*>(button)) {
    b->SetCheck(on);
    b->Invalidate();
  }
}

BOOL CItemStoreDlg::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  tip_.CreateTip(nullptr);
  LoadScript(MTS::_String("商城窗口"));
  CenterWindow();
  if (!jump_.GetSafeHwnd() && jump_.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER | ES_AUTOHSCROLL, RECT{0, 0, 0, 0}, this, kJumpId)) {
    const ui::ScriptNode node = ui::ScriptNode::AtPath(MTS::_String("UIRes[商城窗口UI][跳转页]"));
    jump_.Load(m_hWnd, node.Var(), node.Base());
  }
  grid_ = Named("道具列表");
  // The page size is the number of children the script gives the grid. It is at least 1 because
  // RefreshList divides by it.
  if (grid_) cellsPerPage_ = std::max<int>(1, static_cast<int>(grid_->GetChildList().GetCount()));
  for (int i = 0; i < kTabs; ++i) Tick(Named(kTabNames[i]), i == tab_);
  Tick(Named("子类1"), sub_[tab_] == 0);
  for (const char* name : {"男2", "女2"})
    if (CUIWnd* button = Named(name)) button->SetEnable(false);
  return TRUE;
}

// The flags name what the caller has just changed. A new tab, subclass or gender rebuilds the list
// and the page count; a page turn needs neither and only refills the cells from the list at hand.
void CItemStoreDlg::RefreshList(bool tabChanged, bool subChanged, bool pageChanged, bool genderChanged) {
  if (tabChanged)
    for (int i = 0; i < kTabs; ++i) Tick(Named(kTabNames[i]), i == tab_);
  if (tabChanged || subChanged) Tick(Named("子类1"), sub_[tab_] == 0);
  if (genderChanged) {
    // The button of the gender in force is disabled and the other enabled: gender_ 0 enables "女2"
    // and disables "男2".
    if (CUIWnd* female = Named("女2")) female->SetEnable(gender_ == 0), female->Invalidate();
    if (CUIWnd* male = Named("男2")) male->SetEnable(gender_ != 0), male->Invalidate();
  }
  if (tabChanged || subChanged || genderChanged) {
    list_.Clear();
    const std::uint32_t bit = 1u << tab_;
    CItemCatalogue::GetInstance().ForEach([&](VFPropInfo& item) {
      // Cat is a bit set of tabs. With tab_ 2 the bit is 4, so an item with Cat 6 is listed in
      // tabs 1 and 2, and one with Cat 0 in every tab.
      if (item.Sell != 0 && (item.Cat == 0 || (item.Cat & bit) != 0)) list_.Add(&item);
    });
    // Rounded up: 13 items in 6 cells give (13 + 5) / 6 = 3 pages. An empty list still counts as
    // one page, shown as "1/1".
    pageCount_ = std::max<int>(1, (static_cast<int>(list_.GetCount()) + cellsPerPage_ - 1) / cellsPerPage_);
  }
  (void)pageChanged;
  // A reference, so the corrections below are stored: each tab remembers its own page, and one
  // beyond the new page count falls back to the first.
  int& page = page_[tab_];
  if (genderChanged) page = 0;
  if (page >= pageCount_ || page < 0) page = 0;
  SetLabel(Named("当前页2"), MTS::_String::Format("%d/%d", page + 1, pageCount_));
  if (!grid_) return;
  auto& cells = grid_->GetChildList();
  // All cells are hidden first, so those past the last item of a short page stay hidden.
  for (unsigned i = 0; i < cells.GetCount(); ++i) cells.GetAt(i)->SetVisibleFlag(false);
  unsigned next = static_cast<unsigned>(page) * static_cast<unsigned>(cellsPerPage_);
  for (unsigned c = 0; c < cells.GetCount() && next < list_.GetCount(); ++c) {
    auto* cell = dynamic_cast<CUIStoreItem*>(cells.GetAt(c));
    if (!cell) continue;
    const VFPropInfo* item = list_.GetAt(next++);
    cell->SetItem(item);
    // Both must match: after a page turn the same cell holds another item and must not look
    // selected.
    cell->SetSelected(cell->GetCtrlID() == selectedCell_ && item->ID == selectedItem_);
    cell->SetVisibleFlag(true);
  }
  grid_->Invalidate();
}

void CItemStoreDlg::UpdateMoney() {
  // Hall messages call this at any time, so it does nothing before the log-in or without a window.
  if (!services::LoggedIn() || !GetSafeHwnd()) return;
  VFPlayerObject* self = CGameManager::GetInstance().ownPlayer;
  if (!self) return;
  SetLabel(Named("金币2"), MTS::_String::Format("%lld", static_cast<long long>(self->Info().gold)));
  // Coins exactly from their hundredths.
  SetLabel(Named("平台币2"), FormatHundredths(self->Info().platformCoins));
}

void CItemStoreDlg::JumpToTypedPage() {
  char text[256] = {};
  jump_.GetWindowText(text, sizeof text);
  if (text[0] == '\0') return;
  // Up to 255 digits: out of range is no page.
  errno = 0;
  char* end = nullptr;
  const long long n = std::strtoll(text, &end, 10);
  if (errno == ERANGE || end == text) return;
  // The typed number counts from 1, the stored page from 0: "3" goes to index 2. Anything outside
  // 1 to pageCount_ leaves the page as it is.
  if (n < 1 || n > pageCount_) return;
  page_[tab_] = static_cast<int>(n - 1);
  RefreshList(false, false, true, false);
}

LRESULT CItemStoreDlg::OnUICommand(int id, CUIWnd* source) {
  // Commands 4 to 9 are the tabs in the order of kTabNames: 7 is tab 3, "功能道具".
  if (id >= 4 && id <= 9) {
    const int tab = id - 4;
    if (tab == tab_) {
      Tick(Named(kTabNames[tab]), true);
    } else {
      tab_ = tab;
      RefreshList(true, false, false, false);
    }
    return 0;
  }
  switch (id) {
    case 10:
    case 11:
      gender_ = id - 10;
      RefreshList(false, false, false, true);
      return 0;
    case 12:
      if (page_[tab_] > 0) {
        --page_[tab_];
        RefreshList(false, false, true, false);
      }
      return 0;
    case 13:
      // The last index is pageCount_ - 1: with 3 pages the command stops at index 2.
      if (page_[tab_] < pageCount_ - 1) {
        ++page_[tab_];
        RefreshList(false, false, true, false);
      }
      return 0;
    case 14: return 0;
    case 15: JumpToTypedPage(); return 0;
    case 16: Tick(Named("子类1"), true); return 0;
    case 17:
    case 18:
    case 19: return 0;
    default: return CFixedDialog::OnUICommand(id, source);
  }
}

LRESULT CItemStoreDlg::OnSelect(WPARAM cellId, LPARAM itemId) {
  const int cell = static_cast<int>(cellId);
  const std::int32_t item = static_cast<std::int32_t>(itemId);
  // The item is compared too, since after a page turn or tab change the same cell can hold a
  // different one.
  if (cell == selectedCell_ && item == selectedItem_) return 0;
  // The old cell may have been refilled since and already be unmarked; then it needs no redraw.
  if (CUIStoreItem* before = CellById(selectedCell_); before && before->IsSelected()) {
    before->SetSelected(false);
    before->Invalidate();
  }
  selectedCell_ = cell;
  selectedItem_ = item;
  CUIStoreItem* now = CellById(cell);
  if (!now) return 0;
  now->SetSelected(true);
  now->Invalidate();
  // An empty cell leaves the last picture in the showcase.
  if (auto* showcase = dynamic_cast<CUIStatic*>(Named("展示图")); showcase && now->GetItem()) {
    showcase->SetImage(Picture(GetBigIconPath(now->GetItem()->IconFileName)));
    showcase->Invalidate();
  }
  return 0;
}

LRESULT CItemStoreDlg::OnCellClicked(WPARAM cellId, LPARAM child) {
  CUIStoreItem* cell = CellById(static_cast<int>(cellId));
  if (!cell || !cell->GetItem() || child != CUIStoreItem::kBuyButton) return 0;
  CBuyDlg buy(this);
  // Set before DoModal, because the dialog's OnInitDialog already shows the item.
  buy.SetItem(cell->GetItem());
  buy.DoModal();
  return 0;
}

LRESULT CItemStoreDlg::OnTipShow(WPARAM, LPARAM itemPointer) {
  const auto* item = reinterpret_cast<const VFPropInfo*>(itemPointer);
  if (!item || !tip_.GetSafeHwnd()) return 0;
  if (!tip_.IsWindowVisible()) tip_.ShowWindow(SW_SHOWNOACTIVATE);
  // Drawing is done only for a different item; for the same one the tip just moves.
  if (tip_.GetItem() != item) tip_.SetItem(item);
  POINT cursor;
  GetCursorPos(&cursor);
  tip_.SetWindowPos(nullptr, cursor.x + 5, cursor.y + 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

LRESULT CItemStoreDlg::OnTipHide(WPARAM, LPARAM itemPointer) {
  // A hide for an item the tip no longer holds is ignored, so a cell left late cannot close the
  // tip of the next one.
  if (tip_.GetSafeHwnd() && tip_.GetItem() == reinterpret_cast<const VFPropInfo*>(itemPointer))
    tip_.ShowWindow(SW_HIDE);
  return 0;
}

// ---- the purchase ----

CBuyDlg::CBuyDlg(CWnd* parent) : CFixedDialog(LobbyTemplate::kBuy, parent) {}

BOOL CBuyDlg::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  LoadScript(MTS::_String("购买窗口"));
  CenterWindow();
  ShowItem();
  return TRUE;
}

void CBuyDlg::ShowItem() {
  CUIWnd* root = mgr_.GetRoot();
  if (!root) return;
  const auto named = [&](const char* name) { return root->FindByName(MTS::_String(name)); };
  if (auto* picture = dynamic_cast<CUIStatic*>(named("图片"))) {
    picture->SetImage(item_ ? Picture(item_->IconFileName) : nullptr);
    picture->Invalidate();
  }
  SetLabel(named("数量"), MTS::_String::Format("%d", count_));
  // The total for the chosen count: 3 pieces at 2.50 show 7.50. Without an item the price is zero
  // and the ingot line empty.
  SetLabel(named("价格1"), CoinsText(item_ ? static_cast<float>(count_) * item_->Price : 0.0f));
  SetLabel(named("价格2"), item_ ? IngotsText(item_->YuanBao > 0 ? count_ * item_->YuanBao : 0) : MTS::_String());
}

void CBuyDlg::OnOK() {
  // EndDialog only marks the modal loop to end; the object lives on in the caller, so item_ and
  // count_ can still be read below.
  EndDialog(IDOK);
  if (!item_ || count_ <= 0 || !services::LoggedIn()) return;
  // Without the hall connection nothing can be bought: said at once rather than lost.
  if (!services::HallConnected()) {
    services::ShowStringBox(nullptr, 103, 181);
    return;
  }
  shop::BuyRequest request;
  request.head = CGameManager::GetInstance().MakeRequestHead(shop::kCode, shop::kBuy);
  request.item = item_->Key();
  // The commands keep count_ between 1 and kMaxCount, 50, so it fits the byte.
  request.count = static_cast<std::uint8_t>(count_);
  services::SendHall(&request, sizeof request);
}

LRESULT CBuyDlg::OnUICommand(int id, CUIWnd* source) {
  switch (id) {
    case 4:
      if (count_ > 1) --count_;
      ShowItem();
      return 0;
    case 5:
      if (count_ < kMaxCount) ++count_;
      ShowItem();
      return 0;
    case 6:
      // The recharge page of the main window; this dialog stays.
      if (ILobbyMainWindow* main = lobby::MainWindow())
        if (CWnd* window = main->GetMainWnd()) window->SendMessage(WM_UICOMMAND, 12, 0);
      return 0;
    case 7: return 0;
    case 8: EndDialog(IDCANCEL); return 0;
    // The same path as the dialog's standard OK.
    case 9: OnOK(); return 0;
    default: return CFixedDialog::OnUICommand(id, source);
  }
}
