/*
 * Wraps a window with scroll bars of its own and keeps skinned bars in step with it. SkinWndScroll
 * builds the frame and subclasses the window; from then on SubclassProc widens each new client
 * area, PlaceBars lays the bars beside it, and a posted OnLayout clips the window's own bars away.
 * User scrolling travels from a bar through Forward to the window, and the window's state comes
 * back through Follow. The window's user data links it to its frame, and the Frames map tells
 * whether that frame still lives.
 */
#include "ui/standard/SkinScrollWnd.h"

#include <map>
#include <memory>

#include "platform/app/CPaintDC.h"

IMPLEMENT_DYNAMIC(CSkinScrollWnd, CWnd)

BEGIN_MESSAGE_MAP(CSkinScrollWnd, CWnd)
ON_WM_SIZE()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_PAINT()
ON_WM_TIMER()
ON_MESSAGE(WM_SKINSCROLL_LAYOUT, &CSkinScrollWnd::OnLayout)
END_MESSAGE_MAP()

namespace {

constexpr char kFrameClass[] = "SkinScrollBarFrameClass";

// The frames that live, owned here until their window goes (the UI thread's).
std::map<CSkinScrollWnd*, std::unique_ptr<CSkinScrollWnd>>& Frames() {
  static std::map<CSkinScrollWnd*, std::unique_ptr<CSkinScrollWnd>> frames;
  return frames;
}

// The result may be stale or another owner's value, so callers look it up in Frames before they
// dereference it.
CSkinScrollWnd* FrameOf(HWND window) {
  return reinterpret_cast<CSkinScrollWnd*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
}

CRect RectInParent(HWND window) {
  CRect r;
  ::GetWindowRect(window, &r);
  // Without a parent the rectangle stays in screen coordinates.
  if (HWND parent = ::GetParent(window)) {
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::ScreenToClient(parent, &corners[0]);
    ::ScreenToClient(parent, &corners[1]);
    r = CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
  }
  return r;
}

// Leaves out nTrackPos, which Follow does not copy.
bool Differs(const SCROLLINFO& a, const SCROLLINFO& b) {
  return a.nMin != b.nMin || a.nMax != b.nMax || a.nPage != b.nPage || a.nPos != b.nPos;
}

}  // namespace

CSkinScrollWnd* SkinWndScroll(CWnd* window, HBITMAP bitmap) {
  if (!window || !::IsWindow(window->GetSafeHwnd())) return nullptr;
  const HWND hwnd = window->GetSafeHwnd();
  auto owned = std::make_unique<CSkinScrollWnd>();
  CSkinScrollWnd* frame = owned.get();
  frame->bitmap_ = bitmap;
  BITMAP bm{};
  // A bitmap 144 pixels wide gives bars of 16; without a readable bitmap the default width stays.
  if (bitmap && ::GetObjectA(bitmap, sizeof bm, &bm)) frame->barWidth_ = bm.bmWidth / 9;

  const CRect r = RectInParent(hwnd);
  CSize size(r.Width(), r.Height());
  const DWORD style = window->GetStyle(), exStyle = window->GetExStyle();
  DWORD frameStyle = WS_CHILD | 0x100 | (style & WS_VISIBLE);
  DWORD frameExStyle = (exStyle & WS_EX_TOOLWINDOW) ? WS_EX_TOOLWINDOW | WS_EX_TOPMOST : 0;
  // The border moves to the frame so that it also surrounds the skinned bars. The window shrinks
  // by both sides to fill the frame's client area: with a border of 1 pixel, a width of 200
  // becomes 198.
  if (style & WS_BORDER) {
    window->ModifyStyle(WS_BORDER, 0);
    size.cx -= 2 * ::GetSystemMetrics(SM_CXBORDER);
    size.cy -= 2 * ::GetSystemMetrics(SM_CXBORDER);
    frameStyle |= WS_BORDER;
  }
  if (exStyle & WS_EX_CLIENTEDGE) {
    window->ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    size.cx -= 2 * ::GetSystemMetrics(SM_CXEDGE);
    size.cy -= 2 * ::GetSystemMetrics(SM_CXEDGE);
    frameExStyle |= WS_EX_CLIENTEDGE;
  }
  WNDCLASSA wc{};
  wc.lpszClassName = kFrameClass;
  AfxRegisterClass(wc, DefWindowProcA);
  if (!frame->CreateEx(frameExStyle, kFrameClass, "SkinScrollBarFrame", frameStyle, r, window->GetParent(),
                       static_cast<UINT>(window->GetDlgCtrlID())))
    return nullptr;
  // The map takes ownership only once the frame window exists; after a failed creation the local
  // pointer frees the object.
  Frames().emplace(frame, std::move(owned));

  CRect client;
  frame->GetClientRect(&client);
  frame->limit_.Create(nullptr, "LIMIT", WS_CHILD | WS_VISIBLE, client, frame, CSkinScrollWnd::kLimitId);
  frame->horz_.Create(SBS_HORZ, CRect(0, 0, 0, 0), frame, CSkinScrollWnd::kHorzId);
  frame->vert_.Create(SBS_VERT, CRect(0, 0, 0, 0), frame, CSkinScrollWnd::kVertId);
  frame->horz_.SetBitmap(bitmap);
  frame->vert_.SetBitmap(bitmap);

  ::SetParent(hwnd, frame->limit_.GetSafeHwnd());
  // The user data must be set before the window procedure, because SubclassProc finds its frame
  // through it.
  frame->skinned_ = hwnd;
  ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frame));
  frame->previous_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSkinScrollWnd::SubclassProc)));
  // The window works out its client area anew; the subclass places the bars.
  ::MoveWindow(hwnd, 0, 0, size.cx, size.cy, TRUE);
  frame->SetTimer(CSkinScrollWnd::kFollowTimer, 200);
  return frame;
}

