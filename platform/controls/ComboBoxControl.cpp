/*
 * Runs a combo box as a field window, an optional edit child and a separate popup list with its
 * own scroll bar. Handle takes the field's messages and ListMessage the popup's; both work on the
 * same items_, with cur_ as the chosen item, hot_ as the highlighted row and top_ as the first row
 * shown. ShowDropDown opens and closes the popup, which holds the mouse capture while it is open.
 * SetSelection changes the choice silently, and the paths driven by the user send CBN_SELCHANGE
 * after it. Scrolling goes through ListScrollTo, which keeps top_ in range.
 */
#include "platform/controls/ComboBoxControl.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/GbkText.h"
#include "platform/kernel/Crt.h"

namespace platform::controls {

namespace {

constexpr int kEditId = 1001;
constexpr int kVkF4 = 0x73;

int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// Builds a downward triangle from four one-pixel rows, 7, 5, 3 and 1 pixels wide, centred on cx.
void DrawArrow(HDC dc, const RECT& box, bool enabled) {
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  HBRUSH brush = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (int i = 0; i < 4; ++i) {
    RECT row{cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i};
    FillRect(dc, &row, brush);
  }
}

}  // namespace

// ---- geometry ----

RECT ComboBoxControl::ButtonRect() const {
  // Leaves 2 pixels for the sunken edge. In a client area of 100 by 24 with a 17-pixel scroll bar,
  // the button runs from 81 to 98 across and 2 to 22 down. The lower bounds keep the rectangle
  // from turning inside out in a tiny window.
  const RECT c = Client();
  return RECT{std::max<LONG>(2, c.right - 2 - ButtonWidth()), 2, std::max<LONG>(2, c.right - 2),
              std::max<LONG>(2, c.bottom - 2)};
}

// The area for the text or the edit child, one pixel inside the edge and one short of the button:
// 3 to 80 across in the same example.
RECT ComboBoxControl::ItemRect() const {
  const RECT c = Client();
  const RECT b = ButtonRect();
  return RECT{3, 3, std::max<LONG>(3, b.left - 1), std::max<LONG>(3, c.bottom - 3)};
}

void ComboBoxControl::Resize() {
  RECT r;
  GetWindowRect(Hwnd(), &r);
  // SetWindowPos sends WM_WINDOWPOSCHANGING before it returns. Without this flag that case would
  // take the field height for a height given by the program and set droppedHeight_ to 0.
  resizing_ = true;
  SetWindowPos(Hwnd(), nullptr, 0, 0, r.right - r.left, FieldHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  resizing_ = false;
  // Called directly, because no WM_SIZE comes when the size stays the same.
  LayoutChildren();
  Invalidate();
}

void ComboBoxControl::LayoutChildren() {
  if (!edit_) return;
  const RECT r = ItemRect();
  MoveWindow(edit_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// ---- messages ----

LRESULT ComboBoxControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      KeepCreationParent(reinterpret_cast<const CREATESTRUCTA*>(lParam));
      return Default(message, wParam, lParam);
    case WM_CREATE: OnCreate(reinterpret_cast<const CREATESTRUCTA*>(lParam)); return 0;
    case WM_DESTROY:
      // The list is a popup and not a child, so it doesn't go down with this window. It may
      // already be gone if the root window that owns it is being destroyed, hence the IsWindow
      // test. The scroll bar is the list's child and goes with it.
      if (IsWindow(list_)) DestroyWindow(list_);
      list_ = listBar_ = nullptr;
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      // Splits the requested height: 200 with a field of 24 leaves 176 for the list, and the
      // window itself gets 24.
      if (pos && !(pos->flags & SWP_NOSIZE)) {
        // The height a program gives includes the drop-down list.
        if (!resizing_) droppedHeight_ = std::max(0, pos->cy - FieldHeight());
        pos->cy = FieldHeight();
      }
      return 0;
    }
    case WM_SIZE:
      LayoutChildren();
      Invalidate();
      return 0;
    case WM_SETFONT:
      // Passes no redraw request, since Resize repaints at the end. A new font also replaces both
      // item heights, including those set by CB_SETITEMHEIGHT.
      Control::Handle(message, wParam, 0);
      if (edit_) SendMessageA(edit_, WM_SETFONT, wParam, lParam);
      fieldItemHeight_ = listItemHeight_ = LineHeight() + 2;
      Resize();
      return 0;
    case WM_ENABLE:
      // Closed while the window can still tell the parent, because a disabled combo box can't be
      // opened again.
      if (!wParam) ShowDropDown(false);
      if (edit_) EnableWindow(edit_, wParam != 0);
      Invalidate();
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: OnPaint(); return 0;
    case WM_GETDLGCODE:
      // While the list is open it asks for all keys, so that Enter and Escape reach OnKeyDown and
      // don't trigger the dialog's default or cancel button.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (dropped_ ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
      // With an edit child the focus moves on, and CBN_SETFOCUS is sent when the child reports
      // EN_SETFOCUS.
      if (edit_) {
        SetFocus(edit_);
      } else {
        Invalidate();
        Command(CBN_SETFOCUS);
      }
      return 0;
    case WM_KILLFOCUS:
      if (!edit_) {
        ShowDropDown(false);
        Invalidate();
        Command(CBN_KILLFOCUS);
      }
      return 0;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == edit_ && edit_) OnEditCommand(HIWORD(wParam));
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR: {
      // The edit child's and the list's questions go on to the combo box's parent.
      LRESULT brush = 0;
      if (HWND parent = NotifyTarget()) brush = SendMessageA(parent, message, wParam, lParam);
      // A parent that gives no brush, or no parent at all, leaves the system colours.
      return brush ? brush : Default(message, wParam, lParam);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      HWND focusTarget = edit_ ? edit_ : Hwnd();
      if (GetFocus() != focusTarget) SetFocus(focusTarget);
      const RECT button = ButtonRect();
      // Without an edit child a press anywhere opens the list; with one, just the button does.
      // buttonDown_ lets the user press here, drag into the list and release on an item, since
      // ListMouse reads it when the captured release arrives.
      if (!edit_ || PtInRect(&button, pt)) {
        buttonDown_ = true;
        ShowDropDown(!dropped_);
      }
      return 0;
    }
    case WM_LBUTTONUP: buttonDown_ = false; return 0;
    case WM_KEYDOWN: OnKeyDown(static_cast<int>(wParam), false); return 0;
    case WM_SYSKEYDOWN:
      // Only Alt with an arrow is taken. Alt+F4 has to go to Default, because OnKeyDown would
      // toggle the list for F4.
      if (wParam == VK_DOWN || wParam == VK_UP) {
        OnKeyDown(static_cast<int>(wParam), true);
        return 0;
      }
      return Default(message, wParam, lParam);
    case WM_CHAR:
      if (!edit_ && wParam >= 0x20 && wParam < 0x80 && Count() > 0) {
        // A typed letter chooses the next item that starts with it.
        const char typed[2] = {static_cast<char>(wParam), 0};
        // Starts after the current item and wraps: with 4 items and cur_ 2 it tries 3, 0, 1, 2.
        // With no selection, -1 + 1 starts at 0. The current item comes last, and finding it again
        // sends no notification.
        for (int n = 1; n <= Count(); ++n) {
          const int i = (cur_ + n) % Count();
          const char first[2] = {items_[static_cast<size_t>(i)].text.empty() ? '\0' : items_[static_cast<size_t>(i)].text[0], 0};
          if (lstrcmpiA(first, typed) == 0) {
            if (i != cur_) {
              SetSelection(i);
              Command(CBN_SELCHANGE);
            }
            break;
          }
        }
      }
      return 0;
    case WM_SETTEXT:
      if (edit_) {
        // The parent must not see text set by a program as typing, so the edit notifications are
        // held back until the call returns.
        quietEdit_ = true;
        SetWindowTextA(edit_, reinterpret_cast<const char*>(lParam));
        quietEdit_ = false;
        return TRUE;
      } else {
        // Without an edit child the text can only select an existing item; otherwise the selection
        // stays as it is.
        const int i = FindExact(-1, reinterpret_cast<const char*>(lParam));
        if (i < 0) return CB_ERR;
        SetSelection(i);
        return TRUE;
      }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (edit_) return SendMessageA(edit_, message, wParam, lParam);
      const std::string text = cur_ >= 0 ? items_[static_cast<size_t>(cur_)].text : std::string();
      if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
      // wParam counts the terminator, so the text gets at most wParam - 1 bytes.
      const size_t n = GbkText::Fit(text, static_cast<size_t>(wParam) - 1);
      std::memcpy(buffer, text.data(), n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case CB_ADDSTRING: return Insert(-1, reinterpret_cast<const char*>(lParam));
    case CB_INSERTSTRING: {
      const int index = static_cast<int>(wParam);
      if (index > Count()) return CB_ERR;
      // A negative index means the end, even with CBS_SORT. CB_ADDSTRING passes -1 to Insert,
      // where the sort order applies.
      return Insert(index < 0 ? Count() : index, reinterpret_cast<const char*>(lParam));
    }
    case CB_DELETESTRING: {
      if (!Valid(wParam)) return CB_ERR;
      const int index = static_cast<int>(wParam);
      items_.erase(items_.begin() + index);
      // Keeps cur_ on the same item: deleting item 1 moves a selection from 3 to 2, and deleting
      // the selected item leaves none. An edit child keeps its text.
      if (cur_ == index) cur_ = -1;
      else if (cur_ > index) --cur_;
      if (hot_ >= Count()) hot_ = -1;
      // Clamps top_ again, since a shorter list may no longer reach that far.
      ListScrollTo(top_);
      Invalidate();
      return Count();
    }
    case CB_RESETCONTENT:
      items_.clear();
      cur_ = hot_ = -1;
      top_ = 0;
      if (edit_) SetEditText("");
      ListScrollTo(0);
      Invalidate();
      return CB_OKAY;
    case CB_GETCOUNT: return Count();
    case CB_GETCURSEL: return cur_;
    case CB_SETCURSEL:
      // Any invalid index clears the selection and returns CB_ERR, so a program that passes -1 to
      // clear it gets CB_ERR as well.
      SetSelection(Valid(wParam) ? static_cast<int>(wParam) : -1);
      return Valid(wParam) ? static_cast<LRESULT>(wParam) : CB_ERR;
    case CB_GETLBTEXT: {
      if (!Valid(wParam) || !lParam) return CB_ERR;
      const std::string& text = items_[wParam].text;
      // The message carries no buffer size. The caller must provide the length from
      // CB_GETLBTEXTLEN plus one byte for the terminator.
      std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
      return static_cast<LRESULT>(text.size());
    }
    case CB_GETLBTEXTLEN: return Valid(wParam) ? static_cast<LRESULT>(items_[wParam].text.size()) : CB_ERR;
    case CB_SETITEMDATA:
      if (!Valid(wParam)) return CB_ERR;
      items_[wParam].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case CB_GETITEMDATA: return Valid(wParam) ? static_cast<LRESULT>(items_[wParam].data) : CB_ERR;
    case CB_FINDSTRINGEXACT: return FindExact(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam));
    case CB_SHOWDROPDOWN: ShowDropDown(wParam != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return dropped_ ? TRUE : FALSE;
    case CB_SETITEMHEIGHT: {
      const int height = static_cast<int>(lParam);
      if (height <= 0 || height > 255) return CB_ERR;
      // Index -1 means the field, which resizes the window. Any other index sets the one height
      // shared by all list rows, and an open list keeps its size.
      if (static_cast<int>(wParam) == -1) {
        fieldItemHeight_ = height;
        Resize();
      } else {
        listItemHeight_ = height;
      }
      return 0;
    }
    case CB_GETITEMHEIGHT: return static_cast<int>(wParam) == -1 ? fieldItemHeight_ : listItemHeight_;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return CB_ERR;
      GetWindowRect(Hwnd(), r);
      // Reports the height reserved for the list, not the rows it would show: top 100, field 24
      // and 176 for the list give bottom 300.
      r->bottom = r->top + FieldHeight() + droppedHeight_;
      return TRUE;
    }
    case CB_LIMITTEXT:
      if (!edit_) return CB_ERR;
      SendMessageA(edit_, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      if (!edit_) return CB_ERR;
      return SendMessageA(edit_, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
      if (!edit_) return CB_ERR;
      // The two positions are packed as 16-bit values. The cast through short keeps 0xFFFF as -1,
      // which EM_SETSEL reads as the end of the text or as no selection.
      SendMessageA(edit_, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                   static_cast<LPARAM>(static_cast<short>(HIWORD(lParam))));
      return TRUE;
    case CB_GETCOMBOBOXINFO: {
      auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam);
      if (!info || info->cbSize < sizeof(COMBOBOXINFO)) return FALSE;
      info->rcItem = ItemRect();
      info->rcButton = ButtonRect();
      info->stateButton = dropped_ ? STATE_SYSTEM_PRESSED : 0;
      info->hwndCombo = Hwnd();
      info->hwndItem = edit_ ? edit_ : Hwnd();
      info->hwndList = list_;
      return TRUE;
    }
    default: return Control::Handle(message, wParam, lParam);
  }
}

void ComboBoxControl::OnCreate(const CREATESTRUCTA* cs) {
  // CBS_DROPDOWNLIST is 3 and covers both type bits, so it serves as the mask. Any other type,
  // CBS_SIMPLE included, becomes CBS_DROPDOWN.
  kind_ = static_cast<DWORD>(cs->style) & CBS_DROPDOWNLIST;
  if (kind_ != CBS_DROPDOWNLIST) kind_ = CBS_DROPDOWN;
  fieldItemHeight_ = listItemHeight_ = LineHeight() + 2;
  // Taken from the creation height before the closing Resize shrinks the window to its field.
  droppedHeight_ = std::max(0, cs->cy - FieldHeight());
  if (HasEdit()) {
    const RECT r = ItemRect();
    edit_ = CreateWindowExA(0, WC_EDITA, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, Hwnd(), reinterpret_cast<HMENU>(static_cast<LONG_PTR>(kEditId)),
                            nullptr, nullptr);
  }
  // A popup can reach past the parent's client area, which a child could not. It stays hidden with
  // no size until ShowDropDown places it, and receives this window's handle as its creation
  // parameter.
  list_ = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WC_COMBOLBOXA, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0,
                          GetAncestor(Hwnd(), GA_ROOT), nullptr, nullptr, Hwnd());
  if (list_)
    listBar_ = CreateWindowExA(0, WC_SCROLLBARA, "", WS_CHILD | SBS_VERT, 0, 0, 0, 0, list_, nullptr, nullptr, nullptr);
  Resize();
}

