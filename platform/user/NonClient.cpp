// The non-client area: hit testing, frames, captions and client edges, the window scroll
// bars (state, drawing, tracking) and the caption move loop.

#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/kernel/Time.h"
#include "platform/user/Internal.h"

using namespace platform::user;

namespace {

// These carry SetScrollInfo and GetScrollInfo to a scroll bar control, whose window procedure has
// to answer them.
inline constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
inline constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

// Rectangles are in window coordinates, with 0,0 at the top left of the frame. The rectangle of a
// part the window lacks stays empty, so hit tests miss it and DrawBar returns at once.
struct NcLayout {
  RECT frame{};  // frame widths (caption included in top), without scroll bars
  RECT client{};
  RECT caption{};
  RECT vbar{};
  RECT hbar{};
  RECT sizeBox{};
  bool hasCaption = false;
};

// Lock held.
NcLayout LayoutOf(const Window* w) {
  NcLayout l;
  const int W = w->Width(), H = w->Height();
  // The scroll styles are masked out so that the insets hold the borders and the caption alone;
  // the bars are then placed inside them.
  l.frame = NcInsets(w->style & ~(WS_VSCROLL | WS_HSCROLL), w->exStyle, false);
  l.client = w->client;
  const int cxv = GetSystemMetrics(SM_CXVSCROLL), cyh = GetSystemMetrics(SM_CYHSCROLL);
  const bool v = (w->style & WS_VSCROLL) != 0, h = (w->style & WS_HSCROLL) != 0;
  // For a width of 200, a right inset of 4 and a bar width of 16, the vertical bar covers x 180 to
  // 196. When both bars exist each stops short of the other, which leaves the corner for sizeBox.
  if (v) l.vbar = RECT{W - l.frame.right - cxv, l.frame.top, W - l.frame.right, H - l.frame.bottom - (h ? cyh : 0)};
  if (h) l.hbar = RECT{l.frame.left, H - l.frame.bottom - cyh, W - l.frame.right - (v ? cxv : 0), H - l.frame.bottom};
  if (v && h) l.sizeBox = RECT{l.vbar.left, l.hbar.top, l.vbar.right, l.hbar.bottom};
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be present; a plain
  // nonzero test would give a merely bordered window a caption.
  l.hasCaption = (w->style & WS_CAPTION) == WS_CAPTION;
  if (l.hasCaption) {
    const int cy = GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    const int edge = l.frame.top - cy;
    l.caption = RECT{l.frame.left, edge, W - l.frame.right, l.frame.top};
  }
  return l;
}

// The parts of a scroll bar along its length.
struct BarParts {
  int length = 0;  // whole bar
  int arrow = 0;
  int thumbStart = 0;  // from the bar's start
  int thumbLength = 0;
  bool thumb = false;
};

// Without a usable range, or without room for the thumb, the result still has its arrows but thumb
// stays false. Example: length 200, arrows 16, range 0 to 99, page 25, pos 25. The track is 168,
// the thumb 168 * 25 / 100 = 42 long, the last position 75, and the thumb starts at 16 + 126 * 25
// / 75 = 58.
BarParts PartsOf(const ScrollBarState& s, int length, bool vertical) {
  BarParts p;
  p.length = length;
  // A bar too short for two full arrows is split between them: at length 20 each gets at most 10.
  p.arrow = std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), length / 2);
  const int track = length - 2 * p.arrow;
  const int range = s.max - s.min + 1;
  if (s.max <= s.min || track <= 0) return p;
  const int minThumb = 8;
  // The product is taken in 64 bits because track times page can exceed an int for large ranges. A
  // page of 0 means no proportional thumb, so the system's fixed size is used.
  p.thumbLength = s.page ? std::max(minThumb, static_cast<int>(static_cast<long long>(track) * s.page / range))
                         : GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
  if (p.thumbLength > track) return p;
  // This is the last position at which a whole page still fits. Pages of 0 and 1 both allow
  // positions up to max.
  const int maxPos = s.max - std::max<int>(static_cast<int>(s.page) - 1, 0);
  // During a drag the thumb follows the mouse, even if the program has not stored a new position
  // yet.
  const int pos = s.tracking ? s.trackPos : s.pos;
  const int span = maxPos - s.min;
  // With a single possible position the span is 0; the thumb then sits at the start of the track
  // and the division is skipped.
  p.thumbStart = p.arrow + (span > 0 ? static_cast<int>(static_cast<long long>(track - p.thumbLength) * (pos - s.min) / span) : 0);
  p.thumb = true;
  return p;
}