int UnskinWndScroll(CWnd* window) {
  if (!window) return 1;
  const HWND hwnd = window->GetSafeHwnd();
  CSkinScrollWnd* frame = hwnd ? FrameOf(hwnd) : nullptr;
  // A window that was never wrapped, or whose frame has gone, ends here, so a second call does no
  // harm.
  if (!frame || Frames().find(frame) == Frames().end()) return 1;
  const CRect r = RectInParent(frame->GetSafeHwnd());
  ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frame->previous_));
  ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  // With this cleared, the frame's handlers leave the window alone during the teardown. The window
  // must also change parents before DestroyWindow, which would destroy it along with the frame's
  // other children.
  frame->skinned_ = nullptr;
  ::SetParent(hwnd, ::GetParent(frame->GetSafeHwnd()));
  ::MoveWindow(hwnd, r.left, r.top, r.Width(), r.Height(), TRUE);
  frame->DestroyWindow();
  return 1;
}

void CSkinScrollWnd::PostNcDestroy() {
  // The last thing this object does: it goes with its window.
  Frames().erase(this);
}

LRESULT CALLBACK CSkinScrollWnd::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CSkinScrollWnd* frame = FrameOf(hwnd);
  if (!frame || Frames().find(frame) == Frames().end()) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  // Copied out because unwrapping at WM_DESTROY deletes the frame, while the message must still
  // reach the original procedure.
  const WNDPROC previous = frame->previous_;
  if (message == WM_DESTROY) {
    UnskinWndScroll(CWnd::FromHandle(hwnd));
    return ::CallWindowProcA(previous, hwnd, message, wParam, lParam);
  }
  const LRESULT result = ::CallWindowProcA(previous, hwnd, message, wParam, lParam);
  // Set while Forward or OnLayout is at work on the window, so the messages they cause neither
  // copy scroll state nor start another layout.
  if (frame->forwarding_) return result;
  const DWORD style = static_cast<DWORD>(::GetWindowLongA(hwnd, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongA(hwnd, GWL_EXSTYLE));
  if (message == WM_ERASEBKGND) {
    if (style & WS_VSCROLL) frame->Follow(SB_VERT, frame->vert_, true);
    if (style & WS_HSCROLL) frame->Follow(SB_HORZ, frame->horz_, true);
  } else if (message == WM_NCCALCSIZE && wParam) {
    // The original procedure has already taken the system's bar widths off the client rectangle.
    // Handing back cx - w leaves a strip exactly w wide: with cx 17 and w 16 the client area grows
    // by one pixel.
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
    const int cx = ::GetSystemMetrics(SM_CXVSCROLL), w = frame->barWidth_;
    RECT& client = params->rgrc[0];
    if (style & WS_VSCROLL) {
      if (exStyle & WS_EX_LEFTSCROLLBAR)
        client.left -= cx - w;
      else
        client.right += cx - w;
    }
    if (style & WS_HSCROLL) client.bottom += cx - w;
    frame->PlaceBars(client, style, exStyle);
  }
  return result;
}

void CSkinScrollWnd::PlaceBars(const RECT& c, DWORD style, DWORD exStyle) {
  const int w = barWidth_;
  const bool left = (exStyle & WS_EX_LEFTSCROLLBAR) != 0;
  // Each bar stops where the client area ends, which leaves the corner square free for OnPaint.
  // For a client area of 184 x 84 and w = 16, the right-hand vertical bar covers x 184 to 200 and
  // y 0 to 84, the horizontal one x 0 to 184 and y 84 to 100.
  const CRect vertical = left ? CRect(c.left - w, 0, c.left, c.bottom) : CRect(c.right, 0, c.right + w, c.bottom);
  const CRect horizontal = left ? CRect(c.left, c.bottom, c.right, c.bottom + w) : CRect(0, c.bottom, c.right, c.bottom + w);
  const bool v = (style & WS_VSCROLL) != 0, h = (style & WS_HSCROLL) != 0;
  corner_ = v && h ? (left ? 1 : 2) : 0;
  vert_.MoveWindow(&vertical, TRUE);
  vert_.ShowWindow(v ? SW_SHOW : SW_HIDE);
  horz_.MoveWindow(&horizontal, TRUE);
  horz_.ShowWindow(h ? SW_SHOW : SW_HIDE);
  // Posted rather than sent, because the window is still in the middle of its own size calculation
  // and must not be moved until that is done.
  PostMessage(WM_SKINSCROLL_LAYOUT, style & WS_VSCROLL, exStyle & WS_EX_LEFTSCROLLBAR);
}

