/*
 * Turns what is typed into three account forms into packed requests. Each OnOK reads its fields,
 * answers a bad entry with a box and otherwise fills a request whose passwords are digests, sends
 * it and clears the digests. The two password forms then wipe their masked fields and stay open as
 * pending until OnReply is called with the result byte, which closes them only on success. The
 * table form awaits no answer and ends at once.
 */
#include "lobby/app/AccountDlgs.h"

#include <cstring>

#include "base/MD5.h"
#include "lobby/app/AccountWire.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "platform/app/DialogTemplate.h"

namespace {

constexpr int kTextLimit = CAccountFormDlg::kTextLimit;
constexpr int kEmailLimit = CAccountFormDlg::kEmailLimit;

// The template registration and the dialog's constructor both take this one table, so the ids and
// limits in the two always agree.
const std::vector<CAccountFormDlg::Field>& RetrieveFields() {
  static const std::vector<CAccountFormDlg::Field> fields = {
      {CRetrivePwdDlg::kAccount, "账号3", false, kTextLimit},
      {CRetrivePwdDlg::kEmail, "邮箱4", false, kEmailLimit},
      {CRetrivePwdDlg::kPassword, "密码3", true, kTextLimit},
      {CRetrivePwdDlg::kConfirm, "确认密码3", true, kTextLimit},
  };
  return fields;
}

const std::vector<CAccountFormDlg::Field>& ModifyFields() {
  static const std::vector<CAccountFormDlg::Field> fields = {
      {CModifyPwdDlg::kOldPassword, "原密码", true, kTextLimit},
      {CModifyPwdDlg::kNewPassword, "新密码", true, kTextLimit},
      {CModifyPwdDlg::kConfirm, "新密码确认", true, kTextLimit},
  };
  return fields;
}

const std::vector<CAccountFormDlg::Field>& RoomSetFields() {
  // Masked like every password field, although only the table's guests are kept out by it.
  static const std::vector<CAccountFormDlg::Field> fields = {
      {CRoomSetDlg::kPassword, "密码4", true, kTextLimit, CRoomSetDlg::kTablePasswordChars},
  };
  return fields;
}

// Exactly size() bytes are digested as typed, in their own letter case.
void DigestOf(const CAccountFormDlg::Secret& text, std::uint8_t out[16]) {
  MTS::_MD5::GetDigest(out, text.c_str(), text.size());
}

bool Same(const CAccountFormDlg::Secret& a, const CAccountFormDlg::Secret& b) {
  return std::strcmp(a.c_str(), b.c_str()) == 0;
}

// A null connector counts as not sent, so callers may pass on a missing connection without a test
// of their own.
bool SendOn(VFCliConnector* connector, const void* request, int length) {
  return connector && connector->SendData(static_cast<const unsigned char*>(request), length, 0) > 0;
}

VFCliConnector* Hall() { return VFCliManager::GetInstance()->GetHallConnector(); }

// The text into its zero-filled field; the text is at most width - 1 bytes already.
void CopyText(char* field, std::size_t width, const MTS::_String& text) {
  // For the 33-byte account field at most 32 bytes are copied, and the last byte stays the zero it
  // was initialised with.
  std::strncpy(field, text.GetString(), width - 1);
}

}  // namespace

void RegisterShellAccountTemplates() {
  platform::app::DialogTemplates::Register(CRetrivePwdDlg::kTemplate, AccountFormTemplate(RetrieveFields()));
  platform::app::DialogTemplates::Register(CModifyPwdDlg::kTemplate, AccountFormTemplate(ModifyFields()));
  platform::app::DialogTemplates::Register(CRoomSetDlg::kTemplate, AccountFormTemplate(RoomSetFields()));
}

// ---- bank password recovery ----

CRetrivePwdDlg::CRetrivePwdDlg(CWnd* parent)
    : CAccountFormDlg(kTemplate, "找回银行密码窗口", "找回银行密码", RetrieveFields(), parent), boxParent_(parent) {}

void CRetrivePwdDlg::OnOK() {
  CGameManager& game = CGameManager::GetInstance();
  // While a request is out, another OK does nothing, so one press leads to one request.
  if (IsPending() || !game.loggedIn) return;
  const MTS::_String account = Text(kAccount), email = Text(kEmail);
  if (account.IsEmpty()) return Tell("账号不能为空");
  if (email.IsEmpty()) return Tell("邮箱不能为空");
  // The early returns below need no cleaning up, because these buffers wipe themselves when they
  // leave scope.
  Secret password, confirm;
  ReadSecret(kPassword, password);
  ReadSecret(kConfirm, confirm);
  // Exactly, as the bank page compares its passwords: a confirmation that differs in
  // letter case is a typing error, and the digest would differ too.
  if (!Same(password, confirm)) return Tell("两次输入密码不相同");
  // Measured in bytes after the two entries have been found equal: five characters such as abc12
  // stop here, abc123 goes on.
  if (password.size() != kBankPasswordBytes) return Tell("银行密码限定6位字母或数字");
  BankRecoverRequest request;
  request.head = game.MakeRequestHead(LobbyCode::kMoneyInfo, AccountWire::kBankRecover);
  DigestOf(password, request.digest);
  CopyText(request.account, sizeof request.account, account);
  CopyText(request.email, sizeof request.email, email);
  SendOn(Hall(), &request, sizeof request);
  // Cleared only after the send call, which reads the digest out of this very request.
  std::memset(request.digest, 0, sizeof request.digest);
  // Account and e-mail are not masked and keep their text, so after a refusal only the passwords
  // need typing again.
  WipeMaskedFields();
  SetPending(true);
}