void ComboBoxControl::OnEditCommand(WORD code) {
  switch (code) {
    case EN_UPDATE:
      if (!quietEdit_) Command(CBN_EDITUPDATE);
      break;
    case EN_CHANGE:
      if (!quietEdit_) Command(CBN_EDITCHANGE);
      break;
    case EN_SETFOCUS: Command(CBN_SETFOCUS); break;
    case EN_KILLFOCUS:
      // Focus that went to the combo box itself comes straight back to the edit child through
      // WM_SETFOCUS, so the user hasn't left and the list stays open.
      if (GetFocus() != Hwnd()) {
        ShowDropDown(false);
        Command(CBN_KILLFOCUS);
      }
      break;
    default: break;
  }
}

void ComboBoxControl::OnKeyDown(int vk, bool alt) {
  if (vk == kVkF4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    ShowDropDown(!dropped_);
    return;
  }
  switch (vk) {
    case VK_UP:
    case VK_DOWN: {
      if (Count() == 0) return;
      // The first arrow key without a selection picks item 0. At either end the clamp returns cur_
      // itself, and no notification is sent.
      const int next = cur_ < 0 ? 0 : std::clamp(cur_ + (vk == VK_DOWN ? 1 : -1), 0, Count() - 1);
      if (next == cur_) return;
      SetSelection(next);
      hot_ = next;
      // Scrolls just far enough to show the item: with 5 rows from top 0, moving to item 5 sets
      // top_ to 1.
      if (next < top_) ListScrollTo(next);
      else if (next >= top_ + ListRows()) ListScrollTo(next - ListRows() + 1);
      Command(CBN_SELCHANGE);
      return;
    }
    case VK_RETURN:
      // Enter takes the row under the highlight. After arrow keys that row is already cur_, so
      // Choose just closes the list.
      if (dropped_) Choose(hot_ >= 0 ? hot_ : cur_);
      return;
    case VK_ESCAPE:
      // Closes without undoing a selection already made with the arrow keys.
      if (dropped_) ShowDropDown(false);
      return;
    default: return;
  }
}

