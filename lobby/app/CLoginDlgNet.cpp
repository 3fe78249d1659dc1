// The log-in dialog's log-in and hall entry: the click, the attempt's connection stages
// and its timer, the requests to the log-in server and the hall, their replies and
// refusals, and the failure count.

#include <cstring>

#include "framework/VFGSManager.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/CLoginDlg.h"
#include "lobby/app/LoginWire.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/CMessageBox.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"
#include "platform/crypto/Aes128.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Time.h"
#include "socket/MacAddr.h"
#include "ui/controls/UIBtn.h"

namespace {

// The sign-up and retrieval results: the lobby's skinned box of kind 0.
void TellOk(CWnd* parent, const char* title, const char* text) {
  CMessageBox::ShowOk(parent, MTS::_String(title), MTS::_String(text));
}


VField::VFLogManager& Log() { return VField::VFGSManager::GetMainLog(); }

// The four result tables share one numbering but cover separate codes: 9 to 13, 19 and 20 here,
// 14, 15 and 21 for sign-up, 16 to 18 for retrieval and 26 to 28 for the hall. A code from another
// table's range gets the general text, so 14 in a log-in reply reads as a plain failure.
const char* LoginRefusal(int result) {
  switch (result) {
    case 9: return "用户账号不存在,请检查输入是否正确,注意大小写.";
    case 10: return "密码错误,请检查输入是否正确,注意大小写.";
    case 11: return "用户重复登录.";
    case 12: return "您所登录服务器已饱和, 请选择其他服务器或稍候再尝试";
    case 13: return "网站服务已停止,如长时间无法登录,请联系游戏相关运营商";
    case 19: return "根据文化局规定,今天输赢已达上限,请休息.";
    case 20: return "不是指定的计算机,不允许登录平台.";
    default: return "登录失败.";
  }
}

const char* SignUpResult(int result) {
  switch (result) {
    case LoginResult::kOk: return "帐号注册成功!";
    case 14: return "帐号已被使用!";
    case 15: return "帐号或昵称包含无效字符!首字符必须是字母或汉字,其他可以是字母/汉字/数字/下划线";
    case 21: return "每天注册帐号次数已用完,请明天再来!";
    default: return "注册失败!";
  }
}

const char* RetrieveResult(int result) {
  switch (result) {
    case LoginResult::kOk: return "密码重设成功!";
    case 16: return "账号正在登陆中, 无法使用找回密码功能!";
    case 17: return "账号不存在!";
    case 18: return "邮箱输入有误!";
    default: return "找回密码失败!";
  }
}

const char* HallRefusal(int result) {
  switch (result) {
    case 26: return "无效账号.";
    case 27: return "无效密钥.";
    case 28: return "重复登录.";
    default: return "未知错误.";
  }
}

// The result starts as 0, so that value stands if the read stores nothing. It serves the log-in
// server's replies and the hall's alike, which must therefore keep the result at the same offset.
std::uint8_t ResultOf(const VFPayload& payload) {
  std::uint8_t result = 0;
  payload.Read(LoginReplyAt::kResult, result);
  return result;
}

// The width is the whole size of the destination. Callers pass sizeof of the field, so the field
// has to be an array member, not a pointer.
void CopyText(char* field, int width, const MTS::_String& text) {
  login::CopyField(field, width, text.GetString(), text.GetLength());
}

// Sends the record as raw bytes and then wipes the caller's own object, since it can hold a digest
// or the log-in block. The wipe happens without a connector too, and the record can't be sent a
// second time.
template <class Record>
void Send(VFCliConnector* connector, Record& record) {
  if (connector) connector->SendData(reinterpret_cast<const unsigned char*>(&record), sizeof record, 0);
  platform::crypto::SecureZero(&record, sizeof record);
}

}  // namespace

// Must hold before GetAt is called with the selection. With an empty server list the count is 0
// and no selection passes.
bool CLoginDlg::IsSelectedServerValid() const {
  return m_nSelectedServer >= 0 &&
         static_cast<unsigned>(m_nSelectedServer) < m_pCliManager->GetLoginServers().GetCount();
}

