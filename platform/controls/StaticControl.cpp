/*
 * Shows a text or a bitmap and, with SS_NOTIFY, reports clicks as commands. Messages that change
 * the look only store the new state and invalidate; OnPaint then draws everything from the current
 * style, text and bitmap.
 */
#include "platform/controls/StaticControl.h"

namespace platform::controls {

LRESULT StaticControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST:
      // Mouse input passes through to the window beneath, so a plain label does not block clicks.
      if (!(Style() & SS_NOTIFY)) return HTTRANSPARENT;
      return Default(message, wParam, lParam);
    case WM_LBUTTONDOWN:
      if (Style() & SS_NOTIFY) Command(STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (Style() & SS_NOTIFY) Command(STN_DBLCLK);
      return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETTEXT: {
      const LRESULT r = Default(message, wParam, lParam);
      Invalidate();
      return r;
    }
    case STM_SETIMAGE: {
      if (wParam != IMAGE_BITMAP) return 0;
      HBITMAP old = bitmap_;
      bitmap_ = reinterpret_cast<HBITMAP>(lParam);
      BITMAP bm{};
      // Only an uncentred bitmap resizes the control to fit; the top left corner stays where it
      // is.
      if ((Style() & SS_TYPEMASK) == SS_BITMAP && !(Style() & SS_CENTERIMAGE) && bitmap_ &&
          GetObjectA(bitmap_, sizeof bm, &bm))
        SetWindowPos(Hwnd(), nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      Invalidate();
      // The caller gets the former handle back, null if there was none; the control no longer
      // draws it.
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE: return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(bitmap_) : 0;
    case WM_ENABLE: Invalidate(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: OnPaint(); return 0;
    default: return Control::Handle(message, wParam, lParam);
  }
}

void StaticControl::OnPaint() {
  PaintDC paint(Hwnd());
  HDC dc = paint.dc();
  Selected font(dc, Font());
  HBRUSH brush = ControlColor(WM_CTLCOLORSTATIC, dc);
  const RECT client = Client();
  FillRect(dc, &client, brush);
  const DWORD style = Style();
  const DWORD kind = style & SS_TYPEMASK;
  if (kind == SS_BITMAP) {
    BITMAP bm{};
    // The background is already filled, so a missing bitmap leaves an empty control.
    if (!bitmap_ || !GetObjectA(bitmap_, sizeof bm, &bm)) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap_);
    int x = 0, y = 0;
    if (style & SS_CENTERIMAGE) {
      // A 40 pixel bitmap in a width of 100 starts at 30; one of 140 starts at -20 and loses 20
      // pixels on each side.
      x = (client.right - bm.bmWidth) / 2;
      y = (client.bottom - bm.bmHeight) / 2;
    }
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one memory DC at a time, so it is released before the DC
    // goes.
    SelectObject(source, old);
    DeleteDC(source);
    return;
  }
  UINT format = DT_EXPANDTABS;
  switch (kind) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: format |= DT_LEFT | DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // DT_VCENTER works only together with DT_SINGLELINE, so wrapping is given up.
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  // Set after ControlColor, so that grey wins over a text colour the parent chose there.
  if (!Enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  RECT text = client;
  const std::string caption = WindowText();
  DrawTextA(dc, caption.c_str(), -1, &text, format);
}

}  // namespace platform::controls
