/*
 * Runs the sign-up and password recovery forms on one shared base. A static field table drives the
 * template, the edit controls and the skin loading, so the ids, node names and limits of a form
 * live in one place. OK reads the fields as length-limited text, reports the first failed check in
 * a message box and stops there. When the checks pass, it stores the values in public members,
 * asks the log-in dialog to send, and marks the form pending.
 */
#include "lobby/app/LoginAccountDlgs.h"

#include <cstring>

#include "lobby/app/CLoginDlg.h"
#include "lobby/core/CMessageBox.h"
#include "platform/app/CDataExchange.h"
#include "platform/app/DialogTemplate.h"
#include "platform/crypto/Aes128.h"
#include "platform/kernel/Dbcs.h"
#include "ui/core/ScriptNode.h"

namespace {

constexpr int kTextLimit = CAccountFormDlg::kTextLimit;
constexpr int kEmailLimit = CAccountFormDlg::kEmailLimit;
constexpr int kMinPasswordBytes = CAccountFormDlg::kMinPasswordBytes;

}  // namespace

// Rows are 18 units apart from y 28 and the height grows with them: five fields give a height of
// 130 with the last edit from 100 to 112, four give 112 with the last from 82 to 94.
platform::app::DialogTemplate AccountFormTemplate(const std::vector<CAccountFormDlg::Field>& fields) {
  platform::app::DialogTemplate t;
  t.style = WS_POPUP | WS_CLIPCHILDREN | DS_SETFONT;
  t.cx = 200;
  t.cy = 40 + 18 * static_cast<int>(fields.size());
  t.fontFace = "宋体";
  t.pointSize = 9;
  int y = 28;
  for (const CAccountFormDlg::Field& field : fields) {
    DWORD style = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    if (field.masked) style |= ES_PASSWORD;
    t.items.push_back(platform::app::DialogItem{"EDIT", "", field.id, style, 0, 60, y, 120, 12});
    y += 18;
  }
  return t;
}

namespace {

// The table is built once and copied into each dialog. typeLimit stays 0, so typing is not limited
// and longer text is cut when it is read.
const std::vector<CAccountFormDlg::Field>& RegisterFields() {
  static const std::vector<CAccountFormDlg::Field> fields = {
      {CRegisterDlg::kAccount, "账号", false, kTextLimit},     {CRegisterDlg::kPassword, "密码", true, kTextLimit},
      {CRegisterDlg::kConfirm, "确认密码", true, kTextLimit},  {CRegisterDlg::kNickname, "昵称2", false, kTextLimit},
      {CRegisterDlg::kEmail, "邮箱2", false, kEmailLimit},
  };
  return fields;
}

// The ids are shared with the sign-up form but stand for other fields: 1073 is the e-mail here and
// the password there, so take them from the enum of the dialog at hand.
const std::vector<CAccountFormDlg::Field>& ForgetFields() {
  static const std::vector<CAccountFormDlg::Field> fields = {
      {CForgetPwdDlg::kAccount, "账号2", false, kTextLimit},
      {CForgetPwdDlg::kEmail, "邮箱3", false, kEmailLimit},
      {CForgetPwdDlg::kPassword, "密码2", true, kTextLimit},
      {CForgetPwdDlg::kConfirm, "确认密码2", true, kTextLimit},
  };
  return fields;
}

}  // namespace

void RegisterAccountDialogTemplates() {
  platform::app::DialogTemplates::Register(CRegisterDlg::kTemplate, AccountFormTemplate(RegisterFields()));
  platform::app::DialogTemplates::Register(CForgetPwdDlg::kTemplate, AccountFormTemplate(ForgetFields()));
}

CAccountFormDlg::CAccountFormDlg(UINT templateId, const char* windowName, const char* boxTitle,
                                 std::vector<Field> fields, CWnd* parent)
    : CFixedDialog(templateId, parent), windowName_(windowName), boxTitle_(boxTitle),
      fields_(std::move(fields)) {
  // edits_ runs parallel to fields_: index i is the same field in both, and the other methods rely
  // on that.
  for (std::size_t i = 0; i < fields_.size(); ++i) edits_.push_back(std::make_unique<CUIEdit>());
}

CAccountFormDlg::~CAccountFormDlg() = default;

CUIEdit* CAccountFormDlg::FieldOf(int id) {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].id == id) return edits_[i].get();
  return nullptr;
}

void CAccountFormDlg::DoDataExchange(CDataExchange* dx) {
  CFixedDialog::DoDataExchange(dx);
  // A field whose control is missing from the dialog is skipped and its edit stays without a
  // window, which is why the methods below test GetSafeHwnd first.
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (::GetDlgItem(m_hWnd, fields_[i].id)) DDX_Control(dx, fields_[i].id, *edits_[i]);
}

