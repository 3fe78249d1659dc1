#pragma once
// CUIEdit: the edit field of the skinned dialogs, coloured, bordered and placed from a UI
// script node: Pos, Size, CaptionText (the window text when not empty), TextColor (0),
// BkColor (0xFFFFFF, while enabled), DisableColor (0xEFE5D6, the background while
// disabled), BorderColor (0: a one-pixel ring when the window has a non-client edge) and
// FontIndex. The text keeps its colour when the field is disabled.
//
// Threads: the UI thread.

#include "platform/app/CEdit.h"
#include "ui/core/IResource.h"
#include "ui/standard/StandardControl.h"

class CUIEdit : public CEdit, public IResource {
  DECLARE_DYNAMIC(CUIEdit)

 public:
  CUIEdit();

  // The window must exist.
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;

  COLORREF GetTextColor() const { return colors_.text; }
  COLORREF GetBkColor() const { return colors_.back; }
  COLORREF GetDisableColor() const { return colors_.disabled; }
  COLORREF GetBorderColor() const { return colors_.border; }

  // The reflected colour question of the field's own client area.
  HBRUSH CtlColor(CDC* dc, UINT ctlColor);

 protected:
  void OnNcPaint();
  DECLARE_MESSAGE_MAP()

 private:
  ui::FieldColors colors_;
};
