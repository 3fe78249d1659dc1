/*
 * Joins a report-style list with skin colours, a skinned header and scroll bars that send it thumb
 * positions. The header window is attached while the list is subclassed or created; Load then sets
 * the header's height, colour and images and forces a new layout. Thumb tracking is converted into
 * pixel distances before the default handler sees the message. Custom draw recolours selected
 * rows, with paintingSelected_ carrying the row from its pre-paint to its post-paint.
 */
#include "ui/standard/SkinListCtrl.h"

#include "platform/app/CBrush.h"
#include "platform/app/CScrollBar.h"
#include "ui/core/ScriptKeys.h"
#include "ui/res/ResMgr.h"
#include "ui/standard/StandardControl.h"

IMPLEMENT_DYNAMIC(CSkinListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CSkinListCtrl, CListCtrl)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_NCPAINT()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CSkinListCtrl::OnCustomDraw)
END_MESSAGE_MAP()

bool CSkinListCtrl::Load(HWND, VField::VFVarBase* node, void* base) {
  const ui::ScriptNode n(node, base);
  ui::Placement::Read(n).Apply(*this);
  SetTextColor(n.Color("TextColor", 0));
  const COLORREF back = n.Color("BkColor", 0xFFFFFF);
  SetBkColor(back);
  SetTextBkColor(back);
  // A missing key gives the default named here, not the member's initial value: selectText_ starts
  // as 0xFFFFFF, but becomes 0 when the node has no SelectTextColor.
  static const ui::KeyTable<CSkinListCtrl> keys{
      ui::ColorKey("BorderColor", &CSkinListCtrl::borderColor_, 0),
      ui::ColorKey("SelectTextColor", &CSkinListCtrl::selectText_, 0),
      ui::ColorKey("SelectBkColor", &CSkinListCtrl::selectBk_, 0xFF0000),
  };
  keys.Read(*this, n);
  ui::ApplyFontIndex(*this, n);
  header_.SetHeaderHeight(n.Int("HeaderHeight", 24));
  header_.SetHeaderTextColor(n.Color("HeaderTextColor", 0));
  // An empty name keeps the image the header has.
  if (const MTS::_String name = n.Text("HeaderImage"); !name.IsEmpty())
    header_.SetHeaderImage(CResMgr::GetInstance().GetImage(name));
  if (const MTS::_String name = n.Text("SplitImage"); !name.IsEmpty())
    header_.SetSplitImage(CResMgr::GetInstance().GetImage(name));
  // The list lays its header out only when it is sized: ask for it now, so the rows start
  // below a header of the new height at once.
  CRect client;
  GetClientRect(&client);
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
  return true;
}

// Both PreSubclassWindow and OnCreate call this: if LVM_GETHEADER gives no window at the first
// call, the second tries again. The handle check keeps the header from being subclassed twice.
void CSkinListCtrl::AttachHeader() {
  if (!header_.GetSafeHwnd()) {
    if (HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER))) header_.SubclassWindow(header);
  }
  SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
}

void CSkinListCtrl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  AttachHeader();
}

int CSkinListCtrl::OnCreate(LPCREATESTRUCT cs) {
  if (CListCtrl::OnCreate(cs) == -1) return -1;
  AttachHeader();
  return 0;
}

// Fills only the area below the header, which paints itself. TRUE keeps the default erase from
// running, even when there is no header and nothing was filled.
BOOL CSkinListCtrl::OnEraseBkgnd(CDC* dc) {
  if (header_.GetSafeHwnd() && dc) {
    CRect client, header;
    GetClientRect(&client);
    header_.GetWindowRect(&header);
    client.top += header.Height();
    CBrush back(GetBkColor());
    dc->FillRect(&client, &back);
  }
  return TRUE;
}

void CSkinListCtrl::OnNcPaint() {
  // The default edge goes first, or it would cover the ring.
  Default();
  ui::DrawBorderRing(m_hWnd, borderColor_);
}

// Scrolls by the distance from the list's present position to pos. Horizontally one page stands
// for the client width: with a width of 300 and a page of 100, 20 units give 60 pixels.
void CSkinListCtrl::TrackThumb(int bar, int pos) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  GetScrollInfo(bar, &info, SIF_ALL);
  if (bar == SB_HORZ) {
    CRect client;
    GetClientRect(&client);
    if (info.nPage > 0) {
      const long long dx = static_cast<long long>(client.Width()) * (pos - info.nPos) / static_cast<int>(info.nPage);
      Scroll(CSize(static_cast<int>(dx), 0));
    }
  } else {
    // Vertically the range stands for the summed row heights: 100 rows of 17 pixels make 1700, so
    // 3 steps in a range of 0 to 99 give 1700 * 3 / 99 = 51 pixels. The 64-bit sum keeps the
    // product from overflowing an int.
    long long total = 0;
    for (int i = 0, count = GetItemCount(); i < count; ++i) {
      CRect item;
      if (GetItemRect(i, &item, LVIR_BOUNDS)) total += item.Height();
    }
    // An empty range (max = min) has nothing to scroll.
    if (info.nMax != info.nMin) Scroll(CSize(0, static_cast<int>(total * (pos - info.nPos) / (info.nMax - info.nMin))));
  }
  // The next tracking message measures its distance from this position.
  SetScrollPos(bar, pos, TRUE);
}

void CSkinListCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  if (code == SB_THUMBTRACK) TrackThumb(SB_HORZ, static_cast<int>(pos));
  Default();
}

void CSkinListCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  if (code == SB_THUMBTRACK) TrackThumb(SB_VERT, static_cast<int>(pos));
  Default();
}

void CSkinListCtrl::OnCustomDraw(NMHDR* header, LRESULT* result) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
  const int item = static_cast<int>(draw->nmcd.dwItemSpec);
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; return;
    case CDDS_ITEMPREPAINT:
      paintingSelected_ = (GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED) ? item : -1;
      // The control would use its own highlight colours for a row still marked selected, so the
      // mark is cleared once it has been read. The post-paint notice requested below is what
      // brings it back.
      if (paintingSelected_ >= 0) {
        draw->clrText = selectText_;
        draw->clrTextBk = selectBk_;
        SetItemState(item, 0, LVIS_SELECTED);
      }
      *result = CDRF_NOTIFYPOSTPAINT;
      return;
    case CDDS_ITEMPOSTPAINT:
      // The mask limits the all-ones state to the selected bit.
      if (paintingSelected_ == item) SetItemState(item, ~0u, LVIS_SELECTED);
      paintingSelected_ = -1;
      *result = CDRF_DODEFAULT;
      return;
    default: *result = CDRF_DODEFAULT; return;
  }
}
