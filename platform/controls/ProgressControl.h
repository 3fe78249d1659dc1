#pragma once
// The "msctls_progress32" class: a bar filled in proportion to its position within its
// range, left to right (bottom to top with PBS_VERTICAL), in its bar colour over its
// background colour (CLR_DEFAULT: the system's highlight and face colours). PBM_STEPIT
// past the end of the range starts over from the beginning.
//
// Threads: the window's thread.

#include "platform/controls/Control.h"

namespace platform::controls {

class ProgressControl : public Control {
 public:
  explicit ProgressControl(HWND hwnd) : Control(hwnd) {}

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int SetPos(int pos);  // returns the previous position
  void OnPaint();

  int min_ = 0;
  int max_ = 100;
  int pos_ = 0;
  int step_ = 10;
  COLORREF bar_ = CLR_DEFAULT;
  COLORREF background_ = CLR_DEFAULT;
};

}  // namespace platform::controls
