#pragma once
// The avatar picker's grid: CUIShowPage lays out Row x Col slots from its template child
// "头像框" (the template is slot 0; the others are copies of it, identifiers counting up
// from 10, so a click on slot k reaches the dialog as command 10 + k); CUIShowSlot shows one
// avatar in its child "头像" and is never hit while empty.
//
// Threads: the UI thread.

#include "ui/controls/UIStatic.h"

class CUIShowSlot : public CUIStatic {
 public:
  CUIShowSlot() = default;
  ~CUIShowSlot() override;

  static MTS::_String StaticClassName() { return MTS::_String("CUIShowSlot"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  bool HitTest(int x, int y, CUIWnd** out) override;

  // -1 empties the slot.
  void SetAvatar(int avatar);
  int GetAvatar() const { return avatar_; }

 private:
  int avatar_ = -1;
};

class CUIShowPage : public CUIWnd {
 public:
  static constexpr int kFirstSlotId = 10;
  // Row and Col from a script are kept to this range, so a page never asks for more slots
  // than a window could show.
  static constexpr int kMaxRowsOrCols = 64;

  static MTS::_String StaticClassName() { return MTS::_String("CUIShowPage"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;

  void ClearAll();
  void SetSlot(int index, int avatar);
  int GetRows() const { return rows_; }
  int GetCols() const { return cols_; }

 private:
  int rows_ = 0;
  int cols_ = 0;
  int spaceX_ = 0;
  int spaceY_ = 0;
};

// 0 for the male avatars 0 to 9, 1 for the female 10 to 19, 2 for any other.
int AvatarSexOf(int avatar);
