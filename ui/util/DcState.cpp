/*
 * Holds a window's DC for a scope; a null window gets none.
 */
#include "ui/util/DcState.h"

#include "platform/user/User.h"

namespace ui {

WindowDC::WindowDC(HWND hwnd) : hwnd_(hwnd), dc_(hwnd ? GetDC(hwnd) : nullptr) {}

WindowDC::~WindowDC() {
  if (dc_) ReleaseDC(hwnd_, dc_);
}

}  // namespace ui