void FillBox(HDC dc, int l, int t, int r, int b, int color) {
  RECT rc{l, t, r, b};
  FillRect(dc, &rc, GetSysColorBrush(color));
}

// A small solid triangle pointing in direction 0 up, 1 down, 2 left, 3 right.
void Arrow(HDC dc, const RECT& box, int direction) {
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  // Four strips, 1, 3, 5 and 7 pixels across, build the triangle from its tip to its base.
  // Pointing up, the tip is in row cy - 2 and the base in row cy + 1.
  for (int i = 0; i < 4; ++i) {
    const int half = i;
    switch (direction) {
      case 0: FillBox(dc, cx - half, cy - 2 + i, cx + half + 1, cy - 1 + i, COLOR_BTNTEXT); break;
      case 1: FillBox(dc, cx - half, cy + 1 - i, cx + half + 1, cy + 2 - i, COLOR_BTNTEXT); break;
      case 2: FillBox(dc, cx - 2 + i, cy - half, cx - 1 + i, cy + half + 1, COLOR_BTNTEXT); break;
      default: FillBox(dc, cx + 1 - i, cy - half, cx + 2 - i, cy + half + 1, COLOR_BTNTEXT); break;
    }
  }
}

// The box is taken by value because DrawEdge wants a RECT it may modify, while callers pass
// constant or temporary ones.
void Button(HDC dc, RECT box) {
  FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &box, EDGE_RAISED, BF_RECT);
}

// Paints from back to front: track, arrows, then thumb. The bar is given in window coordinates, so
// dc must be a DC of the whole window, not of its client area.
void DrawBar(HDC dc, const RECT& bar, const ScrollBarState& s, bool vertical) {
  if (bar.right <= bar.left || bar.bottom <= bar.top) return;
  const int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
  const BarParts p = PartsOf(s, length, vertical);
  RECT whole = bar;
  FillRect(dc, &whole, GetSysColorBrush(COLOR_SCROLLBAR));
  // Turns a stretch along the bar into a rectangle over its full thickness, so the drawing below
  // is the same for both directions.
  auto piece = [&](int from, int to) {
    return vertical ? RECT{bar.left, bar.top + from, bar.right, bar.top + to}
                    : RECT{bar.left + from, bar.top, bar.left + to, bar.bottom};
  };
  const RECT first = piece(0, p.arrow), second = piece(length - p.arrow, length);
  Button(dc, first);
  Button(dc, second);
  Arrow(dc, first, vertical ? 0 : 2);
  Arrow(dc, second, vertical ? 1 : 3);
  if (p.thumb) Button(dc, piece(p.thumbStart, p.thumbStart + p.thumbLength));
}

// The font is created on the first call and shared from then on. Callers must select it out of
// their DC again and must not delete it.
HFONT CaptionFont() {
  static HFONT font = [] {
    NONCLIENTMETRICSA ncm{};
    ncm.cbSize = sizeof ncm;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    return CreateFontIndirectA(&ncm.lfCaptionFont);
  }();
  return font;
}

// The pointer leads into the Window itself, so it may be used only while the window manager's lock
// is held. Values other than SB_VERT and SB_HORZ give null.
ScrollBarState* BarOf(Window* w, int bar) {
  if (bar == SB_VERT) return &w->vscroll;
  if (bar == SB_HORZ) return &w->hscroll;
  return nullptr;
}

