/*
 * Builds the loudspeaker dialog from two script nodes: one describes its frame, the children of
 * the other become the text field, the count label and the remaining controls. Clicks come in
 * through OnUICommand as ids, and ids 4 and 5 take the same way out as OK and cancel.
 * RegisterLabaTemplate has to run before the window is created, since the constructor passes on
 * only the template's number.
 */
#include "lobby/app/CLabaDlg.h"

#include "platform/app/DialogTemplate.h"
#include "ui/core/ScriptNode.h"
#include "ui/util/Drawing.h"

void RegisterLabaTemplate() {
  platform::app::DialogTemplate t;
  t.style = WS_POPUP | WS_CLIPCHILDREN | DS_SETFONT;
  t.cx = 200;
  t.cy = 110;
  t.fontFace = "宋体";
  t.pointSize = 9;
  platform::app::DialogTemplates::Register(CLabaDlg::kTemplate, t);
}

CLabaDlg::CLabaDlg(CWnd* parent) : CFixedDialog(kTemplate, parent) {}

BOOL CLabaDlg::PreTranslateMessage(MSG* msg) {
  // Before anything else: Enter would end the dialog or start a new line of the text.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return TRUE;
  return CFixedDialog::PreTranslateMessage(msg);
}

BOOL CLabaDlg::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  // Made before the loop, which loads the node "内容" into this edit control instead of creating a
  // control for it.
  text_.Create(WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 0, 0), this, kTextId);
  const ui::ScriptNode frame = ui::ScriptNode::AtPath(MTS::_String("UIRes[喇叭窗口]"));
  Load(m_hWnd, frame.Var(), frame.Base());
  for (const ui::ScriptNode& child : ui::ScriptNode::AtPath(MTS::_String("UIRes[喇叭窗口UI]")).Elements()) {
    if (child.Name() == "内容") {
      if (text_.GetSafeHwnd()) text_.Load(m_hWnd, child.Var(), child.Base());
      continue;
    }
    CUIWnd* control = mgr_.CreateFromNode(m_hWnd, child.Var(), child.Base(), -1);
    if (control && child.Name() == "数目") count_ = control;
  }
  CenterWindow();
  return TRUE;
}

void CLabaDlg::OnOK() { EndDialog(1); }

void CLabaDlg::OnCancel() { EndDialog(2); }

void CLabaDlg::UpdateWindowRegion() {
  if (!frameBitmap_ || !useKeyColor_) return;
  // Once SetWindowRgn succeeds the system owns the region, so it must not be deleted here.
  if (HRGN region = BitmapToRegion(frameBitmap_, keyColor_, tolerance_, true)) SetWindowRgn(region, FALSE);
}

LRESULT CLabaDlg::OnUICommand(int id, CUIWnd* source) {
  if (id == 4) OnOK();
  if (id == 5) OnCancel();
  return CFixedDialog::OnUICommand(id, source);
}

void CLabaDlg::ShowIfHidden() {
  if (GetSafeHwnd() && !IsWindowVisible()) ShowWindow(SW_SHOW);
}
