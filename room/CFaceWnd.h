#pragma once
// CFaceWnd: the emoticon picker, a small skinned popup (template 178; script node
// UIRes[表情窗口]) whose skin paints the grid of faces. The picker frames the cell under
// the pointer, shows each face's tip as a tooltip over its cell, and a click on a face puts
// its code into the room's chat input at the caret and hides the picker. The faces are
// the list "表情" of Face.ini; the room hands the same list to its chat display.
//
// The room view makes the picker (modeless, owned by the main window) when it loads.
//
// Threads: the UI thread.

#include "base/ArrayList.h"
#include "ui/controls/XInfoTip.h"
#include "ui/frames/FixedDialog.h"
#include "ui/standard/Face.h"

class CEdit;
namespace VField {
class VFVarBase;
}

class CFaceWnd : public CFixedDialog {
 public:
  static constexpr unsigned kTemplate = 178;
  static constexpr COLORREF kFrameColor = 0xFF0000;

  explicit CFaceWnd(CWnd* parent = nullptr);
  ~CFaceWnd() override;
  static void RegisterTemplate();

  // The edit a picked face goes into (the room's chat input).
  void SetTarget(CEdit* target) { target_ = target; }

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void PaintDialog(CDC* dc) override;
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;

  void LoadFaces();
  // The faces of the loaded Face.ini (its own variable, the list 表情).
  void ReadFaces(VField::VFVarBase* file);
  void AddFaceTips();
  // The face under (x, y) in the window, -1 outside the grid; it may be beyond the last face.
  int FaceAt(int x, int y) const;
  RECT CellOf(int index) const;
  const MTLN::_ArrayList<VFFace>& GetFaceList() const { return faces_; }
  int GetHoverFace() const { return hover_; }
  CXInfoTip& GetTips() { return tips_; }
  // Hidden when visible, else shown.
  void Toggle();

 protected:
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  MTLN::_ArrayList<VFFace> faces_;
  POINT origin_{0, 0};
  SIZE bound_{0, 0};
  SIZE cell_{0, 0};
  int perRow_ = 1;
  int hover_ = -1;
  COLORREF frameColor_ = kFrameColor;
  CXInfoTip tips_;
  CEdit* target_ = nullptr;
};
