#pragma once
// The "Button" class: push buttons (BS_DEFPUSHBUTTON draws a heavier frame), check boxes,
// three-state boxes and radio buttons (the BS_AUTO* kinds change their own state when
// clicked; an automatic radio button clears the other automatic radio buttons of its
// group, which runs from the nearest sibling with WS_GROUP up to the next one), group
// boxes (transparent to the mouse) and owner-drawn buttons (WM_DRAWITEM to the parent).
//
// A click (press and release inside, or Space, or BM_CLICK) sends BN_CLICKED to the
// parent. Colours: WM_CTLCOLORBTN for push and owner-drawn buttons, WM_CTLCOLORSTATIC for
// the others.
//
// Threads: the window's thread.

#include "platform/controls/Control.h"

namespace platform::controls {

class ButtonControl : public Control {
 public:
  explicit ButtonControl(HWND hwnd) : Control(hwnd) {}

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  DWORD Kind() const { return Style() & BS_TYPEMASK; }
  bool Checkable() const;
  bool Radio() const;
  bool PushLike() const;
  void SetPushed(bool pushed);
  void Click();
  void ClearGroupRadios();
  // Draws now on a window DC (push state and focus changes) or into a paint DC.
  void DrawNow(UINT action);
  void Draw(HDC dc, UINT action);
  void DrawPush(HDC dc, const RECT& r);
  void DrawCheck(HDC dc, const RECT& r);
  void DrawGroup(HDC dc, const RECT& r);

  WPARAM check_ = BST_UNCHECKED;
  bool pushed_ = false;
  bool tracking_ = false;
  bool spaceDown_ = false;
};

}  // namespace platform::controls
