#include "ui/frames/ResDlg.h"

#include "ui/core/ScriptNode.h"
#include "ui/res/ResMgr.h"

namespace {

constexpr int kMaxCoord = 32767;

}  // namespace

bool CResDlg::Load(HWND, VField::VFVarBase* node, void* base) {
  const ui::ScriptNode n(node, base);
  const POINT pos = n.Pair("Pos", POINT{0, 0}, -kMaxCoord, kMaxCoord);
  const POINT size = n.Pair("Size", POINT{0, 0}, 0, kMaxCoord);
  if (m_hWnd && size.x > 0 && size.y > 0) MoveWindow(pos.x, pos.y, size.x, size.y, TRUE);
  if (m_hWnd) SetWindowText(n.Text("CaptionText").GetString());
  return true;
}

bool CPictureDlg::Load(HWND host, VField::VFVarBase* node, void* base) {
  CResDlg::Load(host, node, base);
  const MTS::_String name = ui::ScriptNode(node, base).Text("Image");
  if (!name.IsEmpty()) image_ = CResMgr::GetInstance().GetImage(name);
  return true;
}