// A bar is needed while the page does not cover the whole range: for 0 to 99 a page of 99 still
// needs one, a page of 100 does not. The 64-bit casts avoid a mixed signed and unsigned comparison
// and overflow of the difference.
bool BarNeeded(const ScrollBarState& s) {
  return s.max > s.min && static_cast<long long>(s.page) <= static_cast<long long>(s.max) - s.min;
}

// With a range of 0 to 99 and a page of 25, positions above 75 become 75. The inner max keeps the
// upper bound from falling below s.min, for which std::clamp is undefined.
void ClampPos(ScrollBarState& s) {
  const int maxPos = s.max - std::max<int>(static_cast<int>(s.page) - 1, 0);
  s.pos = std::clamp(s.pos, s.min, std::max(s.min, maxPos));
}

// The style bits change under the lock, but SetWindowPos runs after the guard is gone because it
// sends messages to the window.
void SetBarStyle(HWND hwnd, int bar, bool show) {
  // A value that names neither single bar, such as SB_BOTH, stands for both.
  DWORD bits = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL | WS_HSCROLL;
  bool changed = false;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return;
    const DWORD old = w->style;
    w->style = show ? (w->style | bits) : (w->style & ~bits);
    changed = old != w->style;
  }
  // A bar takes its room from the client area, so SWP_FRAMECHANGED is needed to have that area
  // calculated again; the other flags keep place, size and order. If the style already fitted,
  // nothing is recalculated or redrawn.
  if (changed)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

