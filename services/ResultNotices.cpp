/*
 * Runs the small result dialogs. OnInitDialog loads the window script, places the dialog, fills
 * its labels and starts a one-second timer if the notice names a count label; the notices differ
 * through the virtual methods called on the way. Values must be set before DoModal, because the
 * labels are filled only once. A button or the end of the countdown closes the dialog.
 */
#include "services/ResultNotices.h"

#include "lobby/core/LobbyTemplates.h"
#include "platform/kernel/MessageBox.h"
#include "ui/controls/UIStatic.h"
#include "ui/core/UiMessages.h"

BEGIN_MESSAGE_MAP(CResultNotice, CFixedDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CResultNotice::CResultNotice(const char* windowName, int countdown, CWnd* parent)
    : CFixedDialog(LobbyTemplate::kFixedDialog, parent), windowName_(windowName), countdown_(countdown) {}

CResultNotice::~CResultNotice() = default;

// FillControls looks labels up by name, so the script must be loaded first.
BOOL CResultNotice::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  LoadScript(windowName_);
  Place();
  FillControls();
  if (CountdownLabel()) timer_ = SetTimer(kTimerId, 1000);
  return TRUE;
}

void CResultNotice::Place() { CenterWindow(); }

// Null also when the named control is not a CUIStatic; SetLabel then does nothing.
CUIStatic* CResultNotice::FindLabel(const char* name) {
  CUIWnd* root = mgr_.GetRoot();
  return root ? dynamic_cast<CUIStatic*>(root->FindByName(MTS::_String(name))) : nullptr;
}

void CResultNotice::SetLabel(const char* name, const MTS::_String& text) {
  if (CUIStatic* label = FindLabel(name)) {
    label->SetText(text, label->GetFormat(), TRANSPARENT);
    label->Invalidate();
  }
}

void CResultNotice::OnTimer(UINT_PTR id) {
  // A tick still in the queue after StopTimer finds timer_ at 0 and goes to the base class.
  if (id != kTimerId || !timer_) {
    CFixedDialog::OnTimer(id);
    return;
  }
  // A count of 5 shows 4, 3, 2, 1 and 0 on the first five ticks and closes on the sixth, after
  // about six seconds.
  if (countdown_ < 1) {
    SetLabel(CountdownLabel(), MTS::_String());
    StopTimer();
    EndDialog(IDCANCEL);
    return;
  }
  --countdown_;
  SetLabel(CountdownLabel(), MTS::_String::Format("%d", countdown_));
}

// May run twice, at the end of the count and again in OnDestroy; the second call finds timer_ at
// 0.
void CResultNotice::StopTimer() {
  if (timer_ && m_hWnd) KillTimer(timer_);
  timer_ = 0;
}

void CResultNotice::OnDestroy() {
  StopTimer();
  CFixedDialog::OnDestroy();
}

LRESULT CResultNotice::OnUICommand(int id, CUIWnd* source) {
  if ((id == kFirstId || id == kSecondId) && OnButton(id)) return 0;
  return CFixedDialog::OnUICommand(id, source);
}

// ---- the notices ----

CBankStoreOkDlg::CBankStoreOkDlg(CWnd* parent, const char* windowName, const char* amountLabel)
    : CResultNotice(windowName, 0, parent), amountLabel_(amountLabel) {}

void CBankStoreOkDlg::FillControls() { SetLabel(amountLabel_, MTS::_String::Format("%lld", static_cast<long long>(amount_))); }

bool CBankStoreOkDlg::OnButton(int id) {
  if (id != kFirstId) return false;
  EndDialog(IDOK);
  return true;
}

bool COkNotice::OnButton(int id) {
  if (id == kFirstId) {
    EndDialog(IDOK);
    return true;
  }
  if (id == kSecondId && cancelButton_) {
    EndDialog(IDCANCEL);
    return true;
  }
  return false;
}

void CGoldTipDlg::FillControls() {
  SetLabel("房间限制", MTS::_String::Format("%lld", static_cast<long long>(roomMinimum_)));
  SetLabel("我的星币2", MTS::_String::Format("%lld", static_cast<long long>(ownGold_)));
}

// OnUICommand passes only 4 and 5, so any other than kFirstId means recharge. The result is
// IDCANCEL for both buttons, as when the count runs out.
bool CGoldTipDlg::OnButton(int id) {
  // The main window opens the page (through its own gates) before the notice goes.
  CWnd* main = GetParent();
  if (main && main->GetSafeHwnd())
    main->SendMessage(WM_UICOMMAND, static_cast<WPARAM>(id == kFirstId ? kLotteryCommand : kRechargeCommand), 0);
  EndDialog(IDCANCEL);
  return true;
}

void CLotteryNotice::Place() {
  CWnd* main = GetParent();
  if (!main || !main->GetSafeHwnd()) return CenterWindow();
  RECT corner{};
  main->GetWindowRect(&corner);
  // With the main window at (100, 50) the notice goes to (438, 167).
  SetWindowPos(nullptr, corner.left + kOffset.x, corner.top + kOffset.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CLotteryResultDlg::FillControls() { SetLabel("星币2", MTS::_String::Format("%lld", static_cast<long long>(starCoins_))); }
