/*
 * Draws a scroll bar from a bitmap of square cells and turns mouse input into scroll messages for
 * the parent. Range, page and position arrive through SBM_SETSCROLLINFO and stay in info_; Measure
 * converts them to pixels for both painting and hit testing. A press starts either a thumb drag
 * (dragging_) or a repeated step (pressed_ and two timers), and releasing the button ends it. The
 * bar only reports where it wants to go: the position changes when the parent answers with
 * SBM_SETSCROLLINFO. Until SetBitmap has supplied a cell size, nothing is painted.
 */
#include "ui/standard/SkinScrollBar.h"

#include <algorithm>

#include "platform/app/CPaintDC.h"
#include "platform/controls/Control.h"
#include "ui/util/DcState.h"

IMPLEMENT_DYNAMIC(CSkinScrollBar, CScrollBar)

BEGIN_MESSAGE_MAP(CSkinScrollBar, CScrollBar)
ON_MESSAGE(SBM_SETSCROLLINFO, &CSkinScrollBar::OnSetScrollInfo)
ON_MESSAGE(SBM_GETSCROLLINFO, &CSkinScrollBar::OnGetScrollInfo)
ON_MESSAGE(WM_LBUTTONDBLCLK, &CSkinScrollBar::OnDoubleClick)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_TIMER()
ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace {

// Shortest thumb in pixels; a shorter track gets no thumb at all. Six leaves room for DrawThumb's
// two 2-pixel ends.
constexpr int kMinThumb = 6;

bool IsArrow(int part) { return part == SB_LINEUP || part == SB_LINEDOWN; }

// A memory DC with a bitmap selected for the scope.
class BitmapDC {
 public:
  // dc_ is declared before previous_, so the DC exists by the time SelectObject uses it.
  BitmapDC(HDC reference, HBITMAP bitmap) : dc_(CreateCompatibleDC(reference)), previous_(SelectObject(dc_, bitmap)) {}
  // The old object goes back in before the DC is deleted; the bitmap itself is not deleted here.
  ~BitmapDC() {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  BitmapDC(const BitmapDC&) = delete;
  BitmapDC& operator=(const BitmapDC&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace

CSkinScrollBar::CSkinScrollBar() {
  info_.cbSize = sizeof info_;
  info_.nTrackPos = -1;
}

bool CSkinScrollBar::IsVertical() const { return m_hWnd && (GetStyle() & SBS_VERT) != 0; }

// Keeps the handle without copying it, so the bitmap must outlive its use here. The cell size is a
// ninth of the bitmap's width (153 pixels give 17) and also becomes the bar's thickness; its
// length stays. A null bitmap gives size 0.
void CSkinScrollBar::SetBitmap(HBITMAP bitmap) {
  bitmap_ = bitmap;
  BITMAP bm{};
  w_ = bitmap && ::GetObjectA(bitmap, sizeof bm, &bm) ? bm.bmWidth / 9 : 0;
  if (!m_hWnd) return;
  CRect r;
  GetWindowRect(&r);
  // MoveWindow takes parent client coordinates for a child window, hence the conversion.
  GetParent()->ScreenToClient(&r);
  if (IsVertical())
    MoveWindow(r.left, r.top, w_, r.Height(), TRUE);
  else
    MoveWindow(r.left, r.top, r.Width(), w_, TRUE);
}

// The highest position that still shows a full page: range 0 to 99 with page 10 gives 90. A page
// of 0 counts as 1, and a page larger than the range gives nMin, so the result is never below
// nMin.
int CSkinScrollBar::LastPos() const {
  return std::max(info_.nMin, info_.nMax - std::max(static_cast<int>(info_.nPage), 1) + 1);
}

// Splits the length into arrows, track and thumb. Length 200 with 17-pixel cells leaves a track of
// 166; page 10 of 100 positions then makes a thumb of 10 * 166 / 100 = 16 pixels.
CSkinScrollBar::Geometry CSkinScrollBar::Measure(bool hitTest) const {
  Geometry g;
  g.track = std::max(0, length_ - 2 * w_);
  const long long range = static_cast<long long>(info_.nMax) - info_.nMin + 1;
  // A page larger than the range fits as surely as one equal to it.
  const bool fits = Span() <= 0;
  int natural = 0;
  // The track check also keeps the clamp's lower bound from exceeding its upper one.
  if (g.track >= kMinThumb && range > 0)
    natural = std::clamp(static_cast<int>(static_cast<long long>(info_.nPage) * g.track / range), kMinThumb, g.track);
  // When everything fits, no thumb is painted, but hit testing still finds one, so a click there
  // begins a drag and not a page step.
  g.thumb = fits && !hitTest ? 0 : natural;
  // A bar too short for two whole cells shares its length between the arrows: 30 pixels give 15
  // each.
  g.arrow = g.track == 0 ? length_ / 2 : w_;
  if (fits) {
    // With a painted thumb of 0, the two page parts meet in the middle and cover the whole track.
    g.offset = (g.track - g.thumb) / 2;
  } else {
    const long long offset = static_cast<long long>(g.track - g.thumb) * Position() / Span();
    g.offset = static_cast<int>(std::clamp<long long>(offset, 0, g.track - g.thumb));
  }
  return g;
}

CRect CSkinScrollBar::Segment(int from, int to) const {
  if (to <= from) return CRect(0, 0, 0, 0);
  return IsVertical() ? CRect(0, from, w_, to) : CRect(from, 0, to, w_);
}

CRect CSkinScrollBar::GetPartRect(int part) const {
  const Geometry g = Measure(false);
  const int thumbStart = g.arrow + g.offset, thumbEnd = thumbStart + g.thumb;
  switch (part) {
    case SB_LINEUP: return Segment(0, g.arrow);
    case SB_PAGEUP: return Segment(g.arrow, thumbStart);
    case SB_THUMBTRACK: return Segment(thumbStart, thumbEnd);
    case SB_PAGEDOWN: return Segment(thumbEnd, length_ - g.arrow);
    case SB_LINEDOWN: return Segment(length_ - g.arrow, length_);
    default: return CRect(0, 0, 0, 0);
  }
}

// Looks only at the coordinate along the bar. The parts are tested in order from the start, so
// each comparison needs just the part's end.
int CSkinScrollBar::HitTest(int x, int y) const {
  const int at = IsVertical() ? y : x;
  if (at < 0) return kNone;
  const Geometry g = Measure(true);
  const int thumbStart = g.arrow + g.offset, thumbEnd = thumbStart + g.thumb;
  if (at < g.arrow) return SB_LINEUP;
  if (at < thumbStart) return SB_PAGEUP;
  if (at < thumbEnd) return SB_THUMBTRACK;
  if (at < length_ - g.arrow) return SB_PAGEDOWN;
  if (at < length_) return SB_LINEDOWN;
  return kNone;
}

// Columns 0 to 3 hold up arrow, down arrow, thumb and track for a vertical bar, 4 to 7 the same
// for a horizontal one. Rows are states: 0 normal, 1 hovered, 2 pressed. With 17-pixel cells the
// hovered horizontal thumb is column 6, row 1: x 102 to 119, y 17 to 34.
CRect CSkinScrollBar::GetCellRect(int part, int row) const {
  int column = 3;
  if (part == SB_LINEUP) column = 0;
  if (part == SB_LINEDOWN) column = 1;
  if (part == SB_THUMBTRACK) column = 2;
  if (!IsVertical()) column += 4;
  return CRect(column * w_, row * w_, column * w_ + w_, row * w_ + w_);
}

// Runs draw with the bitmap selected in a temporary DC, or not at all without a bitmap. Callers
// therefore must not leave needed state changes to the lambda alone.
template <typename F>
void CSkinScrollBar::WithBitmap(HDC dc, F&& draw) const {
  if (!bitmap_ || !dc || w_ <= 0) return;
  BitmapDC source(dc, bitmap_);
  draw(source.dc());
}

void CSkinScrollBar::TileBlt(HDC dc, const CRect& rect, HDC bitmapDC, const CRect& source) {
  // An empty source would give the loops a step of 0 and they would not end.
  if (source.Width() <= 0 || source.Height() <= 0) return;
  for (int y = rect.top; y < rect.bottom; y += source.Height()) {
    for (int x = rect.left; x < rect.right; x += source.Width()) {
      // The last tile is cut to fit: 40 pixels filled from a 17-pixel cell take 17, 17 and 6.
      const int cx = std::min<int>(source.Width(), rect.right - x), cy = std::min<int>(source.Height(), rect.bottom - y);
      ::BitBlt(dc, x, y, cx, cy, bitmapDC, source.left, source.top, SRCCOPY);
    }
  }
}

// Builds a thumb of any length from one cell: 2 pixels at each end are copied, the third line is
// repeated between them, and the cell's middle is centred on top. A 17-pixel cell has a middle of
// 11, which starts 14 pixels into a 40-pixel thumb.
void CSkinScrollBar::DrawThumb(HDC dc, const CRect& rect, HDC bitmapDC, const CRect& cell) {
  if (rect.IsRectEmpty()) return;
  if (IsVertical()) {
    const int cw = cell.Width(), ch = cell.Height();
    ::BitBlt(dc, rect.left, rect.top, cw, 2, bitmapDC, cell.left, cell.top, SRCCOPY);
    ::BitBlt(dc, rect.left, rect.bottom - 2, cw, 2, bitmapDC, cell.left, cell.bottom - 2, SRCCOPY);
    TileBlt(dc, CRect(rect.left, rect.top + 2, rect.right, rect.bottom - 2), bitmapDC,
            CRect(cell.left, cell.top + 2, cell.right, cell.top + 3));
    if (ch > 6)
      ::BitBlt(dc, rect.left, rect.top + (rect.Height() - (ch - 6)) / 2, cw, ch - 6, bitmapDC, cell.left, cell.top + 3,
               SRCCOPY);
  } else {
    const int cw = cell.Width(), ch = cell.Height();
    ::BitBlt(dc, rect.left, rect.top, 2, ch, bitmapDC, cell.left, cell.top, SRCCOPY);
    ::BitBlt(dc, rect.right - 2, rect.top, 2, ch, bitmapDC, cell.right - 2, cell.top, SRCCOPY);
    TileBlt(dc, CRect(rect.left + 2, rect.top, rect.right - 2, rect.bottom), bitmapDC,
            CRect(cell.left + 2, cell.top, cell.left + 3, cell.bottom));
    if (cw > 6)
      ::BitBlt(dc, rect.left + (rect.Width() - (cw - 6)) / 2, rect.top, cw - 6, ch, bitmapDC, cell.left + 3, cell.top,
               SRCCOPY);
  }
}

void CSkinScrollBar::DrawPart(HDC dc, HDC bitmapDC, int part, int row) {
  const CRect rect = GetPartRect(part);
  if (rect.IsRectEmpty()) return;
  if (part == SB_THUMBTRACK) {
    DrawThumb(dc, rect, bitmapDC, GetCellRect(part, row));
  } else if (part == SB_PAGEUP || part == SB_PAGEDOWN) {
    TileBlt(dc, rect, bitmapDC, GetCellRect(part, 0));
  } else {
    const CRect cell = GetCellRect(part, row);
    // Only arrows on a bar shorter than two cells differ from the cell's size; they are squeezed
    // to fit.
    if (rect.Width() == w_ && rect.Height() == w_)
      ::BitBlt(dc, rect.left, rect.top, w_, w_, bitmapDC, cell.left, cell.top, SRCCOPY);
    else
      ::StretchBlt(dc, rect.left, rect.top, rect.Width(), rect.Height(), bitmapDC, cell.left, cell.top, w_, w_, SRCCOPY);
  }
}

// The three parts join without gaps, so drawing them also wipes the thumb from its old place.
void CSkinScrollBar::DrawTrackAndThumb(HDC dc, HDC bitmapDC, int thumbRow) {
  DrawPart(dc, bitmapDC, SB_PAGEUP, 0);
  DrawPart(dc, bitmapDC, SB_THUMBTRACK, thumbRow);
  DrawPart(dc, bitmapDC, SB_PAGEDOWN, 0);
}

// Paints at once, without waiting for WM_PAINT. It serves the thumb as well: the hover code passes
// SB_THUMBTRACK.
void CSkinScrollBar::DrawArrow(int part, int row) {
  if (!m_hWnd) return;
  platform::controls::ClientDC window(m_hWnd);
  WithBitmap(window.dc(), [&](HDC bitmapDC) { DrawPart(window.dc(), bitmapDC, part, row); });
}

void CSkinScrollBar::OnPaint() {
  CPaintDC paint(this);
  WithBitmap(paint.GetSafeHdc(), [&](HDC bitmapDC) {
    DrawPart(paint.GetSafeHdc(), bitmapDC, SB_LINEUP, 0);
    DrawPart(paint.GetSafeHdc(), bitmapDC, SB_LINEDOWN, 0);
    DrawTrackAndThumb(paint.GetSafeHdc(), bitmapDC, 0);
  });
}

// Takes over only the fields named in the mask. The arrows do not depend on these values, so a
// redraw leaves them out.
LRESULT CSkinScrollBar::OnSetScrollInfo(WPARAM redraw, LPARAM lParam) {
  const auto* in = reinterpret_cast<const SCROLLINFO*>(lParam);
  if (!in) return 0;
  if (in->fMask & SIF_PAGE) info_.nPage = in->nPage;
  if (in->fMask & SIF_POS) info_.nPos = in->nPos;
  if (in->fMask & SIF_RANGE) {
    info_.nMin = in->nMin;
    info_.nMax = in->nMax;
  }
  if (redraw) {
    platform::controls::ClientDC window(m_hWnd);
    WithBitmap(window.dc(), [&](HDC bitmapDC) { DrawTrackAndThumb(window.dc(), bitmapDC, 0); });
  }
  return 1;
}

LRESULT CSkinScrollBar::OnGetScrollInfo(WPARAM, LPARAM lParam) {
  auto* out = reinterpret_cast<SCROLLINFO*>(lParam);
  if (!out) return 0;
  if (out->fMask & SIF_PAGE) out->nPage = info_.nPage;
  if (out->fMask & SIF_POS) out->nPos = info_.nPos;
  // Outside a drag the tracking position reads as -1.
  if (out->fMask & SIF_TRACKPOS) out->nTrackPos = dragging_ ? info_.nTrackPos : -1;
  if (out->fMask & SIF_RANGE) {
    out->nMin = info_.nMin;
    out->nMax = info_.nMax;
  }
  return 1;
}

// Ends the message here; the system scroll bar's own handling is not given the values in info_.
LRESULT CSkinScrollBar::OnDoubleClick(WPARAM, LPARAM) { return 1; }

void CSkinScrollBar::OnSize(UINT type, int cx, int cy) {
  CScrollBar::OnSize(type, cx, cy);
  length_ = IsVertical() ? cy : cx;
}

// SendMessage returns after the parent has handled the message, so info_ may already hold a new
// position when Send returns. The position travels in the high word of wParam, which has 16 bits.
void CSkinScrollBar::Send(int code, int pos) const {
  if (HWND parent = ::GetParent(m_hWnd))
    ::SendMessageA(parent, IsVertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(m_hWnd));
}

// Capture keeps moves and the release coming here when the pointer leaves the bar. A press on the
// thumb only records the start of a drag; other parts send their first step now, wait 500 ms, then
// repeat every 100 ms.
void CSkinScrollBar::OnLButtonDown(UINT, CPoint point) {
  SetCapture();
  const int part = HitTest(point.x, point.y);
  if (part == SB_THUMBTRACK) {
    dragging_ = true;
    dragPoint_ = point;
    dragPos_ = info_.nPos;
    info_.nTrackPos = info_.nPos;
    return;
  }
  if (part == kNone) return;
  pressed_ = part;
  outside_ = false;
  Send(part, 0);
  SetTimer(kDelayTimer, 500);
  if (IsArrow(part)) DrawArrow(part, 2);
}

void CSkinScrollBar::OnTimer(UINT_PTR id) {
  if (id == kDelayTimer) {
    // Set before RepeatStep, which clears it again if there is nothing left to scroll.
    repeating_ = true;
    KillTimer(kDelayTimer);
    SetTimer(kRepeatTimer, 100);
    RepeatStep();
  } else if (id == kRepeatTimer) {
    RepeatStep();
  } else {
    Default();
  }
}

void CSkinScrollBar::RepeatStep() {
  // While the pointer is off the pressed part the timer keeps running, so steps resume when it
  // returns.
  if (outside_ || pressed_ < SB_LINEUP || pressed_ > SB_PAGEDOWN) return;
  bool stop = false;
  if (pressed_ == SB_LINEUP) stop = info_.nPos <= info_.nMin;
  if (pressed_ == SB_LINEDOWN) stop = info_.nPos >= LastPos();
  // Paging ends once the thumb has reached the pointer. The pointer is read afresh because it may
  // rest without sending moves.
  if (pressed_ == SB_PAGEUP || pressed_ == SB_PAGEDOWN) {
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    stop = GetPartRect(SB_THUMBTRACK).PtInRect(cursor) != FALSE;
  }
  if (stop) {
    KillTimer(kRepeatTimer);
    repeating_ = false;
    return;
  }
  Send(pressed_, 0);
}

// repeating_ tells which of the two timers may be running. After RepeatStep has stopped by itself,
// the delay timer is gone too and killing it does nothing.
void CSkinScrollBar::StopRepeat() {
  if (repeating_)
    KillTimer(kRepeatTimer);
  else
    KillTimer(kDelayTimer);
  repeating_ = false;
}

void CSkinScrollBar::OnMouseMove(UINT, CPoint point) {
  // A leave request is used up by one WM_MOUSELEAVE, so it is made again on the first move after
  // that.
  if (!leaveRequested_) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
    leaveRequested_ = ::TrackMouseEvent(&track) != FALSE;
  }
  if (dragging_) {
    // The thumb as it is held, even when everything fits.
    const Geometry g = Measure(true);
    const long long moved = Along(point) - Along(dragPoint_);
    // Pixels become positions by the ratio of Span() to the free track: with 150 free pixels and a
    // Span() of 90, 50 pixels give 30. Counting from the press point keeps rounding from adding
    // up. A thumb that fills the track would divide by 0 and gives no step.
    const long long step = g.track == g.thumb ? 0 : moved * std::max(0, Span()) / (g.track - g.thumb);
    const int now = static_cast<int>(std::clamp<long long>(dragPos_ + step, info_.nMin, LastPos()));
    if (now == info_.nTrackPos) return;
    const CRect before = GetPartRect(SB_THUMBTRACK);
    const bool forward = now > info_.nTrackPos;
    info_.nTrackPos = now;
    const CRect after = GetPartRect(SB_THUMBTRACK);
    platform::controls::ClientDC window(m_hWnd);
    WithBitmap(window.dc(), [&](HDC bitmapDC) {
      // The strip is what the thumb leaves behind: moving from 30..46 to 40..56 uncovers 30..40.
      // Painting only this and the thumb spares the rest of the track.
      CRect strip = before;
      if (IsVertical()) {
        strip.top = forward ? before.top : after.bottom;
        strip.bottom = forward ? after.top : before.bottom;
      } else {
        strip.left = forward ? before.left : after.right;
        strip.right = forward ? after.left : before.right;
      }
      TileBlt(window.dc(), strip, bitmapDC, GetCellRect(SB_PAGEUP, 0));
      DrawPart(window.dc(), bitmapDC, SB_THUMBTRACK, 2);
    });
    // Sent after painting, so the thumb follows the pointer without waiting for the parent.
    Send(SB_THUMBTRACK, info_.nTrackPos);
    return;
  }
  // With no button held, the part just left returns to row 0 and the new one gets row 1; the track
  // has no hovered look.
  if (pressed_ == kNone) {
    const int part = HitTest(point.x, point.y);
    if (part == hovered_) return;
    if (IsArrow(hovered_) || hovered_ == SB_THUMBTRACK) DrawArrow(hovered_, 0);
    if (IsArrow(part) || part == SB_THUMBTRACK) DrawArrow(part, 1);
    hovered_ = part;
    return;
  }
  // Leaving the pressed part pauses the repeat and releases the arrow's look; coming back restores
  // both.
  outside_ = !GetPartRect(pressed_).PtInRect(point);
  if (IsArrow(pressed_)) DrawArrow(pressed_, outside_ ? 0 : 2);
}

void CSkinScrollBar::OnLButtonUp(UINT, CPoint point) {
  ::ReleaseCapture();
  if (dragging_) {
    // Cleared before the message, so a parent that asks for the tracking position while handling
    // it gets -1.
    dragging_ = false;
    const int track = info_.nTrackPos;
    Send(SB_THUMBPOSITION, track);
    platform::controls::ClientDC window(m_hWnd);
    WithBitmap(window.dc(), [&](HDC bitmapDC) {
      if (track != info_.nPos) {
        // The window did not take the place the thumb was dragged to.
        const int pos = info_.nPos;
        // The position is swapped only long enough to find where the dragged thumb was painted;
        // that place is covered with track before the thumb is drawn at its real position.
        info_.nPos = track;
        const CRect stale = GetPartRect(SB_THUMBTRACK);
        info_.nPos = pos;
        TileBlt(window.dc(), stale, bitmapDC, GetCellRect(SB_PAGEUP, 0));
      }
      info_.nTrackPos = -1;
      DrawPart(window.dc(), bitmapDC, SB_THUMBTRACK, GetPartRect(SB_THUMBTRACK).PtInRect(point) ? 1 : 0);
    });
    // Repeated here because the lambda does not run without a bitmap.
    info_.nTrackPos = -1;
    return;
  }
  if (pressed_ == kNone) return;
  // The timers must stop before pressed_ is cleared, or the bar would keep a timer with no step to
  // send.
  StopRepeat();
  if (IsArrow(pressed_)) DrawArrow(pressed_, 0);
  pressed_ = kNone;
}

void CSkinScrollBar::OnMouseLeave() {
  // Lets the next move ask for a leave message again.
  leaveRequested_ = false;
  // The hovered part looks normal again once the pointer has gone.
  if (pressed_ == kNone && !dragging_ && hovered_ != kNone) {
    DrawArrow(hovered_, 0);
    hovered_ = kNone;
  }
}
