// The log-in dialog's window: its layout from the script, its settings (config.ini and the
// remembered accounts), its commands and its window messages. The log-in itself is in
// CLoginDlgNet.cpp.

#include "lobby/app/CLoginDlg.h"

#include <cstring>

#include "framework/DataFile.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFGSManager.h"
#include "framework/VFVarRef.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/CStringManager.h"
#include "lobby/core/LobbyTemplates.h"
#include "lobby/core/TextFile.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "platform/app/Afx.h"
#include "platform/app/CDataExchange.h"
#include "platform/crypto/Aes128.h"
#include "platform/kernel/File.h"
#include "platform/shell/Shell.h"
#include "ui/controls/HtmlBrower.h"
#include "ui/controls/UIBtn.h"
#include "ui/controls/XInfoTip.h"
#include "ui/core/ScriptNode.h"
#include "ui/util/Drawing.h"
#include "ui/util/Utilities.h"

namespace {

constexpr char kAutoLoginSetting[] = "游戏[\"GameSetting\"].AutoLogin";
constexpr char kLastSelectSetting[] = "游戏[\"GameSetting\"].LastSelect";
constexpr char kConfigFile[] = "config.ini";
constexpr char kUpdateFile[] = "Update/update.ini";
constexpr char kVersionPath[] = "版本控制.Ver";
constexpr char kUpdater[] = "Lobby.exe";
constexpr UINT kIcon = 175;
constexpr int kTipHideDelayMs = 2000;

// Ignores case, so "Anna" and "ANNA" count as one account and SaveSettings keeps a single record
// for them.
bool SameAccount(const char* a, const char* b) { return lstrcmpiA(a, b) == 0; }

}  // namespace

// The frames have no runtime class of their own: the chain goes on at the dialog.
IMPLEMENT_DYNAMIC(CLoginDlg, CDialog)

BEGIN_MESSAGE_MAP(CLoginDlg, CFixedDialog)
ON_WM_QUERYDRAGICON()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_CBN_SELCHANGE(LobbyTemplate::kAccountBox, &CLoginDlg::OnAccountSelChange)
END_MESSAGE_MAP()

CLoginDlg::CLoginDlg(CWnd* parent)
    : CFixedDialog(LobbyTemplate::kLogin, parent),
      m_pGameManager(&CGameManager::GetInstance()),
      m_pCliManager(VFCliManager::GetInstance()),
      m_registerDlg(this),
      m_forgetPwdDlg(this) {
  RegisterAccountDialogTemplates();
  if (CWinApp* app = AfxGetApp()) m_hIcon = app->LoadIcon(kIcon);
}

CLoginDlg::~CLoginDlg() {
  m_pTip.reset();
  // What stood for the password goes with the dialog.
  platform::crypto::SecureZero(m_passwordDigest, sizeof m_passwordDigest);
  // The records are overwritten while the list still holds them. This works on raw bytes, so
  // AccountInfo has to stay plain data: a string or pointer member would lose its value before its
  // own destructor ran.
  for (unsigned i = 0; i < m_accounts.GetCount(); ++i)
    platform::crypto::SecureZero(&m_accounts.GetAt(i), sizeof(AccountInfo));
}

void CLoginDlg::DoDataExchange(CDataExchange* dx) {
  CFixedDialog::DoDataExchange(dx);
  // A template without one of these controls leaves the member without a window instead of failing
  // in DDX_Control. That is why later code asks GetSafeHwnd before using either field.
  if (::GetDlgItem(m_hWnd, LobbyTemplate::kPasswordField)) DDX_Control(dx, LobbyTemplate::kPasswordField, m_passwordField);
  if (::GetDlgItem(m_hWnd, LobbyTemplate::kAccountBox)) DDX_Control(dx, LobbyTemplate::kAccountBox, m_accountBox);
}

BOOL CLoginDlg::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  // The web view is created ahead of LoadLayout, which places it from the script and opens the
  // page in it. Its empty rectangle is only a start value.
  m_pWebView = std::make_unique<CHtmlBrower>();
  if (m_pWebView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, this, kWebViewId)) {
    m_pWebView->SetShowScrollBars(false);
    m_pWebView->SetShowContextMenu(false);
  } else {
    // After a failed creation the null pointer is the one sign the rest of the code tests, and the
    // dialog goes on without the advertisement.
    m_pWebView.reset();
  }
  LoadLayout();
  if (!m_pTip) {
    m_pTip = std::make_unique<CXInfoTip>();
    m_pTip->Create(this, TRUE, FALSE);
    m_pTip->SetHideDelay(kTipHideDelayMs);
    if (GetDlgFont()) m_pTip->SetFont(GetDlgFont()->GetHFont());
  }
  return TRUE;
}

