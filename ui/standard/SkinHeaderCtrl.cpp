/*
 * Lays out and paints the header from skin images. The layout handler fixes the header's height,
 * which also decides where the list's rows begin. Painting asks the control for its columns on
 * every pass and composes them in a memory DC. Background erasing only reports itself done, so the
 * paint pass alone fills the window.
 */
#include "ui/standard/SkinHeaderCtrl.h"

#include <algorithm>

#include "platform/app/CPaintDC.h"
#include "ui/res/ImageDraw.h"
#include "ui/standard/StandardControl.h"
#include "ui/util/DcState.h"
#include "ui/util/MemoryDC.h"

IMPLEMENT_DYNAMIC(CSkinHeaderCtrl, CHeaderCtrl)

BEGIN_MESSAGE_MAP(CSkinHeaderCtrl, CHeaderCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(HDM_LAYOUT, &CSkinHeaderCtrl::OnLayout)
END_MESSAGE_MAP()

BOOL CSkinHeaderCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

// Default() fills in the position and rectangle first; the two values below then replace its own.
// They must agree: with a height of 24 the header takes pixel rows 0 to 23 and the list starts at
// 24.
LRESULT CSkinHeaderCtrl::OnLayout(WPARAM, LPARAM lParam) {
  const LRESULT result = Default();
  auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
  if (layout && layout->pwpos && layout->prc) {
    layout->pwpos->cy = height_;
    layout->prc->top = height_;
  }
  return result;
}

void CSkinHeaderCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemoryDC dc(&paint, &client);
  CRect clip;
  paint.GetClipBox(&clip);
  HDC hdc = dc.GetSafeHdc();
  ui::BkMode mode(hdc, TRANSPARENT);
  ui::SelectedObject font(hdc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
  ui::TextColor color(hdc, textColor_);
  if (header_ && !header_->IsNull())
    ui::StretchCopy(hdc, header_,
                    RECT{clip.left, 0, clip.right, std::max<LONG>(header_->GetHeight(), clip.Height())});
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i) {
    CRect item;
    if (!GetItemRect(i, &item) || item.right <= clip.left || item.left >= clip.right) continue;
    if (i > 0 && split_ && !split_->IsNull()) {
      // In a 24-pixel column a 10-pixel image starts at 7; a 30-pixel one would start at -3 and is
      // held at 0.
      const int top = std::max(0, item.top + (item.Height() - split_->GetHeight()) / 2);
      ui::DrawImage(hdc, split_, item.left, top);
    }
    item.DeflateRect(6, 2);
    // Zeroed, so a failed GetItem draws an empty title.
    char text[128] = {};
    HDITEMA info{};
    info.mask = HDI_TEXT | HDI_FORMAT;
    info.pszText = text;
    info.cchTextMax = sizeof text;
    GetItem(i, &info);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    if (info.fmt & HDF_CENTER)
      format |= DT_CENTER;
    else if (info.fmt & HDF_RIGHT)
      format |= DT_RIGHT;
    ::DrawTextA(hdc, text, -1, &item, format);
  }
}
