#pragma once
// The toolkit's static controls: CUIStatic (a text or a picture, which behaves like a
// button without images once it has a CtrlID), CUILink and CUILink2 (underlined links),
// CUIGroup (a group frame with a title), CUINumber (a digit string drawn from a strip of
// ten digit cells) and CUIPicWnd (a picture that holds controls).
//
// Keys of CUIStatic and its descendants: Picture, Image, Text, FontIndex, Color (a
// COLORREF), Format (DrawText flags; a script without it gets 0, DT_LEFT | DT_TOP),
// Opaque (1 transparent, 2 opaque), AlphaCheck; CUILink2 adds FocusColor and SinkColor,
// CUIGroup BorderColor, CUIPicWnd reads Image.
//
// Visual state of every clickable control: normal, hover, pressed.
//
// Threads: the UI thread; the text and drawing of the animated descendants also run on
// the tick thread under the control's lock.

#include "ui/core/UIWnd.h"
#include "ui/res/TImage.h"
#include "ui/res/UIFont.h"

namespace ui {
enum VisualState { kNormal = 0, kHover = 1, kPressed = 2 };

// How the pointer moves a clickable control's state, for controls that respond; each step
// that can leave the state as it was says whether the control must be repainted.
// Entering hovers unless the control is held (the caller repaints either way).
void EnterState(int& state);
// A move hovers a control in the normal state.
bool MoveState(int& state);
bool LeaveState(int& state);
// A release hovers when it is inside and goes normal outside; true for a click (the control
// was pressed and the release is inside).
bool ReleaseState(int& state, bool inside);

// What the script gives a CUIStatic, and so what a copy takes over. The control inherits
// it, so its descendants keep reaching the fields by the names they know (image_,
// color_, ...), and a copy is one assignment of this part.
struct StaticScript {
  bool picture_ = false;
  UINT format_ = DT_SINGLELINE | DT_NOCLIP;
  int bkMode_ = TRANSPARENT;
  bool alphaCheck_ = false;
  CUIFont* font_ = nullptr;
  COLORREF color_ = 0xFFFFFF;
  MTS::_String text_;
  CTImage* image_ = nullptr;
};
}  // namespace ui

class CUIStatic : public CUIWnd, protected ui::StaticScript {
 public:
  CUIStatic() = default;

  static MTS::_String StaticClassName() { return MTS::_String("CUIStatic"); }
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

  // A format of 0 keeps the current one; the background mode is always set (callers
  // pass TRANSPARENT).
  void SetText(const MTS::_String& text, UINT format = 0, int bkMode = TRANSPARENT);
  void SetTextInt(int value);
  void SetTextInt64(long long value);
  MTS::_String GetText();
  void SetColor(COLORREF color) { color_ = color; }
  COLORREF GetColor() const { return color_; }
  void SetImage(CTImage* image) { image_ = image; }
  CTImage* GetImage() const { return image_; }
  void SetFont(CUIFont* font) { font_ = font; }
  CUIFont* GetFont() const { return font_; }
  UINT GetFormat() const { return format_; }
  int GetState() const { return state_; }

 protected:
  // The font to draw with: the default font when none was given (the control keeps it).
  CUIFont* DrawingFont();
  // The text colour by the enabled state.
  COLORREF EnabledColor() const;
  // Both ends count: a release on the right or bottom edge is inside.
  bool InsideForRelease(int x, int y) const;
  bool Responds() const { return host_ && visible_ && ctrlId_ != -1; }

  int state_ = ui::kNormal;
};

class CUILink : public CUIStatic {
 public:
  CUILink();
  MTS::_String GetClassName() const override { return MTS::_String("CUILink"); }
  void Draw(HDC dc, int dx, int dy) override;

 protected:
  // Measures the text from R with the format and draws it into the measured rectangle,
  // underlined when underline is set.
  void DrawLinkText(HDC dc, const RECT& r, COLORREF color, bool underline);
};

class CUILink2 : public CUILink {
 public:
  MTS::_String GetClassName() const override { return MTS::_String("CUILink2"); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  void Draw(HDC dc, int dx, int dy) override;
  CUIWnd* CopyFrom(CUIWnd* source) override;

 private:
  struct Script {
    COLORREF focusColor = 0xFF0000;  // a COLORREF: blue
    COLORREF sinkColor = 0xFFFFFF;
  };
  Script script_;
};

class CUIGroup : public CUIStatic {
 public:
  MTS::_String GetClassName() const override { return MTS::_String("CUIGroup"); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  // The child last hit is painted after the others, so it stays on top.
  void PaintTree(HDC dc, int dx, int dy) override;
  void Draw(HDC dc, int dx, int dy) override;
  // The child last hit is asked first.
  bool HitTest(int x, int y, CUIWnd** out) override;
  CUIWnd* CopyFrom(CUIWnd* source) override;

 private:
  // The manager's last-hit control when it is a direct child of this group.
  CUIWnd* LastHitChild() const;

  struct Script {
    COLORREF borderColor = 0;
  };
  Script script_;
};

class CUINumber : public CUIStatic {
 public:
  MTS::_String GetClassName() const override { return MTS::_String("CUINumber"); }
  void Draw(HDC dc, int dx, int dy) override;
};

class CUIPicWnd : public CUIWnd {
 public:
  MTS::_String GetClassName() const override { return MTS::_String("CUIPicWnd"); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  void Draw(HDC dc, int dx, int dy) override;
  CUIWnd* CopyFrom(CUIWnd* source) override;
  void SetImage(CTImage* image) { script_.image = image; }
  CTImage* GetImage() const { return script_.image; }

 private:
  struct Script {
    CTImage* image = nullptr;
  };
  Script script_;
};