// The order matters: the script places the controls, BindControls fills the button and page
// pointers, and LoadSettings, at the end, uses those pointers to set ticks and server tabs.
void CLoginDlg::LoadLayout() {
  LoadScript(MTS::_String("登陆"),
             {{"广告", [this](const ui::ScriptNode& n) { if (m_pWebView) m_pWebView->Load(m_hWnd, n.Var(), n.Base()); }},
              {"账号输入", [this](const ui::ScriptNode& n) { if (m_accountBox.GetSafeHwnd()) m_accountBox.Load(m_hWnd, n.Var(), n.Base()); }},
              {"密码输入", [this](const ui::ScriptNode& n) {
                 if (m_passwordField.GetSafeHwnd()) m_passwordField.Load(m_hWnd, n.Var(), n.Base());
               }}});
  BindControls(*this,
               {Bind("登陆按钮", &CLoginDlg::m_pLoginButton), Bind("记住密码", &CLoginDlg::m_pRememberBox),
                Bind("自动登陆", &CLoginDlg::m_pAutoLoginBox), Bind("服务器页", &CLoginDlg::m_pServerPage)},
               "UIRes[登陆UI]");
  CenterWindow();

  if (m_accountBox.GetSafeHwnd()) m_accountBox.LimitText(kFieldLimit);
  if (m_passwordField.GetSafeHwnd()) m_passwordField.LimitText(kFieldLimit);

  if (m_pWebView) {
    m_pWebView->OpenURL(CStringManager::GetInstance().GetURL(MTS::_String("AdLogin")).GetString());
    m_pWebView->Refresh();
  }
  LoadSettings();
}

// Holds the password text for the life of one object and wipes it in the destructor. Keep such
// objects short-lived and don't copy the text elsewhere. Input longer than the buffer is cut by
// GetWindowText, and a negative length is turned into 0.
CLoginDlg::PasswordText::PasswordText(CWnd& field) {
  if (field.GetSafeHwnd()) length_ = field.GetWindowText(text_, sizeof text_);
  if (length_ < 0) length_ = 0;
}

CLoginDlg::PasswordText::~PasswordText() { platform::crypto::SecureZero(text_, sizeof text_); }

// ---- settings ----

bool CLoginDlg::ReadSetting(const char* path, int* value) {
  // The caller must set *value first, since it is also the default: a missing setting leaves it
  // unchanged and returns false.
  const ui::ScriptNode setting = ui::ScriptNode::AtPath(MTS::_String(path));
  if (setting.IsEmpty()) return false;
  // Read by its type, whatever its width; a text where the number belongs leaves *value.
  *value = setting.ValueInt(*value);
  return true;
}

// Changes the variable in memory only. SaveSettings writes the config file afterwards.
void CLoginDlg::WriteSetting(const char* path, int value) {
  const VField::VFVarRef ref = FindVarByPath(MTS::_String(path));
  VField::VFTypeBase* type = ref.IsEmpty() ? nullptr : ref.Var->GetType();
  void* at = ref.IsEmpty() ? nullptr : ref.GetValuePtr();
  // A type that begins with text is refused, because copying raw integer bytes over it would
  // destroy the string.
  if (!type || !at || type->HoldsTextFirst()) return;
  // The smaller of the two sizes is copied, so neither the variable nor the int is overrun. A
  // one-byte setting takes just the lowest byte of value, which is enough for 0 and 1.
  const std::size_t size = type->GetSize() < sizeof value ? type->GetSize() : sizeof value;
  std::memcpy(at, &value, size);
}

// A box the layout lacks counts as not ticked.
bool CLoginDlg::IsTicked(const CUIBtn* box) const { return box && box->IsChecked(); }

void CLoginDlg::SetTicked(CUIBtn* box, bool ticked, bool redraw) {
  if (!box) return;
  box->SetCheck(ticked);
  if (redraw) box->Invalidate();
}