namespace platform::user {

LRESULT DefNcHitTest(HWND hwnd, POINT screen) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return HTNOWHERE;
  // The layout rectangles are relative to the window, so the point is moved into the same
  // coordinates first.
  const POINT o = WindowManager::ScreenOrigin(w);
  const POINT p{screen.x - o.x, screen.y - o.y};
  if (p.x < 0 || p.y < 0 || p.x >= w->Width() || p.y >= w->Height()) return HTNOWHERE;
  // A window region cuts the window's shape: points outside it miss the window although they lie
  // in its rectangle.
  if (w->windowRegion && !w->windowRegion->Contains(p.x, p.y)) return HTNOWHERE;
  if (PtInRect(&w->client, p)) return HTCLIENT;
  const NcLayout l = LayoutOf(w);
  if (PtInRect(&l.vbar, p)) return HTVSCROLL;
  if (PtInRect(&l.hbar, p)) return HTHSCROLL;
  if (l.hasCaption && PtInRect(&l.caption, p)) return HTCAPTION;
  // Corners are tested before sides, since a corner point also satisfies both side tests. With f =
  // 4 and a width of 200, x from 196 to 199 counts as right.
  if (w->style & WS_THICKFRAME) {
    const int f = GetSystemMetrics(SM_CXFRAME);
    const bool left = p.x < f, right = p.x >= w->Width() - f, top = p.y < f, bottom = p.y >= w->Height() - f;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  // What is left counts as plain border, for example the corner between two scroll bars when it
  // lies away from a sizing edge.
  return HTBORDER;
}

void DefNcPaint(HWND hwnd) {
  NcLayout l;
  DWORD style, exStyle;
  int W, H;
  bool active;
  std::string text;
  ScrollBarState vs, hs;
  {
    // What the drawing needs is copied under the lock, and the drawing then works on the copies
    // with the lock released.
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return;
    l = LayoutOf(w);
    style = w->style;
    exStyle = w->exStyle;
    W = w->Width();
    H = w->Height();
    // Activation belongs to top-level windows, so a captioned child looks active whenever its
    // top-level window is.
    active = WM().active == WindowManager::TopLevelOf(w)->handle;
    text = w->text;
    vs = w->vscroll;
    hs = w->hscroll;
  }
  // The client area fills the window, so there is nothing to draw and no DC is needed.
  if (l.client.left == 0 && l.client.top == 0 && l.client.right == W && l.client.bottom == H) return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  // Must come before the fills below: they cover the whole window rectangle and would otherwise
  // wipe out the client area.
  ExcludeClipRect(dc, l.client.left, l.client.top, l.client.right, l.client.bottom);
  RECT r{0, 0, W, H};
  // WS_CAPTION contains WS_DLGFRAME, so a captioned window takes this branch even without a sizing
  // frame.
  if ((style & (WS_THICKFRAME | WS_DLGFRAME)) || (exStyle & WS_EX_DLGMODALFRAME)) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  } else if (style & WS_BORDER) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  if (l.hasCaption) {
    FillRect(dc, &l.caption, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    if (!text.empty()) {
      RECT t = l.caption;
      t.left += 4;
      t.right -= 4;
      HGDIOBJ old = SelectObject(dc, CaptionFont());
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      DrawTextA(dc, text.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
      // The shared caption font has to leave the DC before the DC is released.
      SelectObject(dc, old);
    }
  }
  // The client edge surrounds the client area together with the scroll bars.
  RECT inner{l.frame.left, l.frame.top, W - l.frame.right, H - l.frame.bottom};
  if (exStyle & WS_EX_CLIENTEDGE) {
    // The edge goes into the band just outside inner, so it does not cover the scroll bars.
    RECT e{inner.left - GetSystemMetrics(SM_CXEDGE), inner.top - GetSystemMetrics(SM_CYEDGE),
           inner.right + GetSystemMetrics(SM_CXEDGE), inner.bottom + GetSystemMetrics(SM_CYEDGE)};
    if (exStyle & WS_EX_STATICEDGE) InflateRect(&e, 1, 1);
    DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
  } else if (exStyle & WS_EX_STATICEDGE) {
    RECT e{inner.left - 1, inner.top - 1, inner.right + 1, inner.bottom + 1};
    DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
  }
  // The bars come after the frame, whose fill would cover them.
  if (style & WS_VSCROLL) DrawBar(dc, l.vbar, vs, true);
  if (style & WS_HSCROLL) DrawBar(dc, l.hbar, hs, false);
  // The corner belongs to neither bar, so it needs its own fill.
  if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) FillRect(dc, &l.sizeBox, GetSysColorBrush(COLOR_BTNFACE));
  ReleaseDC(hwnd, dc);
}

// Draws the bars directly from a copy of their state, without a WM_NCPAINT. A window hidden by
// itself or by a parent is skipped.
void RedrawScrollBars(HWND hwnd) {
  NcLayout l;
  DWORD style;
  ScrollBarState vs, hs;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w || !WindowManager::VisibleChain(w)) return;
    l = LayoutOf(w);
    style = w->style;
    vs = w->vscroll;
    hs = w->hscroll;
  }
  if (!(style & (WS_VSCROLL | WS_HSCROLL))) return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  if (style & WS_VSCROLL) DrawBar(dc, l.vbar, vs, true);
  if (style & WS_HSCROLL) DrawBar(dc, l.hbar, hs, false);
  ReleaseDC(hwnd, dc);
}

namespace {

// A nested loop that takes every message until done() says so; messages it does not
// consume are dispatched as usual. Ends at once on WM_QUIT, which it puts back.
template <typename Handle>
void ModalLoop(Handle handle, DWORD idleTimeoutMs, std::function<bool()> onIdle) {
  for (;;) {
    MSG msg;
    // Pending messages are drained first, so onIdle runs only once the queue has nothing left to
    // take.
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The quit message has been removed from the queue by now; posting it again lets the outer
        // loop end as well.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      if (handle(msg)) return;
      continue;
    }
    if (onIdle && onIdle()) return;
    // The timeout brings the loop back to onIdle even when no input arrives. With INFINITE it
    // sleeps until something does.
    MsgWaitForMultipleObjectsEx(0, nullptr, idleTimeoutMs, QS_ALLINPUT, 0);
  }
}

}  // namespace

