#pragma once
// CUIBtn: the skinned button in seven kinds (BtnType), each drawn from cells of its
// images (equal-width parts, left to right):
//   0  MainImage: normal, hover, pressed and (with UseDisable) disabled cells
//   1  LeftImage, CenterImage, RightImage of six cells each: a button that stretches
//   2  MainImage: enabled and disabled cells, stretched over the button
//   3  MainImage: normal and active cells, stretched
//   4  a check box: CheckImage or UnCheckImage (normal, hover) and the text beside it
//   5  MainImage: normal, active, checked and disabled cells (a toggle)
//   6  MainImage: unchecked and checked cells (a toggle)
// Kinds 4 to 6 toggle Checked on every click. The button is the toolkit's only control
// that takes the manager's focus; the focus does not change its drawing.
//
// Threads: the UI thread.

#include "ui/controls/UIStatic.h"

class CUIBtn : public CUIWnd {
 public:
  CUIBtn();

  static MTS::_String StaticClassName() { return MTS::_String("CUIBtn"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  void Draw(HDC dc, int dx, int dy) override;
  bool HitTest(int x, int y, CUIWnd** out) override;
  CUIWnd* CopyFrom(CUIWnd* source) override;
  void OnMouseMove(UINT flags, int x, int y) override;
  void OnMouseEnter(UINT flags, int x, int y) override;
  void OnMouseLeave() override;
  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnLButtonUp(UINT flags, int x, int y) override;
  bool OnSetFocus() override;
  void OnKillFocus() override;

  // Without redraw.
  CUIBtn* SetCheck(bool checked) {
    script_.checked = checked;
    return this;
  }
  bool IsChecked() const { return script_.checked; }
  int GetBtnType() const { return script_.btnType; }
  void SetBtnType(int type) { script_.btnType = type; }
  void SetUseDisable(bool use) { script_.useDisable = use; }
  CTImage* GetMainImage() const { return script_.main; }
  void SetMainImage(CTImage* image) { script_.main = image; }
  void SetText(const MTS::_String& text) {
    script_.text = text;
    Invalidate();
  }
  const MTS::_String& GetText() const { return script_.text; }
  void SetColor(COLORREF color) { script_.color = color; }
  void SetFont(CUIFont* font) { script_.font = font; }
  int GetState() const { return state_; }

 private:
  bool Active() const { return host_ && visible_ && enabled_; }
  // The cell of the main image by kind and state.
  int MainCell() const;

  // What the script gives (its key table writes here), and so what a copy takes over.
  struct Script {
    bool alphaCheck = false;
    bool checked = false;
    bool useDisable = true;
    int btnType = 0;
    CTImage* main = nullptr;
    CTImage* check = nullptr;
    CTImage* uncheck = nullptr;
    CTImage* left = nullptr;
    CTImage* right = nullptr;
    CTImage* center = nullptr;
    MTS::_String text;
    CUIFont* font = nullptr;
    COLORREF color = 0xFFFFFF;
  };
  Script script_;
  int state_ = ui::kNormal;
};
