/*
 * Shows one fixed-size popup window and draws everything in it, caption and buttons included.
 * CreateGameWindow puts the game's data and the closing callback into file-level variables, which
 * the window procedure and the painting code read from then on. Painting builds the whole picture
 * in a bitmap and copies it over in one go. A mouse release on the close box or the leave button
 * destroys the window, and its destruction runs the callback.
 */
#include "tools/demo_game/core/GameWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace demogame {

namespace {

// Height of the drawn caption strip, and also the limit above which a mouse press starts dragging
// the window.
constexpr int kCaption = 34;
constexpr int kMaxDrawnSeats = 8;
constexpr double kPi = 3.14159265358979323846;

// Shared by the whole file, so there is one set of data for the window class: a second
// CreateGameWindow call replaces what the first window paints and calls.
GameInfo g_info;
std::function<void()> g_closed;

// A negative height asks for the character height without internal leading. The conversion assumes
// 96 dots per inch and truncates: 10 points give 13 pixels, 16 give 21. The caller must delete the
// font.
HFONT Font(int points, bool bold) {
  return CreateFontA(-(points * 96 / 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                     FF_SWISS, "宋体");
}

void Gradient(HDC dc, const RECT& r, COLORREF from, COLORREF to) {
  // TRIVERTEX colours have 16 bits per channel, so each 8-bit value moves to the high byte: 84
  // becomes 0x5400.
  TRIVERTEX v[2] = {{r.left, r.top, static_cast<COLOR16>(GetRValue(from) << 8), static_cast<COLOR16>(GetGValue(from) << 8),
                     static_cast<COLOR16>(GetBValue(from) << 8), 0},
                    {r.right, r.bottom, static_cast<COLOR16>(GetRValue(to) << 8), static_cast<COLOR16>(GetGValue(to) << 8),
                     static_cast<COLOR16>(GetBValue(to) << 8), 0}};
  GRADIENT_RECT mesh{0, 1};
  GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
}

void Text(HDC dc, const std::string& text, RECT r, COLORREF color, HFONT font, UINT format) {
  // The former font is selected again before returning, so that the caller can delete its font;
  // GDI objects must not be deleted while a device context holds them.
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  DrawTextA(dc, text.c_str(), -1, &r, format);
  SelectObject(dc, old);
}

// A filled shape with an outline; rounded rectangle when radius > 0, else an ellipse.
void Shape(HDC dc, const RECT& r, COLORREF fill, COLORREF line, int lineWidth, int radius) {
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, lineWidth, line);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  if (radius > 0) RoundRect(dc, r.left, r.top, r.right, r.bottom, radius, radius);
  else Ellipse(dc, r.left, r.top, r.right, r.bottom);
  // Pen and brush have to leave the device context before they are deleted.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void DrawTable(HDC dc, HFONT big, HFONT normal) {
  const GameCommandLine& line = g_info.line;
  const int cx = kWidth / 2, cy = 170, rx = 150, ry = 62;
  Shape(dc, RECT{cx - rx, cy - ry, cx + rx, cy + ry}, RGB(28, 122, 82), RGB(214, 176, 96), 5, 0);
  char text[64];
  std::snprintf(text, sizeof text, "第 %d 桌", line.Table() + 1);
  Text(dc, text, RECT{cx - rx, cy - 22, cx + rx, cy + 22}, RGB(255, 244, 210), big, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // At least one seat, because the count is the divisor of the seat number below and, through
  // drawn, of the angle; a block with 0 seats still draws the player's place.
  const int seats = std::max(1, line.Seats());
  const int drawn = std::min(seats, kMaxDrawnSeats);
  // The player's seat sits at the bottom; when there are more seats than places round the
  // table, the places show the seats that follow it.
  for (int i = 0; i < drawn; ++i) {
    // Screen y grows downwards, so pi/2 is the bottom and growing angles run clockwise. With four
    // places, i = 1 gives pi: x = 280 - 190 = 90, y = 170, the left end of the table.
    const double angle = kPi / 2 + 2 * kPi * i / drawn;
    const int x = cx + static_cast<int>(std::lround((rx + 40) * std::cos(angle)));
    const int y = cy + static_cast<int>(std::lround((ry + 30) * std::sin(angle)));
    // Wraps past the last seat: with Seat() 6 of 10, the eight places stand for seats 6, 7, 8, 9,
    // 0, 1, 2 and 3. The labels add 1, except for the player's own.
    const int seat = (line.Seat() + i) % seats;
    const bool mine = i == 0;
    Shape(dc, RECT{x - 25, y - 25, x + 25, y + 25}, mine ? RGB(244, 196, 64) : RGB(52, 64, 60),
          mine ? RGB(255, 240, 180) : RGB(120, 140, 130), 2, 0);
    Text(dc, mine ? "你" : std::to_string(seat + 1), RECT{x - 25, y - 25, x + 25, y + 25},
         mine ? RGB(90, 50, 0) : RGB(220, 230, 225), normal, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
  HDC target = BeginPaint(hwnd, &ps);
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, kWidth, kHeight);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HFONT title = Font(11, true), normal = Font(10, false), bold = Font(10, true), big = Font(16, true);
  Gradient(dc, RECT{0, 0, kWidth, kHeight}, RGB(22, 84, 60), RGB(10, 42, 32));
  Gradient(dc, RECT{0, 0, kWidth, kCaption}, RGB(134, 82, 38), RGB(88, 50, 22));
  Text(dc, g_info.title + " · 演示游戏", RECT{14, 0, kWidth - 60, kCaption}, RGB(255, 240, 215), title,
       DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  Text(dc, "×", kCloseBox, RGB(255, 240, 215), big, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (g_info.valid) {
    const GameCommandLine& line = g_info.line;
    DrawTable(dc, big, bold);
    char text[128];
    const int left = 24, top = 300;
    std::snprintf(text, sizeof text, "第 %d 桌 · %d 号座（每桌 %d 座）", line.Table() + 1, line.Seat() + 1, line.Seats());
    Text(dc, text, RECT{left, top, 400, top + 18}, RGB(255, 236, 170), bold, DT_LEFT | DT_SINGLELINE);
    std::snprintf(text, sizeof text, "玩家：ID %lld（索引 %u，类别 %u）", static_cast<long long>(line.id), line.index, line.kind);
    Text(dc, text, RECT{left, top + 22, 400, top + 40}, RGB(225, 235, 230), normal, DT_LEFT | DT_SINGLELINE);
    std::snprintf(text, sizeof text, "游戏服务器：%s:%u", line.AddressText().c_str(), line.port);
    Text(dc, text, RECT{left, top + 42, 400, top + 60}, RGB(225, 235, 230), normal, DT_LEFT | DT_SINGLELINE);
    Text(dc, "本局由大厅结束，或点击“离开游戏”。", RECT{left, top + 62, 400, top + 80}, RGB(160, 190, 175), normal,
         DT_LEFT | DT_SINGLELINE);
  } else {
    Text(dc, "大厅传来的命令行无法读取：", RECT{40, 110, kWidth - 40, 140}, RGB(255, 220, 160), bold,
         DT_CENTER | DT_SINGLELINE);
    Text(dc, g_info.raw.empty() ? "（空）" : g_info.raw, RECT{40, 146, kWidth - 40, 280}, RGB(230, 230, 230), normal,
         DT_CENTER | DT_WORDBREAK);
  }
  // Drawn in both cases, so the window can also be left by its button when the command line was
  // not readable.
  Shape(dc, kLeaveButton, RGB(214, 120, 36), RGB(255, 214, 150), 2, 12);
  Text(dc, "离开游戏", kLeaveButton, RGB(255, 255, 255), bold, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  DeleteObject(title);
  DeleteObject(normal);
  DeleteObject(bold);
  DeleteObject(big);
  BitBlt(target, 0, 0, kWidth, kHeight, dc, 0, 0, SRCCOPY);
  // The bitmap must be out of the memory context before it can be deleted.
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  EndPaint(hwnd, &ps);
}

LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: Paint(hwnd); return 0;
    // Claims the background is erased already. Paint covers the whole window, and a separate erase
    // would only make it flicker.
    case WM_ERASEBKGND: return TRUE;
    case WM_LBUTTONDOWN: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Passing the press on as one on a system caption lets DefWindowProc run its usual move
      // loop. The close box lies inside the strip (y from 6 to 30) and is left out so that its
      // click arrives as a button release.
      if (p.y < kCaption && !PtInRect(&kCloseBox, p)) SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
      return 0;
    }
    case WM_LBUTTONUP: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The release alone decides; where the button went down is not remembered. DestroyWindow
      // sends WM_DESTROY before it returns, so the callback has run by then.
      if (PtInRect(&kCloseBox, p) || PtInRect(&kLeaveButton, p)) DestroyWindow(hwnd);
      return 0;
    }
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        POINT p;
        // WM_SETCURSOR carries a hit-test code but no position, so the pointer is asked for in
        // screen coordinates and converted.
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        const bool control = PtInRect(&kLeaveButton, p) || PtInRect(&kCloseBox, p);
        SetCursor(LoadCursorA(nullptr, control ? IDC_HAND : IDC_ARROW));
        return TRUE;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_DESTROY:
      // No quit message is posted here; ending the message loop is up to the callback, which may
      // be empty.
      if (g_closed) g_closed();
      return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

HWND CreateGameWindow(const GameInfo& info, std::function<void()> closed) {
  // Both are stored before the window exists, since the window procedure already gets messages
  // during CreateWindowExA.
  g_info = info;
  g_closed = std::move(closed);
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.lpszClassName = "DemoGameWindow";
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  RegisterClassA(&wc);
  // Centred, but never left of the screen's edge: a width of 1920 gives x = 680, and one below 560
  // gives 0 instead of a negative value.
  const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2);
  const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2);
  HWND hwnd = CreateWindowExA(0, "DemoGameWindow", (info.title + " · 演示游戏").c_str(), WS_POPUP, x, y, kWidth, kHeight,
                              nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return nullptr;
  // The region excludes its right and bottom edges, hence the + 1. After a successful call the
  // system owns it, so it is not deleted here.
  SetWindowRgn(hwnd, CreateRoundRectRgn(0, 0, kWidth + 1, kHeight + 1, 14, 14), FALSE);
  ShowWindow(hwnd, SW_SHOW);
  // Paints at once instead of waiting for the caller's message loop.
  UpdateWindow(hwnd);
  return hwnd;
}

}  // namespace demogame
