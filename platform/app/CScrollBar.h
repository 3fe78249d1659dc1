/*
 * Reads and sets the range, page and position of a scroll bar control through SBM messages. The
 * control keeps the values, and a redraw argument lets several changes be made before one repaint.
 */
#pragma once
// The scroll bar control wrapper ("ScrollBar"). Threads: the window's thread.

#include "platform/app/CWnd.h"

class CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, WC_SCROLLBARA, "", style | WS_CHILD, rect, parent, id);
  }
  int GetScrollPos() const { return static_cast<int>(SendMessage(SBM_GETPOS)); }
  // Returns the previous position.
  int SetScrollPos(int pos, BOOL redraw = TRUE) {
    return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
  }
  void GetScrollRange(int* min, int* max) const {
    SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(min), reinterpret_cast<LPARAM>(max));
  }
  void SetScrollRange(int min, int max, BOOL redraw = TRUE) {
    // Redrawing is chosen by the message itself, since both parameters are taken by the limits.
    SendMessage(redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(min), max);
  }
  // The caller sets fMask to say which fields count. The result is TRUE whatever the control
  // answers; read the position back with GetScrollPos.
  BOOL SetScrollInfo(SCROLLINFO* info, BOOL redraw = TRUE) {
    info->cbSize = sizeof(SCROLLINFO);
    SendMessage(SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info));
    return TRUE;
  }
  BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const {
    info->cbSize = sizeof(SCROLLINFO);
    // Overwrites the caller's fMask; pass mask to read less than SIF_ALL.
    info->fMask = mask;
    return static_cast<BOOL>(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  }
};
