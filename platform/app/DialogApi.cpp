/*
 * Supplies a dialog's keyboard navigation, default message handling and conversion from dialog
 * units to pixels. IsDialogMessageA sees a message before it is dispatched and turns Tab, Enter
 * and Escape into focus moves or WM_COMMAND messages. DefDlgProcA is the default handling
 * registered with the dialog window class and answers the queries the keyboard code sends, such as
 * DM_GETDEFID. Both sides share state through properties on the dialog window, which stay until
 * WM_NCDESTROY removes them.
 */
#include "platform/app/DialogApi.h"

#include <vector>

#include "platform/app/CWnd.h"
#include "platform/controls/Controls.h"
#include "platform/kernel/MessageBox.h"

namespace {

// Dialog state kept as window properties: it lives and dies with the window.
constexpr char kFocusProp[] = "HallDlgFocus";
constexpr char kFontProp[] = "HallDlgFont";
constexpr char kDefIdProp[] = "HallDlgDefId";
constexpr char kUnitsProp[] = "HallDlgUnits";

bool IsDescendant(HWND dialog, HWND hwnd) { return hwnd && (hwnd == dialog || IsChild(dialog, hwnd)); }

// The child of dialog that contains hwnd (hwnd itself for a direct child).
HWND DirectChild(HWND dialog, HWND hwnd) {
  // For a window that is not WS_CHILD, GetParent answers its owner, so the climb gives up there
  // with null. The dialog itself also ends in null.
  while (hwnd && GetParent(hwnd) != dialog) {
    if (!(GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) return nullptr;
    hwnd = GetParent(hwnd);
  }
  return hwnd;
}

// Tests the control's own style bits, not its ancestors', so controls qualify even while the
// dialog is still hidden.
bool Focusable(HWND hwnd) {
  const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

void SetDialogFocus(HWND control) {
  if (!control) return;
  SetFocus(control);
  // Tabbing into an edit field selects its text, as the dialog manager does.
  if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
}

void RestoreFocus(HWND dialog) {
  HWND target = reinterpret_cast<HWND>(GetPropA(dialog, kFocusProp));
  // The remembered handle may have gone stale, or its control may since have been hidden, disabled
  // or moved elsewhere; the first tab stop then takes its place.
  if (!target || !IsWindow(target) || !IsChild(dialog, target) || !Focusable(target))
    target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (target)
    SetFocus(target);
  else
    SetFocus(dialog);
}

UINT DefaultId(HWND dialog) {
  const LRESULT r = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  // A reply without DC_HASDEFID, such as 0, gives IDOK even when the dialog has no such button.
  return HIWORD(r) == DC_HASDEFID ? LOWORD(r) : IDOK;
}

// Sends the command of a button as the dialog manager does: nothing when the button
// exists and is disabled.
void SendButtonCommand(HWND dialog, UINT id) {
  HWND button = GetDlgItem(dialog, static_cast<int>(id));
  // A missing button does not stop the command: it goes out with a null handle, so Escape works in
  // a dialog without a Cancel button.
  if (button && !IsWindowEnabled(button)) return;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

}  // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> children;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  if (children.empty()) return nullptr;
  // Only direct children are candidates; focus nested deeper counts as the direct child that
  // contains it.
  const HWND from = control ? DirectChild(dialog, control) : nullptr;
  int start = -1;
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i] == from) start = static_cast<int>(i);
  const int n = static_cast<int>(children.size());
  const int step = previous ? -1 : 1;
  // Without a starting child the index begins just outside the list: with three children, forward
  // goes from -1 to 0 and backward from 3 to 2. With a start, the nth try is that child itself, so
  // a lone tab stop is returned again.
  int i = start < 0 ? (previous ? n : -1) : start;
  for (int tries = 0; tries < n; ++tries) {
    i = (i + step + n) % n;
    HWND c = children[i];
    if ((GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP) && Focusable(c)) return c;
  }
  return nullptr;
}

