/*
 * Turns presses and drags on a bar into scroll messages for the window it notifies, and paints the
 * bar. Hit testing, dragging and painting share Geometry(), which works out the parts afresh from
 * the range, page and position, so no thumb place is stored that could go stale. A press takes the
 * capture and starts either a drag, followed in trackPos_, or a timer repeat of the part in
 * pressed_. Release and loss of capture end both through one branch. pos_ changes only in SetInfo,
 * which keeps it in range.
 */
#include "platform/controls/ScrollBarControl.h"

#include <algorithm>

namespace platform::controls {

namespace {

constexpr UINT_PTR kRepeatTimer = 0x5C8011;
constexpr int kMinThumb = 8;

void FillColor(HDC dc, RECT r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

// A small solid triangle: 0 up, 1 down, 2 left, 3 right.
void Arrow(HDC dc, const RECT& box, int direction, int color) {
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  // Four strips one pixel thick, 1, 3, 5 and 7 pixels long, starting at the tip.
  for (int i = 0; i < 4; ++i) {
    switch (direction) {
      case 0: FillColor(dc, RECT{cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i}, color); break;
      case 1: FillColor(dc, RECT{cx - i, cy + 1 - i, cx + i + 1, cy + 2 - i}, color); break;
      case 2: FillColor(dc, RECT{cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1}, color); break;
      default: FillColor(dc, RECT{cx + 1 - i, cy - i, cx + 2 - i, cy + i + 1}, color); break;
    }
  }
}

}  // namespace

// The last page ends at max_: with a range of 0 to 99 and a page of 10 the highest position is 90.
// Pages of 0 and 1 both allow max_ itself.
int ScrollBarControl::MaxPos() const { return max_ - std::max<int>(static_cast<int>(page_) - 1, 0); }

ScrollBarControl::Parts ScrollBarControl::Geometry() const {
  const RECT r = Client();
  Parts p;
  p.length = Vertical() ? r.bottom : r.right;
  p.arrow = std::min(GetSystemMetrics(Vertical() ? SM_CYVSCROLL : SM_CXHSCROLL), p.length / 2);
  const int track = p.length - 2 * p.arrow;
  const long long range = static_cast<long long>(max_) - min_ + 1;
  // Without a thumb the arrows still have their sizes, so they can be painted and hit.
  if (max_ <= min_ || track <= 0 || !Enabled()) return p;
  // The thumb's share of the track is the page's share of the range: a page of 10 in 100 positions
  // on a 200 pixel track gives 20 pixels. The product is taken in 64 bits because large ranges
  // would overflow an int.
  p.thumbLength = page_ ? std::max<int>(kMinThumb, static_cast<int>(track * static_cast<long long>(page_) / range))
                        : GetSystemMetrics(Vertical() ? SM_CYVTHUMB : SM_CXHTHUMB);
  if (p.thumbLength > track) return p;
  const int span = MaxPos() - min_;
  // pos_ stays put during a drag until the parent sets it, so the thumb follows trackPos_
  // meanwhile.
  const int pos = dragging_ ? trackPos_ : pos_;
  // With an arrow of 16, a track of 200, a thumb of 20 and position 45 of 0 to 90, the thumb
  // starts at 16 + 180 * 45 / 90 = 106. A span of 0 would divide by zero.
  p.thumbStart = p.arrow + (span > 0 ? static_cast<int>(static_cast<long long>(track - p.thumbLength) * (pos - min_) / span) : 0);
  p.thumb = true;
  return p;
}

// Only the coordinate along the bar counts, so a pointer that strays sideways during a hold still
// hits the same part.
int ScrollBarControl::HitTest(POINT client) const {
  const Parts p = Geometry();
  const int at = Along(client);
  if (at < 0 || at >= p.length) return -1;
  if (at < p.arrow) return SB_LINEUP;
  if (at >= p.length - p.arrow) return SB_LINEDOWN;
  if (!p.thumb) return -1;
  if (at < p.thumbStart) return SB_PAGEUP;
  if (at >= p.thumbStart + p.thumbLength) return SB_PAGEDOWN;
  return SB_THUMBTRACK;
}

// MAKEWPARAM keeps only the low 16 bits of pos; during a drag SIF_TRACKPOS gives the full value.
void ScrollBarControl::Send(int code, int pos) const {
  if (HWND target = NotifyTarget())
    SendMessageA(target, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(Hwnd()));
}

// The order matters: the page is limited by the new range, and the position by both. The inner max
// keeps the clamp's bounds in order when max_ is below min_.
void ScrollBarControl::SetInfo(const SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    min_ = info.nMin;
    max_ = info.nMax;
  }
  if (info.fMask & SIF_PAGE) page_ = info.nPage;
  if (max_ >= min_) page_ = std::min<UINT>(page_, static_cast<UINT>(static_cast<long long>(max_) - min_ + 1));
  if (info.fMask & SIF_POS) pos_ = info.nPos;
  pos_ = std::clamp(pos_, min_, std::max(min_, MaxPos()));
}

LRESULT ScrollBarControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case SBM_SETSCROLLINFO: {
      if (const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam)) SetInfo(*info);
      if (wParam) Invalidate();
      return pos_;
    }
    case SBM_GETSCROLLINFO: {
      auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!info) return FALSE;
      if (info->fMask & SIF_RANGE) {
        info->nMin = min_;
        info->nMax = max_;
      }
      if (info->fMask & SIF_PAGE) info->nPage = page_;
      if (info->fMask & SIF_POS) info->nPos = pos_;
      if (info->fMask & SIF_TRACKPOS) info->nTrackPos = dragging_ ? trackPos_ : pos_;
      return TRUE;
    }
    case SBM_SETPOS: {
      const int old = pos_;
      SetInfo(SCROLLINFO{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0});
      if (lParam) Invalidate();
      return old;
    }
    case SBM_GETPOS: return pos_;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      const int old = pos_;
      SetInfo(SCROLLINFO{sizeof(SCROLLINFO), SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0});
      if (message == SBM_SETRANGEREDRAW) Invalidate();
      return old;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = min_;
      if (lParam) *reinterpret_cast<int*>(lParam) = max_;
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const int part = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (part < 0 || !Enabled()) return 0;
      // With the capture, moves and the release arrive even when the pointer has left the bar.
      SetCapture(Hwnd());
      if (part == SB_THUMBTRACK) {
        dragging_ = true;
        trackPos_ = pos_;
        // trackPos_ has to be set first, because Geometry() already places the thumb by it once
        // dragging_ is on.
        grab_ = Along(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) - Geometry().thumbStart;
      } else {
        pressed_ = part;
        firstRepeat_ = true;
        Send(part);
        // If the parent ended the press while handling the message just sent, this timer still
        // starts, and RepeatProc stops it at its first tick.
        SetTimer(Hwnd(), kRepeatTimer, 400, RepeatProc);
      }
      Invalidate();
      return 0;
    }
    case WM_MOUSEMOVE:
      if (dragging_) {
        const Parts p = Geometry();
        // The reverse of Geometry(): with 180 pixels of free track and positions 0 to 90, an
        // offset of 90 gives position 45.
        const int track = p.length - 2 * p.arrow - p.thumbLength;
        int pos = min_;
        if (track > 0) {
          const int offset = std::clamp(Along(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) - grab_ - p.arrow, 0, track);
          pos = min_ + static_cast<int>(static_cast<long long>(offset) * (MaxPos() - min_) / track);
        }
        // Pointer moves too small to reach another position send nothing.
        if (pos != trackPos_) {
          trackPos_ = pos;
          Invalidate();
          Send(SB_THUMBTRACK, pos);
        }
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      const bool was = dragging_ || pressed_ >= 0;
      if (!was) return 0;
      KillTimer(Hwnd(), kRepeatTimer);
      const bool dragged = dragging_;
      // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here at once; that
      // nested call finds nothing held and returns, so SB_ENDSCROLL goes out once.
      dragging_ = false;
      pressed_ = -1;
      if (message == WM_LBUTTONUP && GetCapture() == Hwnd()) ReleaseCapture();
      if (dragged) Send(SB_THUMBPOSITION, trackPos_);
      Send(SB_ENDSCROLL);
      Invalidate();
      return 0;
    }
    case WM_ENABLE: Invalidate(); return 0;
    // OnPaint fills the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: OnPaint(); return 0;
    default: return Control::Handle(message, wParam, lParam);
  }
}