// The tests run from the fields to the attempt to the server, and the first that fails ends the
// click. Nothing of the attempt is changed until all have passed; only the click's time is stored
// earlier.
void CLoginDlg::StartLogin() {
  // Room for 32 characters and the terminator; a longer account is cut by GetWindowText.
  char account[kFieldLimit + 1] = {};
  const int accountLength = m_accountBox.GetSafeHwnd() ? m_accountBox.GetWindowText(account, sizeof account) : 0;
  if (accountLength <= 0) {
    ShowFieldTip(m_accountBox, 107);
    return;
  }
  const PasswordText password(m_passwordField);
  if (password.Length() == 0) {
    ShowFieldTip(m_passwordField, 106);
    return;
  }
  if (m_bConnecting) {
    Box("您正在连接服务器.");
    return;
  }
  const std::uint32_t now = GetTickCount();
  // The unsigned difference survives the wrap of the tick count: a click at 0xFFFFFF00 and the
  // next at 0x00000100 are 512 ms apart, so the second is refused. A refused click does not move
  // the stored time, so repeated clicking doesn't prolong the wait.
  if (m_bClickedYet && now - m_dwClickTick < kClickIntervalMs) {
    Box("连接太频繁,请稍后重试.");
    return;
  }
  // Stored before the server test, so a click on a server that doesn't exist also starts the 3 s
  // interval.
  m_dwClickTick = now;
  m_bClickedYet = true;
  if (!IsSelectedServerValid()) {
    Box("当前选中的登陆服务器不存在.");
    return;
  }

  // Account and digest are fixed at the click because the request may go out only when the
  // connection stands. Later edits of the fields don't reach it, and the typed password need not
  // be kept.
  m_account = MTS::_String(account, accountLength);
  login::PasswordDigest(password.Text(), password.Length(), m_passwordDigest);
  m_pGameManager->account = m_account;

  m_bConnecting = true;
  const VFRServerIPPort server = m_pCliManager->GetLoginServers().GetAt(static_cast<unsigned>(m_nSelectedServer));
  VFCliConnector* connector = m_pCliManager->GetLoginConnector();
  // A started connect leaves the request to OnConnectionEvent; a connection that already stands
  // gets it at once. If neither holds, nothing is sent and the attempt stays open until its timer
  // abandons it.
  if (connector && connector->ConnectAsync(server.address, server.port)) {
    m_pendingRequest = kPendingLogin;
  } else if (connector && connector->IsConnected()) {
    SendLoginRequest();
  }
  SetTimer(kAttemptTimer, kAttemptTimerMs);
  EnableLoginButton(false);
}

void CLoginDlg::SendRegister() { SendAccountRequest(kPendingSignUp); }

void CLoginDlg::SendRetrievePassword() { SendAccountRequest(kPendingRetrieve); }

// With the connecting flag left alone, a failed connect here still shows its box, but
// OnConnectFailed returns at once: no failure is counted and the program isn't ended.
void CLoginDlg::SendAccountRequest(std::uint8_t request) {
  if (!IsSelectedServerValid()) {
    Box("无法连接注册服务器.", "注册");
    return;
  }
  const VFRServerIPPort server = m_pCliManager->GetLoginServers().GetAt(static_cast<unsigned>(m_nSelectedServer));
  VFCliConnector* connector = m_pCliManager->GetLoginConnector();
  if (!connector) return;
  if (connector->ConnectAsync(server.address, server.port)) {
    m_pendingRequest = request;
  } else if (connector->IsConnected()) {
    SendPending(request);
  }
}

// Stage 0 makes the next successful connect count as the log-in server's. Left at 1, it would be
// answered with the enter-hall request.
void CLoginDlg::CloseConnections() {
  m_pGameManager->connectionStage = 0;
  for (VFCliConnector* connector : {m_pCliManager->GetHallConnector(), m_pCliManager->GetLoginConnector()}) {
    if (connector) connector->Disconnect();
  }
}

