#pragma once
// CUIComboBox: the combo box of the skinned dialogs, always a drop-down combo box with an
// edit part (a drop-down list or simple style becomes CBS_DROPDOWN), painted over with a
// one-pixel border on two pixels of background and a skinned drop-down arrow. Keys of its
// UI script node: Pos, Size, TextColor (0), BkColor (0xFFFFFF), DisableColor (0xEFE5D6),
// BorderColor (0), ArrowImage (four cells: normal, hover, pressed, disabled; an empty
// name keeps the image) and FontIndex.
//
// The arrow follows the mouse: hover inside the button, pressed while the button is held
// there, normal outside it or once the mouse left the window.
//
// Threads: the UI thread.

#include "platform/app/CComboBox.h"
#include "ui/core/IResource.h"
#include "ui/res/TImage.h"
#include "ui/standard/StandardControl.h"

class CUIComboBox : public CComboBox, public IResource {
  DECLARE_DYNAMIC(CUIComboBox)

 public:
  enum ButtonState { kNormal = 0, kHover = 1, kPressed = 2 };

  CUIComboBox();

  // The window must exist.
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;

  // The drop-down button in client coordinates, as the system reports it.
  void GetArrowRect(RECT* rect) const;
  int GetButtonState() const { return state_; }
  CTImage* GetArrowImage() const { return arrow_; }
  COLORREF GetTextColor() const { return colors_.text; }
  COLORREF GetBkColor() const { return colors_.back; }
  COLORREF GetDisableColor() const { return colors_.disabled; }
  COLORREF GetBorderColor() const { return colors_.border; }

  // The style rule: CBS_SIMPLE and CBS_DROPDOWNLIST become CBS_DROPDOWN.
  static DWORD DropDownStyle(DWORD style);

 protected:
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  void PreSubclassWindow() override;
  int OnCreate(LPCREATESTRUCT cs);
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  void OnPaint();
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void ApplyStyle();
  bool InButton(CPoint point) const;
  void SetState(int state);

  CTImage* arrow_ = nullptr;  // owned by the resource manager
  int state_ = kNormal;
  ui::FieldColors colors_;
};
