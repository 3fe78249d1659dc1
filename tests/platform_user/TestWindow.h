/*
 * Lets a test write a window's behaviour as a std::function. Make registers a class and creates a
 * window with the handler's address as creation parameter; Proc stores that address in the
 * window's user data at WM_NCCREATE and sends the messages from then on through it. The window
 * only borrows the handler, so the handler must outlive the window, and tests must leave
 * GWLP_USERDATA alone.
 */
#pragma once
// A window whose procedure is a std::function, for the window-manager tests.

#include <functional>

#include "platform/user/User.h"

namespace testwin {

using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

inline LRESULT Proc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  auto* h = reinterpret_cast<Handler*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // Messages that come before this one find no handler stored and fall through to DefWindowProcA.
  if (m == WM_NCCREATE) {
    h = static_cast<Handler*>(reinterpret_cast<CREATESTRUCTA*>(l)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(h));
  }
  // The second check catches an empty std::function, which would throw if called; a default
  // Handler therefore gives a plain window.
  if (h && *h) return (*h)(hwnd, m, w, l);
  return DefWindowProcA(hwnd, m, w, l);
}

struct WinSetup {
  const char* cls = "TestWindow";
  UINT classStyle = 0;
  HBRUSH background = nullptr;
  DWORD style = WS_POPUP | WS_VISIBLE;
  DWORD exStyle = 0;
  RECT rect{100, 100, 300, 250};
  HWND parent = nullptr;
  int id = 0;
};

inline HWND Make(Handler* handler, const WinSetup& s = WinSetup{}) {
  WNDCLASSA wc{};
  wc.style = s.classStyle;
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = s.cls;
  wc.hbrBackground = s.background;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // The result is not checked, so a class name can be used again. By Win32 rules the first
  // registration then stands, so a different classStyle or background needs its own cls.
  RegisterClassA(&wc);
  // The rectangle holds edges but the call wants a size: the default {100, 100, 300, 250} gives
  // 200 by 150. The menu argument doubles as the control id for a WS_CHILD window.
  return CreateWindowExA(s.exStyle, s.cls, "test", s.style, s.rect.left, s.rect.top, s.rect.right - s.rect.left,
                         s.rect.bottom - s.rect.top, s.parent,
                         reinterpret_cast<HMENU>(static_cast<LONG_PTR>(s.id)), nullptr, handler);
}

// Fills a client rectangle with a colour.
inline void Fill(HDC dc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// A handler that paints its whole client area in one colour.
inline Handler Painter(COLORREF color, int* paints = nullptr) {
  // The counter is held by pointer, so it must live as long as the handler. BeginPaint has to run
  // even for a plain fill, because it validates the update region; otherwise WM_PAINT would keep
  // coming.
  return [color, paints](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      Fill(dc, r, color);
      EndPaint(hwnd, &ps);
      if (paints) ++*paints;
      return 0;
    }
    return DefWindowProcA(hwnd, m, w, l);
  };
}

}  // namespace testwin