// Leaves the hall connection and the stage alone, which CloseConnections would not: by now the
// hall connect may be under way.
void CLoginDlg::DropLoginConnection() {
  if (VFCliConnector* connector = m_pCliManager->GetLoginConnector()) connector->Disconnect();
}

// ---- requests ----

void CLoginDlg::SendPending(std::uint8_t request) {
  switch (request) {
    case kPendingLogin:
      Log().Printf("发送登陆请求！");
      SendLoginRequest();
      break;
    case kPendingSignUp:
      Log().Printf("发送注册账号请求！");
      SendSignUpRequest();
      break;
    case kPendingRetrieve:
      Log().Printf("发送忘记密码找回请求！");
      SendRetrieveRequest();
      break;
    default:
      break;
  }
}

// Reads the members set by StartLogin, not the controls, so it has to run after a click has filled
// them.
void CLoginDlg::SendLoginRequest() {
  VFRLoginRequest request;
  request.head.code = LobbyCode::kLogin;
  request.head.sub = LoginSub::kLogin;
  CopyText(request.account, sizeof request.account, m_account);
  std::memcpy(request.digest, m_passwordDigest, sizeof request.digest);
  CopyText(request.adapter, sizeof request.adapter, sock::MacAddr::GetInstance().GetAddrText(0));
  Send(m_pCliManager->GetLoginConnector(), request);
}

void CLoginDlg::SendSignUpRequest() {
  VFRSignUpRequest request;
  request.head.code = LobbyCode::kLogin;
  request.head.sub = LoginSub::kSignUp;
  CopyText(request.account, sizeof request.account, m_registerDlg.account);
  // The text is hashed as typed here, even when it consists of 32 hexadecimal digits, unlike the
  // log-in's password.
  MTS::_MD5::GetDigest(request.digest, m_registerDlg.password.GetString(), m_registerDlg.password.GetLength());
  CopyText(request.nickname, sizeof request.nickname, m_registerDlg.nickname);
  CopyText(request.email, sizeof request.email, m_registerDlg.email);
  CopyText(request.adapter, sizeof request.adapter, sock::MacAddr::GetInstance().GetAddrText(0));
  Send(m_pCliManager->GetLoginConnector(), request);
}

void CLoginDlg::SendRetrieveRequest() {
  VFRRetrieveRequest request;
  request.head.code = LobbyCode::kLogin;
  request.head.sub = LoginSub::kRetrieve;
  CopyText(request.account, sizeof request.account, m_forgetPwdDlg.account);
  MTS::_MD5::GetDigest(request.digest, m_forgetPwdDlg.password.GetString(), m_forgetPwdDlg.password.GetLength());
  CopyText(request.email, sizeof request.email, m_forgetPwdDlg.email);
  Send(m_pCliManager->GetLoginConnector(), request);
}

// Needs the log-in reply to have been taken first, as the head and the block both come from the
// game manager.
void CLoginDlg::SendEnterHall() {
  VFREnterHallRequest request;
  request.head = m_pGameManager->MakeRequestHead(LobbyCode::kLobby, LoginSub::kEnterHall);
  std::memcpy(request.block, m_pGameManager->loginBlock, sizeof request.block);
  Send(m_pCliManager->GetHallConnector(), request);
}

// ---- events and replies ----

int CLoginDlg::OnSocketEvent(std::uint16_t code, std::uint8_t* payload) {
  // An event can still arrive when the window is gone; the handlers below use timers, boxes and
  // controls that need it.
  if (!m_hWnd) return 0;
  const VFPayload package = VFPayload::OfPackage(payload);
  switch (code) {
    case LobbyCode::kLogin:
      OnLoginMsg(package);
      break;
    case LobbyCode::kLobby:
      OnHallMsg(package);
      break;
    case LobbyCode::kSocketEvent:
      OnConnectionEvent(package);
      break;
    default:
      break;
  }
  return 0;
}

