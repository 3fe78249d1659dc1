/*
 * Asks for a short password in a modal box and keeps only its digest. The edit field comes from a
 * dialog template registered in code, the other controls from script nodes. Controls 4 and 5
 * arrive in OnUICommand and take the same OnOK and OnCancel as the keyboard, so both routes empty
 * the field before the dialog ends.
 */
#include "lobby/core/CTablePwdDlg.h"

#include <cstring>

#include "base/MD5.h"
#include "platform/app/CDataExchange.h"
#include "platform/app/DialogTemplate.h"
#include "platform/kernel/MessageBox.h"
#include "ui/core/ScriptNode.h"

void CTablePwdDlg::RegisterTemplate() {
  static bool registered = false;
  // Each constructor calls this, so calls after the first return at once.
  if (registered) return;
  registered = true;
  platform::app::DialogTemplate t;
  t.style = WS_POPUP | WS_CLIPCHILDREN | DS_SETFONT;
  t.cx = 160;
  t.cy = 84;
  t.fontFace = "宋体";
  t.pointSize = 9;
  // Masked: the table's password is not shown to whoever looks at the screen.
  t.items.push_back(platform::app::DialogItem{"EDIT", "", kPasswordId, WS_VISIBLE | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL,
                                              0, 40, 34, 80, 12});
  platform::app::DialogTemplates::Register(kTemplate, t);
}

CTablePwdDlg::CTablePwdDlg(CWnd* parent) : CFixedDialog(kTemplate, parent) { RegisterTemplate(); }

CTablePwdDlg::~CTablePwdDlg() = default;

void CTablePwdDlg::DoDataExchange(CDataExchange* dx) {
  CFixedDialog::DoDataExchange(dx);
  // The field is attached only when the window has the control; the GetSafeHwnd tests elsewhere
  // cover the case that it has not.
  if (::GetDlgItem(m_hWnd, kPasswordId)) DDX_Control(dx, kPasswordId, field_);
}

BOOL CTablePwdDlg::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  if (field_.GetSafeHwnd()) field_.SetLimitText(kPasswordLimit);
  const ui::ScriptNode frame = ui::ScriptNode::AtPath(MTS::_String("UIRes[桌子密码输入窗口]"));
  Load(m_hWnd, frame.Var(), frame.Base());
  CenterWindow();
  const ui::ScriptNode controls = ui::ScriptNode::AtPath(MTS::_String("UIRes[桌子密码输入窗口UI]"));
  for (const ui::ScriptNode& child : controls.Elements()) {
    // This node only skins the edit that the template already made; the other nodes each create a
    // control.
    if (child.Name() == "密码5") {
      if (field_.GetSafeHwnd()) field_.Load(m_hWnd, child.Var(), child.Base());
      continue;
    }
    mgr_.CreateFromNode(m_hWnd, child.Var(), child.Base(), -1);
  }
  if (field_.GetSafeHwnd()) field_.SetFocus();
  // FALSE tells the dialog manager to leave the focus on the field, where it was just set.
  return FALSE;
}

void CTablePwdDlg::OnOK() {
  // Seven bytes: six of text and the closing zero. Zero-filled, so without a field the digest is
  // that of an empty text.
  char text[kPasswordLimit + 1] = {};
  if (field_.GetSafeHwnd()) {
    field_.GetWindowText(text, sizeof text);
    field_.SetWindowText("");
  }
  std::memset(digest_, 0, sizeof digest_);
  MTS::_MD5::GetDigest(digest_, text, static_cast<int>(std::strlen(text)));
  // volatile: the wipe of a buffer that is read no more must not be optimised away.
  volatile char* wipe = text;
  for (std::size_t i = 0; i < sizeof text; ++i) wipe[i] = 0;
  EndDialog(IDOK);
}

void CTablePwdDlg::OnCancel() {
  if (field_.GetSafeHwnd()) field_.SetWindowText("");
  EndDialog(2);
}

LRESULT CTablePwdDlg::OnUICommand(int id, CUIWnd* source) {
  if (id == 4) {
    OnOK();
    return 0;
  }
  if (id == 5) {
    OnCancel();
    return 0;
  }
  return CFixedDialog::OnUICommand(id, source);
}
