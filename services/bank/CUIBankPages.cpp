/*
 * Switches the bank's sub-pages together with their edit controls. The edits are child windows of
 * the host rather than parts of the drawn page, so each sub-page shows, hides and empties them
 * itself, and typed text does not survive its hiding. The password and money tabs sit inside the
 * operate sub-page, whose Select opens one and closes the other.
 */
#include "services/bank/CUIBankPages.h"

#include "lobby/core/CGameManager.h"
#include "lobby/core/GSNPCObject.h"
#include "services/items/ServiceSupport.h"

namespace {

// Neither style has WS_VISIBLE, so an edit stays unseen until its sub-page's Show.
constexpr DWORD kPasswordStyle = WS_CHILD | ES_PASSWORD | ES_AUTOHSCROLL;
constexpr DWORD kAmountStyle = WS_CHILD | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL;

}  // namespace

// ---- log-in ----

bool CUIBankLogin::Load(HWND host, VField::VFVarBase* node, void* base) {
  if (!CUIWnd::Load(host, node, base)) return false;
  return password_.Load(host, ui::ScriptNode(node, base), "密码输入框", kPasswordId, kPasswordStyle,
                        bank::kPasswordLimit);
}

// The edit is made visible before it takes the focus, so that typing does not go to an unseen
// field.
void CUIBankLogin::Show() {
  CUIWnd::Show();
  password_.Show(true);
  password_.Focus();
}

void CUIBankLogin::Hide() {
  password_.Empty();
  password_.Show(false);
  CUIWnd::Hide();
}

// ---- password tab ----

bool CUIBankSetPage::Load(HWND host, VField::VFVarBase* node, void* base) {
  if (!CUIWnd::Load(host, node, base)) return false;
  const ui::ScriptNode n(node, base);
  constexpr DWORD style = kPasswordStyle | WS_TABSTOP;
  // Evaluation stops at the first field that cannot be loaded, and the whole sub-page then reports
  // failure.
  return old_.Load(host, n, "原密码输入框", kOldId, style, bank::kPasswordLimit) &&
         new_.Load(host, n, "新密码输入框", kNewId, style, bank::kPasswordLimit) &&
         confirm_.Load(host, n, "确认密码输入框", kConfirmId, style, bank::kPasswordLimit);
}

void CUIBankSetPage::Show() {
  CUIWnd::Show();
  for (bank::BankField* field : {&old_, &new_, &confirm_}) field->Show(true);
  old_.Focus();
}

void CUIBankSetPage::Hide() {
  for (bank::BankField* field : {&old_, &new_, &confirm_}) {
    field->Empty();
    field->Show(false);
  }
  CUIWnd::Hide();
}

void CUIBankSetPage::ClearEdits() {
  for (bank::BankField* field : {&old_, &new_, &confirm_}) field->Empty();
  old_.Focus();
}

// ---- deposit and withdrawal tab ----

bool CUIBankStorePage::Load(HWND host, VField::VFVarBase* node, void* base) {
  if (!CUIWnd::Load(host, node, base)) return false;
  const ui::ScriptNode n(node, base);
  return deposit_.Load(host, n, "存款输入", kDepositId, kAmountStyle, bank::kAmountLimit) &&
         withdraw_.Load(host, n, "取款输入", kWithdrawId, kAmountStyle, bank::kAmountLimit);
}

void CUIBankStorePage::Show() {
  CUIWnd::Show();
  deposit_.Show(true);
  withdraw_.Show(true);
  deposit_.Focus();
  RefreshLabels();
}

void CUIBankStorePage::Hide() {
  for (bank::BankField* field : {&deposit_, &withdraw_}) {
    field->Empty();
    field->Show(false);
  }
  CUIWnd::Hide();
}

// The figures come from the player's record, so that has to be updated before this is called. A
// label absent from the script or of another class is skipped.
void CUIBankStorePage::RefreshLabels() {
  if (!services::LoggedIn()) return;
  VFPlayerObject* self = CGameManager::GetInstance().ownPlayer;
  if (!self) return;
  const struct {
    const char* name;
    std::int64_t value;
  } labels[] = {{"账号金币", self->Info().gold}, {"银行金币", self->Info().bank}};
  for (const auto& label : labels) {
    if (auto* text = dynamic_cast<CUIStatic*>(FindByName(MTS::_String(label.name)))) {
      text->SetTextInt64(label.value);
      text->Invalidate();
    }
  }
}

// ---- operate sub-page ----

bool CUIBankOperate::Load(HWND host, VField::VFVarBase* node, void* base) {
  if (!CUIWnd::Load(host, node, base)) return false;
  setTab_ = bank::ChildAt<CUIBtn>(this, 1);
  storeTab_ = bank::ChildAt<CUIBtn>(this, 2);
  setPage_ = bank::ChildAt<CUIBankSetPage>(this, 3);
  storePage_ = bank::ChildAt<CUIBankStorePage>(this, 4);
  // This first choice holds only until Show, which opens the money tab.
  if (setTab_) setTab_->SetCheck(true);
  if (setPage_) setPage_->SetVisibleFlag(true);
  if (storeTab_) storeTab_->SetCheck(false);
  if (storePage_) storePage_->SetVisibleFlag(false);
  return true;
}

// Choosing the tab already open keeps what was typed there, since only the other one is hidden and
// emptied.
void CUIBankOperate::Select(bool setTab) {
  if (setTab_) {
    setTab_->SetCheck(setTab);
    setTab_->Invalidate();
  }
  if (storeTab_) {
    storeTab_->SetCheck(!setTab);
    storeTab_->Invalidate();
  }
  // The tab going away first, so that the focus lands in the one that comes.
  if (setTab) {
    if (storePage_) storePage_->Hide();
    if (setPage_) setPage_->Show();
  } else {
    if (setPage_) setPage_->Hide();
    if (storePage_) storePage_->Show();
  }
}

void CUIBankOperate::Show() {
  CUIWnd::Show();
  Select(false);
}

void CUIBankOperate::Hide() {
  // Both tabs are hidden, not just the open one, so no typed password or amount remains in either.
  if (setPage_) setPage_->Hide();
  if (storePage_) storePage_->Hide();
  CUIWnd::Hide();
}

void CUIBankOperate::ShowSetTab() { Select(true); }
void CUIBankOperate::ShowStoreTab() { Select(false); }