// Fills the controls from the configuration and then from the account file. With no remembered
// accounts, or no account box, it stops after the ticks and tabs, and the password field and
// remember box stay as they are.
void CLoginDlg::LoadSettings() {
  int autoLogin = 0;
  ReadSetting(kAutoLoginSetting, &autoLogin);
  SetTicked(m_pAutoLoginBox, autoLogin != 0, false);
  int selected = 0;
  ReadSetting(kLastSelectSetting, &selected);
  m_nSelectedServer = selected;
  UpdateServerTabs();

  m_accounts.Clear();
  login::ReadAccountFile(login::kAccountFile, login::AccountKeySetting(), m_accounts);
  if (m_accounts.GetCount() == 0 || !m_accountBox.GetSafeHwnd()) return;
  m_accountBox.ResetContent();
  // Box rows and m_accounts share their indexes: row i is record i. OnAccountSelChange depends on
  // this, so every insertion or removal has to be made in both.
  for (unsigned i = 0; i < m_accounts.GetCount(); ++i) m_accountBox.AddString(m_accounts.GetAt(i).account);
  m_accountBox.SetCurSel(0);
  // SaveSettings puts its record at index 0, so the first entry is the account saved last.
  const AccountInfo& first = m_accounts.GetAt(0);
  m_passwordField.SetWindowText(first.password);
  SetTicked(m_pRememberBox, first.remember != 0, false);
}

void CLoginDlg::UpdateServerTabs() {
  if (!m_pServerPage) return;
  auto* first = ui::FindControl<CUIBtn>(m_pServerPage, "网通", "UIRes[登陆UI][服务器页]");
  auto* second = ui::FindControl<CUIBtn>(m_pServerPage, "电信", "UIRes[登陆UI][服务器页]");
  if (!first || !second) return;
  // Server 0 ticks the first tab and any other number the second, so exactly one is ticked even
  // for an unexpected value from the configuration.
  first->SetCheck(m_nSelectedServer == 0);
  second->SetCheck(m_nSelectedServer != 0);
}

void CLoginDlg::OnAccountSelChange() {
  const int index = m_accountBox.GetCurSel();
  // GetCurSel gives -1 when nothing is selected. That has to be caught before the cast to
  // unsigned.
  if (index < 0 || static_cast<unsigned>(index) >= m_accounts.GetCount()) return;
  const AccountInfo& entry = m_accounts.GetAt(static_cast<unsigned>(index));
  m_passwordField.SetWindowText(entry.password);
  SetTicked(m_pRememberBox, entry.remember != 0, false);
}

// Stores the ticks and the server choice, then moves the account of the last log-in to the front
// of the list, the box and the account file. With no account name the configuration is still
// saved, but the list stays as it was.
void CLoginDlg::SaveSettings() {
  WriteSetting(kAutoLoginSetting, IsTicked(m_pAutoLoginBox) ? 1 : 0);
  WriteSetting(kLastSelectSetting, m_nSelectedServer);
  if (VField::VFFileVarBase* config = m_pCliManager->GetConfigFile())
    VField::SaveVarFile(MTS::_String(kConfigFile), config, &m_pCliManager->GetHeaderText());

  // The record pairs the account the log-in sent with the digest it sent, never the
  // fields as they stand now: while an attempt runs the player may edit the account box
  // or pick another remembered account. A password field emptied since (the hall took a
  // new password) keeps no digest.
  AccountInfo record;
  login::CopyField(record.account, AccountInfo::kTextWidth, m_account.GetString(), m_account.GetLength());
  record.remember = IsTicked(m_pRememberBox) ? 1 : 0;
  const bool passwordShown = m_passwordField.GetSafeHwnd() && m_passwordField.GetWindowTextLength() > 0;
  // Either tick is enough to keep the digest, because an automatic log-in needs something in the
  // password field at the next start. The remember flag still records its own box only.
  if ((IsTicked(m_pRememberBox) || IsTicked(m_pAutoLoginBox)) && passwordShown)
    login::DigestText(m_passwordDigest, record.password);
  if (record.account[0] == 0) return;

  // Runs from the end because RemoveAt shifts later entries down: removing index 2 of 4 moves 3 to
  // 2, which was already checked. The test i-- > 0 also ends the loop at 0 without wrapping the
  // unsigned counter.
  for (unsigned i = m_accounts.GetCount(); i-- > 0;) {
    if (!SameAccount(m_accounts.GetAt(i).account, record.account)) continue;
    m_accounts.RemoveAt(i);
    if (m_accountBox.GetSafeHwnd()) m_accountBox.DeleteString(i);
  }
  m_accounts.InsertAt(0, record);
  if (m_accountBox.GetSafeHwnd()) {
    m_accountBox.InsertString(0, record.account);
    m_accountBox.SetCurSel(0);
  }
  // From here the field holds the digest text, not what the player typed, or is empty if no digest
  // was kept. LoadSettings and OnAccountSelChange fill it the same way.
  m_passwordField.SetWindowText(record.password);
  login::WriteAccountFile(login::kAccountFile, login::AccountKeySetting(), m_accounts);
  // The list has its own copy and the file is written by now, so the local record can be wiped.
  platform::crypto::SecureZero(&record, sizeof record);
}

