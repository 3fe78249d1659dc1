/*
 * Builds the about box from two script nodes, one for the frame and one whose elements become its
 * controls, and answers the clicks of those controls. The registered template supplies only size,
 * style and font, so the base initialisation has to create the window before the nodes are loaded
 * into it.
 */
#include "lobby/app/CAboutDlg.h"

#include "lobby/app/CExitDlg.h"
#include "lobby/core/CStringManager.h"
#include "platform/app/DialogTemplate.h"
#include "ui/core/ScriptNode.h"
#include "ui/util/Utilities.h"

namespace {

// cx and cy are dialog units, which scale with the font set here, not pixels.
platform::app::DialogTemplate Frame(int cx, int cy) {
  platform::app::DialogTemplate t;
  t.style = WS_POPUP | WS_CLIPCHILDREN | DS_SETFONT;
  t.cx = cx;
  t.cy = cy;
  t.fontFace = "宋体";
  t.pointSize = 9;
  return t;
}

}  // namespace

void RegisterAboutAndExitTemplates() {
  platform::app::DialogTemplates::Register(CAboutDlg::kTemplate, Frame(180, 110));
  platform::app::DialogTemplates::Register(CExitDlg::kTemplate, Frame(200, 110));
}

CAboutDlg::CAboutDlg() : CVarDialog(kTemplate, nullptr) { showIconText_ = true; }

BOOL CAboutDlg::OnInitDialog() {
  CVarDialog::OnInitDialog();
  const ui::ScriptNode frame = ui::ScriptNode::AtPath(MTS::_String("UIRes[关于窗口]"));
  Load(m_hWnd, frame.Var(), frame.Base());
  CenterWindow();
  // A node that makes no control is skipped: nothing of the box is named.
  for (const ui::ScriptNode& child : ui::ScriptNode::AtPath(MTS::_String("UIRes[关于窗口UI]")).Elements())
    mgr_.CreateFromNode(m_hWnd, child.Var(), child.Base(), -1);
  CenterWindow();
  return TRUE;
}

LRESULT CAboutDlg::OnUICommand(int id, CUIWnd* source) {
  if (id == kClose) {
    OnOK();
  } else if (id == kOfficeSite) {
    const MTS::_String address = CStringManager::GetInstance().GetURL(MTS::_String("OfficeSite"));
    if (!address.IsEmpty()) OpenURLInBrowser(address.GetString());
  }
  // The two ids handled above are passed on to the base class as well.
  return CVarDialog::OnUICommand(id, source);
}
