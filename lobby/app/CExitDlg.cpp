/*
 * Asks whether to leave while a countdown runs, and records the answer instead of acting on it.
 * The timer handle doubles as the counting flag: every way out goes through StopCountdown, and
 * choice_ changes only when leaving or going back is really allowed.
 */
#include "lobby/app/CExitDlg.h"

#include "lobby/core/CMessageBox.h"
#include "ui/controls/UIStatic.h"
#include "ui/core/ScriptNode.h"
#include "ui/util/Utilities.h"

BEGIN_MESSAGE_MAP(CExitDlg, CFixedDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

CExitDlg::CExitDlg(CWnd* parent, std::function<bool()> gameRunning, std::function<void()> resetLottery)
    : CFixedDialog(kTemplate, parent), gameRunning_(std::move(gameRunning)), resetLottery_(std::move(resetLottery)) {}

CExitDlg::~CExitDlg() = default;

BOOL CExitDlg::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  const ui::ScriptNode frame = ui::ScriptNode::AtPath(MTS::_String("UIRes[退出窗]"));
  Load(m_hWnd, frame.Var(), frame.Base());
  CenterWindow();
  for (const ui::ScriptNode& child : ui::ScriptNode::AtPath(MTS::_String("UIRes[退出窗UI]")).Elements()) {
    CUIWnd* control = mgr_.CreateFromNode(m_hWnd, child.Var(), child.Base(), -1);
    // With several such nodes, the last one counts.
    if (control && child.Name() == "退出计时") label_ = dynamic_cast<CUIStatic*>(control);
  }
  // Started last, when the label has been looked up, so the first tick finds it.
  timer_ = SetTimer(kTimerId, kTickMs);
  return TRUE;
}

void CExitDlg::StopCountdown() {
  if (timer_ && m_hWnd) KillTimer(timer_);
  // Zeroed even without a window, which makes a second call harmless.
  timer_ = 0;
}

void CExitDlg::OnTimer(UINT_PTR id) {
  // Killing a timer does not remove a tick already queued; with timer_ at 0 such a late one goes
  // to the default handling.
  if (id != kTimerId || !timer_) {
    Default();
    return;
  }
  if (secondsLeft_ < 1) {
    if (label_) label_->SetText(MTS::_String(), 0, TRANSPARENT);
    StopCountdown();
    OnCancel();
    return;
  }
  --secondsLeft_;
  if (label_) label_->SetTextInt(secondsLeft_);
}

LRESULT CExitDlg::OnUICommand(int id, CUIWnd* source) {
  if (id == kBackToLogin || id == kLeave) {
    // Must precede the box below, whose modal loop would otherwise go on delivering ticks to this
    // dialog.
    StopCountdown();
    OnOK();
    if (resetLottery_) resetLottery_();
    // The modal run has ended with OK by now, yet choice_ remains kStay, so the caller must ask
    // GetChoice and not rely on DoModal's result.
    if (gameRunning_ && gameRunning_()) {
      CMessageBox box(this);
      box.SetType(0, 0);
      box.SetMessage(MTS::_String(LoadResString(103).GetString()), MTS::_String(LoadResString(132).GetString()));
      box.DoModal();
      return 0;
    }
    choice_ = static_cast<Choice>(id);
    return 0;
  }
  if (id == kStayId) {
    StopCountdown();
    // choice_ is not set to 6 here: staying is reported as kStay, 0.
    OnCancel();
    return 0;
  }
  return CFixedDialog::OnUICommand(id, source);
}
