#pragma once
// The "ScrollBar" class: a vertical (SBS_VERT) or horizontal scroll bar control. It keeps
// its range, page and position (SBM_*, SetScrollInfo and GetScrollInfo with SB_CTL) and
// turns the user's presses and drags into WM_VSCROLL or WM_HSCROLL to its parent, with the
// control's handle in lParam: the arrows and page areas repeat while held (after 400 ms,
// then every 50 ms; a page area stops once the thumb reaches the pointer), the thumb sends
// SB_THUMBTRACK while it moves and SB_THUMBPOSITION at the release, and every press ends
// with SB_ENDSCROLL. The bar itself does not move the position: the parent does.
//
// Threads: the window's thread.

#include "platform/controls/Control.h"

namespace platform::controls {

class ScrollBarControl : public Control {
 public:
  explicit ScrollBarControl(HWND hwnd) : Control(hwnd) {}

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The parts along the bar, in pixels from its start.
  struct Parts {
    int length = 0;
    int arrow = 0;
    int thumbStart = 0;
    int thumbLength = 0;
    bool thumb = false;
  };

  static void RepeatProc(HWND hwnd, UINT, UINT_PTR, DWORD);
  bool Vertical() const { return (Style() & SBS_VERT) != 0; }
  Parts Geometry() const;
  int MaxPos() const;
  int Along(POINT client) const { return Vertical() ? client.y : client.x; }
  int HitTest(POINT client) const;  // SB_LINEUP ... SB_THUMBTRACK, or -1
  void Send(int code, int pos = 0) const;
  void SetInfo(const SCROLLINFO& info);
  void Repeat();
  void OnPaint();

  int min_ = 0;
  int max_ = 100;
  UINT page_ = 0;
  int pos_ = 0;
  int trackPos_ = 0;
  bool dragging_ = false;
  int grab_ = 0;        // pointer offset inside the thumb at the press
  int pressed_ = -1;    // the part held down, for the repeat
  bool firstRepeat_ = true;
};

}  // namespace platform::controls
