/*
 * Paints and runs a small skinned interface by hand: a main window, a modal box opened from its
 * button, and a layered tip. CreateDemoWindows registers the three window classes before creating
 * anything, because RunModalBox later relies on the box's class. A click on the main button enters
 * RunModalBox, whose nested loop keeps dispatching until BoxProc sets the shared done flag; the
 * main window is then repainted with the new count. The state lives in plain globals without
 * locks, so everything here must stay on one thread.
 */
#include "DemoWindows.h"

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/gdi/CImage.h"
#include "platform/gdi/Premultiply.h"

namespace demo {

namespace {

int g_confirmed = 0;
bool g_boxOpen = false;
// Set by BoxProc and polled by RunModalBox, so a message handler ends the nested loop without
// destroying the window it is running in.
bool g_boxDone = false;
HWND g_main = nullptr;

HFONT Font(int points, bool bold) {
  // Converts points to pixels at 96 dpi with integer division: 10 points give 960 / 72 = 13. The
  // minus sign asks for character height rather than cell height. The caller owns the font and
  // must delete it.
  return CreateFontA(-(points * 96 / 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                     FF_SWISS, "宋体");
}

void Fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void Gradient(HDC dc, const RECT& r, COLORREF from, COLORREF to, bool vertical) {
  // TRIVERTEX channels are 16 bits wide, so each 8-bit value moves into the high byte: 250 becomes
  // 64000.
  TRIVERTEX v[2] = {
      {r.left, r.top, static_cast<COLOR16>(GetRValue(from) << 8), static_cast<COLOR16>(GetGValue(from) << 8),
       static_cast<COLOR16>(GetBValue(from) << 8), 0},
      {r.right, r.bottom, static_cast<COLOR16>(GetRValue(to) << 8), static_cast<COLOR16>(GetGValue(to) << 8),
       static_cast<COLOR16>(GetBValue(to) << 8), 0}};
  GRADIENT_RECT g{0, 1};
  GradientFill(dc, v, 2, &g, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

void Text(HDC dc, const char* text, RECT r, COLORREF color, HFONT font, UINT format) {
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  DrawTextA(dc, text, -1, &r, format);
  // Putting the old font back lets callers delete theirs; a font still selected into a DC must not
  // be deleted.
  SelectObject(dc, old);
}

// A 64 x 64 ball with soft edges, premultiplied, as the skins' PNG pieces are.
CImage& Ball() {
  static CImage image;
  // The pixels are computed on the first call only; later paints share the same image.
  if (image.IsNull()) {
    image.Create(64, 64, 32, CImage::createAlphaChannel);
    for (int y = 0; y < 64; ++y) {
      auto* row = static_cast<std::uint8_t*>(image.GetPixelAddress(0, y));
      for (int x = 0; x < 64; ++x) {
        const int dx = x - 32, dy = y - 32, d2 = dx * dx + dy * dy;
        // Opaque up to radius 27, clear from radius 31, and a ramp in squared distance between,
        // which avoids a square root. For dx 26, dy 13, d2 is 845 and alpha is 255 * 116 / 232 =
        // 127.
        int a = d2 >= 31 * 31 ? 0 : d2 <= 27 * 27 ? 255 : 255 * (31 * 31 - d2) / (31 * 31 - 27 * 27);
        // Light falls from the top left: shade runs from 255 in that corner through 207 at the
        // centre to 161 at the bottom right.
        const int shade = 255 - (dx + dy + 64) * 96 / 128;
        reinterpret_cast<std::uint32_t*>(row)[x] = platform::gdi::PremultipliedPixel(
            (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(shade) << 16) |
            (static_cast<std::uint32_t>(shade * 160 / 255) << 8) | 40);
      }
    }
  }
  return image;
}

// ---- the modal box ----

LRESULT BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT all{0, 0, kBoxWidth, kBoxHeight};
      Gradient(dc, all, RGB(255, 250, 235), RGB(240, 220, 180), true);
      HBRUSH frame = CreateSolidBrush(RGB(180, 110, 30));
      FrameRect(dc, &all, frame);
      DeleteObject(frame);
      // Inset by one pixel so that the frame just drawn stays visible around the caption.
      Gradient(dc, RECT{1, 1, kBoxWidth - 1, 28}, RGB(250, 180, 60), RGB(230, 120, 30), false);
      HFONT bold = Font(10, true), normal = Font(10, false);
      Text(dc, "提示", RECT{10, 1, kBoxWidth - 10, 28}, RGB(255, 255, 255), bold, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      Text(dc, "你点击了按钮。确定后计数加一。", RECT{20, 40, kBoxWidth - 20, 90}, RGB(60, 40, 20), normal,
           DT_CENTER | DT_WORDBREAK);
      HBRUSH button = CreateSolidBrush(RGB(230, 120, 30));
      HGDIOBJ oldBrush = SelectObject(dc, button);
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
      RoundRect(dc, kBoxOk.left, kBoxOk.top, kBoxOk.right, kBoxOk.bottom, 8, 8);
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      DeleteObject(button);
      Text(dc, "确定", kBoxOk, RGB(255, 255, 255), bold, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      DeleteObject(bold);
      DeleteObject(normal);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONUP: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (PtInRect(&kBoxOk, p)) {
        ++g_confirmed;
        g_boxDone = true;
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      // A press in the top 28 rows is passed on as a caption press, so default handling moves this
      // window, which has no system caption.
      if (GET_Y_LPARAM(lParam) < 28) SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        // Both keys close the box, but only Return counts as a confirmation.
        if (wParam == VK_RETURN) ++g_confirmed;
        g_boxDone = true;
      }
      return 0;
    // Not passed to DefWindowProc, which would destroy the window here; RunModalBox destroys it
    // after enabling the owner.
    case WM_CLOSE: g_boxDone = true; return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// Runs the box modally: the owner is disabled, a nested loop runs until the box is done.
void RunModalBox(HWND owner) {
  if (g_boxOpen) return;
  g_boxOpen = true;
  // Must be cleared before the loop, or the flag left by the previous box would end this one at
  // once.
  g_boxDone = false;
  RECT o;
  GetWindowRect(owner, &o);
  // Centres the box on the owner: at its starting place, 40 to 520 across, x is (560 - 300) / 2 =
  // 130.
  const int x = (o.left + o.right - kBoxWidth) / 2, y = (o.top + o.bottom - kBoxHeight) / 2;
  HWND box = CreateWindowExA(0, "HallDemoBox", "提示", WS_POPUP | WS_VISIBLE, x, y, kBoxWidth, kBoxHeight, owner,
                             nullptr, nullptr, nullptr);
  HRGN shape = CreateRoundRectRgn(0, 0, kBoxWidth + 1, kBoxHeight + 1, 10, 10);
  // The system owns the region after this call, so it is not deleted here.
  SetWindowRgn(box, shape, TRUE);
  EnableWindow(owner, FALSE);
  SetFocus(box);
  MSG msg;
  while (!g_boxDone) {
    const BOOL r = GetMessageA(&msg, nullptr, 0, 0);
    if (r <= 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop must see it too
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // Enabled before the box goes away; with the owner still disabled, activation could pass to
  // another program's window.
  EnableWindow(owner, TRUE);
  DestroyWindow(box);
  SetActiveWindow(owner);
  g_boxOpen = false;
}

// ---- the main window ----

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC target = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      // Drawn off-screen and copied in one piece, as the skinned frames do.
      HDC dc = CreateCompatibleDC(target);
      // Made from the target, not the memory DC, which starts with a monochrome bitmap and would
      // yield another one.
      HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, client.bottom);
      HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
      Gradient(dc, client, RGB(40, 90, 160), RGB(16, 36, 80), true);
      Gradient(dc, RECT{0, 0, client.right, 30}, RGB(250, 180, 60), RGB(230, 120, 30), false);
      HFONT bold = Font(11, true), normal = Font(10, false), big = Font(14, true);
      Text(dc, "游戏大厅演示", RECT{14, 0, 400, 30}, RGB(255, 255, 255), bold, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      Text(dc, "×", kClose, RGB(255, 255, 255), big, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      Ball().Draw(dc, 24, 56);
      Ball().Draw(dc, 64, 120, 96, 96);
      Text(dc, "欢迎来到游戏大厅！这是平台层的演示程序：窗口、图片与中文文字在两种显示方式下完全一样。",
           RECT{180, 50, 460, 150}, RGB(255, 255, 255), normal, DT_LEFT | DT_WORDBREAK);
      HBRUSH button = CreateSolidBrush(RGB(230, 120, 30));
      HGDIOBJ oldBrush = SelectObject(dc, button);
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
      RoundRect(dc, kButton.left, kButton.top, kButton.right, kButton.bottom, 10, 10);
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      DeleteObject(button);
      Text(dc, "打开对话框", kButton, RGB(255, 255, 255), bold, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      char count[64];
      std::snprintf(count, sizeof count, "确认次数：%d", g_confirmed);
      Text(dc, count, RECT{316, 240, 470, 276}, RGB(255, 230, 150), normal, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      DeleteObject(bold);
      DeleteObject(normal);
      DeleteObject(big);
      BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
      SelectObject(dc, oldBitmap);
      DeleteObject(bitmap);
      DeleteDC(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // Claims the background is erased, since WM_PAINT covers the whole client area; erasing first
    // would flicker.
    case WM_ERASEBKGND: return TRUE;
    case WM_LBUTTONDOWN: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The close button is left out because a move loop started there would swallow the button-up
      // that closes the window.
      if (p.y < 30 && !PtInRect(&kClose, p)) SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
      return 0;
    }
    case WM_LBUTTONUP: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (PtInRect(&kClose, p)) {
        DestroyWindow(hwnd);
      } else if (PtInRect(&kButton, p)) {
        RunModalBox(hwnd);
        // Reached only after the box has closed, so the repaint shows the updated count.
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    }
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        POINT p;
        // WM_SETCURSOR carries no pointer position, so it is fetched and converted to client
        // coordinates.
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        SetCursor(LoadCursorA(nullptr, PtInRect(&kButton, p) || PtInRect(&kClose, p) ? IDC_HAND : IDC_ARROW));
        return TRUE;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// The tip: per-pixel alpha through UpdateLayeredWindow, a translucent rim round an opaque card.
void ShowTip(HWND owner) {
  const int w = kTipRect.right - kTipRect.left, h = kTipRect.bottom - kTipRect.top;
  HWND tip = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW, "HallDemoTip", "", WS_POPUP, kTipRect.left, kTipRect.top,
                             w, h, owner, nullptr, nullptr, nullptr);
  BITMAPINFO bi{};
  // The negative height stores rows top-down, and 32-bit pixels need no row padding, so y * w + x
  // below finds the right pixel.
  bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  Fill(dc, RECT{0, 0, w, h}, RGB(255, 250, 220));
  HFONT normal = Font(10, false), bold = Font(11, true);
  Text(dc, "小提示", RECT{14, 10, w - 14, 32}, RGB(180, 90, 20), bold, DT_LEFT | DT_SINGLELINE);
  Text(dc, "这个窗口是分层窗口，边缘半透明。拖动主窗口的标题栏可以移动它。", RECT{14, 36, w - 14, h - 10},
       RGB(60, 40, 20), normal, DT_LEFT | DT_WORDBREAK);
  DeleteObject(normal);
  DeleteObject(bold);
  // Text and fills left alpha 0: the card becomes opaque, its 6-pixel rim half transparent.
  auto* px = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t& p = px[y * w + x];
      const bool rim = x < 6 || y < 6 || x >= w - 6 || y >= h - 6;
      if (!rim) {
        p |= 0xFF000000u;
      } else {
        // Overwrites whatever was drawn in the rim. Premultiplied channels may not exceed alpha,
        // and 0x60 stays below 0x80.
        p = 0x80000000u | (0x20u << 16) | (0x40u << 8) | 0x60u;  // premultiplied rim colour
      }
    }
  }
  POINT at{kTipRect.left, kTipRect.top}, src{0, 0};
  SIZE size{w, h};
  // The constant alpha of 255 leaves transparency entirely to the per-pixel values.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // Hands over position, size and pixels together; the system keeps its own copy, so the bitmap
  // can be deleted and the tip needs no paint handler.
  UpdateLayeredWindow(tip, nullptr, &at, &size, dc, &src, 0, &blend, ULW_ALPHA);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  // Shows the tip without taking activation from the main window.
  ShowWindow(tip, SW_SHOWNA);
}

}  // namespace

HWND CreateDemoWindows() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = "HallDemoMain";
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  RegisterClassA(&wc);
  // The same structure is reused because registration copies it; only the procedure and name
  // change.
  wc.lpfnWndProc = BoxProc;
  wc.lpszClassName = "HallDemoBox";
  RegisterClassA(&wc);
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "HallDemoTip";
  RegisterClassA(&wc);
  g_main = CreateWindowExA(0, "HallDemoMain", "游戏大厅演示", WS_POPUP, kMainRect.left, kMainRect.top,
                           kMainRect.right - kMainRect.left, kMainRect.bottom - kMainRect.top, nullptr, nullptr,
                           nullptr, nullptr);
  // One is added to each side because the region leaves out its right and bottom edges.
  HRGN shape = CreateRoundRectRgn(0, 0, kMainRect.right - kMainRect.left + 1, kMainRect.bottom - kMainRect.top + 1, 16, 16);
  SetWindowRgn(g_main, shape, FALSE);
  ShowWindow(g_main, SW_SHOW);
  // Paints at once, before the tip is built and before any message loop runs.
  UpdateWindow(g_main);
  ShowTip(g_main);
  return g_main;
}

int ConfirmCount() { return g_confirmed; }

}  // namespace demo
