/*
 * Shows rows of cells under a child header and turns mouse, keyboard and LVM_ messages into
 * selection, scrolling and notifications. The header alone records the columns, and the geometry
 * functions ask it for their count, edges and alignment, while the rows hold the cells. The scroll
 * position is top_ in rows and scrollX_ in pixels; a resize, a new font or an inserted column runs
 * Layout, which sets rowsTop_, then UpdateScrollBars, which clamps both positions, then a redraw.
 * Item states change through SetState, which asks and informs the parent. A parent may remove rows
 * while it is notified, so indexes are checked again after such calls.
 */
#include "platform/controls/ListViewControl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/kernel/Crt.h"

namespace platform::controls {

namespace {

constexpr int kLabelPad = 2;     // between an icon (or the column's edge) and the first column's text
constexpr int kSubItemPad = 6;   // inside the other columns
// Pixels scrolled by one horizontal line step.
constexpr int kHorizontalLine = 8;

// The cell size of an image list; none while it holds no image.
SIZE ImageSizeOf(HIMAGELIST list) {
  int cx = 0, cy = 0;
  if (!list || ImageList_GetImageCount(list) <= 0 || !ImageList_GetIconSize(list, &cx, &cy)) return SIZE{0, 0};
  return SIZE{cx, cy};
}

}  // namespace

// Nothing is released here: WM_DESTROY deals with the image lists, and the header is a child
// window that Windows destroys together with this one.
ListViewControl::~ListViewControl() = default;

// ---- geometry ----

int ListViewControl::Columns() const {
  return header_ ? static_cast<int>(SendMessageA(header_, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

// Only left and right carry a value; callers set top and bottom from the row. The header's own
// coordinates do not include scrolling, so it is subtracted here: 100 to 180 becomes 70 to 150
// when scrollX_ is 30.
RECT ListViewControl::ColumnRect(int column) const {
  RECT r{};
  if (header_) SendMessageA(header_, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
  return RECT{r.left - scrollX_, 0, r.right - scrollX_, 0};
}

int ListViewControl::ColumnFormat(int column) const {
  if (column == 0 || !header_) return LVCFMT_LEFT;  // the first column is always left-aligned
  HDITEMA item{HDI_FORMAT};
  SendMessageA(header_, HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
  // The header's HDF_ justification bits have the same values as the LVCFMT_ ones, so no
  // translation is needed.
  return item.fmt & LVCFMT_JUSTIFYMASK;
}

int ListViewControl::TotalWidth() const {
  const int n = Columns();
  // ColumnRect has subtracted scrollX_, so it is added back to get a width that does not depend on
  // scrolling.
  return n > 0 ? static_cast<int>(ColumnRect(n - 1).right + scrollX_) : 0;
}

// Counts whole rows only: 170 pixels below the header at 18 pixels a row give 9. The result can be
// 0 in a very low window, so callers that need a step or a page raise it to 1.
int ListViewControl::CountPerPage() const {
  const RECT client = Client();
  return std::max(0, static_cast<int>(client.bottom - rowsTop_) / std::max(1, itemHeight_));
}

// Works for rows outside the view as well, which get coordinates above or below it. With rowsTop_
// 20, a height of 18 and top_ 5, row 7 starts at 20 + 2 * 18 = 56.
RECT ListViewControl::RowRect(int index) const {
  const int top = rowsTop_ + (index - top_) * itemHeight_;
  return RECT{-scrollX_, top, TotalWidth() - scrollX_, top + itemHeight_};
}

// The size is cached, and a width of 0 means not measured yet. A list that was empty when it was
// set is therefore measured again on later calls, until it holds an image.
SIZE ListViewControl::SmallImageSize() {
  if (smallImages_ && smallSize_.cx == 0) smallSize_ = ImageSizeOf(smallImages_);
  return smallImages_ ? smallSize_ : SIZE{0, 0};
}

// Column 0 is accepted even when the header has no columns; other columns must exist. The output
// is written only when the function succeeds.
bool ListViewControl::ItemRect(int index, int subItem, int code, RECT* out) {
  if (!Valid(index) || subItem < 0 || (subItem > 0 && subItem >= Columns())) return false;
  const RECT row = RowRect(index);
  const SIZE image = SmallImageSize();
  RECT cell = ColumnRect(subItem);
  cell.top = row.top;
  cell.bottom = row.bottom;
  const bool first = subItem == 0;
  const int iconWidth = first ? image.cx : ((extended_ & LVS_EX_SUBITEMIMAGES) ? image.cx : 0);
  const RECT icon{cell.left, cell.top, cell.left + iconWidth, cell.bottom};
  // The label never ends left of where it starts: a column from 0 to 10 with a 16-pixel icon gets
  // an empty label at 16.
  const RECT label{icon.right, cell.top, std::max(icon.right, cell.right), cell.bottom};
  switch (code) {
    // The bounds of column 0 stand for the whole row, while the other columns give just their own
    // cell.
    case LVIR_BOUNDS: *out = first ? row : cell; break;
    case LVIR_ICON: *out = icon; break;
    case LVIR_LABEL: *out = label; break;
    case LVIR_SELECTBOUNDS:
      *out = (first && (extended_ & LVS_EX_FULLROWSELECT)) ? row : RECT{icon.left, cell.top, label.right, cell.bottom};
      break;
    default: return false;
  }
  return true;
}

// Returns the row hit, or -1, and fills in iItem, iSubItem and flags. A point outside the client
// area gets direction flags, which can combine at a corner, and no row.
int ListViewControl::HitTest(LVHITTESTINFO* info, bool subItems) {
  const RECT client = Client();
  const POINT pt = info->pt;
  info->iItem = -1;
  info->iSubItem = 0;
  info->flags = 0;
  if (pt.y < 0) info->flags |= LVHT_ABOVE;
  if (pt.y >= client.bottom) info->flags |= LVHT_BELOW;
  if (pt.x < 0) info->flags |= LVHT_TOLEFT;
  if (pt.x >= client.right) info->flags |= LVHT_TORIGHT;
  if (info->flags) return -1;
  // A point over the header gives row -1, which Valid then turns away.
  const int row = pt.y < rowsTop_ ? -1 : top_ + (pt.y - rowsTop_) / std::max(1, itemHeight_);
  info->flags = LVHT_NOWHERE;
  if (!Valid(row)) return -1;
  int column = -1;
  for (int c = 0; c < Columns(); ++c) {
    const RECT r = ColumnRect(c);
    if (pt.x >= r.left && pt.x < r.right) column = c;
  }
  // An ordinary hit test accepts only column 0, unless full-row selection widens it to the row;
  // the sub-item test accepts each column. Without an icon the icon rectangle has no width, so the
  // whole cell counts as label.
  if (column == 0 || (subItems && column > 0)) {
    RECT subIcon{};
    ItemRect(row, column, LVIR_ICON, &subIcon);
    info->flags = (pt.x < subIcon.right) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
  } else if (extended_ & LVS_EX_FULLROWSELECT) {
    const RECT bounds = RowRect(row);
    if (pt.x >= bounds.left && pt.x < bounds.right) info->flags = LVHT_ONITEMLABEL;
  }
  if (info->flags == LVHT_NOWHERE) return -1;
  info->iItem = row;
  if (subItems) info->iSubItem = std::max(column, 0);
  return row;
}

// ---- layout and scrolling ----

void ListViewControl::Layout() {
  if (!header_) return;
  RECT area = Client();
  // A hidden header still holds the columns, so widths and formats keep working; only the space
  // above the rows goes away.
  if (Style() & LVS_NOCOLUMNHEADER) {
    ShowWindow(header_, SW_HIDE);
    rowsTop_ = 0;
    return;
  }
  // HDM_LAYOUT answers with the header's place in pos and lowers area.top by its height. The
  // header is then widened by scrollX_ as it moves left, so it still reaches the right edge:
  // scrolled by 30 in a 300-pixel client area, it is 330 wide and starts at -30.
  WINDOWPOS pos{};
  HDLAYOUT layout{&area, &pos};
  SendMessageA(header_, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
  // The header scrolls with the columns: it starts left of the client area when scrolled.
  SetWindowPos(header_, nullptr, pos.x - scrollX_, pos.y, pos.cx + scrollX_, pos.cy,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  rowsTop_ = area.top;
}

// Forgets the cached icon size, then takes the taller of text and icon: a 16-pixel line gives 18,
// or 32 with 32-pixel icons. It has to run after the font or the small image list changes and
// before the scroll bars are worked out.
void ListViewControl::UpdateItemHeight() {
  smallSize_ = SIZE{0, 0};
  itemHeight_ = std::max<int>(LineHeight() + 2, SmallImageSize().cy);
}

// The last allowed top row leaves a full page in view: 50 rows with 10 to a page stop at 40. A
// page counts as at least 1, so the last row can be reached even when not one fits whole.
void ListViewControl::ClampScroll() {
  top_ = std::clamp(top_, 0, std::max(0, Count() - std::max(1, CountPerPage())));
  const RECT client = Client();
  scrollX_ = std::clamp(scrollX_, 0, std::max(0, TotalWidth() - static_cast<int>(client.right)));
}

void ListViewControl::UpdateScrollBars() {
  // Showing or hiding a bar resizes the client area, which may call for the other bar.
  if (updatingBars_) {
    barsDirty_ = true;
    return;
  }
  // SetScrollInfo can send WM_SIZE before it returns, and that handler calls this function again.
  // The flag makes the nested call just leave a note in barsDirty_ instead of recursing.
  updatingBars_ = true;
  // The passes are limited because two bars that each take space from the other might otherwise
  // keep switching without end.
  for (int pass = 0; pass < 3; ++pass) {
    barsDirty_ = false;
    ClampScroll();
    const RECT client = Client();
    // nMax is the last row's index because the range includes it. With 50 rows and a page of 10,
    // Windows lets the thumb go to 49 - 10 + 1 = 40, the same limit as in ClampScroll.
    SCROLLINFO v{sizeof v, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, Count() - 1),
                 static_cast<UINT>(std::max(1, CountPerPage())), top_, 0};
    // An empty range makes Windows hide the bar when all rows fit.
    if (Count() <= CountPerPage()) v.nMax = 0, v.nPage = 0;
    SetScrollInfo(Hwnd(), SB_VERT, &v, TRUE);
    SCROLLINFO hz{sizeof hz, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, TotalWidth() - 1),
                  static_cast<UINT>(std::max<LONG>(1, client.right)), scrollX_, 0};
    if (TotalWidth() <= client.right) hz.nMax = 0, hz.nPage = 0;
    SetScrollInfo(Hwnd(), SB_HORZ, &hz, TRUE);
    // No nested call came in, so the client area kept its size and the values just set still hold.
    if (!barsDirty_) break;
    Layout();
  }
  updatingBars_ = false;
}

// Any distance may be passed, since ClampScroll cuts it to the valid range. When the top row stays
// the same, nothing is redrawn.
void ListViewControl::ScrollRows(int rows) {
  const int before = top_;
  top_ += rows;
  ClampScroll();
  if (top_ == before) return;
  UpdateScrollBars();
  Invalidate();
}

void ListViewControl::ScrollPixels(int dx) {
  const int before = scrollX_;
  scrollX_ += dx;
  ClampScroll();
  if (scrollX_ == before) return;
  // The header has to move along with the columns, which is why horizontal scrolling needs Layout
  // and vertical scrolling does not.
  Layout();
  UpdateScrollBars();
  Invalidate();
}

// Does nothing during a paint, where a state changed by a custom-draw handler would otherwise ask
// for yet another paint. The rectangle is widened to the client area, as a row's own rectangle
// ends at the last column.
void ListViewControl::InvalidateRow(int index) {
  if (painting_ || !Valid(index)) return;
  RECT r = RowRect(index);
  const RECT client = Client();
  r.left = 0;
  r.right = client.right;
  Invalidate(&r);
}

// ---- states and notifications ----

LRESULT ListViewControl::NotifyState(UINT code, int index, UINT oldState, UINT newState) {
  // The index must be valid, because the item's lParam is read without a check. For
  // LVN_ITEMCHANGING a nonzero result means that the parent refuses the change.
  NMLISTVIEW nm{};
  nm.iItem = index;
  nm.uOldState = oldState;
  nm.uNewState = newState;
  nm.uChanged = LVIF_STATE;
  nm.lParam = items_[static_cast<size_t>(index)].lParam;
  return Notify(code, &nm.hdr);
}

LRESULT ListViewControl::NotifyActivate(UINT code, int index, int subItem, POINT pt) {
  NMITEMACTIVATE nm{};
  nm.iItem = index;
  nm.iSubItem = subItem;
  nm.ptAction = pt;
  // An index of -1 reports a click on empty space, with the state and lParam left at 0.
  if (Valid(index)) {
    nm.uNewState = nm.uOldState = items_[static_cast<size_t>(index)].state;
    nm.lParam = items_[static_cast<size_t>(index)].lParam;
  }
  nm.uKeyFlags = (GetKeyState(VK_SHIFT) < 0 ? LVKF_SHIFT : 0) | (GetKeyState(VK_CONTROL) < 0 ? LVKF_CONTROL : 0) |
                 (GetKeyState(VK_MENU) < 0 ? LVKF_ALT : 0);
  return Notify(code, &nm.hdr);
}

// Changes only the bits in mask; a negative index applies the change to every row. A real change
// is first offered to the parent with LVN_ITEMCHANGING, then stored, redrawn and reported with
// LVN_ITEMCHANGED. Where nothing would change, nothing is sent.
void ListViewControl::SetState(int index, UINT state, UINT mask) {
  if (index < 0) {
    for (int i = 0; i < Count(); ++i) SetState(i, state, mask);
    return;
  }
  if (!Valid(index)) return;
  const UINT old = items_[static_cast<size_t>(index)].state;
  // Bits outside mask are kept: a focused and selected row (3) with state 0 and mask LVIS_SELECTED
  // (2) becomes 1, focused only.
  const UINT now = (old & ~mask) | (state & mask);
  if (now == old) return;
  // During a paint the bits are stored without notifications or a redraw, and the rules about
  // other rows below are not applied.
  if (painting_) {
    items_[static_cast<size_t>(index)].state = now;
    return;
  }
  // One selected item in a single-selection list, one focused item in any.
  if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (Style() & LVS_SINGLESEL))
    for (int i = 0; i < Count(); ++i)
      if (i != index) SetState(i, 0, LVIS_SELECTED);
  // Rows that lose the focus go through SetState too, so the parent hears about each of them.
  // Those calls only clear a bit and so do not enter these loops again.
  if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
    for (int i = 0; i < Count(); ++i)
      if (i != index) SetState(i, 0, LVIS_FOCUSED);
  // The parent was possibly notified in the loops above and may have removed rows, so the index is
  // checked before and after this notification too.
  if (!Valid(index) || NotifyState(LVN_ITEMCHANGING, index, old, now)) return;
  if (!Valid(index)) return;
  items_[static_cast<size_t>(index)].state = now;
  InvalidateRow(index);
  NotifyState(LVN_ITEMCHANGED, index, old, now);
}

// The other rows are cleared before the chosen one is set. An index of -1 clears the whole
// selection.
void ListViewControl::SelectOnly(int index) {
  for (int i = 0; i < Count(); ++i)
    if (i != index) SetState(i, 0, LVIS_SELECTED);
  if (Valid(index)) SetState(index, LVIS_SELECTED, LVIS_SELECTED);
}

void ListViewControl::Focus(int index) {
  if (!Valid(index)) return;
  SetState(index, LVIS_FOCUSED, LVIS_FOCUSED);
  // Scrolls no further than needed. With 10 rows to a page and top_ 0, focusing row 12 scrolls by
  // 12 - 0 - 10 + 1 = 3, which makes it the last whole row in view.
  if (index < top_) ScrollRows(index - top_);
  else if (index >= top_ + std::max(1, CountPerPage())) ScrollRows(index - top_ - std::max(1, CountPerPage()) + 1);
}

// ---- input ----

void ListViewControl::OnMouseDown(UINT message, POINT pt, WPARAM keys) {
  if (!Focused()) SetFocus(Hwnd());
  if (pt.y < rowsTop_) return;  // on a header that does not take the mouse itself
  LVHITTESTINFO hit{pt};
  const int index = HitTest(&hit, false);
  const bool right = message == WM_RBUTTONDOWN;
  const bool multi = !(Style() & LVS_SINGLESEL);
  if (index >= 0) {
    if (right) {
      // A right click on a selected row leaves a multiple selection as it is; on another row it
      // selects that row alone.
      if (!(items_[static_cast<size_t>(index)].state & LVIS_SELECTED)) SelectOnly(index);
    } else if (multi && (keys & MK_CONTROL)) {
      // Ctrl toggles this row, leaves the others alone and makes it the new start for Shift
      // ranges.
      SetState(index, (items_[static_cast<size_t>(index)].state & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
      mark_ = index;
    } else if (multi && (keys & MK_SHIFT) && Valid(mark_)) {
      // The range runs from mark_ in either direction, and mark_ stays put so the next Shift click
      // turns around the same row. With mark_ at 3, a click on 6 selects 3 to 6 and a following
      // one on 1 selects 1 to 3.
      const int a = std::min(mark_, index), b = std::max(mark_, index);
      for (int i = 0; i < Count(); ++i) SetState(i, (i >= a && i <= b) ? LVIS_SELECTED : 0, LVIS_SELECTED);
    } else {
      SelectOnly(index);
      mark_ = index;
    }
    Focus(index);
  } else if (!(keys & (MK_CONTROL | MK_SHIFT))) {
    // A click on empty space clears the selection, unless Ctrl or Shift is held.
    SelectOnly(-1);
  }
  if (message == WM_LBUTTONDBLCLK) {
    // A double click is reported at once, with its column. It returns without setting pressed_, so
    // the release that follows does not count as another click.
    LVHITTESTINFO sub{pt};
    HitTest(&sub, true);
    NotifyActivate(NM_DBLCLK, sub.iItem, sub.iSubItem, pt);
    return;
  }
  // The click is reported when the button comes up.
  pressed_ = index >= 0 ? index : -2;
  // pressed_ is -2 after a press on empty space, to tell it from -1, which means no press. Such a
  // click is still reported, with item -1.
  pressPoint_ = pt;
  rightPress_ = right;
  // With the capture, the release arrives here even when the pointer has left the window.
  SetCapture(Hwnd());
}

void ListViewControl::OnKeyDown(int vk) {
  if (Count() == 0) return;
  // Stays -1 when no row has the focus; the clamp below then turns Up, Down and Page Up into row
  // 0.
  int focus = -1;
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<size_t>(i)].state & LVIS_FOCUSED) focus = i;
  const int page = std::max(1, CountPerPage());
  int next;
  switch (vk) {
    case VK_UP: next = focus - 1; break;
    case VK_DOWN: next = focus + 1; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = Count() - 1; break;
    case VK_PRIOR: next = focus - page; break;
    case VK_NEXT: next = focus + page; break;
    case VK_SPACE:
      // Space adds the focused row to the selection and leaves mark_ alone.
      if (Valid(focus)) SetState(focus, LVIS_SELECTED, LVIS_SELECTED);
      return;
    case VK_RETURN: {
      NMHDR nm{};
      Notify(NM_RETURN, &nm);
      return;
    }
    default: return;
  }
  next = std::clamp(next, 0, Count() - 1);
  // Shift extends the selection from mark_ just as a Shift click does. Without a valid mark_ or in
  // a single-selection list, the key moves the selection instead.
  if ((GetKeyState(VK_SHIFT) < 0) && !(Style() & LVS_SINGLESEL) && Valid(mark_)) {
    const int a = std::min(mark_, next), b = std::max(mark_, next);
    for (int i = 0; i < Count(); ++i) SetState(i, (i >= a && i <= b) ? LVIS_SELECTED : 0, LVIS_SELECTED);
  } else {
    SelectOnly(next);
    mark_ = next;
  }
  // Comes last so that the row reached is scrolled into view once the selection is settled.
  Focus(next);
}

void ListViewControl::OnScroll(int bar, int code) {
  // The thumb position is read from the scroll bar because the message itself carries only 16 bits
  // of it.
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(Hwnd(), bar, &si);
  if (bar == SB_VERT) {
    const int page = std::max(1, CountPerPage());
    switch (code) {
      case SB_LINEUP: ScrollRows(-1); break;
      case SB_LINEDOWN: ScrollRows(1); break;
      case SB_PAGEUP: ScrollRows(-page); break;
      case SB_PAGEDOWN: ScrollRows(page); break;
      // The distance may overshoot in either direction, as ScrollRows clamps it.
      case SB_TOP: ScrollRows(-Count()); break;
      case SB_BOTTOM: ScrollRows(Count()); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: ScrollRows(si.nTrackPos - top_); break;
      default: break;
    }
  } else {
    const RECT client = Client();
    switch (code) {
      case SB_LINELEFT: ScrollPixels(-kHorizontalLine); break;
      case SB_LINERIGHT: ScrollPixels(kHorizontalLine); break;
      case SB_PAGELEFT: ScrollPixels(-static_cast<int>(client.right)); break;
      case SB_PAGERIGHT: ScrollPixels(client.right); break;
      // SB_TOP and SB_BOTTOM have the same values as SB_LEFT and SB_RIGHT, so they serve the
      // horizontal bar as well.
      case SB_TOP: ScrollPixels(-scrollX_); break;
      case SB_BOTTOM: ScrollPixels(TotalWidth()); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: ScrollPixels(si.nTrackPos - scrollX_); break;
      default: break;
    }
  }
}

// ---- items and columns ----

LRESULT ListViewControl::InsertItem(const LVITEMA& in) {
  // Inserts whole rows only, so a nonzero sub-item is refused; other columns are filled later
  // through SetItem. An index past the end appends the row.
  if (in.iSubItem != 0) return -1;
  const int index = std::clamp(in.iItem, 0, Count());
  Item item;
  // A row has at least one cell even before any column exists, so cells[0] can be read without a
  // check.
  item.cells.resize(static_cast<size_t>(std::max(1, Columns())));
  // The pointer value -1 is the marker for text supplied by callback, not an address, and must not
  // be read. The cell stays empty in that case.
  if ((in.mask & LVIF_TEXT) && in.pszText && in.pszText != reinterpret_cast<LPSTR>(-1))
    item.cells[0].text = in.pszText;
  // An item inserted without an image shows image 0, as on Windows.
  item.cells[0].image = (in.mask & LVIF_IMAGE) ? in.iImage : 0;
  if (in.mask & LVIF_PARAM) item.lParam = in.lParam;
  items_.insert(items_.begin() + index, std::move(item));
  // Keeps mark_ on the same row: with mark_ at 3, an insertion at 1 moves it to 4.
  if (mark_ >= index) ++mark_;
  // The state is set after the row is in the list, so that the single-selection and focus rules
  // and the notifications apply to it.
  if ((in.mask & LVIF_STATE) && in.stateMask) SetState(index, in.state, in.stateMask);
  UpdateScrollBars();
  Invalidate();
  return index;
}

BOOL ListViewControl::SetItem(const LVITEMA& in) {
  if (!Valid(in.iItem) || in.iSubItem < 0 || (in.iSubItem > 0 && in.iSubItem >= Columns())) return FALSE;
  Item& item = items_[static_cast<size_t>(in.iItem)];
  // A row can hold fewer cells than there are columns, so it grows as far as the cell being
  // written.
  if (item.cells.size() <= static_cast<size_t>(in.iSubItem)) item.cells.resize(static_cast<size_t>(in.iSubItem) + 1);
  Cell& cell = item.cells[static_cast<size_t>(in.iSubItem)];
  if (in.mask & LVIF_TEXT)
    cell.text = in.pszText && in.pszText != reinterpret_cast<LPSTR>(-1) ? in.pszText : "";
  if (in.mask & LVIF_IMAGE) cell.image = in.iImage;
  // The lParam and the state belong to the row, so they are taken only along with column 0.
  if (in.iSubItem == 0) {
    if (in.mask & LVIF_PARAM) item.lParam = in.lParam;
    InvalidateRow(in.iItem);
    // Comes last because its notifications may let the parent change the rows, after which item
    // and cell could no longer be used.
    if (in.mask & LVIF_STATE) SetState(in.iItem, in.state, in.stateMask);
  } else {
    InvalidateRow(in.iItem);
  }
  return TRUE;
}

// Fills in just what the mask asks for. A column for which the row has no cell reads as an empty
// one instead of failing.
BOOL ListViewControl::GetItem(LVITEMA* out) const {
  if (!out || !Valid(out->iItem) || out->iSubItem < 0) return FALSE;
  const Item& item = items_[static_cast<size_t>(out->iItem)];
  const Cell empty;
  const Cell& cell = static_cast<size_t>(out->iSubItem) < item.cells.size() ? item.cells[static_cast<size_t>(out->iSubItem)] : empty;
  if ((out->mask & LVIF_TEXT) && out->pszText && out->cchTextMax > 0) {
    // Leaves room for the terminating zero: a 4-byte buffer receives "Tot" from "Total".
    const size_t n = std::min(cell.text.size(), static_cast<size_t>(out->cchTextMax - 1));
    std::memcpy(out->pszText, cell.text.data(), n);
    out->pszText[n] = 0;
  }
  if (out->mask & LVIF_IMAGE) out->iImage = cell.image;
  if (out->mask & LVIF_PARAM) out->lParam = item.lParam;
  if (out->mask & LVIF_STATE) out->state = item.state & out->stateMask;
  return TRUE;
}

LRESULT ListViewControl::InsertColumn(int index, const LVCOLUMNA& in) {
  if (!header_) return -1;
  index = std::clamp(index, 0, Columns());
  HDITEMA item{HDI_WIDTH | HDI_FORMAT};
  // A column inserted without a width starts at 0 and stays invisible until it is given one.
  item.cxy = (in.mask & LVCF_WIDTH) ? in.cx : 0;
  item.fmt = ((in.mask & LVCF_FMT) ? (in.fmt & LVCFMT_JUSTIFYMASK) : LVCFMT_LEFT) | HDF_STRING;
  if ((in.mask & LVCF_TEXT) && in.pszText) {
    item.mask |= HDI_TEXT;
    item.pszText = in.pszText;
  }
  const LRESULT at = SendMessageA(header_, HDM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  if (at < 0) return -1;
  // Existing cells move right to stay under their own columns. The first column is left out
  // because rows already have their cell 0; the header has counted the new column by now, so
  // Columns() is 1 then. Rows too short to reach the new column are left alone and read as empty
  // there.
  for (Item& row : items_)
    if (row.cells.size() >= static_cast<size_t>(at) && Columns() > 1) row.cells.insert(row.cells.begin() + at, Cell{});
  Layout();
  UpdateScrollBars();
  Invalidate();
  return at;
}

// ---- messages ----

void ListViewControl::OnCreate() {
  background_ = GetSysColor(COLOR_WINDOW);
  DWORD headerStyle = WS_CHILD | HDS_FULLDRAG;
  // Without HDS_BUTTONS the header reports no clicks on its titles.
  if (!(Style() & LVS_NOSORTHEADER)) headerStyle |= HDS_BUTTONS;
  // The header starts without a size and hidden; Layout, called below, places it and shows it
  // unless the style asks for no header.
  header_ = CreateWindowExA(0, WC_HEADERA, "", headerStyle, 0, 0, 0, 0, Hwnd(), nullptr, nullptr, nullptr);
  UpdateItemHeight();
  Layout();
}

LRESULT ListViewControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      KeepCreationParent(reinterpret_cast<const CREATESTRUCTA*>(lParam));
      return Default(message, wParam, lParam);
    case WM_CREATE: OnCreate(); return 0;
    case WM_DESTROY:
      // Image lists belong to the list view unless it was told they are shared.
      if (!(Style() & LVS_SHAREIMAGELISTS)) {
        for (HIMAGELIST list : {normalImages_, smallImages_, stateImages_})
          if (list) ImageList_Destroy(list);
      }
      // Cleared so that no later message can use or return a destroyed list.
      normalImages_ = smallImages_ = stateImages_ = nullptr;
      return 0;
    case WM_SIZE:
      Layout();
      UpdateScrollBars();
      Invalidate();
      return 0;
    case WM_SETFONT:
      // The redraw flag is withheld from the base class, because the row height and the header's
      // place are still those of the old font. The redraw is requested below, once the layout is
      // done.
      Control::Handle(message, wParam, 0);
      if (header_) SendMessageA(header_, WM_SETFONT, wParam, lParam);
      UpdateItemHeight();
      Layout();
      UpdateScrollBars();
      if (LOWORD(lParam)) Invalidate();
      return 0;
    case WM_STYLECHANGED:
      Layout();
      UpdateScrollBars();
      Invalidate();
      return 0;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      // Only the header's notifications are handed on. The target's answer is returned to the
      // header, which is how a parent can refuse a drag or a width change.
      if (!hdr || hdr->hwndFrom != header_) return Default(message, wParam, lParam);
      HWND target = NotifyTarget();
      const LRESULT answer = target ? SendMessageA(target, WM_NOTIFY, wParam, lParam) : 0;
      // A changed width alters the total width, so the horizontal bar and the rows have to follow,
      // also while a divider is being dragged.
      if (hdr->code == HDN_ITEMCHANGEDA) {
        UpdateScrollBars();
        Invalidate();
      }
      return answer;
    }
    case WM_ERASEBKGND: {
      const RECT client = Client();
      FillSolid(reinterpret_cast<HDC>(wParam), client, background_);
      return 1;
    }
    case WM_PAINT: OnPaint(); return 0;
    // Without this answer a dialog would take the arrow keys to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      Invalidate();
      NMHDR nm{};
      Notify(message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &nm);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      OnMouseDown(message, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      // A release with no press before it, or of the other button, is not a click for this list.
      if (pressed_ == -1 || rightPress_ != (message == WM_RBUTTONUP)) return Default(message, wParam, lParam);
      const int index = pressed_ >= 0 ? pressed_ : -1;
      // pressed_ is copied to index and cleared before the capture is released, since
      // WM_CAPTURECHANGED resets it as well.
      pressed_ = -1;
      if (GetCapture() == Hwnd()) ReleaseCapture();
      // The column comes from the point where the button went down, so moving the mouse before the
      // release does not change what is reported.
      LVHITTESTINFO sub{pressPoint_};
      HitTest(&sub, true);
      NotifyActivate(rightPress_ ? NM_RCLICK : NM_CLICK, index, index >= 0 ? sub.iSubItem : 0, pressPoint_);
      // The default handling of a right button release produces WM_CONTEXTMENU, so it has to run
      // after NM_RCLICK.
      return message == WM_RBUTTONUP ? Default(message, wParam, lParam) : 0;
    }
    case WM_CAPTURECHANGED: pressed_ = -1; return 0;
    case WM_KEYDOWN: OnKeyDown(static_cast<int>(wParam)); return 0;
    // One notch away from the user is a delta of 120 and gives -3, three rows up.
    case WM_MOUSEWHEEL: ScrollRows(-GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3); return 0;
    case WM_VSCROLL: OnScroll(SB_VERT, LOWORD(wParam)); return 0;
    case WM_HSCROLL: OnScroll(SB_HORZ, LOWORD(wParam)); return 0;

    case LVM_GETBKCOLOR: return static_cast<LRESULT>(background_);
    case LVM_SETBKCOLOR:
      // CLR_NONE falls back to the window colour, so the fills have a real colour to use.
      background_ = lParam == static_cast<LPARAM>(CLR_NONE) ? GetSysColor(COLOR_WINDOW) : static_cast<COLORREF>(lParam);
      Invalidate();
      return TRUE;
    case LVM_GETTEXTCOLOR: return static_cast<LRESULT>(TextColor());
    case LVM_SETTEXTCOLOR:
      text_ = static_cast<COLORREF>(lParam);
      Invalidate();
      return TRUE;
    case LVM_GETTEXTBKCOLOR: return static_cast<LRESULT>(textBk_);
    case LVM_SETTEXTBKCOLOR:
      textBk_ = static_cast<COLORREF>(lParam);
      Invalidate();
      return TRUE;
    case LVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL ? smallImages_ : wParam == LVSIL_STATE ? stateImages_ : normalImages_);
    case LVM_SETIMAGELIST: {
      HIMAGELIST list = reinterpret_cast<HIMAGELIST>(lParam);
      HIMAGELIST& slot = wParam == LVSIL_SMALL ? smallImages_ : wParam == LVSIL_STATE ? stateImages_ : normalImages_;
      HIMAGELIST old = slot;
      slot = list;
      // Only the small images affect the height of the rows.
      if (wParam == LVSIL_SMALL) {
        UpdateItemHeight();
        UpdateScrollBars();
      }
      Invalidate();
      // The old list is handed back without being destroyed, so it is the caller's from here on.
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETITEMCOUNT: return Count();
    case LVM_INSERTITEMA: return lParam ? InsertItem(*reinterpret_cast<const LVITEMA*>(lParam)) : -1;
    case LVM_SETITEMA: return lParam ? SetItem(*reinterpret_cast<const LVITEMA*>(lParam)) : FALSE;
    case LVM_GETITEMA: return GetItem(reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMTEXTA: {
      const auto* in = reinterpret_cast<const LVITEMA*>(lParam);
      if (!in) return FALSE;
      // Works on a copy limited to the text, so other fields the caller left in the structure have
      // no effect. The sub-item is kept from it.
      LVITEMA change = *in;
      change.iItem = static_cast<int>(wParam);
      change.mask = LVIF_TEXT;
      return SetItem(change);
    }
    case LVM_GETITEMTEXTA: {
      auto* out = reinterpret_cast<LVITEMA*>(lParam);
      if (!out) return 0;
      out->iItem = static_cast<int>(wParam);
      // The caller's mask is narrowed to the text for the call and put back afterwards.
      const UINT mask = out->mask;
      out->mask = LVIF_TEXT;
      const BOOL ok = GetItem(out);
      out->mask = mask;
      return ok && out->pszText ? static_cast<LRESULT>(std::strlen(out->pszText)) : 0;
    }
    case LVM_SETITEMSTATE: {
      const auto* in = reinterpret_cast<const LVITEMA*>(lParam);
      const int index = static_cast<int>(wParam);
      // An index of -1 addresses all rows, which SetState handles.
      if (!in || (index != -1 && !Valid(index))) return FALSE;
      SetState(index, in->state, in->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      return Valid(static_cast<int>(wParam)) ? static_cast<LRESULT>(items_[wParam].state & static_cast<UINT>(lParam)) : 0;
    case LVM_DELETEITEM: {
      const int index = static_cast<int>(wParam);
      if (!Valid(index)) return FALSE;
      items_.erase(items_.begin() + index);
      // Keeps mark_ on its row: with mark_ at 5, deleting row 2 moves it to 4. If the marked row
      // itself goes, the next Shift action behaves like a plain one until a new mark is set.
      if (mark_ == index) mark_ = -1;
      else if (mark_ > index) --mark_;
      UpdateScrollBars();
      Invalidate();
      return TRUE;
    }
    case LVM_DELETEALLITEMS:
      items_.clear();
      mark_ = -1;
      top_ = 0;
      UpdateScrollBars();
      Invalidate();
      return TRUE;
    case LVM_GETNEXTITEM: {
      const UINT flags = static_cast<UINT>(LOWORD(lParam));
      const UINT wanted = ((flags & LVNI_SELECTED) ? LVIS_SELECTED : 0) | ((flags & LVNI_FOCUSED) ? LVIS_FOCUSED : 0);
      // The search begins after wParam, so -1 starts at the first row. A row must have all the
      // wanted bits; with none wanted, the very next row matches.
      for (int i = static_cast<int>(wParam) + 1; i < Count(); ++i)
        if ((items_[static_cast<size_t>(i)].state & wanted) == wanted) return i;
      return -1;
    }
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(items_.begin(), items_.end(), [](const Item& i) { return (i.state & LVIS_SELECTED) != 0; });
    case LVM_FINDITEMA: {
      const auto* find = reinterpret_cast<const LVFINDINFOA*>(lParam);
      if (!find) return -1;
      // Starts after wParam as well. A row matches by lParam or by the whole text of its first
      // column without regard to case, whichever flags are given.
      for (int i = static_cast<int>(wParam) + 1; i < Count(); ++i) {
        const Item& item = items_[static_cast<size_t>(i)];
        if ((find->flags & LVFI_PARAM) && item.lParam == find->lParam) return i;
        if ((find->flags & LVFI_STRING) && find->psz && lstrcmpiA(item.cells[0].text.c_str(), find->psz) == 0) return i;
      }
      return -1;
    }
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      // On input left holds the code of the rectangle wanted. It is passed by value, so ItemRect
      // can overwrite the structure.
      return r && ItemRect(static_cast<int>(wParam), 0, r->left, r) ? TRUE : FALSE;
    }
    case LVM_GETSUBITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      // On input top holds the column and left the code.
      return r && ItemRect(static_cast<int>(wParam), r->top, r->left, r) ? TRUE : FALSE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      return info ? HitTest(info, message == LVM_SUBITEMHITTEST) : -1;
    }
    case LVM_ENSUREVISIBLE: {
      const int index = static_cast<int>(wParam);
      if (!Valid(index)) return FALSE;
      // Pages count whole rows, so a row cut off at the bottom is scrolled fully into view.
      const int page = std::max(1, CountPerPage());
      if (index < top_) ScrollRows(index - top_);
      else if (index >= top_ + page) ScrollRows(index - top_ - page + 1);
      return TRUE;
    }
    case LVM_SCROLL: {
      // Rows scroll whole: dy is rounded to the nearest number of rows.
      const int dy = static_cast<int>(lParam);
      // At 18 pixels a row, 25 pixels scroll one row and 27 scroll two, as halves round away from
      // zero.
      ScrollRows(static_cast<int>(std::lround(static_cast<double>(dy) / std::max(1, itemHeight_))));
      ScrollPixels(static_cast<int>(wParam));
      return TRUE;
    }
    case LVM_REDRAWITEMS: {
      for (int i = std::max(0, static_cast<int>(wParam)); i <= static_cast<int>(lParam) && i < Count(); ++i) InvalidateRow(i);
      return TRUE;
    }
    case LVM_GETCOLUMNA: {
      auto* out = reinterpret_cast<LVCOLUMNA*>(lParam);
      const int column = static_cast<int>(wParam);
      if (!out || column < 0 || column >= Columns()) return FALSE;
      HDITEMA item{HDI_WIDTH | HDI_FORMAT};
      if (out->mask & LVCF_TEXT) {
        item.mask |= HDI_TEXT;
        // The header writes the text straight into the caller's buffer, within the size given
        // there.
        item.pszText = out->pszText;
        item.cchTextMax = out->cchTextMax;
      }
      SendMessageA(header_, HDM_GETITEMA, wParam, reinterpret_cast<LPARAM>(&item));
      if (out->mask & LVCF_WIDTH) out->cx = item.cxy;
      if (out->mask & LVCF_FMT) out->fmt = item.fmt & LVCFMT_JUSTIFYMASK;
      if (out->mask & LVCF_SUBITEM) out->iSubItem = column;
      return TRUE;
    }
    case LVM_SETCOLUMNA: {
      const auto* in = reinterpret_cast<const LVCOLUMNA*>(lParam);
      const int column = static_cast<int>(wParam);
      if (!in || column < 0 || column >= Columns()) return FALSE;
      HDITEMA item{};
      if (in->mask & LVCF_WIDTH) item.mask |= HDI_WIDTH, item.cxy = in->cx;
      // The mask keeps only the alignment, so HDF_STRING has to be added again.
      if (in->mask & LVCF_FMT) item.mask |= HDI_FORMAT, item.fmt = (in->fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
      if ((in->mask & LVCF_TEXT) && in->pszText) item.mask |= HDI_TEXT, item.pszText = in->pszText;
      // The redraw needs no call here: the header answers a change with HDN_ITEMCHANGEDA, and the
      // WM_NOTIFY case updates the bars and repaints.
      return SendMessageA(header_, HDM_SETITEMA, wParam, reinterpret_cast<LPARAM>(&item));
    }
    case LVM_INSERTCOLUMNA:
      return lParam ? InsertColumn(static_cast<int>(wParam), *reinterpret_cast<const LVCOLUMNA*>(lParam)) : -1;
    case LVM_DELETECOLUMN: {
      const int column = static_cast<int>(wParam);
      if (column < 0 || column >= Columns() || !SendMessageA(header_, HDM_DELETEITEM, wParam, 0)) return FALSE;
      // The cells go only once the header has dropped the column. The last cell of a row is kept,
      // because cells[0] is read without a check elsewhere.
      for (Item& row : items_)
        if (static_cast<size_t>(column) < row.cells.size() && row.cells.size() > 1) row.cells.erase(row.cells.begin() + column);
      UpdateScrollBars();
      Invalidate();
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
      HDITEMA item{HDI_WIDTH};
      return header_ && SendMessageA(header_, HDM_GETITEMA, wParam, reinterpret_cast<LPARAM>(&item)) ? item.cxy : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
      // The low word is read as a signed number, so that -1 and -2 come out negative and are
      // refused.
      const int width = static_cast<int>(static_cast<short>(LOWORD(lParam)));
      if (width < 0 || !header_) return FALSE;  // the automatic widths are not offered
      HDITEMA item{HDI_WIDTH};
      item.cxy = width;
      return SendMessageA(header_, HDM_SETITEMA, wParam, reinterpret_cast<LPARAM>(&item));
    }
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(header_);
    case LVM_GETTOPINDEX: return top_;
    case LVM_GETCOUNTPERPAGE: return CountPerPage();
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = extended_;
      // A wParam of 0 replaces all the styles; otherwise only its bits change. With 0x21 set, mask
      // 0x20 and value 0 leave 0x01.
      const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      extended_ = (extended_ & ~mask) | (static_cast<DWORD>(lParam) & mask);
      Invalidate();
      return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(extended_);
    default: return Control::Handle(message, wParam, lParam);
  }
}

// ---- painting ----

LRESULT ListViewControl::CustomDraw(NMLVCUSTOMDRAW* cd) { return Notify(NM_CUSTOMDRAW, &cd->nmcd.hdr); }

// Paints top to bottom, and the parent's custom-draw answers steer each level: the control, then
// its rows, then their cells. A level is offered only if the one above asked for it, and
// CDRF_SKIPDEFAULT leaves that part to the parent.
void ListViewControl::OnPaint() {
  PaintDC paint(Hwnd());
  HDC dc = paint.dc();
  HFONT font = Font();
  Selected keep(dc, font);
  const RECT client = Client();
  // While this is set, SetState and InvalidateRow send and redraw nothing, so a custom-draw
  // handler can change states without starting another paint. It stays set until the last
  // notification has returned.
  painting_ = true;
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = client;
  const LRESULT control = CustomDraw(&cd);
  if (!(control & CDRF_SKIPDEFAULT)) {
    // A list without columns is still drawn as one cell reaching to the right edge.
    const int columns = std::max(1, Columns());
    const int total = TotalWidth() - scrollX_;
    // One row more than a page, to cover the row cut off at the bottom.
    const int last = std::min(Count(), top_ + CountPerPage() + 1);
    for (int i = top_; i < last; ++i) {
      if (!Valid(i)) break;
      const RECT row = RowRect(i);
      // A custom-draw handler may have selected a font of its own for the row before, so the
      // list's font is restored.
      SelectObject(dc, font);
      const UINT state = items_[static_cast<size_t>(i)].state;
      NMLVCUSTOMDRAW item{};
      item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
      item.nmcd.hdc = dc;
      item.nmcd.rc = row;
      item.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
      item.nmcd.uItemState = ((state & LVIS_SELECTED) ? CDIS_SELECTED : 0u) |
                             ((state & LVIS_FOCUSED) && Focused() ? CDIS_FOCUS : 0u) | (Enabled() ? 0u : CDIS_DISABLED);
      item.nmcd.lItemlParam = items_[static_cast<size_t>(i)].lParam;
      item.clrText = TextColor();
      item.clrTextBk = TextBkColor();
      const LRESULT answer = (control & CDRF_NOTIFYITEMDRAW) ? CustomDraw(&item) : CDRF_DODEFAULT;
      if (!Valid(i)) break;  // the parent removed rows meanwhile
      if (!(answer & CDRF_SKIPDEFAULT)) {
        // A handler can clear CDIS_SELECTED to have a selected row drawn as an ordinary one; the
        // row's state does not change.
        const bool selected = (items_[static_cast<size_t>(i)].state & LVIS_SELECTED) && (item.nmcd.uItemState & CDIS_SELECTED);
        for (int c = 0; c < columns; ++c) {
          RECT cell = Columns() > 0 ? ColumnRect(c) : RECT{-scrollX_, 0, client.right, 0};
          cell.top = row.top;
          cell.bottom = row.bottom;
          // Columns scrolled fully out of view are neither offered to the parent nor drawn.
          if (cell.right <= 0 || cell.left >= client.right) continue;
          COLORREF text = item.clrText, back = item.clrTextBk;
          if (answer & CDRF_NOTIFYSUBITEMDRAW) {
            // Each cell gets a fresh copy of the row's values, so colours set for one cell do not
            // carry over to the next.
            NMLVCUSTOMDRAW sub = item;
            sub.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
            sub.nmcd.rc = cell;
            sub.iSubItem = c;
            if (CustomDraw(&sub) & CDRF_SKIPDEFAULT) continue;
            text = sub.clrText;
            back = sub.clrTextBk;
          }
          DrawCell(dc, i, c, cell, text, back, selected);
        }
        // No cell covers the strip right of the last column, and the background is not erased for
        // a paint that skips it, so it is filled here.
        if (total < client.right) FillSolid(dc, RECT{std::max(total, 0), row.top, client.right, row.bottom}, background_);
      }
      if (answer & CDRF_NOTIFYPOSTPAINT) {
        item.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
        CustomDraw(&item);
      }
    }
    // Counts the rows again, in case a handler removed some, and fills what is left below them.
    const int bottom = rowsTop_ + (std::min(Count(), last) - top_) * itemHeight_;
    if (bottom < client.bottom) FillSolid(dc, RECT{0, std::max(bottom, rowsTop_), client.right, client.bottom}, background_);
  }
  if (control & CDRF_NOTIFYPOSTPAINT) {
    cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
    CustomDraw(&cd);
  }
  painting_ = false;
}

void ListViewControl::DrawCell(HDC dc, int index, int column, const RECT& cell, COLORREF text, COLORREF back,
                               bool selected) {
  const Item& item = items_[static_cast<size_t>(index)];
  const Cell empty;
  const Cell& data = static_cast<size_t>(column) < item.cells.size() ? item.cells[static_cast<size_t>(column)] : empty;
  const bool fullRow = (extended_ & LVS_EX_FULLROWSELECT) != 0;
  // Without the focus the selection shows only under LVS_SHOWSELALWAYS, and then in the button
  // colours instead of the highlight ones.
  const bool shown = selected && (Focused() || (Style() & LVS_SHOWSELALWAYS)) && (fullRow || column == 0);
  RECT icon{}, label{};
  ItemRect(index, column, LVIR_ICON, &icon);
  ItemRect(index, column, LVIR_LABEL, &label);
  // Without columns ItemRect gives a label of no width, so it is stretched to the cell being
  // drawn.
  label.right = std::max(label.left, static_cast<LONG>(cell.right));
  const COLORREF plain = back == CLR_NONE ? background_ : back;
  COLORREF fore = text, highlight = plain;
  if (shown) {
    highlight = GetSysColor(Focused() ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    fore = GetSysColor(Focused() ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
  }
  // Without full-row selection only the label of the first column shows the selection.
  FillSolid(dc, cell, fullRow && shown ? highlight : plain);
  if (shown) FillSolid(dc, label, highlight);
  // A negative image number draws no icon. The icon is centred in the row: 16 pixels high in a row
  // of 32, it starts 8 below the top.
  const SIZE image = SmallImageSize();
  if (smallImages_ && data.image >= 0 && icon.right > icon.left)
    ImageList_Draw(smallImages_, data.image, dc, icon.left, icon.top + (icon.bottom - icon.top - image.cy) / 2, ILD_TRANSPARENT);
  if (data.text.empty()) return;
  RECT area = label;
  // The same padding is taken off both sides, so right-aligned text keeps its distance from the
  // next column too.
  const int pad = column == 0 ? kLabelPad : kSubItemPad;
  area.left += pad;
  area.right -= pad;
  const int format = ColumnFormat(column);
  const UINT align = format == LVCFMT_CENTER ? DT_CENTER : format == LVCFMT_RIGHT ? DT_RIGHT : DT_LEFT;
  SetBkMode(dc, TRANSPARENT);
  // A disabled list shows all its text in grey, whatever colour the parent or the selection chose.
  SetTextColor(dc, Enabled() ? fore : GetSysColor(COLOR_GRAYTEXT));
  DrawTextA(dc, data.text.c_str(), -1, &area, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace platform::controls
