#pragma once
// CSkinListCtrl: the report-style list view of the skinned dialogs (the room's user list
// derives from it). Colours, font, header and border come from a UI script node:
//
//   Pos, Size         place the window (moved only when both sizes are above 0)
//   TextColor         0; BkColor 0xFFFFFF (also the text background)
//   BorderColor       0: a one-pixel ring when the window has a non-client edge
//   SelectTextColor   0; SelectBkColor 0xFF0000: selected rows across the full row
//   FontIndex         the font table's font
//   HeaderHeight      24; HeaderTextColor 0; HeaderImage, SplitImage (CSkinHeaderCtrl)
//
// Selected rows are drawn in the selection colours by clearing their selected state for
// the moment of their painting (custom draw); the state is set again right after, so the
// list always reports them selected. The skinned scroll bars (SkinScrollBar.h) drive the
// list through WM_VSCROLL and WM_HSCROLL with SB_THUMBTRACK, which the list follows by
// pixels; a range of no width or a page of 0 scrolls nothing.
//
// Threads: the UI thread.

#include "platform/app/CListCtrl.h"
#include "ui/core/IResource.h"
#include "ui/standard/SkinHeaderCtrl.h"

class CSkinListCtrl : public CListCtrl, public IResource {
  DECLARE_DYNAMIC(CSkinListCtrl)

 public:
  CSkinListCtrl() = default;

  // The window must exist.
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;

  CSkinHeaderCtrl& GetSkinHeader() { return header_; }
  COLORREF GetBorderColor() const { return borderColor_; }
  COLORREF GetSelectTextColor() const { return selectText_; }
  COLORREF GetSelectBkColor() const { return selectBk_; }

 protected:
  void PreSubclassWindow() override;
  int OnCreate(LPCREATESTRUCT cs);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnNcPaint();
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnCustomDraw(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  // Subclasses the header window and sets the extended styles; once per window.
  void AttachHeader();
  void TrackThumb(int bar, int pos);

  CSkinHeaderCtrl header_;
  COLORREF borderColor_ = 0;
  COLORREF selectText_ = 0xFFFFFF;
  COLORREF selectBk_ = 0xFF0000;
  int paintingSelected_ = -1;  // the selected item between its pre-paint and post-paint
};
