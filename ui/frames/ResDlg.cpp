/*
 * Sets up template dialogs from a script node: placement and caption, then for CPictureDlg an
 * image from the shared cache.
 */
#include "ui/frames/ResDlg.h"

#include "ui/core/Placement.h"
#include "ui/core/ScriptNode.h"
#include "ui/res/ResMgr.h"

bool CResDlg::Load(HWND, VField::VFVarBase* node, void* base) {
  const ui::ScriptNode n(node, base);
  ui::Placement::Read(n).Apply(*this);
  if (m_hWnd) SetWindowText(n.Text("CaptionText").GetString());
  return true;
}

bool CPictureDlg::Load(HWND host, VField::VFVarBase* node, void* base) {
  CResDlg::Load(host, node, base);
  const MTS::_String name = ui::ScriptNode(node, base).Text("Image");
  // An empty name keeps the image already held.
  if (!name.IsEmpty()) image_ = CResMgr::GetInstance().GetImage(name);
  return true;
}
