#pragma once
// CUIPage: the page strip of a paged list: a row of page cells drawn from a strip of
// three cells (current page, other page, hovered page). When the cells do not fit, the
// strip scrolls so that the current cell sits in the middle. A press on a cell makes it
// the current page and reports the click at once (on the press, not the release), with
// the strip in lParam; the strip needs a CtrlID to receive the mouse at all.
//
// Keys (after CUIStatic's; Image is the cell strip): TotalPage, BtnSize (cell width and
// height), Align (0 left, 1 centre, 2 right, when all cells fit).
//
// Threads: the UI thread.

#include "ui/controls/UIStatic.h"

class CUIPage : public CUIStatic {
 public:
  static MTS::_String StaticClassName() { return MTS::_String("CUIPage"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  void Draw(HDC dc, int dx, int dy) override;
  CUIWnd* CopyFrom(CUIWnd* source) override;
  void OnMouseMove(UINT flags, int x, int y) override;
  void OnMouseEnter(UINT flags, int x, int y) override { OnMouseMove(flags, x, y); }
  void OnMouseLeave() override;
  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnLButtonUp(UINT flags, int x, int y) override;

  void SetTotalPage(int count);
  int GetTotalPage() const { return total_; }
  void NextPage();
  void PrevPage();
  void SetCurPage(int page);
  void ResetPage();
  int GetCurPage() const { return current_; }
  int GetFirstVisiblePage() const { return first_; }
  int GetStripOffset() const { return offset_; }
  // The page under (x, y) in the parent's coordinates, or -1.
  int HitCell(int x, int y) const;

 private:
  void Layout();
  void ScrollToCurrent();

  int total_ = 0;
  int current_ = 0;
  int first_ = 0;
  int offset_ = 0;
  int cellWidth_ = 0;
  int cellHeight_ = 0;
  int align_ = 0;
  int hovered_ = -1;
};
