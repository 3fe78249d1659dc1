/*
 * Keeps a range, a position and a step, changes them through the PBM_ messages and paints the
 * filled share of the client area. Handle is the entry point: setters store a value, mark the
 * window for repaint and return the previous value, while OnPaint derives the bar from the stored
 * fields alone. SetPos keeps the position within the range.
 */
#include "platform/controls/ProgressControl.h"

#include <algorithm>

namespace platform::controls {

LRESULT ProgressControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      const LRESULT old = MAKELONG(min_, max_);
      if (message == PBM_SETRANGE) {
        min_ = LOWORD(lParam);
        max_ = HIWORD(lParam);
      } else {
        min_ = static_cast<int>(wParam);
        max_ = static_cast<int>(lParam);
      }
      // A narrower range can leave pos_ outside, so it is clamped again. The repaint below is
      // still needed: an unchanged position fills a different share of a new range.
      SetPos(pos_);
      Invalidate();
      return old;
    }
    case PBM_GETRANGE: {
      if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) *range = PBRANGE{min_, max_};
      return wParam ? min_ : max_;
    }
    case PBM_SETPOS: return SetPos(static_cast<int>(wParam));
    case PBM_DELTAPOS: return SetPos(pos_ + static_cast<int>(wParam));
    case PBM_GETPOS: return pos_;
    case PBM_SETSTEP: {
      const int old = step_;
      step_ = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      const int old = pos_;
      const long long range = static_cast<long long>(max_) - min_;
      long long next = static_cast<long long>(pos_) + step_;
      if (range <= 0) {
        next = min_;
      } else if (next > max_) {
        // With a range of 0 to 100, position 95 and step 10, 105 wraps to 5.
        next = (next - min_) % range + min_;
      } else if (next < min_) {
        // The remainder is negative here: from 5 with step -10, -5 % 100 + 100 gives 95.
        next = (next - min_) % range + max_;
      }
      pos_ = static_cast<int>(next);
      Invalidate();
      return old;
    }
    case PBM_SETBARCOLOR: {
      const COLORREF old = bar_;
      bar_ = static_cast<COLORREF>(lParam);
      Invalidate();
      return static_cast<LRESULT>(old);
    }
    case PBM_SETBKCOLOR: {
      const COLORREF old = background_;
      background_ = static_cast<COLORREF>(lParam);
      Invalidate();
      return static_cast<LRESULT>(old);
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: OnPaint(); return 0;
    default: return Control::Handle(message, wParam, lParam);
  }
}

int ProgressControl::SetPos(int pos) {
  const int old = pos_;
  // std::clamp requires its bounds in order, and a caller may set a minimum above the maximum.
  pos_ = std::clamp(pos, std::min(min_, max_), std::max(min_, max_));
  if (pos_ != old) Invalidate();
  return old;
}

void ProgressControl::OnPaint() {
  PaintDC paint(Hwnd());
  const RECT client = Client();
  FillSolid(paint.dc(), client, background_ == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : background_);
  const long long range = static_cast<long long>(max_) - min_;
  if (range <= 0) return;
  RECT bar = client;
  if (Style() & PBS_VERTICAL) {
    const long long height = client.bottom - client.top;
    // The 64-bit height keeps the product from overflowing: 200 pixels at 25 of 100 fill the
    // lowest 50.
    bar.top = client.bottom - static_cast<LONG>(height * (pos_ - min_) / range);
  } else {
    const long long width = client.right - client.left;
    bar.right = client.left + static_cast<LONG>(width * (pos_ - min_) / range);
  }
  FillSolid(paint.dc(), bar, bar_ == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : bar_);
}

}  // namespace platform::controls