void CRetrivePwdDlg::OnReply(std::uint8_t result) {
  VFCliManager* log = VFCliManager::GetInstance();
  if (result == AccountWire::kBankOk) {
    log->LogPrintf("银行忘记密码找回成功!");
    Tell("银行密码重设成功");
    EndDialog(1);
    return;
  }
  log->LogPrintf("银行忘记密码找回失败, 错误码：%d", result);
  // 14 names the account and 15 the e-mail; another code, say 3, gets the general text. The dialog
  // stays open in each of these cases.
  Tell(result == AccountWire::kWrongAccount  ? "账号输入错误"
       : result == AccountWire::kWrongEmail ? "邮箱输入错误"
                                            : "找回银行密码失败");
}

// ---- log-in password change ----

CModifyPwdDlg::CModifyPwdDlg(CWnd* parent)
    : CAccountFormDlg(kTemplate, "修改密码窗口", "修改密码", ModifyFields(), parent) {}

// The checks run from missing entries to mismatches, and the first that fails decides the box. The
// log-in test comes last, so a faulty entry is reported even when nobody is logged in.
void CModifyPwdDlg::OnOK() {
  if (IsPending()) return;
  Secret old, fresh, confirm;
  ReadSecret(kOldPassword, old);
  ReadSecret(kNewPassword, fresh);
  ReadSecret(kConfirm, confirm);
  if (old.empty()) return Tell("密码不能为空");
  if (fresh.empty()) return Tell("新密码不能为空");
  // Bytes are counted, not characters: three Chinese characters of two bytes each count as six.
  if (fresh.size() < kMinPasswordBytes) return Tell("密码长度不能少于六位(英文字母占1位, 汉字占2位)");
  // Tested before the confirmation: if the new password repeats the old one and the confirmation
  // differs as well, the user hears about the repetition.
  if (Same(fresh, old)) return Tell("新密码和原密码不能相同");
  if (!Same(fresh, confirm)) return Tell("两次输入密码不同");
  CGameManager& game = CGameManager::GetInstance();
  // Nothing reads the new password afterwards, so it is not kept.
  if (!game.loggedIn) return;
  PasswordChangeRequest request;
  request.head = game.MakeRequestHead(LobbyCode::kLobby, AccountWire::kPasswordChange);
  DigestOf(old, request.oldDigest);
  DigestOf(fresh, request.newDigest);
  SendOn(Hall(), &request, sizeof request);
  std::memset(request.oldDigest, 0, sizeof request.oldDigest);
  std::memset(request.newDigest, 0, sizeof request.newDigest);
  WipeMaskedFields();
  SetPending(true);
}

// On success the remembered password is dropped before the box appears, since it no longer fits
// the account; an empty function is skipped. A refusal leaves the dialog open.
void CModifyPwdDlg::OnReply(std::uint8_t result, const std::function<void()>& forgetSavedPassword) {
  if (result == HallResult::kOk) {
    if (forgetSavedPassword) forgetSavedPassword();
    Tell("修改密码成功！");
    EndDialog(1);
    return;
  }
  Tell(result == AccountWire::kWrongOldPassword ? "旧密码输入有误！" : "修改密码失败！");
}

// ---- table settings ----

CRoomSetDlg::CRoomSetDlg(CWnd* parent, std::function<VFCliConnector*()> roomConnection)
    : CAccountFormDlg(kTemplate, "房间设置窗口", "", RoomSetFields(), parent), roomConnection_(std::move(roomConnection)) {}

void CRoomSetDlg::OnOK() {
  CGameManager& game = CGameManager::GetInstance();
  if (!game.loggedIn) return;
  Secret password;
  ReadSecret(kPassword, password);
  TablePasswordRequest request;
  request.head = game.MakeRequestHead(LobbyCode::kGameRoomCnt, AccountWire::kTablePassword);
  // An empty field is a valid entry here: it sends clear = 1 with a zero digest. With a text,
  // clear stays 0 and the digest is filled.
  if (password.empty()) {
    request.clear = 1;
  } else {
    DigestOf(password, request.digest);
  }
  // Without a room, or before its connection stands, there is nobody to tell.
  if (roomConnection_) SendOn(roomConnection_(), &request, sizeof request);
  std::memset(request.digest, 0, sizeof request.digest);
  // Reached whether or not the request could be sent, so OK always puts the window away.
  EndDialog(1);
}

void CRoomSetDlg::OnCancel() { EndDialog(2); }

void CRoomSetDlg::ClearPassword() {
  // The field can be absent or still without a window, in which case there is nothing to empty.
  if (CUIEdit* field = FieldOf(kPassword); field && field->GetSafeHwnd()) field->SetWindowText("");
}

void CRoomSetDlg::ShowCentred() {
  // A window that is already visible is left alone, so it keeps the place the user has moved it
  // to.
  if (!GetSafeHwnd() || IsWindowVisible()) return;
  ShowWindow(SW_SHOW);
  CenterWindow();
}
