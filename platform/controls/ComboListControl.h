#pragma once
// The "ComboLBox" class: the drop-down list of a combo box, a pop-up that never takes
// activation or focus. The items and the list's behaviour live in the combo box (see
// ComboBoxControl.h); this window passes its messages there and asks the combo box for its
// colours.
//
// Threads: the window's thread (the combo box's).

#include "platform/controls/Control.h"

namespace platform::controls {

class ComboListControl : public Control {
 public:
  explicit ComboListControl(HWND hwnd) : Control(hwnd) {}

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  HWND NotifyTarget() const override { return combo_; }

 private:
  HWND combo_ = nullptr;  // from the creation parameter
};

}  // namespace platform::controls