int ComboBoxControl::Insert(int index, const char* text) {
  if (!text) text = "";
  if (index < 0) {
    index = Count();
    // The sorted place is the first item greater than the text, ignoring case, so equal texts stay
    // in the order they were added.
    if (Style() & CBS_SORT) {
      index = 0;
      while (index < Count() && lstrcmpiA(items_[static_cast<size_t>(index)].text.c_str(), text) <= 0) ++index;
    }
  }
  items_.insert(items_.begin() + index, Item{text, 0});
  // Both indexes follow their items: inserting at 2 moves a selection at 2 to 3. No selection, -1,
  // is below any index and stays.
  if (cur_ >= index) ++cur_;
  if (hot_ >= index) ++hot_;
  if (dropped_) ListScrollTo(top_);
  return index;
}

int ComboBoxControl::FindExact(int start, const char* text) const {
  if (!text || Count() == 0) return CB_ERR;
  // Searches after start and wraps, so start itself is tried last: start 2 of 4 gives 3, 0, 1, 2.
  // A start out of range begins at 0. The whole text must match, ignoring case.
  const int first = start < 0 || start >= Count() ? 0 : start + 1;
  for (int n = 0; n < Count(); ++n) {
    const int i = (first + n) % Count();
    if (lstrcmpiA(items_[static_cast<size_t>(i)].text.c_str(), text) == 0) return i;
  }
  return CB_ERR;
}

