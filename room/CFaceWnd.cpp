/*
 * Shows a grid of faces and types the code of the clicked one into an edit control. OnInitDialog
 * creates the tooltip and then runs LoadFaces, which reads the grid geometry from the skin node,
 * the faces from Face.ini and finally registers one tooltip per cell. FaceAt and CellOf convert
 * between points and face indexes using that geometry, and painting, mouse handling and tips go
 * through them. hover_ carries the cell found by the mouse handlers to PaintDialog.
 */
#include "room/CFaceWnd.h"

#include "framework/DataFile.h"
#include "lobby/core/TextFile.h"
#include "framework/VFFileVarBase.h"
#include "platform/app/CEdit.h"
#include "platform/app/DialogTemplate.h"
#include "platform/kernel/MessageBox.h"
#include "ui/core/ScriptNode.h"

BEGIN_MESSAGE_MAP(CFaceWnd, CFixedDialog)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

void CFaceWnd::RegisterTemplate() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  platform::app::DialogTemplate t;
  t.style = WS_POPUP | WS_CLIPCHILDREN | DS_SETFONT;
  t.cx = 185;
  t.cy = 141;
  t.fontFace = "宋体";
  t.pointSize = 9;
  platform::app::DialogTemplates::Register(kTemplate, t);
}

// The body runs after the base constructor, which gets just the template number; the template
// itself is registered before a window can be created from the finished object.
CFaceWnd::CFaceWnd(CWnd* parent) : CFixedDialog(kTemplate, parent) { RegisterTemplate(); }

CFaceWnd::~CFaceWnd() = default;

BOOL CFaceWnd::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  if (tips_.Create(this, FALSE, TRUE)) {
    tips_.SetShowDelay(0);
    tips_.SetHideDelay(1000);
  }
  // Comes after the tooltip's creation, because AddFaceTips returns at once while tips_ has no
  // window.
  LoadFaces();
  return TRUE;
}

bool CFaceWnd::Load(HWND host, VField::VFVarBase* node, void* base) {
  const bool loaded = CFixedDialog::Load(host, node, base);
  const ui::ScriptNode script(node, base);
  origin_ = script.Pair("FaceOffset", POINT{0, 0});
  const POINT bound = script.Pair("FaceBound", POINT{0, 0});
  bound_ = SIZE{bound.x, bound.y};
  const POINT cell = script.Pair("FaceSize", POINT{0, 0});
  cell_ = SIZE{cell.x, cell.y};
  // Fewer than one face per row counts as one.
  perRow_ = script.Int("FaceNumOfLine", 1);
  // CellOf divides by perRow_, so zero must not get through.
  if (perRow_ < 1) perRow_ = 1;
  return loaded;
}

void CFaceWnd::LoadFaces() {
  const ui::ScriptNode frame = ui::ScriptNode::AtPath(MTS::_String("UIRes[表情窗口]"));
  // The geometry has to be in place before AddFaceTips, which places each tool with CellOf.
  Load(m_hWnd, frame.Var(), frame.Base());
  VField::VFFileVarBase* file = nullptr;
  if (!lobby::LoadPresentDataFile("Face.ini", &file) || !file) {
    delete file;
    MessageBoxA(nullptr, "读取表情脚本配置错误", "文件错误", MB_OK);
    return;
  }
  ReadFaces(file);
  AddFaceTips();
  delete file;
}

void CFaceWnd::ReadFaces(VField::VFVarBase* file) { ui::ReadFaces(ui::ScriptNode(file, nullptr), &faces_); }

RECT CFaceWnd::CellOf(int index) const {
  // With 10 faces per row, index 12 gives column 2 and row 1.
  const int column = index % perRow_, row = index / perRow_;
  const int left = column * cell_.cx + origin_.x, top = row * cell_.cy + origin_.y;
  return RECT{left, top, left + cell_.cx, top + cell_.cy};
}

void CFaceWnd::AddFaceTips() {
  if (!tips_.GetSafeHwnd()) return;
  for (unsigned i = 0; i < faces_.GetCount(); ++i) {
    const int id = static_cast<int>(i) + 1;
    // Tool ids are the index plus one. Removing the old tool first keeps a repeated call from
    // adding a second one, and clears it for a face whose tip is now empty.
    tips_.RemoveTool(this, id);
    const VFFace& face = faces_.GetAt(i);
    if (face.tip.IsEmpty()) continue;
    const RECT cell = CellOf(static_cast<int>(i));
    if (cell.left - origin_.x > bound_.cx || cell.top - origin_.y > bound_.cy) break;
    tips_.AddTool(this, face.tip.GetString(), &cell, id);
  }
}

int CFaceWnd::FaceAt(int x, int y) const {
  const int dx = x - origin_.x, dy = y - origin_.y;
  // The right and bottom edges are exclusive.
  if (dx < 0 || dy < 0 || dx >= bound_.cx || dy >= bound_.cy) return -1;
  // A script without FaceSize leaves the cell at 0 by 0, which would divide by zero below.
  if (cell_.cx <= 0 || cell_.cy <= 0) return -1;
  // With 30 by 30 cells and 10 per row, an offset of (65, 35) gives 2 + 1 * 10 = 12.
  return dx / cell_.cx + dy / cell_.cy * perRow_;
}

void CFaceWnd::PaintDialog(CDC* dc) {
  CFixedDialog::PaintDialog(dc);
  if (hover_ < 0) return;
  const RECT cell = CellOf(hover_);
  HBRUSH brush = CreateSolidBrush(frameColor_);
  FrameRect(dc->GetSafeHdc(), &cell, brush);
  DeleteObject(brush);
}

void CFaceWnd::OnMouseMove(UINT flags, CPoint point) {
  const int index = FaceAt(point.x, point.y);
  // Repaints just when the pointer enters another cell, not on every move.
  if (index != hover_) {
    hover_ = index;
    InvalidateRect(nullptr, FALSE);
  }
  CFixedDialog::OnMouseMove(flags, point);
}

void CFaceWnd::OnLButtonDown(UINT flags, CPoint point) {
  const int index = FaceAt(point.x, point.y);
  hover_ = index;
  InvalidateRect(nullptr, FALSE);
  // FaceAt knows the grid but not the number of faces, so a click on an empty cell moves the frame
  // and leaves the picker open.
  if (index >= 0 && index < static_cast<int>(faces_.GetCount())) {
    if (target_ && target_->GetSafeHwnd()) target_->ReplaceSel(faces_.GetAt(static_cast<unsigned>(index)).code.GetString(), FALSE);
    ShowWindow(SW_HIDE);
  }
  CFixedDialog::OnLButtonDown(flags, point);
}

void CFaceWnd::OnShowWindow(BOOL show, UINT status) {
  CFixedDialog::OnShowWindow(show, status);
  if (show) SetFocus();
}

BOOL CFaceWnd::PreTranslateMessage(MSG* msg) {
  if (tips_.GetSafeHwnd()) tips_.RelayEvent(msg);
  return CFixedDialog::PreTranslateMessage(msg);
}

void CFaceWnd::Toggle() {
  if (!GetSafeHwnd()) return;
  ShowWindow(IsWindowVisible() ? SW_HIDE : SW_SHOW);
}
