/*
 * Turns mouse, keyboard and BM_* messages into the press, check and focus state of one button
 * window, and paints that state. A press sets tracking_ or spaceDown_, and a release without the
 * matching flag does nothing. Both paths show the press through SetPushed, which redraws at once,
 * and finish in Click, which updates check_ for the automatic kinds before it notifies the parent.
 * WM_PAINT and DrawNow share Draw, which picks the look from the style bits and the state flags.
 */
#include "platform/controls/ButtonControl.h"

#include <algorithm>
#include <vector>

#include "platform/kernel/Crt.h"

namespace platform::controls {

namespace {

constexpr int kBox = 13;  // check box and radio button size

// The signed coordinate macros matter here: while the mouse is captured, a point left of or above
// the window has negative coordinates.
bool Inside(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  return PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

}  // namespace

bool ButtonControl::Checkable() const {
  const DWORD k = Kind();
  return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE || Radio();
}

bool ButtonControl::Radio() const { return Kind() == BS_RADIOBUTTON || Kind() == BS_AUTORADIOBUTTON; }

// Owner-drawn buttons count as push-like, but Draw hands them to the parent before it asks this.
bool ButtonControl::PushLike() const {
  return Kind() == BS_PUSHBUTTON || Kind() == BS_DEFPUSHBUTTON || Kind() == BS_OWNERDRAW;
}

LRESULT ButtonControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool group = Kind() == BS_GROUPBOX;
  switch (message) {
    // Tells the dialog manager how to treat the button. The DEF and UNDEF codes let it move the
    // default frame as focus travels, and a group box answers as static text.
    case WM_GETDLGCODE:
      if (group) return DLGC_STATIC;
      if (Radio()) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (Kind() == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (Kind() == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    case WM_NCHITTEST:
      if (group) return HTTRANSPARENT;
      return Default(message, wParam, lParam);
    // A double click is handled as another press, so two quick clicks count as two. The capture
    // brings the moves and the release here even when the pointer has left the window.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (group) return 0;
      if (!Focused()) SetFocus(Hwnd());
      SetCapture(Hwnd());
      tracking_ = true;
      SetPushed(true);
      return 0;
    case WM_MOUSEMOVE:
      // Dragging out of the button lifts it and dragging back presses it again, as long as the
      // press lasts.
      if (tracking_) SetPushed(Inside(Hwnd(), lParam));
      return 0;
    case WM_LBUTTONUP:
      if (!tracking_) return 0;
      // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that case then finds
      // no press to cancel. The button is drawn raised before Click, so it already looks released
      // while the parent handles the click.
      tracking_ = false;
      if (GetCapture() == Hwnd()) ReleaseCapture();
      SetPushed(false);
      if (Inside(Hwnd(), lParam)) Click();
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture in the middle of a press: the press ends without a click.
      if (tracking_) {
        tracking_ = false;
        SetPushed(false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && !group) {
        // Auto-repeat sends this again while Space is held, but SetPushed ignores an unchanged
        // state, so nothing is redrawn.
        spaceDown_ = true;
        SetPushed(true);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && spaceDown_) {
        spaceDown_ = false;
        SetPushed(false);
        Click();
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Losing focus drops a pending Space press, so the later key-up doesn't click.
      if (message == WM_KILLFOCUS && (pushed_ || spaceDown_)) {
        spaceDown_ = false;
        SetPushed(false);
      }
      DrawNow(ODA_FOCUS);
      return 0;
    case BM_GETCHECK: return Checkable() ? static_cast<LRESULT>(check_) : BST_UNCHECKED;
    case BM_SETCHECK:
      if (!Checkable()) return 0;
      // Three-state kinds keep 0 to 2 and cap higher values, so 5 becomes 2; the other kinds
      // reduce any non-zero value to checked. No notification goes out, here or for siblings
      // cleared by ClearGroupRadios.
      check_ = (Kind() == BS_3STATE || Kind() == BS_AUTO3STATE) ? std::min<WPARAM>(wParam, BST_INDETERMINATE)
                                                                 : (wParam ? BST_CHECKED : BST_UNCHECKED);
      Invalidate();
      return 0;
    case BM_GETSTATE:
      // The check value fills the low two bits and the flags lie above it: checked, pushed and
      // focused gives 1 + 4 + 8 = 13.
      return static_cast<LRESULT>(check_) | (pushed_ ? BST_PUSHED : 0) | (Focused() ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPushed(wParam != 0); return 0;
    case BM_SETSTYLE:
      // Replaces the low word, which holds the button's own style bits, and keeps the window
      // styles above it: 0x50000000 with BS_DEFPUSHBUTTON becomes 0x50000001.
      SetWindowLongA(Hwnd(), GWL_STYLE, static_cast<LONG>((Style() & 0xFFFF0000u) | (wParam & 0xFFFF)));
      if (LOWORD(lParam)) Invalidate();
      return 0;
    case BM_CLICK:
      // Runs the normal mouse path. Both messages carry point 0,0, which lies inside any client
      // area that isn't empty, so the release counts as a click.
      SendMessageA(Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageA(Hwnd(), WM_LBUTTONUP, 0, 0);
      return 0;
    case WM_SETTEXT: {
      const LRESULT r = Default(message, wParam, lParam);
      Invalidate();
      return r;
    }
    case WM_ENABLE: Invalidate(); return 0;
    // Skips the separate erase, which would flicker. Push buttons and check boxes fill their whole
    // area when drawn; a group box fills just the strip behind its caption.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PaintDC paint(Hwnd());
      Draw(paint.dc(), ODA_DRAWENTIRE);
      return 0;
    }
    default: return Control::Handle(message, wParam, lParam);
  }
}

void ButtonControl::SetPushed(bool pushed) {
  if (pushed_ == pushed) return;
  pushed_ = pushed;
  DrawNow(ODA_SELECT);
}

// Changes the state before notifying, so a parent that sends BM_GETCHECK from its handler gets the
// new value. The kinds that aren't automatic keep check_ and leave the change to the parent.
void ButtonControl::Click() {
  switch (Kind()) {
    case BS_AUTOCHECKBOX: check_ = check_ ? BST_UNCHECKED : BST_CHECKED; break;
    // Steps 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
    case BS_AUTO3STATE: check_ = (check_ + 1) % 3; break;
    case BS_AUTORADIOBUTTON:
      ClearGroupRadios();
      check_ = BST_CHECKED;
      break;
    default: break;
  }
  Invalidate();
  Command(BN_CLICKED);
}

void ButtonControl::ClearGroupRadios() {
  HWND parent = GetParent(Hwnd());
  if (!parent) return;
  // The siblings are listed in z-order before any message is sent, so the walk works on a fixed
  // list. For A (WS_GROUP), B, this button and D (WS_GROUP), the group starts at A, A and B are
  // cleared, and D ends it.
  std::vector<HWND> siblings;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) siblings.push_back(c);
  const auto self = std::find(siblings.begin(), siblings.end(), Hwnd());
  if (self == siblings.end()) return;
  auto first = self;
  while (first != siblings.begin() && !(GetWindowLongA(*first, GWL_STYLE) & WS_GROUP)) --first;
  for (auto it = first; it != siblings.end(); ++it) {
    // The first button normally carries WS_GROUP itself, so the test for the next group skips it.
    if (it != first && (GetWindowLongA(*it, GWL_STYLE) & WS_GROUP)) break;
    if (*it == Hwnd()) continue;
    char cls[16] = {};
    // The class is checked before the type bits, because the same low style bits mean other things
    // in other classes. A name cut to fit the buffer is longer than "Button" and can't match.
    GetClassNameA(*it, cls, sizeof cls);
    if (lstrcmpiA(cls, WC_BUTTONA) == 0 && (GetWindowLongA(*it, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
      SendMessageA(*it, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// Draws outside the paint cycle, so a press shows without waiting for WM_PAINT. A hidden window is
// skipped. The action tells an owner-drawing parent what changed; the other kinds are drawn in
// full whatever it is.
void ButtonControl::DrawNow(UINT action) {
  if (!IsWindowVisible(Hwnd())) return;
  HDC dc = GetDC(Hwnd());
  Draw(dc, action);
  ReleaseDC(Hwnd(), dc);
}

void ButtonControl::Draw(HDC dc, UINT action) {
  const RECT r = Client();
  Selected font(dc, Font());
  if (Kind() == BS_OWNERDRAW) {
    // The structure lives on the stack, which works because SendMessageA returns after the parent
    // has drawn.
    DRAWITEMSTRUCT dis{ODT_BUTTON,
                       static_cast<UINT>(Id()),
                       0,
                       action,
                       (pushed_ ? ODS_SELECTED : 0u) | (Focused() ? ODS_FOCUS : 0u) | (Enabled() ? 0u : ODS_DISABLED),
                       Hwnd(),
                       dc,
                       r,
                       0};
    if (HWND target = NotifyTarget())
      SendMessageA(target, WM_DRAWITEM, static_cast<WPARAM>(Id()), reinterpret_cast<LPARAM>(&dis));
    return;
  }
  if (Kind() == BS_GROUPBOX) {
    DrawGroup(dc, r);
  } else if (PushLike()) {
    DrawPush(dc, r);
  } else {
    DrawCheck(dc, r);
  }
}

void ButtonControl::DrawPush(HDC dc, const RECT& client) {
  ControlColor(WM_CTLCOLORBTN, dc);  // the parent may set the text colour; the face stays
  RECT r = client;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (Kind() == BS_DEFPUSHBUTTON) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    // The frame takes one pixel on each side, so the edge, text and focus frame below all move
    // inward with r.
    InflateRect(&r, -1, -1);
  }
  DrawEdge(dc, &r, pushed_ ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  RECT text = r;
  InflateRect(&text, -2, -2);
  // The caption shifts with the sunken edge, so the face seems to move.
  if (pushed_) OffsetRect(&text, 1, 1);
  const std::string caption = WindowText();
  SetBkMode(dc, TRANSPARENT);
  // Set after ControlColor, so grey wins over a colour the parent chose.
  if (!Enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextA(dc, caption.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (Focused()) {
    RECT focus = r;
    InflateRect(&focus, -3, -3);
    FrameRect(dc, &focus, GetSysColorBrush(COLOR_BTNSHADOW));
  }
}

void ButtonControl::DrawCheck(HDC dc, const RECT& client) {
  HBRUSH brush = ControlColor(WM_CTLCOLORSTATIC, dc);
  FillRect(dc, &client, brush);
  const bool leftText = (Style() & BS_LEFTTEXT) != 0;
  // Centres the box vertically: in a client area 20 high, top is (20 - 13) / 2 = 3 and the box
  // spans 3 to 16.
  const int top = (client.bottom - client.top - kBox) / 2;
  RECT box = leftText ? RECT{client.right - kBox, top, client.right, top + kBox} : RECT{0, top, kBox, top + kBox};
  const COLORREF face = pushed_ || !Enabled() ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
  const COLORREF mark = Enabled() ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
  if (Radio()) {
    SolidBrush fill(face);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    {
      // The inner block ends both selections before DeleteObject, since a pen must not be deleted
      // while it is selected into a DC.
      Selected b(dc, fill.get());
      Selected p(dc, pen);
      Ellipse(dc, box.left, box.top, box.right, box.bottom);
    }
    DeleteObject(pen);
    if (check_) {
      SolidBrush dot(mark);
      HPEN none = CreatePen(PS_NULL, 0, 0);
      {
        Selected b(dc, dot.get());
        Selected p(dc, none);
        // The insets differ because a null pen leaves the figure one pixel smaller at the right
        // and bottom. Of the 13 pixels, 4 stay free on either side and 5 are the dot.
        Ellipse(dc, box.left + 4, box.top + 4, box.right - 3, box.bottom - 3);
      }
      DeleteObject(none);
    }
  } else {
    FillSolid(dc, box, face);
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    if (check_ == BST_CHECKED) {
      RECT tick = box;
      InflateRect(&tick, -3, -3);
      FillSolid(dc, tick, mark);
    } else if (check_ == BST_INDETERMINATE) {
      RECT tick = box;
      InflateRect(&tick, -3, -3);
      FillSolid(dc, tick, GetSysColor(COLOR_BTNSHADOW));
    }
  }
  RECT text = leftText ? RECT{client.left, client.top, box.left - 4, client.bottom}
                       : RECT{box.right + 4, client.top, client.right, client.bottom};
  if (!Enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const std::string caption = WindowText();
  DrawTextA(dc, caption.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | (leftText ? DT_RIGHT : DT_LEFT));
  if (Focused()) {
    RECT measure = text;
    // DT_CALCRECT draws nothing and just measures. The position is worked out again below, because
    // the drawn text is centred vertically and may be right-aligned.
    DrawTextA(dc, caption.c_str(), -1, &measure, DT_SINGLELINE | DT_CALCRECT);
    const int w = measure.right - measure.left, hgt = measure.bottom - measure.top;
    const int top = (text.top + text.bottom - hgt) / 2;
    const int left = leftText ? text.right - w : text.left;
    RECT focus{left - 1, top - 1, left + w + 1, top + hgt + 1};
    FrameRect(dc, &focus, GetSysColorBrush(COLOR_BTNSHADOW));
  }
}

void ButtonControl::DrawGroup(HDC dc, const RECT& client) {
  HBRUSH brush = ControlColor(WM_CTLCOLORSTATIC, dc);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  RECT frame = client;
  // Puts the top line at half the text height, so it runs through the middle of the caption: with
  // a height of 16 it starts at 8. The metrics rely on Draw having selected the font.
  frame.top += tm.tmHeight / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  const std::string caption = WindowText();
  if (caption.empty()) return;
  RECT text{8, 0, client.right - 8, tm.tmHeight};
  DrawTextA(dc, caption.c_str(), -1, &text, DT_SINGLELINE | DT_CALCRECT);
  // Widens the measured text by 2 pixels a side to blank a gap in the line, then narrows it again
  // so the caption stays at x = 8.
  InflateRect(&text, 2, 0);
  FillRect(dc, &text, brush);
  InflateRect(&text, -2, 0);
  if (!Enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextA(dc, caption.c_str(), -1, &text, DT_SINGLELINE);
}

}  // namespace platform::controls
