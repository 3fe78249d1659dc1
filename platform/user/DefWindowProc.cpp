// The default window procedure.

#include <algorithm>
#include <cstring>

#include "platform/user/Internal.h"

using namespace platform::user;

namespace {

// Null text is stored as an empty string, and an unknown window is ignored. Takes the window
// manager's lock itself.
void StoreText(HWND hwnd, const char* text) {
  auto guard = WM().Lock();
  if (Window* w = WM().Find(hwnd)) {
    w->text = text ? text : "";
    if (!w->parent) SurfaceChangedLocked(w);  // the desktop's title
  }
}

bool IsPopupOrOverlapped(HWND hwnd) { return !(GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD); }

}  // namespace

// Cases that read window state copy it under the lock and let the lock go before they send
// messages or redraw, because handlers may call back into the window system.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // A resource ordinal in lpszName is a number, not an address, and must not be read as a
      // string.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) StoreText(hwnd, cs->lpszName);
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      // With wParam set, lParam points to NCCALCSIZE_PARAMS, whose first rectangle is the one to
      // shrink; otherwise lParam is the rectangle itself.
      RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      DWORD style, exStyle;
      {
        auto guard = WM().Lock();
        Window* w = WM().Find(hwnd);
        if (!w) return 0;
        style = w->style;
        exStyle = w->exStyle;
        // A minimized window gets an empty client area at its top left corner.
        if (style & WS_MINIMIZE) {
          r->right = r->left;
          r->bottom = r->top;
          return 0;
        }
      }
      const RECT in = NcInsets(style, exStyle, true);
      r->left += in.left;
      r->top += in.top;
      // Clamped so that a window smaller than its frame gets an empty client area, not an inverted
      // one. With left 100, right 110 and insets of 8, left becomes 108 and right would be 102, so
      // it is set to 108.
      r->right = std::max(r->left, r->right - in.right);
      r->bottom = std::max(r->top, r->bottom - in.bottom);
      return 0;
    }
    case WM_NCHITTEST: return DefNcHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: DefNcPaint(hwnd); return 0;
    case WM_NCACTIVATE:
      RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty pair validates the update region; without it WM_PAINT would keep coming back.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND));
      // Returning 0 tells the sender that the background has not been erased.
      if (!brush) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      return 1;
    }
    case WM_SETTEXT:
      StoreText(hwnd, reinterpret_cast<const char*>(lParam));
      // WS_CAPTION consists of two bits, one of them shared with WS_BORDER, so both must be
      // compared; a plain non-zero test would also match a window with only a border.
      if ((GetWindowLongA(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION)
        RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
      return TRUE;
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      // A zero size must be turned away here, since wParam - 1 below would wrap.
      if (!buffer || wParam == 0) return 0;
      auto guard = WM().Lock();
      Window* w = WM().Find(hwnd);
      if (!w) return 0;
      // wParam counts the terminator: a size of 5 and the text "Window" copy "Wind" plus the NUL,
      // and 4 is returned.
      const size_t n = std::min(static_cast<size_t>(wParam) - 1, w->text.size());
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      auto guard = WM().Lock();
      Window* w = WM().Find(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETCURSOR: {
      // The parent may choose first; then the class cursor in the client area, else the arrow.
      const HWND target = reinterpret_cast<HWND>(wParam);
      // A parent that also ends up here asks its own parent first, so the outermost ancestor
      // decides first and a TRUE stops the rest.
      if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) {
        const HWND parent = GetParent(hwnd);
        if (parent && SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      }
      const short hit = static_cast<short>(LOWORD(lParam));
      if (hit == HTCLIENT) {
        // Only the window under the pointer shows its class cursor, never its parents.
        HCURSOR c = reinterpret_cast<HCURSOR>(GetClassLongPtrA(target, GCLP_HCURSOR));
        if (target != hwnd || !c) return FALSE;
        SetCursor(c);
        return TRUE;
      }
      // Over the frame the arrow is set only by the window under the pointer, not by the ancestors
      // that were asked on the way.
      if (target == hwnd && hit != HTERROR) SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      return FALSE;
    }
    case WM_MOUSEACTIVATE:
      if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) {
        // A non-zero answer from the parent wins; otherwise the click activates.
        const LRESULT r = SendMessageA(GetParent(hwnd), WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      // The high word is set when the window is minimized, and then it does not take the focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
      // Passed from child to parent until a window handles it or a top-level window is reached.
      if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) return SendMessageA(GetParent(hwnd), message, wParam, lParam);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      // Copied under the lock, as the WM_MOVE handler below may itself move or destroy the window.
      RECT client, window;
      DWORD style;
      {
        auto guard = WM().Lock();
        Window* w = WM().Find(hwnd);
        if (!w) return 0;
        client = w->client;
        window = w->rect;
        style = w->style;
      }
      // A null WINDOWPOS counts as both moved and resized. The client rectangle is relative to the
      // window's, so with window.left 100 and client.left 8 the message carries 108.
      if (!pos || !(pos->flags & SWP_NOMOVE))
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(window.left + client.left, window.top + client.top));
      // A frame change can alter the client area while the outer size stays, so WM_SIZE is sent
      // even with SWP_NOSIZE.
      if (!pos || !(pos->flags & SWP_NOSIZE) || (pos->flags & SWP_FRAMECHANGED)) {
        // Minimized is tested first, so a window with both styles reports SIZE_MINIMIZED and a 0
        // by 0 client area.
        const WPARAM kind = (style & WS_MINIMIZE) ? SIZE_MINIMIZED : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        const int cw = (style & WS_MINIMIZE) ? 0 : client.right - client.left;
        const int ch = (style & WS_MINIMIZE) ? 0 : client.bottom - client.top;
        SendMessageA(hwnd, WM_SIZE, kind, MAKELPARAM(cw, ch));
      }
      return 0;
    }
    case WM_NCLBUTTONDOWN:
      switch (wParam) {
        // The hit code travels in the low four bits of the command: 0xF010 | 2 gives 0xF012.
        // WM_SYSCOMMAND masks those bits off to find the command.
        case HTCAPTION: SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam); return 0;
        case HTVSCROLL: SendMessageA(hwnd, WM_SYSCOMMAND, SC_VSCROLL | HTVSCROLL, lParam); return 0;
        case HTHSCROLL: SendMessageA(hwnd, WM_SYSCOMMAND, SC_HSCROLL | HTHSCROLL, lParam); return 0;
        default: return 0;
      }
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTCAPTION && IsPopupOrOverlapped(hwnd) && (GetWindowLongA(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
        SendMessageA(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        // The low bits tell a move begun by dragging the caption from a plain SC_MOVE.
        case SC_MOVE: RunMoveLoop(hwnd, (wParam & 0x000F) == HTCAPTION); return 0;
        case SC_VSCROLL: RunScrollTrack(hwnd, SB_VERT, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
        case SC_HSCROLL: RunScrollTrack(hwnd, SB_HORZ, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
        // Goes through WM_CLOSE so that the window's own procedure can refuse to close.
        case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        default: return 0;
      }
    case WM_SYSKEYDOWN:
      // Bit 29 of lParam is set while Alt is held, so only Alt+F4 closes, and never a child
      // window.
      if (wParam == 0x73 /* VK_F4 */ && (lParam & (LPARAM{1} << 29)) && IsPopupOrOverlapped(hwnd))
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    // 0xB0A1 is sent as 0xB0 and then 0xA1; a value up to 0xFF is sent as one WM_CHAR.
    case WM_IME_CHAR:
      // Two WM_CHAR, lead byte first, sent at once so nothing comes between them.
      if (wParam > 0xFF) SendMessageA(hwnd, WM_CHAR, (wParam >> 8) & 0xFF, lParam);
      SendMessageA(hwnd, WM_CHAR, wParam & 0xFF, lParam);
      return 0;
    case WM_GETMINMAXINFO: return 0;
    case WM_SETICON: {
      auto guard = WM().Lock();
      Window* w = WM().Find(hwnd);
      if (!w) return 0;
      // A reference into the window, so the lock must be held until the new icon is stored. The
      // previous icon is handed back, not destroyed.
      HICON& slot = wParam ? w->iconBig : w->iconSmall;
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
      if (!w->parent) SurfaceChangedLocked(w);  // the desktop's icon
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: {
      auto guard = WM().Lock();
      Window* w = WM().Find(hwnd);
      if (!w) return 0;
      return reinterpret_cast<LRESULT>(wParam ? w->iconBig : w->iconSmall);
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // Edit and list boxes get the window colour, the other controls the button face. The
      // background colour and the returned brush must match, or text would stand on patches of
      // another colour.
      const bool edit = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(edit ? COLOR_WINDOW : COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    default: return 0;
  }
}
