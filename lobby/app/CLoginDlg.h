#pragma once
// CLoginDlg: the first window the player sees, a skinned modeless dialog (template 137,
// with the account box 1044 and the password field 1001) whose frame and controls come
// from the script nodes UIRes[登陆] and UIRes[登陆UI]: the advertisement page (广告), the
// account box (账号输入) with the remembered accounts, the password field (密码输入), the
// log-in button, the remember-password and automatic log-in boxes, the server page with
// its two tabs (网通, 电信) and the links to the web site's pages and to the repair.
// Start-up creates it owned by the main window and shows it; it lives until the program
// ends. Closing it (its close button, Escape) ends the program.
//
// The log-in (CLoginDlgNet.cpp): a click connects to the chosen log-in server, sends the
// log-in request 4/0, takes the reply 4/2 into the game manager, connects to the hall it
// names, sends the enter-hall request 5/0 and, when the hall accepts (5/1), hands the hall
// connection to the main window, saves the settings and hides itself. Timer 1 gives the
// attempt 20 s; every abandoned attempt counts, and the fourth failure in a row that is a
// failed connect, a time-out or a refused hall entry ends the program. The dialog is the
// event handler of the log-in connection from start-up on, and of the hall connection from
// the log-in reply to the enter-hall reply.
//
// Settings: config.ini's 游戏["GameSetting"] AutoLogin and LastSelect, and the remembered
// accounts of Dynamic/Account.cfg (LoginAccounts.h), newest first. A remembered password is
// kept as its digest's 32 hexadecimal digits, which the log-in takes as the digest itself.
// The typed password is read into buffers that are wiped after use; neither it nor its
// digest is ever logged.
//
// Threads: the UI thread. Network events arrive as WM_NETEVENT sent to the main window,
// which hands them to OnSocketEvent while the tick thread waits.

#include <cstdint>
#include <memory>

#include "lobby/app/LoginAccountDlgs.h"
#include "lobby/app/LoginAccounts.h"
#include "lobby/core/VFSocketEventHandle.h"
#include "ui/frames/FixedDialog.h"
#include "ui/standard/UIComboBox.h"
#include "ui/standard/UIEdit.h"

class CGameManager;
class CHtmlBrower;
class CUIBtn;
class CUIWnd;
class CXInfoTip;
class VFCliManager;
class VFPayload;

class CLoginDlg : public CFixedDialog, public VFSocketEventHandle {
  DECLARE_DYNAMIC(CLoginDlg)

 public:
  using AccountInfo = LoginAccountInfo;

  // The request to send once the log-in connection stands.
  enum PendingRequest : std::uint8_t { kPendingNone = 0, kPendingLogin = 1, kPendingSignUp = 2, kPendingRetrieve = 3 };

  // Commands of the skinned controls (script CtrlID plus 4).
  static constexpr int kLoginCommand = 10;
  static constexpr int kAutoLoginCommand = 12;
  static constexpr int kServerPageCommand = 13;
  static constexpr int kOfficeSiteCommand = 14;
  static constexpr int kRegisterSiteCommand = 15;
  static constexpr int kPaySiteCommand = 16;
  static constexpr int kExchangeCommand = 17;
  static constexpr int kForgetPasswordSiteCommand = 18;
  static constexpr int kRepairCommand = 19;
  static constexpr int kFirstServerCommand = 20;
  static constexpr int kLastServerCommand = 22;

  static constexpr UINT_PTR kAttemptTimer = 1;
  static constexpr UINT kAttemptTimerMs = 1000;
  // An attempt is abandoned once this much has passed since its click.
  static constexpr std::uint32_t kAttemptLimitMs = 20000;
  // Accepted clicks are at least this far apart.
  static constexpr std::uint32_t kClickIntervalMs = 3000;
  // More failures in a row than this end the program.
  static constexpr int kMaxFailures = 3;
  // The web view's control id (the first pane id).
  static constexpr UINT kWebViewId = 0xE900;
  // The account and the password are read and typed with at most this many characters.
  static constexpr int kFieldLimit = 32;

  explicit CLoginDlg(CWnd* parent = nullptr);
  ~CLoginDlg() override;

  BOOL OnInitDialog() override;
  // The log-in, unless an attempt is under way.
  void OnOK() override;
  // The window goes and the program is asked to end.
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // The window region is the frame's pixels that are not transparent.
  void UpdateWindowRegion() override;
  LRESULT OnUICommand(int id, CUIWnd* source) override;
  // Code 4 (log-in server), 5 (hall, while this dialog handles it) and 8 (connection
  // events); every other code is ignored. 0.
  int OnSocketEvent(std::uint16_t code, std::uint8_t* payload) override;

  // ---- called by start-up and the main window ----
  // Start-up, once the connectors exist: the log-in starts when automatic log-in is
  // ticked and both account and password are filled in.
  void AutoLogin();
  // The hall confirmed a password change: the password field is emptied; a ticked
  // remember-password box is unticked and the settings are saved.
  void ForgetSavedPassword();