void ComboBoxControl::SetEditText(const std::string& text) {
  if (!edit_) return;
  quietEdit_ = true;
  SetWindowTextA(edit_, text.c_str());
  // Selects the whole text, so that typing replaces it.
  SendMessageA(edit_, EM_SETSEL, 0, -1);
  quietEdit_ = false;
}

// Expects -1 or a valid index. It sends nothing to the parent; callers acting for the user send
// CBN_SELCHANGE themselves.
void ComboBoxControl::SetSelection(int index) {
  cur_ = index;
  if (edit_) SetEditText(cur_ >= 0 ? items_[static_cast<size_t>(cur_)].text : std::string());
  Invalidate();
  if (dropped_) InvalidateRect(list_, nullptr, FALSE);
}

void ComboBoxControl::Choose(int index) {
  // Closes first, so CBN_CLOSEUP comes before CBN_SELCHANGE. The parent may change the items while
  // handling it, so the index is tested afterwards.
  ShowDropDown(false);
  if (index >= 0 && index < Count() && index != cur_) {
    SetSelection(index);
    Command(CBN_SELCHANGE);
  }
}

void ComboBoxControl::ShowDropDown(bool show) {
  if (show == dropped_ || !list_) return;
  if (!show) {
    // Cleared before hiding and releasing the capture, because the WM_CAPTURECHANGED that follows
    // would otherwise close the list a second time and repeat CBN_CLOSEUP.
    dropped_ = false;
    barActive_ = pressedInList_ = buttonDown_ = false;
    ShowWindow(list_, SW_HIDE);
    const HWND capture = GetCapture();
    if (capture == list_ || capture == listBar_) ReleaseCapture();
    Invalidate();
    Command(CBN_CLOSEUP);
    return;
  }
  Command(CBN_DROPDOWN);  // the parent may still fill the list
  // The parent's handler may have destroyed or disabled the combo box. The row count is taken
  // after this for the same reason.
  if (!IsWindow(Hwnd()) || !Enabled()) return;
  RECT wr;
  GetWindowRect(Hwnd(), &wr);
  const int rows = ListRows();
  // Two pixels go to the popup's border. With 176 reserved, rows of 18 and 30 items, 9 rows fit
  // and the height is 9 * 18 + 2 = 164.
  const int height = rows * listItemHeight_ + 2;
  int y = wr.bottom;
  // Opens upward when the list would pass the screen's bottom and there is room above. On a screen
  // 1080 high, a field from 976 to 1000 with a list of 164 puts it at 812.
  if (y + height > GetSystemMetrics(SM_CYSCREEN) && wr.top - height >= 0) y = wr.top - height;
  hot_ = cur_;
  // Makes a selection beyond the first page the last visible row: item 12 with 9 rows gives top 4.
  top_ = cur_ >= rows ? cur_ - rows + 1 : 0;
  const bool bar = Count() > rows;
  const int width = wr.right - wr.left;
  if (bar) {
    MoveWindow(listBar_, width - 2 - ButtonWidth(), 0, ButtonWidth(), rows * listItemHeight_, FALSE);
    ShowWindow(listBar_, SW_SHOWNA);
  } else {
    ShowWindow(listBar_, SW_HIDE);
  }
  ListScrollTo(top_);
  // Placed first and shown after: the window manager invalidates a window that it shows
  // and sizes in one step only over its old client area.
  SetWindowPos(list_, HWND_TOPMOST, wr.left, y, width, height, SWP_NOACTIVATE);
  SetWindowPos(list_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  dropped_ = true;
  // With the capture, a press outside the popup also reaches ListMouse, which closes the list.
  SetCapture(list_);
  Invalidate();
}

void ComboBoxControl::OnPaint() {
  PaintDC paint(Hwnd());
  HDC dc = paint.dc();
  Selected font(dc, Font());
  // A disabled field asks for the static colours, as a disabled edit control does.
  HBRUSH brush = ControlColor(Enabled() ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, dc);
  RECT client = Client();
  FillRect(dc, &client, brush);
  DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
  RECT button = ButtonRect();
  FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &button, dropped_ ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  DrawArrow(dc, button, Enabled());
  // The edit child paints its own text.
  if (edit_) return;
  RECT field = ItemRect();
  // While the list is open the highlight is shown there and not in the field.
  const bool highlight = Focused() && !dropped_;
  if (highlight) {
    FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else if (!Enabled()) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  if (cur_ < 0) return;
  SetBkMode(dc, TRANSPARENT);
  RECT text = field;
  text.left += 2;
  DrawTextA(dc, items_[static_cast<size_t>(cur_)].text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// ---- the list ----

int ComboBoxControl::ListRows() const {
  // Counts whole rows that fit inside the border. The result is at least 1, so an empty list still
  // opens with one blank row and divisions or page sizes never meet 0.
  const int fit = std::max(1, (droppedHeight_ - 2) / std::max(1, listItemHeight_));
  return std::max(1, std::min(Count(), fit));
}

RECT ComboBoxControl::ListItemArea(HWND list) const {
  RECT r;
  GetClientRect(list, &r);
  if (IsWindowVisible(listBar_)) r.right = std::max<LONG>(r.left, r.right - ButtonWidth());
  return r;
}

int ComboBoxControl::ListIndexAt(HWND list, POINT client) const {
  const RECT area = ListItemArea(list);
  // Tested first because captured mouse points can lie outside: a small negative y would otherwise
  // divide to 0 and hit the top row. Inside, y 40 with rows of 18 and top_ 4 gives item 6.
  if (!PtInRect(&area, client)) return -1;
  const int i = top_ + client.y / std::max(1, listItemHeight_);
  return i < Count() ? i : -1;
}

void ComboBoxControl::ListScrollTo(int top) {
  // The last page stays full: 30 items with 9 rows allow a top of at most 21. The scroll bar, with
  // maximum 29 and page 9, stops at the same 29 - 9 + 1 = 21.
  top_ = std::clamp(top, 0, std::max(0, Count() - ListRows()));
  if (listBar_) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, Count() - 1),
                  static_cast<UINT>(ListRows()), top_, 0};
    SetScrollInfo(listBar_, SB_CTL, &si, TRUE);
  }
  if (list_) InvalidateRect(list_, nullptr, FALSE);
}

void ComboBoxControl::ListPaint(HWND list) {
  PaintDC paint(list);
  HDC dc = paint.dc();
  Selected font(dc, Font());
  // The question goes to the combo box, whose Handle passes it on to the parent.
  HBRUSH brush = reinterpret_cast<HBRUSH>(
      SendMessageA(Hwnd(), WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(list)));
  RECT client;
  GetClientRect(list, &client);
  FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
  const RECT area = ListItemArea(list);
  // Read after the parent has set its colours, so rows after the highlighted one can return to
  // that colour.
  const COLORREF text = GetTextColor(dc);
  SetBkMode(dc, TRANSPARENT);
  // Ends with the first row that would start below the area; a partly visible row is still drawn.
  for (int i = top_; i < Count() && (i - top_) * listItemHeight_ < area.bottom; ++i) {
    RECT row{area.left, area.top + (i - top_) * listItemHeight_, area.right, area.top + (i - top_ + 1) * listItemHeight_};
    if (i == hot_) {
      FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(dc, text);
    }
    row.left += 2;
    DrawTextA(dc, items_[static_cast<size_t>(i)].text.c_str(), -1, &row, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
}

void ComboBoxControl::ListMouse(HWND list, UINT message, POINT pt) {
  RECT client;
  GetClientRect(list, &client);
  const int index = ListIndexAt(list, pt);
  switch (message) {
    case WM_MOUSEMOVE:
      // Outside the rows the last highlight stays, which leaves Enter something to choose.
      if (index >= 0 && index != hot_) {
        hot_ = index;
        InvalidateRect(list, nullptr, FALSE);
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Stays empty when the scroll bar is hidden, and no point lies in an empty rectangle.
      // Otherwise it is moved from screen to list coordinates to compare with pt.
      RECT bar{};
      if (IsWindowVisible(listBar_)) {
        GetWindowRect(listBar_, &bar);
        POINT origin{0, 0};
        ClientToScreen(list, &origin);
        OffsetRect(&bar, -origin.x, -origin.y);
      }
      if (PtInRect(&bar, pt)) {
        // The scroll bar takes the mouse until it is released, then the list again.
        barActive_ = true;
        // The list holds the capture, so the bar never gets this press by itself and needs it in
        // its own coordinates. barActive_ is already set, because the bar's taking the capture
        // would otherwise close the list.
        SendMessageA(listBar_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x - bar.left, pt.y - bar.top));
      } else if (index >= 0) {
        pressedInList_ = true;
        hot_ = index;
        InvalidateRect(list, nullptr, FALSE);
      } else if (!PtInRect(&client, pt)) {
        ShowDropDown(false);
      }
      break;
    }
    case WM_LBUTTONUP: {
      // A release chooses only if the press began on a row or on the combo box. A release outside
      // the rows chooses nothing and leaves the list open.
      const bool choosing = index >= 0 && (pressedInList_ || buttonDown_);
      pressedInList_ = buttonDown_ = false;
      if (choosing) Choose(index);
      break;
    }
    default: break;
  }
}

LRESULT ComboBoxControl::ListMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Keeps the parent window active and the focus where it was when the list is clicked.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: ListPaint(list); return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
      ListMouse(list, message, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    // One wheel notch is 120 and moves three rows: 120 scrolls up by 3, -240 down by 6.
    case WM_MOUSEWHEEL: ListScrollTo(top_ - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3); return 0;
    case WM_VSCROLL:
      switch (LOWORD(wParam)) {
        case SB_LINEUP: ListScrollTo(top_ - 1); break;
        case SB_LINEDOWN: ListScrollTo(top_ + 1); break;
        case SB_PAGEUP: ListScrollTo(top_ - ListRows()); break;
        case SB_PAGEDOWN: ListScrollTo(top_ + ListRows()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ListScrollTo(HIWORD(wParam)); break;
        case SB_ENDSCROLL:
          // The bar has let go of the mouse. The list takes the capture back, so that a press
          // outside closes it again.
          barActive_ = false;
          if (dropped_) SetCapture(list);
          break;
        default: break;
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Capture taken by anything but the list's own scroll bar ends the drop-down.
      if (dropped_ && !barActive_ && reinterpret_cast<HWND>(lParam) != list) ShowDropDown(false);
      return 0;
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORLISTBOX: return SendMessageA(Hwnd(), message, wParam, lParam);
    default: return DefWindowProcA(list, message, wParam, lParam);
  }
}

}  // namespace platform::controls
