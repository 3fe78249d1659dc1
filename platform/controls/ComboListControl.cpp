/*
 * Takes the combo box handle from the WM_NCCREATE parameter, then hands it the later messages
 * except WM_NCDESTROY while that window still has a ComboBoxControl in this thread's table.
 */
#include "platform/controls/ComboListControl.h"

#include "platform/controls/ComboBoxControl.h"

namespace platform::controls {

LRESULT ComboListControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    combo_ = cs ? static_cast<HWND>(cs->lpCreateParams) : nullptr;
    return Default(message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) return Default(message, wParam, lParam);
  if (auto combo = Control::As<ComboBoxControl>(combo_)) return combo->ListMessage(Hwnd(), message, wParam, lParam);
  // With no combo box to answer, a click still must not activate the pop-up.
  if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return Control::Handle(message, wParam, lParam);
}

}  // namespace platform::controls
