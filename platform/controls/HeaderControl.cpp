/*
 * Keeps a row of column titles and turns mouse input on them into width changes and clicks that
 * the parent can follow and refuse. HitTest decides whether a press starts a divider drag, held in
 * tracking_, or a possible click, held in pressed_; the mouse capture keeps either alive until the
 * button comes up. Width changes from a drag and changes from HDM_SETITEMA both pass through
 * Change, which asks the parent, stores the values and reports them. The parent can delete items
 * while it is being notified, so indexes are checked again afterwards.
 */
#include "platform/controls/HeaderControl.h"

#include <algorithm>
#include <cstring>

namespace platform::controls {

namespace {

constexpr int kDividerSlop = 4;  // pixels on either side of a divider that grab it

}  // namespace

// Adds up the widths before the item: with widths 80 and 50, item 1 spans 80 to 130. The index
// must be valid, as it is not checked here.
RECT HeaderControl::ItemRect(int index) const {
  const RECT client = Client();
  int left = 0;
  for (int i = 0; i < index; ++i) left += items_[static_cast<size_t>(i)].width;
  return RECT{left, 0, left + items_[static_cast<size_t>(index)].width, client.bottom};
}

// Dividers are tried before item bodies, so the slop takes precedence over the neighbouring item.
// With a divider at 100, x from 96 to 104 grabs it and 105 lies on the next item if that one is
// wide enough.
int HeaderControl::HitTest(POINT pt, UINT* flags) const {
  const RECT client = Client();
  *flags = HHT_NOWHERE;
  if (pt.y < 0 || pt.y >= client.bottom) return -1;
  // The divider of the rightmost item at the point wins, so a zero-width item can be grown.
  for (int i = Count() - 1; i >= 0; --i) {
    const RECT r = ItemRect(i);
    if (std::abs(pt.x - r.right) <= kDividerSlop) {
      *flags = HHT_ONDIVIDER;
      return i;
    }
  }
  for (int i = 0; i < Count(); ++i) {
    const RECT r = ItemRect(i);
    if (pt.x >= r.left && pt.x < r.right) {
      *flags = HHT_ONHEADER;
      return i;
    }
  }
  return -1;
}

// Writes just the fields named in the mask. Text goes into the caller's buffer, cut to cchTextMax
// - 1 bytes so that the terminating zero always fits.
void HeaderControl::Fill(HDITEMA* out, const Item& item) const {
  if (out->mask & HDI_WIDTH) out->cxy = item.width;
  if (out->mask & HDI_FORMAT) out->fmt = item.format;
  if (out->mask & HDI_LPARAM) out->lParam = item.lParam;
  if ((out->mask & HDI_TEXT) && out->pszText && out->cchTextMax > 0) {
    const size_t n = std::min(item.text.size(), static_cast<size_t>(out->cchTextMax - 1));
    std::memcpy(out->pszText, item.text.data(), n);
    out->pszText[n] = 0;
  }
}

LRESULT HeaderControl::NotifyItem(UINT code, int index, HDITEMA* item) const {
  NMHEADERA nm{};
  nm.iItem = index;
  nm.iButton = 0;
  nm.pitem = item;
  return Notify(code, &nm.hdr);
}

bool HeaderControl::Change(int index, const HDITEMA& change) {
  // The parent gets a copy, so what it writes there does not alter the change being made.
  HDITEMA asked = change;
  if (NotifyItem(HDN_ITEMCHANGINGA, index, &asked)) return false;
  if (index >= Count()) return false;  // the parent removed it meanwhile
  // The reference is taken only after the notification, since an insertion by the parent could
  // move the items in memory.
  Item& item = items_[static_cast<size_t>(index)];
  if (change.mask & HDI_WIDTH) item.width = std::max(0, change.cxy);
  if (change.mask & HDI_FORMAT) item.format = change.fmt;
  if (change.mask & HDI_LPARAM) item.lParam = change.lParam;
  if ((change.mask & HDI_TEXT) && change.pszText) item.text = change.pszText;
  Invalidate();
  HDITEMA now{change.mask};
  Fill(&now, item);
  NotifyItem(HDN_ITEMCHANGEDA, index, &now);
  return true;
}

LRESULT HeaderControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      KeepCreationParent(reinterpret_cast<const CREATESTRUCTA*>(lParam));
      return Default(message, wParam, lParam);
    case WM_CREATE:
    case WM_SETFONT:
      // The base class handles the font first; the height is then worked out again from the line
      // height.
      if (message == WM_SETFONT) Control::Handle(message, wParam, lParam);
      height_ = LineHeight() + 8;
      return 0;
    case HDM_GETITEMCOUNT: return Count();
    case HDM_INSERTITEMA: {
      const auto* in = reinterpret_cast<const HDITEMA*>(lParam);
      if (!in) return -1;
      // A negative index inserts at the front and one past the end appends.
      const int index = std::clamp(static_cast<int>(wParam), 0, Count());
      Item item;
      if (in->mask & HDI_WIDTH) item.width = std::max(0, in->cxy);
      if (in->mask & HDI_FORMAT) item.format = in->fmt;
      if (in->mask & HDI_LPARAM) item.lParam = in->lParam;
      if ((in->mask & HDI_TEXT) && in->pszText) item.text = in->pszText;
      items_.insert(items_.begin() + index, item);
      Invalidate();
      return index;
    }
    case HDM_DELETEITEM:
      if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= Count()) return FALSE;
      items_.erase(items_.begin() + static_cast<int>(wParam));
      Invalidate();
      return TRUE;
    case HDM_GETITEMA: {
      auto* out = reinterpret_cast<HDITEMA*>(lParam);
      if (!out || static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= Count()) return FALSE;
      Fill(out, items_[wParam]);
      return TRUE;
    }
    case HDM_SETITEMA: {
      const auto* in = reinterpret_cast<const HDITEMA*>(lParam);
      if (!in || static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= Count()) return FALSE;
      return Change(static_cast<int>(wParam), *in) ? TRUE : FALSE;
    }
    case HDM_LAYOUT: {
      auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
      if (!layout || !layout->prc || !layout->pwpos) return FALSE;
      // The position is filled in before the top moves, because it uses the old top. At a height
      // of 24, a rectangle from 0 to 200 gives the header 0 to 24 and leaves 24 to 200.
      RECT& r = *layout->prc;
      *layout->pwpos = WINDOWPOS{Hwnd(), nullptr, r.left, r.top, r.right - r.left, height_, SWP_NOZORDER | SWP_NOACTIVATE};
      r.top += height_;
      return TRUE;
    }
    case HDM_GETITEMRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (!out || static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= Count()) return FALSE;
      *out = ItemRect(static_cast<int>(wParam));
      return TRUE;
    }
    case HDM_HITTEST: {
      auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
      if (!info) return -1;
      info->iItem = HitTest(info->pt, &info->flags);
      return info->iItem;
    }
    case WM_SETCURSOR: {
      // The message carries no mouse position, so the pointer is asked for and converted to client
      // coordinates.
      POINT pt;
      GetCursorPos(&pt);
      ScreenToClient(Hwnd(), &pt);
      UINT flags;
      if (tracking_ >= 0 || (HitTest(pt, &flags) >= 0 && flags == HHT_ONDIVIDER)) {
        SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
        return TRUE;
      }
      return Default(message, wParam, lParam);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      UINT flags;
      const int index = HitTest(pt, &flags);
      if (index < 0) return 0;
      if (flags == HHT_ONDIVIDER) {
        HDITEMA item{HDI_WIDTH};
        item.cxy = items_[static_cast<size_t>(index)].width;
        if (NotifyItem(HDN_BEGINTRACKA, index, &item)) return 0;  // the parent refused
        if (index >= Count()) return 0;
        tracking_ = index;
        trackStartX_ = pt.x;
        // Read after the parent has answered, as it may have changed the width in its handler.
        trackStartWidth_ = items_[static_cast<size_t>(index)].width;
        SetCapture(Hwnd());
      } else if (Style() & HDS_BUTTONS) {
        pressed_ = index;
        SetCapture(Hwnd());
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (tracking_ >= 0 && tracking_ < Count()) {
        HDITEMA item{HDI_WIDTH};
        // The width is always worked out from where the drag began, so a refused or clamped step
        // leaves no error behind. A drag begun at x 100 on a width of 100 gives 130 at x 130.
        item.cxy = std::max(0, trackStartWidth_ + GET_X_LPARAM(lParam) - trackStartX_);
        if (item.cxy != items_[static_cast<size_t>(tracking_)].width) {
          HDITEMA tracked = item;
          // A nonzero answer to HDN_TRACKA skips this step only; the next move tries again.
          if (NotifyItem(HDN_TRACKA, tracking_, &tracked) == 0) Change(tracking_, item);
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      // Both are copied and cleared first because ReleaseCapture sends WM_CAPTURECHANGED, whose
      // handler resets them.
      const int tracked = tracking_, pressed = pressed_;
      tracking_ = pressed_ = -1;
      if (GetCapture() == Hwnd()) ReleaseCapture();
      if (tracked >= 0 && tracked < Count()) {
        HDITEMA item{HDI_WIDTH};
        item.cxy = items_[static_cast<size_t>(tracked)].width;
        NotifyItem(HDN_ENDTRACKA, tracked, &item);
      } else if (pressed >= 0) {
        UINT flags;
        // A click counts only when the button comes up on the body of the item it was pressed on,
        // not on a divider.
        if (HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &flags) == pressed && flags == HHT_ONHEADER)
          NotifyItem(HDN_ITEMCLICKA, pressed, nullptr);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      tracking_ = pressed_ = -1;
      return 0;
    case WM_ENABLE: Invalidate(); return 0;
    // Nothing needs erasing, since OnPaint fills the whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: OnPaint(); return 0;
    default: return Control::Handle(message, wParam, lParam);
  }
}

void HeaderControl::OnPaint() {
  PaintDC paint(Hwnd());
  HDC dc = paint.dc();
  Selected font(dc, Font());
  const RECT client = Client();
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  for (int i = 0; i < Count(); ++i) {
    RECT r = ItemRect(i);
    // Widths are never negative, so once an item starts past the right edge the later ones do too.
    if (r.left >= client.right) break;
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    const Item& item = items_[static_cast<size_t>(i)];
    RECT text{r.left + 6, r.top + 2, r.right - 6, r.bottom - 2};
    const int justify = item.format & HDF_JUSTIFYMASK;
    const UINT align = justify == HDF_CENTER ? DT_CENTER : justify == HDF_RIGHT ? DT_RIGHT : DT_LEFT;
    DrawTextA(dc, item.text.c_str(), -1, &text, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
}

}  // namespace platform::controls