void CLoginDlg::ForgetSavedPassword() {
  // The field is emptied before SaveSettings runs, since SaveSettings takes an empty field as the
  // sign to store no digest.
  m_passwordField.SetWindowText("");
  if (!IsTicked(m_pRememberBox)) return;
  SetTicked(m_pRememberBox, false, true);
  SaveSettings();
}

// Starts a log-in without a click only if the box is ticked and both fields have text. It goes
// through OnOK, so a running attempt is not doubled.
void CLoginDlg::AutoLogin() {
  if (!IsTicked(m_pAutoLoginBox)) return;
  if (!m_accountBox.GetSafeHwnd() || m_accountBox.GetWindowTextLength() == 0) return;
  if (!m_passwordField.GetSafeHwnd() || m_passwordField.GetWindowTextLength() == 0) return;
  OnOK();
}

// Sets the version stored in the update file to zero, closes this program and starts the updater.
// If the update file can't be loaded, nothing happens and the dialog stays open.
void CLoginDlg::RepairLobby() {
  VField::VFFileVarBase* update = nullptr;
  MTS::_String include;
  if (!lobby::LoadPresentDataFile(kUpdateFile, &update, &include) || !update) return;
  const VField::VFVarRef version = FindVarByPath(MTS::_String(kVersionPath));
  VField::VFTypeBase* type = version.IsEmpty() ? nullptr : version.Var->GetType();
  // Only a non-text value is cleared, over the full size of its type. The pointer may lead into
  // the loaded file, so update is deleted only at the very end.
  if (void* at = type && !type->HoldsTextFirst() ? version.GetValuePtr() : nullptr)
    std::memset(at, 0, type->GetSize());
  VField::SaveVarFile(MTS::_String(kUpdateFile), update, &include);
  DestroyWindow();
  ::PostQuitMessage(0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWDEFAULT;
  PROCESS_INFORMATION process{};
  char commandLine[] = "";
  if (CreateProcessA(kUpdater, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    // Closing the handles does not end the new process. It only gives up this program's references
    // to it.
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  delete update;
}

// ---- window messages and commands ----

void CLoginDlg::OnOK() {
  // m_bConnecting keeps a second Enter or click from starting another attempt while one is
  // running. The log-in button's command makes the same test.
  if (!m_bConnecting) StartLogin();
}

void CLoginDlg::OnCancel() {
  // The window goes first, so OnDestroy stops the timer and detaches the connectors before the
  // quit message ends the message loop.
  DestroyWindow();
  ::PostQuitMessage(0);
}

BOOL CLoginDlg::PreTranslateMessage(MSG* msg) {
  if (m_pTip && m_pTip->GetSafeHwnd()) m_pTip->RelayEvent(msg);
  // Enter counts here only while the dialog itself has the focus. With the focus in a child
  // window, the message goes on to the base class.
  if (msg->message == WM_KEYUP && msg->wParam == VK_RETURN && ::GetFocus() == m_hWnd) {
    OnOK();
    return TRUE;
  }
  // A press on a child window, such as the web view or an input field, never reaches the dialog's
  // OnLButtonDown, so the open server page is closed here. The message still goes on to its
  // window.
  if (msg->message == WM_LBUTTONDOWN && msg->hwnd != m_hWnd && m_pServerPage && m_pServerPage->IsVisible())
    ShowServerPage(false);
  return CFixedDialog::PreTranslateMessage(msg);
}

void CLoginDlg::UpdateWindowRegion() {
  if (!top_ || !frameBitmap_) return;
  // Once SetWindowRgn succeeds the system owns the region, so it must not be deleted or used again
  // here.
  if (HRGN region = BitmapToRegion(frameBitmap_, 0, 0, true)) SetWindowRgn(region, FALSE);
}

void CLoginDlg::ShowServerPage(bool show) {
  // Does nothing if the page is already in the wanted state, so callers may ask for it at any
  // time.
  if (!m_pServerPage || m_pServerPage->IsVisible() == show) return;
  if (show) {
    m_pServerPage->Show();
  } else {
    m_pServerPage->Hide();
  }
}

void CLoginDlg::OnLButtonDown(UINT flags, CPoint point) {
  CFixedDialog::OnLButtonDown(flags, point);
  // Covers presses on the dialog's own surface, and a press that hits the page itself leaves it
  // open. PreTranslateMessage handles those on child windows.
  if (mgr_.GetHitWnd() != m_pServerPage) ShowServerPage(false);
}

void CLoginDlg::OpenSite(const char* key) {
  OpenURLInBrowser(CStringManager::GetInstance().GetURL(MTS::_String(key)).GetString());
}

LRESULT CLoginDlg::OnUICommand(int id, CUIWnd* source) {
  switch (id) {
    case kLoginCommand:
      if (!m_bConnecting) StartLogin();
      return 0;
    case kAutoLoginCommand:
      // Ticking automatic log-in ticks the remember box too. Unticking it leaves the remember box
      // alone.
      if (IsTicked(m_pAutoLoginBox) && m_pRememberBox) SetTicked(m_pRememberBox, true, true);
      return 0;
    case kServerPageCommand:
      ShowServerPage(true);
      return 0;
    case kOfficeSiteCommand:
      OpenSite("OfficeSite");
      return 0;
    case kRegisterSiteCommand:
      OpenSite("RegisterSite");
      return 0;
    case kPaySiteCommand:
      OpenSite("PaySite");
      return 0;
    case kExchangeCommand:
      OpenSite("Exchange");
      return 0;
    case kForgetPasswordSiteCommand:
      OpenSite("ForgetPWDSite");
      return 0;
    case kRepairCommand:
      RepairLobby();
      return 0;
    default:
      break;
  }
  // Server commands form one run of ids, and the offset is the server number: kFirstServerCommand
  // gives 0, the next id 1. The choice reaches the configuration file only with SaveSettings.
  if (id >= kFirstServerCommand && id <= kLastServerCommand) {
    m_nSelectedServer = id - kFirstServerCommand;
    UpdateServerTabs();
    ShowServerPage(false);
    return 0;
  }
  return CFixedDialog::OnUICommand(id, source);
}

HCURSOR CLoginDlg::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }

void CLoginDlg::OnDestroy() {
  if (m_pTip && m_pTip->GetSafeHwnd()) m_pTip->DestroyWindow();
  KillTimer(kAttemptTimer);
  // A reply still on its way (the program ends while the hall answers) finds no handler
  // rather than a dialog without its window and controls.
  for (VFCliConnector* connector : {m_pCliManager->GetLoginConnector(), m_pCliManager->GetHallConnector()})
    if (connector && connector->GetEventHandle() == this) connector->SetEventHandle(nullptr);
  CFixedDialog::OnDestroy();
}

void CLoginDlg::OnTimer(UINT_PTR id) {
  // The timer only polls, and the elapsed time since the click decides. Other timers, and ticks
  // before the limit, just go on to the base class.
  if (id == kAttemptTimer && GetTickCount() - m_dwClickTick >= kAttemptLimitMs) {
    // Stopped before the box opens, because a message box runs its own message loop and another
    // tick would open a second one.
    KillTimer(kAttemptTimer);
    Box("连接超时,如多次出现该情况请联系相关运营商");
    OnConnectFailed();
  }
  CFixedDialog::OnTimer(id);
}

void CLoginDlg::Box(const char* text, const char* title) { ::MessageBoxA(m_hWnd, text, title, MB_OK); }

void CLoginDlg::ShowFieldTip(CWnd& field, UINT stringId) {
  if (field.GetSafeHwnd()) {
    RECT r{};
    field.GetWindowRect(&r);
    // The tip points at the middle of the field in screen coordinates: edges at 100 and 300 give
    // 200. Focus moves to the field even when there is no tip window to show.
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (m_pTip && m_pTip->GetSafeHwnd()) m_pTip->Show(LoadResString(stringId), &centre);
    field.SetFocus();
  }
}

void CLoginDlg::EnableLoginButton(bool enabled) {
  if (!m_pLoginButton) return;
  m_pLoginButton->SetEnable(enabled);
  m_pLoginButton->Invalidate();
}