void RunMoveLoop(HWND hwnd, bool byMouse) {
  // GetAsyncKeyState is negative while the key is down. If the loop started after the release, no
  // button-up message would come to end it.
  if (byMouse && GetAsyncKeyState(VK_LBUTTON) >= 0) return;  // the button is already up
  RECT start;
  GetWindowRect(hwnd, &start);
  // GetWindowRect gives screen coordinates, but SetWindowPos places a child relative to its
  // parent's client area, so the start is converted.
  if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) {
    POINT p{start.left, start.top};
    ScreenToClient(GetParent(hwnd), &p);
    OffsetRect(&start, p.x - start.left, p.y - start.top);
  }
  POINT anchor;
  // Positions are computed from the start and the total distance to this anchor, so steps do not
  // add up errors. With start 50,40 and anchor 300,200, a mouse at 310,195 puts the window at
  // 60,35.
  GetCursorPos(&anchor);
  SetCapture(hwnd);
  SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  POINT offset{0, 0};
  auto moveTo = [&](int dx, int dy) {
    offset = POINT{dx, dy};
    SetWindowPos(hwnd, nullptr, start.left + dx, start.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  ModalLoop(
      [&](const MSG& msg) {
        // The window is gone or has lost the capture, so the move is over. The message at hand is
        // already off the queue and is dispatched here so that it is not lost.
        if (!IsWindow(hwnd) || GetCapture() != hwnd) {
          if (msg.hwnd) DispatchMessageA(&msg);
          return true;
        }
        switch (msg.message) {
          case WM_MOUSEMOVE:
            if (msg.hwnd == hwnd) moveTo(msg.pt.x - anchor.x, msg.pt.y - anchor.y);
            return false;
          case WM_LBUTTONUP:
          case WM_LBUTTONDOWN:
          case WM_RBUTTONDOWN:
            // Releasing the button fixes the window at the final mouse position. In a move begun
            // from the keyboard a click just ends it where the window stands.
            if (msg.message == WM_LBUTTONUP && byMouse) moveTo(msg.pt.x - anchor.x, msg.pt.y - anchor.y);
            return true;
          case WM_KEYDOWN:
          case WM_SYSKEYDOWN:
            switch (msg.wParam) {
              // A zero offset puts the window back where it started.
              case VK_ESCAPE: moveTo(0, 0); return true;
              case VK_RETURN: return true;
              // Arrow keys step 8 pixels on from the current offset.
              case VK_LEFT: moveTo(offset.x - 8, offset.y); return false;
              case VK_RIGHT: moveTo(offset.x + 8, offset.y); return false;
              case VK_UP: moveTo(offset.x, offset.y - 8); return false;
              case VK_DOWN: moveTo(offset.x, offset.y + 8); return false;
              default: return false;
            }
          // These are swallowed so that the keys steering the move do not reach the window as
          // typing.
          case WM_KEYUP:
          case WM_SYSKEYUP:
          case WM_CHAR:
            return false;
          default:
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            return false;
        }
      },
      INFINITE, nullptr);
  // Another window may have taken the capture meanwhile, and it must keep it.
  if (GetCapture() == hwnd) ReleaseCapture();
  if (IsWindow(hwnd)) SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

void RunScrollTrack(HWND hwnd, int bar, POINT screen) {
  const bool vertical = bar == SB_VERT;
  const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  RECT barRect;
  ScrollBarState state;
  POINT origin;
  {
    // Geometry and range are copied once. The whole track works with the values from the button
    // press, even if the program changes the range while it runs.
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return;
    const NcLayout l = LayoutOf(w);
    barRect = vertical ? l.vbar : l.hbar;
    state = vertical ? w->vscroll : w->hscroll;
    origin = WindowManager::ScreenOrigin(w);
  }
  const int length = vertical ? barRect.bottom - barRect.top : barRect.right - barRect.left;
  // Distance of a screen point from the start of the bar, the same measure that BarParts uses.
  auto along = [&](POINT s) { return vertical ? s.y - origin.y - barRect.top : s.x - origin.x - barRect.left; };
  const BarParts parts = PartsOf(state, length, vertical);
  const int at = along(screen);
  int code;
  // The arrows are tested first, then the areas on both sides of the thumb. With arrows of 16 and
  // a thumb from 58 to 100, a press at 30 pages up and one at 120 pages down. Without a thumb the
  // middle does nothing, and no capture is taken.
  if (at < parts.arrow) code = SB_LINEUP;
  else if (at >= length - parts.arrow) code = SB_LINEDOWN;
  else if (parts.thumb && at < parts.thumbStart) code = SB_PAGEUP;
  else if (parts.thumb && at >= parts.thumbStart + parts.thumbLength) code = SB_PAGEDOWN;
  else if (parts.thumb) code = SB_THUMBTRACK;
  else return;
  SetCapture(hwnd);
  int trackPos = state.pos;
  // Where inside the thumb it was gripped; subtracting this keeps the same spot of the thumb under
  // the mouse.
  const int grab = at - parts.thumbStart;
  // The reverse of the thumb placement in PartsOf. With 126 pixels of free travel and a last
  // position of 75, an offset of 42 gives 42 * 75 / 126 = 25. Beyond the ends the offset is
  // clamped, so the result stays between min and the last position.
  auto thumbPosFor = [&](POINT s) {
    const int track = length - 2 * parts.arrow - parts.thumbLength;
    const int maxPos = state.max - std::max<int>(static_cast<int>(state.page) - 1, 0);
    if (track <= 0) return state.min;
    const int offset = std::clamp(along(s) - grab - parts.arrow, 0, track);
    return state.min + static_cast<int>(static_cast<long long>(offset) * (maxPos - state.min) / track);
  };
  // The window is looked up anew on each call, since the messages sent in between may have
  // destroyed it.
  auto setTracking = [&](bool on, int pos) {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return;
    ScrollBarState& s = vertical ? w->vscroll : w->hscroll;
    s.tracking = on;
    s.trackPos = pos;
  };
  // An arrow or page press acts at once. A thumb press only marks the drag and sends nothing until
  // the position changes.
  if (code != SB_THUMBTRACK) SendMessageA(hwnd, message, static_cast<WPARAM>(code), 0);
  else setTracking(true, trackPos);
  // Arrows and the page areas repeat while the button is held: after 400 ms, then every 50.
  std::int64_t next = platform::MonotonicNanoseconds() + 400'000'000;
  ModalLoop(
      [&](const MSG& msg) {
        if (!IsWindow(hwnd) || GetCapture() != hwnd) return true;
        switch (msg.message) {
          case WM_MOUSEMOVE:
            if (code == SB_THUMBTRACK) {
              const int pos = thumbPosFor(msg.pt);
              // Several pixels can map to one position, and the program hears of a position only
              // when it differs from the last. It is stored before the message goes out, so a
              // handler asking for SIF_TRACKPOS sees the new value.
              if (pos != trackPos) {
                trackPos = pos;
                setTracking(true, pos);
                // The message has room for 16 bits of the position; programs with larger ranges
                // read the full value through GetScrollInfo.
                SendMessageA(hwnd, message, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
              }
            }
            return false;
          case WM_LBUTTONUP:
            if (code == SB_THUMBTRACK) {
              // Tracking ends first, so a redraw during the handler shows the position the program
              // has set and not the dragged one.
              setTracking(false, trackPos);
              SendMessageA(hwnd, message, MAKEWPARAM(SB_THUMBPOSITION, trackPos), 0);
            }
            return true;
          case WM_KEYDOWN:
            // Leaves without SB_THUMBPOSITION; once tracking is off, the thumb is drawn at the
            // stored position again.
            if (msg.wParam == VK_ESCAPE) return true;
            return false;
          default:
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            return false;
        }
      },
      20,
      [&]() {
        // Released: its message has been taken already (or went to another window).
        if (GetAsyncKeyState(VK_LBUTTON) >= 0) return true;
        // A drag is driven by mouse moves alone, so it has nothing to repeat.
        if (code == SB_THUMBTRACK) return false;
        const std::int64_t now = platform::MonotonicNanoseconds();
        // At most one step is sent per idle pass and the next is timed from now, so missed steps
        // are not made up in a burst.
        if (now >= next) {
          SendMessageA(hwnd, message, static_cast<WPARAM>(code), 0);
          next = now + 50'000'000;
        }
        return false;
      });
  // Clears the drag state for the exits that have not done so, such as Escape, a lost capture or a
  // quit.
  setTracking(false, trackPos);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (IsWindow(hwnd)) SendMessageA(hwnd, message, SB_ENDSCROLL, 0);
}

}  // namespace platform::user

// Applies the parts named in fMask, then brings page and position into range and returns the
// resulting position, which can differ from the one passed in.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (!info) return 0;
  if (bar == SB_CTL) return static_cast<int>(SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  bool show = false, hasStyle = false, decide = false;
  int pos;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    ScrollBarState* s = w ? BarOf(w, bar) : nullptr;
    if (!s) return 0;
    if (info->fMask & SIF_RANGE) {
      s->min = info->nMin;
      s->max = info->nMax;
    }
    if (info->fMask & SIF_PAGE) s->page = info->nPage;
    // The page is limited to the size of the range, 100 for 0 to 99. An inverted range has no such
    // size and is left out.
    if (s->max >= s->min) s->page = std::min<UINT>(s->page, static_cast<UINT>(s->max - s->min + 1));
    if (info->fMask & SIF_POS) s->pos = info->nPos;
    // Needed even when no position was passed: at range 0 to 99, page 25 and position 75, a new
    // page of 50 pulls the position back to 50.
    ClampPos(*s);
    pos = s->pos;
    show = BarNeeded(*s);
    hasStyle = (w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
    // Window scroll bars appear and disappear with their range unless told to stay.
    decide = (info->fMask & (SIF_RANGE | SIF_PAGE)) && !(info->fMask & SIF_DISABLENOSCROLL);
  }
  // Both calls take the lock themselves and run after it is released. A changed style brings its
  // own frame update, whatever redraw says.
  if (decide && show != hasStyle)
    SetBarStyle(hwnd, bar, show);
  else if (redraw)
    RedrawScrollBars(hwnd);
  return pos;
}

// Fills in just the fields named in fMask and leaves the others as the caller set them.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (!info) return FALSE;
  if (bar == SB_CTL) return SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) ? TRUE : FALSE;
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  ScrollBarState* s = w ? BarOf(w, bar) : nullptr;
  if (!s) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = s->min;
    info->nMax = s->max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s->page;
  if (info->fMask & SIF_POS) info->nPos = s->pos;
  // Outside a drag there is no track position, so the normal one is reported.
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->tracking ? s->trackPos : s->pos;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  // Must be read before the update, because SetScrollInfo returns the new position.
  const int old = GetScrollPos(hwnd, bar);
  // SIF_POS alone cannot show or hide the bar; that takes a range or a page.
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  // Failure also gives 0, which a caller cannot tell from a real position of 0.
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  // Page and position are kept but fitted to the new range. Equal limits make the bar disappear.
  SCROLLINFO si{sizeof si, SIF_RANGE, min, max, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  // On failure the caller's variables stay untouched; either pointer may be null.
  if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
  if (min) *min = si.nMin;
  if (max) *max = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!IsWindow(hwnd)) return FALSE;
  if (bar == SB_CTL) {
    // For SB_CTL the handle is the scroll bar control itself, so the whole window is shown or
    // hidden.
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  // This changes the style, not the range, so a later SetScrollInfo with a range or page can
  // reverse it.
  SetBarStyle(hwnd, bar, show != FALSE);
  return TRUE;
}