void ScrollBarControl::RepeatProc(HWND hwnd, UINT, UINT_PTR, DWORD) {
  auto bar = Control::As<ScrollBarControl>(hwnd);
  if (!bar || bar->pressed_ < 0) {
    KillTimer(hwnd, kRepeatTimer);
    return;
  }
  if (bar->firstRepeat_) {
    bar->firstRepeat_ = false;
    // Setting a timer with the same id replaces the first, longer delay.
    SetTimer(hwnd, kRepeatTimer, 50, RepeatProc);
  }
  bar->Repeat();
}

void ScrollBarControl::Repeat() {
  // Only while the pointer stays on the held part; a page area under a thumb that has
  // reached the pointer is no longer that part.
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(Hwnd(), &p);
  if (HitTest(p) == pressed_) Send(pressed_);
}

void ScrollBarControl::OnPaint() {
  PaintDC paint(Hwnd());
  HDC dc = paint.dc();
  const RECT client = Client();
  HBRUSH track = ControlColor(WM_CTLCOLORSCROLLBAR, dc);
  FillRect(dc, &client, track);
  const Parts p = Geometry();
  // Turns a stretch along the bar into a rectangle across its full thickness, for either
  // orientation.
  auto piece = [&](int from, int to) {
    return Vertical() ? RECT{client.left, from, client.right, to} : RECT{from, client.top, to, client.bottom};
  };
  const int arrowColor = Enabled() && max_ > min_ ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
  const RECT first = piece(0, p.arrow), second = piece(p.length - p.arrow, p.length);
  for (int part : {SB_LINEUP, SB_LINEDOWN}) {
    RECT box = part == SB_LINEUP ? first : second;
    FillColor(dc, box, COLOR_BTNFACE);
    DrawEdge(dc, &box, pressed_ == part ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    Arrow(dc, box, Vertical() ? (part == SB_LINEUP ? 0 : 1) : (part == SB_LINEUP ? 2 : 3), arrowColor);
  }
  if (p.thumb) {
    RECT thumb = piece(p.thumbStart, p.thumbStart + p.thumbLength);
    FillColor(dc, thumb, COLOR_BTNFACE);
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
  }
}

}  // namespace platform::controls