void CLoginDlg::OnConnectionEvent(const VFPayload& payload) {
  // A close is only logged. An attempt it interrupts keeps its flag and timer and ends by the time
  // limit.
  if (payload.Sub() == LobbyCode::kEventClosed) {
    std::uint8_t closer = 0;
    payload.Read(offsetof(VFRConnectionClosed, closer), closer);
    Log().Printf(closer ? "登陆时对方断开连接, 当前所处服务器[0登陆服, 1大厅服]:%d"
                        : "登陆时己方断开连接, 当前所处服务器[0登陆服, 1大厅服]:%d",
                 m_pGameManager->connectionStage);
    return;
  }
  if (payload.Sub() != LobbyCode::kEventConnectResult) return;
  std::uint8_t connected = 0;
  payload.Read(offsetof(VFRConnectResult, connected), connected);
  if (connected == 0) {
    Log().Printf("登陆连接或大厅网络连接失败！");
    m_pendingRequest = kPendingNone;
    // Stopped before the box, which runs its own message loop: the timer would go on ticking
    // behind it and could abandon the same attempt a second time.
    KillTimer(kAttemptTimer);
    Box("无法连接到服务器,请检查网络后重试,\n如多次出现该情况请联系相关运营商.");
    OnConnectFailed();
    return;
  }
  // Connect results of both servers arrive here alike; only the stage tells them apart, 0 for the
  // log-in server and 1 for the hall.
  if (m_pGameManager->connectionStage == 0) {
    Log().Printf("登陆服务器连接成功！");
    const std::uint8_t request = m_pendingRequest;
    // Cleared before sending, so one request is sent for one connect and a later connect can't
    // repeat it.
    m_pendingRequest = kPendingNone;
    SendPending(request);
  } else if (m_pGameManager->connectionStage == 1) {
    Log().Printf("大厅连接成功, 发送进入大厅请求！");
    SendEnterHall();
  }
}

void CLoginDlg::OnLoginMsg(const VFPayload& payload) {
  switch (payload.Sub()) {
    case LoginSub::kLoginReply:
      OnLoginReply(payload);
      break;
    case LoginSub::kSignUpReply:
      OnSignUpReply(payload);
      break;
    case LoginSub::kRetrieveReply:
      OnRetrieveReply(payload);
      break;
    default:
      break;
  }
}

void CLoginDlg::OnLoginReply(const VFPayload& payload) {
  const std::uint8_t result = ResultOf(payload);
  // A success too short for its record is no success: nothing of it is taken.
  if (result == LoginResult::kOk && m_pGameManager->OnLoginReply(payload)) {
    Log().Printf("登陆成功, 玩家ID:%lld", static_cast<long long>(m_pGameManager->userKey.id));
    if (CLobbyClientDlg* main = CLobbyClientDlg::GetMainDlg()) main->RefreshSecurity();
    if (VFCliConnector* hall = m_pCliManager->GetHallConnector()) {
      // Set before connecting so that the connect result comes to this dialog, which answers it
      // with the enter-hall request.
      hall->SetEventHandle(this);
      if (!hall->ConnectAsync(m_pGameManager->hallAddress, m_pGameManager->hallPort) &&
          hall->IsConnected()) {
        Log().Printf("大厅连接未断开, 发送进入大厅请求!");
        SendEnterHall();
      }
    }
  } else {
    Log().Printf("登陆失败, 错误码:%d", result);
    KillTimer(kAttemptTimer);
    m_bConnecting = false;
    // A refusal counts but is not compared with the limit here. Three wrong passwords followed by
    // one failed connect make 4, and that connect ends the program.
    ++m_nFailedAttempts;
    EnableLoginButton(true);
    // A success that was too short is passed as 0 to get the general failure text.
    Box(LoginRefusal(result == LoginResult::kOk ? 0 : result));
  }
  // Reached after success and refusal alike: the log-in server has no further part in the attempt.
  Log().Printf("断开同登陆服务器连接!");
  DropLoginConnection();
}

