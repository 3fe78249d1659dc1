#pragma once
// The "Static" class: text aligned left, centred or right (wrapped at blanks and between
// double-byte characters; SS_SIMPLE and SS_LEFTNOWORDWRAP do not wrap), and bitmaps
// (SS_BITMAP with STM_SETIMAGE; the control takes the bitmap's size unless it centres it).
// Without SS_NOTIFY the control is transparent to the mouse; with it a press sends
// STN_CLICKED and a double click STN_DBLCLK. Colours: WM_CTLCOLORSTATIC to the parent.
//
// Threads: the window's thread.

#include "platform/controls/Control.h"

namespace platform::controls {

class StaticControl : public Control {
 public:
  explicit StaticControl(HWND hwnd) : Control(hwnd) {}

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPaint();

  HBITMAP bitmap_ = nullptr;  // not owned
};

}  // namespace platform::controls