// TRUE means the message has been consumed and must not be dispatched as well.
BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
  if (!dialog || !msg || !IsDescendant(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_CHAR) {
    // The characters of the keys handled below never reach a control that did not ask.
    if (msg->wParam != '\t' && msg->wParam != '\r' && msg->wParam != 27) return FALSE;
    // DLGC_WANTCHARS claims only the character; the key press itself is left to the control only
    // for DLGC_WANTALLKEYS, or DLGC_WANTTAB with Tab.
    const LRESULT code = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    return (code & (DLGC_WANTALLKEYS | DLGC_WANTCHARS)) || (msg->wParam == '\t' && (code & DLGC_WANTTAB)) ? FALSE
                                                                                                          : TRUE;
  }
  if (msg->message != WM_KEYDOWN) return FALSE;
  const int key = static_cast<int>(msg->wParam);
  if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE) return FALSE;
  const LRESULT code =
      msg->hwnd == dialog ? 0 : SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  if (code & DLGC_WANTALLKEYS) return FALSE;
  switch (key) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return FALSE;
      const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      HWND focus = GetFocus();
      // With the focus outside the dialog, Tab enters at the first tab stop and Shift+Tab at the
      // last.
      if (!IsDescendant(dialog, focus)) focus = nullptr;
      SetDialogFocus(GetNextDlgTabItem(dialog, focus, back ? TRUE : FALSE));
      return TRUE;
    }
    case VK_RETURN: {
      // A focused push button is the one Enter presses; otherwise the default button.
      HWND focus = GetFocus();
      UINT id = DefaultId(dialog);
      if (IsDescendant(dialog, focus) && focus != dialog) {
        const LRESULT focusCode = SendMessageA(focus, WM_GETDLGCODE, 0, 0);
        if (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) id = static_cast<UINT>(GetDlgCtrlID(focus));
      }
      SendButtonCommand(dialog, id);
      return TRUE;
    }
    case VK_ESCAPE:
      SendButtonCommand(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      HBRUSH brush =
          reinterpret_cast<HBRUSH>(SendMessageA(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
      // The dialog's own WM_CTLCOLORDLG handler picks the background; a null answer falls back to
      // the button face colour.
      if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
      RECT r;
      GetClientRect(dialog, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      return TRUE;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      // Closing becomes a posted Cancel command, so the window is not destroyed here, and a
      // disabled Cancel button blocks it.
      if (!cancel || IsWindowEnabled(cancel))
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_ACTIVATE:
      // Deactivation remembers the focused child and activation restores it, except while the
      // window is minimised.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(dialog, focus)) SetPropA(dialog, kFocusProp, focus);
      } else if (!HIWORD(wParam)) {
        RestoreFocus(dialog);
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(dialog);
      return 0;
    case WM_SETFONT:
      // Only the handle is kept, so the font must outlive its use here; nothing in this procedure
      // deletes it.
      SetPropA(dialog, kFontProp, reinterpret_cast<HANDLE>(wParam));
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(GetPropA(dialog, kFontProp));
    case WM_NEXTDLGCTL:
      // A nonzero lParam makes wParam the control to focus; otherwise wParam is the direction,
      // nonzero meaning backward.
      if (lParam)
        SetDialogFocus(reinterpret_cast<HWND>(wParam));
      else
        SetDialogFocus(GetNextDlgTabItem(dialog, GetFocus(), wParam ? TRUE : FALSE));
      return 0;
    case DM_GETDEFID: {
      const auto id = reinterpret_cast<UINT_PTR>(GetPropA(dialog, kDefIdProp));
      // A stored id of 0 looks the same as no property, so setting 0 returns to the IDOK rule
      // below.
      if (id) return MAKELONG(static_cast<int>(id), DC_HASDEFID);
      return GetDlgItem(dialog, IDOK) ? MAKELONG(IDOK, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
      SetPropA(dialog, kDefIdProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(wParam)));
      return TRUE;
    case WM_GETDLGCODE:
      return 0;
    case WM_NCDESTROY:
      RemovePropA(dialog, kFocusProp);
      RemovePropA(dialog, kFontProp);
      RemovePropA(dialog, kDefIdProp);
      RemovePropA(dialog, kUnitsProp);
      return DefWindowProcA(dialog, message, wParam, lParam);
    default:
      return DefWindowProcA(dialog, message, wParam, lParam);
  }
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  if (!rect || !IsWindow(dialog)) return FALSE;
  const auto packed = reinterpret_cast<UINT_PTR>(GetPropA(dialog, kUnitsProp));
  int bx = static_cast<int>(packed & 0xFFFF), by = static_cast<int>((packed >> 16) & 0xFFFF);
  // Units not set, or with either half zero, are measured from the dialog's font on each call.
  if (!bx || !by) {
    const SIZE units = platform::app::DialogBaseUnitsOf(reinterpret_cast<HFONT>(GetPropA(dialog, kFontProp)));
    bx = units.cx;
    by = units.cy;
  }
  // Widths count in quarters and heights in eighths of the base units: with units 6 by 13, right
  // 50 becomes 75 and bottom 14 becomes 22, fractions dropped.
  rect->left = rect->left * bx / 4;
  rect->right = rect->right * bx / 4;
  rect->top = rect->top * by / 8;
  rect->bottom = rect->bottom * by / 8;
  return TRUE;
}

namespace platform::app {

void RegisterDialogClass() {
  // The standard controls exist wherever dialogs do.
  INITCOMMONCONTROLSEX standard{sizeof standard, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&standard);
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kDialogClass;
  // The window procedure stays unset in wc because AfxRegisterClass puts in AfxWndProc;
  // DefDlgProcA handles what that leaves over.
  AfxRegisterClass(wc, DefDlgProcA);
}

void SetDialogBaseUnits(HWND dialog, SIZE units) {
  // Height goes in the high word and width in the low one, as MapDialogRect unpacks them: 6 by 13
  // becomes 0x000D0006.
  const UINT_PTR packed = (static_cast<UINT_PTR>(units.cy & 0xFFFF) << 16) | static_cast<UINT_PTR>(units.cx & 0xFFFF);
  SetPropA(dialog, kUnitsProp, reinterpret_cast<HANDLE>(packed));
}

SIZE DialogBaseUnitsOf(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SIZE letters{0, 0};
  GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Dividing the width of 52 letters by 26 gives twice the average, and adding 1 before halving
  // rounds it: 338 gives 13, then 7.
  SIZE units{(letters.cx / 26 + 1) / 2, tm.tmHeight};
  // At least 1 each way, so a failed measurement cannot collapse every rectangle to nothing.
  if (units.cx <= 0) units.cx = 1;
  if (units.cy <= 0) units.cy = 1;
  return units;
}

// Does not move the focus now; RestoreFocus uses the control at the next activation or
// WM_SETFOCUS, unless a deactivation has replaced it.
void SetDialogFocusTarget(HWND dialog, HWND control) { SetPropA(dialog, kFocusProp, control); }

}  // namespace platform::app