  // ---- the log-in operations (CLoginDlgNet.cpp) ----
  void StartLogin();
  // The sign-up and retrieval dialogs' requests, on the log-in connection.
  void SendRegister();
  void SendRetrievePassword();
  // Connection stage 0; the hall and then the log-in connection abandoned or closed
  // (without events).
  void CloseConnections();

  // ---- settings ----
  void LoadSettings();
  void SaveSettings();
  void UpdateServerTabs();
  void RepairLobby();

  // ---- state ----
  bool IsConnecting() const { return m_bConnecting; }
  int GetFailedAttempts() const { return m_nFailedAttempts; }
  int GetSelectedServer() const { return m_nSelectedServer; }
  std::uint8_t GetPendingRequest() const { return m_pendingRequest; }
  const MTS::_String& GetAccount() const { return m_account; }
  // The digest of the password of the last log-in click (the signed web links use it).
  const std::uint8_t* GetPasswordDigest() const { return m_passwordDigest; }
  const login::AccountList& GetAccounts() const { return m_accounts; }
  CUIComboBox& GetAccountBox() { return m_accountBox; }
  CUIEdit& GetPasswordField() { return m_passwordField; }
  CUIWnd* GetLoginButton() const { return m_pLoginButton; }
  CUIBtn* GetRememberBox() const { return m_pRememberBox; }
  CUIBtn* GetAutoLoginBox() const { return m_pAutoLoginBox; }
  CUIWnd* GetServerPage() const { return m_pServerPage; }
  CHtmlBrower* GetWebView() const { return m_pWebView.get(); }
  CXInfoTip* GetFieldTip() const { return m_pTip.get(); }
  CRegisterDlg& GetRegisterDlg() { return m_registerDlg; }
  CForgetPwdDlg& GetForgetPwdDlg() { return m_forgetPwdDlg; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  HCURSOR OnQueryDragIcon();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnAccountSelChange();
  DECLARE_MESSAGE_MAP()

 private:
  // The password field's text (at most 32 characters) in a buffer wiped when it goes.
  class PasswordText {
   public:
    explicit PasswordText(CWnd& field);
    ~PasswordText();
    PasswordText(const PasswordText&) = delete;
    PasswordText& operator=(const PasswordText&) = delete;
    const char* Text() const { return text_; }
    int Length() const { return length_; }

   private:
    char text_[kFieldLimit + 1] = {};
    int length_ = 0;
  };

  void LoadLayout();
  // The settings' nodes of config.ini as loaded. Reading: false, *value unchanged, when
  // config.ini lacks the setting; a setting that holds no number leaves *value too.
  static bool ReadSetting(const char* path, int* value);
  static void WriteSetting(const char* path, int value);
  bool IsTicked(const CUIBtn* box) const;
  void SetTicked(CUIBtn* box, bool ticked, bool redraw);
  void ShowServerPage(bool show);
  void ShowFieldTip(CWnd& field, UINT stringId);
  void EnableLoginButton(bool enabled);
  // A system box owned by this dialog, OK button.
  void Box(const char* text, const char* title = "提示");
  void OpenSite(const char* key);

  // ---- the log-in (CLoginDlgNet.cpp) ----
  void OnLoginMsg(const VFPayload& payload);
  void OnHallMsg(const VFPayload& payload);
  void OnConnectionEvent(const VFPayload& payload);
  void OnLoginReply(const VFPayload& payload);
  void OnSignUpReply(const VFPayload& payload);
  void OnRetrieveReply(const VFPayload& payload);
  void OnEnterHallResult(int code);
  void OnLoginDone();
  void OnConnectFailed();
  void SendPending(std::uint8_t request);
  void SendLoginRequest();
  void SendSignUpRequest();
  void SendRetrieveRequest();
  void SendEnterHall();
  // Starts the attempt of a sign-up or retrieval request (neither sets connecting nor
  // starts the timer).
  void SendAccountRequest(std::uint8_t request);
  // A dropped log-in connection after the log-in reply.
  void DropLoginConnection();
  bool IsSelectedServerValid() const;

  CGameManager* m_pGameManager;
  VFCliManager* m_pCliManager;
  HICON m_hIcon = nullptr;
  std::unique_ptr<CHtmlBrower> m_pWebView;
  std::unique_ptr<CXInfoTip> m_pTip;
  login::AccountList m_accounts;
  CRegisterDlg m_registerDlg;
  CForgetPwdDlg m_forgetPwdDlg;
  CUIEdit m_passwordField;
  CUIComboBox m_accountBox;
  // Controls of the script; they clear themselves when the window goes.
  ui::UIRef<CUIWnd> m_pLoginButton;
  ui::UIRef<CUIBtn> m_pRememberBox;
  ui::UIRef<CUIBtn> m_pAutoLoginBox;
  ui::UIRef<CUIWnd> m_pServerPage;
  int m_nSelectedServer = 0;
  bool m_bConnecting = false;
  int m_nFailedAttempts = 0;
  std::uint32_t m_dwClickTick = 0;
  // No click accepted yet: the throttle does not apply to the first one, whatever the
  // tick count says (it is below 3000 shortly after the machine started).
  bool m_bClickedYet = false;
  std::uint8_t m_pendingRequest = kPendingNone;
  MTS::_String m_account;
  std::uint8_t m_passwordDigest[16] = {};
};