BOOL CAccountFormDlg::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  // A dialog object that is opened again accepts OK again, whatever became of its last request.
  pending_ = 0;
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].typeLimit > 0 && edits_[i]->GetSafeHwnd()) edits_[i]->LimitText(fields_[i].typeLimit);
  // The fields' nodes load the edit fields; a field without its window takes its node all
  // the same (no control of the node's class stands in for it).
  std::vector<TakenNode> taken;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    taken.push_back({fields_[i].node, [this, i](const ui::ScriptNode& n) {
                       if (edits_[i]->GetSafeHwnd()) edits_[i]->Load(m_hWnd, n.Var(), n.Base());
                     }});
  }
  LoadScript(MTS::_String(windowName_), taken);
  CenterWindow();
  return TRUE;
}

LRESULT CAccountFormDlg::OnUICommand(int id, CUIWnd* source) {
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

void CAccountFormDlg::OnCancel() { EndDialog(2); }

CAccountFormDlg::Secret::~Secret() { platform::crypto::SecureZero(bytes, sizeof bytes); }

int CAccountFormDlg::Secret::size() const { return static_cast<int>(std::strlen(bytes)); }

void CAccountFormDlg::ReadSecret(int id, Secret& out) {
  static_assert(sizeof out.bytes == kEmailLimit + 1, "a field's text fits");
  // Cleared first, so an unknown id or an edit without a window reads as empty text, which the OK
  // handlers refuse as a missing field.
  std::memset(out.bytes, 0, sizeof out.bytes);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].id != id || !edits_[i]->GetSafeHwnd()) continue;
    const int limit = fields_[i].limit < kEmailLimit ? fields_[i].limit : kEmailLimit;
    edits_[i]->GetWindowText(out.bytes, limit + 1);
    // The field's width may have cut a double-byte character in two: its lead byte goes.
    int at = 0;
    // The walk starts at the first byte because a trail byte met on its own can look like a lead
    // byte. With a limit of 32, 31 letters and one Chinese character arrive as the letters plus a
    // lead byte at index 31; the terminator follows it, so index 31 is zeroed and 31 bytes remain.
    while (out.bytes[at] != '\0') {
      if (!IsDBCSLeadByte(static_cast<BYTE>(out.bytes[at]))) {
        ++at;
      } else if (out.bytes[at + 1] == '\0') {
        out.bytes[at] = '\0';
      } else {
        at += 2;
      }
    }
    return;
  }
}

MTS::_String CAccountFormDlg::Text(int id) {
  Secret text;
  ReadSecret(id, text);
  return MTS::_String(text.c_str());
}

void CAccountFormDlg::WipeMaskedFields() {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].masked && edits_[i]->GetSafeHwnd()) edits_[i]->SetWindowText("");
}

void CAccountFormDlg::Tell(const char* text) {
  CMessageBox::ShowOk(BoxParent(), MTS::_String(boxTitle_), MTS::_String(text));
}

CRegisterDlg::CRegisterDlg(CLoginDlg* login)
    : CAccountFormDlg(kTemplate, "注册窗口", "注册", RegisterFields(), login), login_(login) {}

void CRegisterDlg::OnOK() {
  if (IsPending()) return;
  const MTS::_String a = Text(kAccount), p = Text(kPassword), c = Text(kConfirm), n = Text(kNickname),
                     e = Text(kEmail);
  if (a.IsEmpty()) return Tell("帐号不能为空");
  if (p.IsEmpty()) return Tell("密码不能为空");
  // GetLength counts bytes: three Chinese characters make 6 and pass, two and one letter make 5
  // and fail.
  if (p.GetLength() < kMinPasswordBytes) return Tell("密码长度不能少于六位(英文字母占1位, 汉字占2位)");
  if (std::strcmp(p.GetString(), c.GetString()) != 0) return Tell("两次输入密码不同");
  if (n.IsEmpty()) return Tell("昵称不能为空");
  if (e.IsEmpty()) return Tell("邮箱不能为空");
  if (!e.Contains("@")) return Tell("无效邮箱");
  // Filled before the log-in dialog is called, because the request is built from these members; a
  // refused form leaves them as they were.
  account = a;
  password = p;
  nickname = n;
  email = e;
  if (login_) login_->SendRegister();
  // From here OK is ignored until SetPending(false) is called or the dialog is opened again.
  SetPending(true);
}

CForgetPwdDlg::CForgetPwdDlg(CLoginDlg* login)
    : CAccountFormDlg(kTemplate, "找回密码窗口", "找回密码", ForgetFields(), login), login_(login) {}

void CForgetPwdDlg::OnOK() {
  if (IsPending()) return;
  // The e-mail is checked before the password here, following the order of the fields in this
  // form's table.
  const MTS::_String a = Text(kAccount), e = Text(kEmail), p = Text(kPassword), c = Text(kConfirm);
  if (a.IsEmpty()) return Tell("帐号不能为空");
  if (e.IsEmpty()) return Tell("邮箱不能为空");
  if (p.IsEmpty()) return Tell("密码不能为空");
  if (p.GetLength() < kMinPasswordBytes) return Tell("密码长度不能少于六位(英文字母占1位, 汉字占2位)");
  if (std::strcmp(p.GetString(), c.GetString()) != 0) return Tell("两次输入密码不同");
  account = a;
  email = e;
  password = p;
  if (login_) login_->SendRetrievePassword();
  SetPending(true);
}