void CSkinScrollWnd::Follow(int bar, CSkinScrollBar& skin, bool enable) {
  if (!skinned_) return;
  SCROLLINFO window{sizeof window, SIF_ALL};
  ::GetScrollInfo(skinned_, bar, &window);
  SCROLLINFO mine{sizeof mine, SIF_ALL};
  skin.GetScrollInfo(&mine, SIF_ALL);
  // Stops here when nothing changed, so the timer does not redraw the bar five times a second.
  if (!Differs(window, mine)) return;
  window.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  skin.SetScrollInfo(&window, TRUE);
  // For a range from 0 to 9, a page of 10 shows everything and disables the bar, while a page of 9
  // enables it.
  if (enable) skin.EnableWindow(window.nMax >= static_cast<int>(window.nPage));
}

LRESULT CSkinScrollWnd::OnLayout(WPARAM vertical, LPARAM leftBars) {
  if (!skinned_) return 0;
  forwarding_ = true;
  CRect limit;
  GetClientRect(&limit);
  int x = 0;
  if (horz_.IsWindowVisible()) limit.bottom -= barWidth_;
  if (vertical && !leftBars) limit.right -= barWidth_;
  // The window's own bar is on the left here, so the clip starts one bar width in and the window
  // shifts back by the same amount. With w = 16 the clip begins at 16 and the window at -16 within
  // it, which is still 0 in the frame.
  if (vertical && leftBars) {
    limit.left += barWidth_;
    x = -barWidth_;
  }
  limit_.MoveWindow(&limit, TRUE);
  ::SetWindowPos(skinned_, nullptr, x, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  forwarding_ = false;
  return 0;
}

void CSkinScrollWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // Skipped during creation, when no window is attached yet, and for an empty size. The resize
  // makes the window compute its client area again, which places the bars.
  if (cx && cy && skinned_) ::MoveWindow(skinned_, 0, 0, cx, cy, TRUE);
}

void CSkinScrollWnd::Forward(UINT message, UINT code, UINT pos, CScrollBar* bar) {
  if (!skinned_) return;
  // The message goes out with a null lParam, as from a window's built-in scroll bar.
  forwarding_ = true;
  ::SendMessageA(skinned_, message, MAKEWPARAM(code, pos), 0);
  forwarding_ = false;
  // During a drag the bar keeps its own thumb position. After other codes it takes over the state
  // the window really ended up with, which may differ from the one requested.
  if (code == SB_THUMBTRACK || !bar) return;
  SCROLLINFO info{sizeof info, SIF_ALL};
  ::GetScrollInfo(skinned_, message == WM_VSCROLL ? SB_VERT : SB_HORZ, &info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  bar->SetScrollInfo(&info, TRUE);
}

void CSkinScrollWnd::OnVScroll(UINT code, UINT pos, CScrollBar* bar) { Forward(WM_VSCROLL, code, pos, bar); }

void CSkinScrollWnd::OnHScroll(UINT code, UINT pos, CScrollBar* bar) { Forward(WM_HSCROLL, code, pos, bar); }

void CSkinScrollWnd::OnTimer(UINT_PTR id) {
  if (id != kFollowTimer) {
    CWnd::OnTimer(id);
    return;
  }
  // Catches scrolling the window does by itself. A dragged bar is left out, or its thumb would
  // jump back to the window's position.
  if (vert_.IsWindowVisible() && !vert_.IsDragging()) Follow(SB_VERT, vert_, false);
  if (horz_.IsWindowVisible() && !horz_.IsDragging()) Follow(SB_HORZ, horz_, false);
}

void CSkinScrollWnd::OnPaint() {
  // Constructed before the early return because it validates the update region; otherwise WM_PAINT
  // would keep coming.
  CPaintDC paint(this);
  if (!corner_ || !bitmap_) return;
  CRect client;
  GetClientRect(&client);
  const int w = barWidth_;
  HDC source = ::CreateCompatibleDC(paint.GetSafeHdc());
  HGDIOBJ previous = ::SelectObject(source, bitmap_);
  // Column 8 holds the corner: row 0 for a bar on the right, row 1 for one on the left. With w =
  // 16 the source is (128, 0) or (128, 16).
  if (corner_ == 2)
    ::BitBlt(paint.GetSafeHdc(), client.right - w, client.bottom - w, w, w, source, 8 * w, 0, SRCCOPY);
  else
    ::BitBlt(paint.GetSafeHdc(), client.left, client.bottom - w, w, w, source, 8 * w, w, SRCCOPY);
  ::SelectObject(source, previous);
  ::DeleteDC(source);
}
