#pragma once
// The "SysHeader32" class: the column titles above a list view's rows. Items are laid out
// left to right by their widths; HDM_LAYOUT places the header at the top of the given
// rectangle at its own height (the font's height plus 8) and leaves the rest below it.
//
// The user drags the divider at the right edge of an item to change its width: the parent
// hears HDN_BEGINTRACKA first and refuses the drag with a nonzero answer; during the drag
// every width change goes through HDN_ITEMCHANGINGA (nonzero refuses that change) and
// HDN_ITEMCHANGEDA, the drag ends with HDN_ENDTRACKA. A click on an item of a header with
// HDS_BUTTONS sends HDN_ITEMCLICKA. HDM_SETITEMA changes an item with the same
// HDN_ITEMCHANGINGA / HDN_ITEMCHANGEDA pair. A disabled header takes no mouse input.
//
// Threads: the window's thread.

#include <string>
#include <vector>

#include "platform/controls/Control.h"

namespace platform::controls {

class HeaderControl : public Control {
 public:
  explicit HeaderControl(HWND hwnd) : Control(hwnd) {}

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Item {
    std::string text;
    int width = 0;
    int format = HDF_LEFT | HDF_STRING;
    LPARAM lParam = 0;
  };

  int Count() const { return static_cast<int>(items_.size()); }
  RECT ItemRect(int index) const;
  int HitTest(POINT pt, UINT* flags) const;
  LRESULT NotifyItem(UINT code, int index, HDITEMA* item) const;
  // Changes an item after HDN_ITEMCHANGINGA allowed it; false when refused.
  bool Change(int index, const HDITEMA& change);
  void Fill(HDITEMA* out, const Item& item) const;
  void OnPaint();

  std::vector<Item> items_;
  int height_ = 20;
  int tracking_ = -1;  // the item whose divider is dragged
  int trackStartX_ = 0;
  int trackStartWidth_ = 0;
  int pressed_ = -1;  // the item pressed for a click
};

}  // namespace platform::controls