void CLoginDlg::OnSignUpReply(const VFPayload& payload) {
  const std::uint8_t result = ResultOf(payload);
  if (result == LoginResult::kOk) {
    Log().Printf("注册账号[%s]成功", m_registerDlg.account.GetString());
    // The new account is filled in and the password emptied, since the old one belonged to another
    // account; the focus goes there at the end.
    if (m_accountBox.GetSafeHwnd()) m_accountBox.SetWindowText(m_registerDlg.account.GetString());
    m_passwordField.SetWindowText("");
    CloseConnections();
    TellOk(this, "注册", SignUpResult(result));
    // The player may have closed the dialog before the reply came, so its window is tested first.
    if (m_registerDlg.GetSafeHwnd()) m_registerDlg.EndDialog(IDOK);
    if (m_passwordField.GetSafeHwnd()) m_passwordField.SetFocus();
  } else {
    Log().Printf("注册账号[%s]失败, 错误码:%d", m_registerDlg.account.GetString(), result);
    TellOk(this, "注册", SignUpResult(result));
    m_registerDlg.SetPending(false);
    CloseConnections();
  }
}

void CLoginDlg::OnRetrieveReply(const VFPayload& payload) {
  const std::uint8_t result = ResultOf(payload);
  if (result == LoginResult::kOk) {
    Log().Printf("忘记密码找回成功!");
    CloseConnections();
    TellOk(this, "找回密码", RetrieveResult(result));
    if (m_forgetPwdDlg.GetSafeHwnd()) m_forgetPwdDlg.EndDialog(IDOK);
  } else {
    Log().Printf("忘记密码找回失败, 错误码：%d!", result);
    TellOk(this, "找回密码", RetrieveResult(result));
  }
}

void CLoginDlg::OnHallMsg(const VFPayload& payload) {
  if (payload.Sub() != LoginSub::kEnterHallReply) return;
  const std::uint8_t result = ResultOf(payload);
  if (result != HallResult::kOk) {
    OnEnterHallResult(result);
    return;
  }
  // An acceptance without the key it confirms is no acceptance.
  if (!payload.Has(0, CGameManager::kEnterHallReplySize)) {
    OnEnterHallResult(-1);
    return;
  }
  // A reply the game manager rejects ends the program with exit code -1 instead of counting as a
  // failed attempt.
  if (!m_pGameManager->OnEnterHallReply(payload)) {
    ::PostQuitMessage(-1);
    return;
  }
  Log().Printf("进入大厅消息返回成功");
  VFCliConnector* hall = m_pCliManager->GetHallConnector();
  m_pCliManager->AddConnector(hall);
  CLobbyClientDlg* main = CLobbyClientDlg::GetMainDlg();
  // The main window has to be the handler before RequestHallData runs below, or the answers would
  // come to this dialog, which ignores them.
  if (hall) hall->SetEventHandle(main);
  SaveSettings();
  OnEnterHallResult(0);
  ShowWindow(SW_HIDE);
  if (main) main->RequestHallData();
}

// Code 0 is success. The -1 of a reply that is too short matches no case of HallRefusal and shows
// as an unknown error.
void CLoginDlg::OnEnterHallResult(int code) {
  if (code != 0) {
    Log().Printf("进入大厅失败, 错误码:%d", code);
    Box(HallRefusal(code));
    OnConnectFailed();
    return;
  }
  Log().Printf("进入大厅成功");
  OnLoginDone();
}

void CLoginDlg::OnLoginDone() {
  m_bConnecting = false;
  EnableLoginButton(true);
  KillTimer(kAttemptTimer);
  // Only a completed hall entry resets the count; an accepted log-in alone does not, so hall
  // refusals add up.
  m_nFailedAttempts = 0;
}

void CLoginDlg::OnConnectFailed() {
  // Without a log-in attempt there is nothing to abandon. This also keeps an attempt that has
  // already ended from being counted twice.
  if (!m_bConnecting) return;
  CloseConnections();
  EnableLoginButton(true);
  KillTimer(kAttemptTimer);
  m_bConnecting = false;
  ++m_nFailedAttempts;
  // Tested after the increment: the third failure leaves 3 and the player may try again, the
  // fourth makes 4 and closes the dialog.
  if (m_nFailedAttempts > kMaxFailures) {
    Box("连接服务器次数过多, 请稍后重试.");
    OnCancel();
  }
}
