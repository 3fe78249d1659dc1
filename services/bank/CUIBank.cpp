/*
 * Runs a bank session as request and reply: a button command or Return sends a request, and the
 * hall's answer, coming through OnHallReply, changes the page. Log-in must come first, because it
 * fills kept_, the digest that withdrawals and password changes send as proof. A new password's
 * digest waits in pending_ and replaces kept_ only once the hall accepts it. Balances are not
 * computed here but taken from the replies.
 */
#include "services/bank/CUIBank.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "lobby/core/CGameManager.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"
#include "platform/app/CWnd.h"
#include "platform/crypto/Aes128.h"
#include "services/ResultNotices.h"
#include "services/bank/BankWire.h"
#include "services/items/ServiceSupport.h"

namespace {

void Log(const char* format, auto... args) { VFCliManager::GetInstance()->LogPrintf(format, args...); }

// Leading decimal digits as a signed 64-bit number; none gives 0, beyond the range the
// largest value.
std::int64_t AmountOf(const char* text) {
  // Twenty digits fit into the field but not into 64 bits: 99999999999999999999 comes out as
  // 9223372036854775807.
  const long long value = std::strtoll(text, nullptr, 10);
  return static_cast<std::int64_t>(value);
}

}  // namespace

bool CUIBank::Load(HWND host, VField::VFVarBase* node, void* base) {
  if (!CUIGameWnd::Load(host, node, base)) return false;
  // Children are taken by position, so their order in the script matters: the first child holds
  // the log-in at 1 and the operations at 2. One that is absent or of another class stays null and
  // the page still loads.
  CUIWnd* holder = bank::ChildAt<CUIWnd>(this, 0);
  login_ = bank::ChildAt<CUIBankLogin>(holder, 1);
  operate_ = bank::ChildAt<CUIBankOperate>(holder, 2);
  if (login_) login_->SetVisibleFlag(true);
  if (operate_) operate_->SetVisibleFlag(false);
  return true;
}

// Reopening starts at the log-in: its field is emptied and focused, and hiding the operations
// empties their fields too.
void CUIBank::Show() {
  if (login_) {
    login_->Show();
    login_->Password().Empty();
  }
  if (operate_) operate_->Hide();
  CUIGameWnd::Show();
}

void CUIBank::Hide() {
  if (login_) login_->Hide();
  if (operate_) operate_->Hide();
  CUIGameWnd::Hide();
}

bool CUIBank::OnCommand(int id) {
  CUIBankSetPage* setPage = operate_ ? operate_->GetSetPage() : nullptr;
  switch (id) {
    case 181: SendLogin(); return true;
    case 182: ClearLoginSelection(); return true;
    case 183:
      if (operate_) operate_->ShowSetTab();
      return true;
    case 184:
      if (operate_) operate_->ShowStoreTab();
      return true;
    case 185: SendChangePassword(); return true;
    case 186:
      if (setPage) setPage->ClearEdits();
      return true;
    case 187: SendDeposit(); return true;
    case 188: SendWithdraw(); return true;
    default: return false;
  }
}

// ---- requests ----

void CUIBank::SendLogin() {
  if (!services::LoggedIn() || !login_) return;
  const bank::FieldText password(login_->Password());
  if (password.IsEmpty()) {
    services::ShowStringBox(this, 103, 106);
    login_->Password().Focus();
    return;
  }
  bank::LoginRequest request;
  request.head = CGameManager::GetInstance().MakeRequestHead(bank::kCode, bank::kLogin);
  // The reply does not bring the digest back, so it is kept now, before the hall has judged it;
  // the next attempt overwrites it.
  password.Digest(kept_);
  std::memcpy(request.digest, kept_, sizeof kept_);
  services::SendHall(&request, sizeof request);
  // Only this copy on the stack is wiped; kept_ has to last for later requests.
  platform::crypto::SecureZero(&request, sizeof request);
}

void CUIBank::ClearLoginSelection() {
  if (login_ && login_->Password().Exists()) login_->Password().Edit()->Clear();
}

void CUIBank::SendChangePassword() {
  if (!services::LoggedIn() || !operate_) return;
  CUIBankSetPage* page = operate_->GetSetPage();
  if (!page || !page->FieldsExist()) return;
  const bank::FieldText fresh(page->NewPassword());
  const bank::FieldText confirm(page->Confirm());
  // Exactly as typed: the digest is taken of these bytes, so passwords that differ only
  // in letter case are different passwords.
  if (fresh.Length() != confirm.Length() || std::memcmp(fresh.Text(), confirm.Text(), fresh.Length()) != 0) {
    services::ShowStringBox(this, 103, 143);
    return;
  }
  // Two empty fields match each other, so emptiness needs its own test.
  if (fresh.IsEmpty()) {
    services::ShowStringBox(this, 103, 106);
    return;
  }
  std::uint8_t oldDigest[16];
  // The old password is checked here against the log-in digest, without asking the hall. Its
  // digest is wiped before the result is acted on, so both paths leave none behind.
  bank::FieldText(page->OldPassword()).Digest(oldDigest);
  const bool same = std::memcmp(oldDigest, kept_, sizeof kept_) == 0;
  platform::crypto::SecureZero(oldDigest, sizeof oldDigest);
  if (!same) {
    services::ShowStringBox(this, 103, 142);
    return;
  }
  // Held apart from kept_: if the hall refuses the change, withdrawals must go on using the old
  // digest.
  fresh.Digest(pending_);
  bank::PasswordRequest request;
  request.head = CGameManager::GetInstance().MakeRequestHead(bank::kCode, bank::kChangePassword);
  std::memcpy(request.oldDigest, kept_, sizeof kept_);
  std::memcpy(request.newDigest, pending_, sizeof pending_);
  services::SendHall(&request, sizeof request);
  platform::crypto::SecureZero(&request, sizeof request);
}

void CUIBank::SendDeposit() { SendMoney(true); }
void CUIBank::SendWithdraw() { SendMoney(false); }

// The amount is not compared with the balances here; the hall refuses what it cannot book, with
// codes such as kPurseShort or kBankShort.
void CUIBank::SendMoney(bool deposit) {
  if (!services::LoggedIn() || !operate_) return;
  CUIBankStorePage* page = operate_->GetStorePage();
  if (!page) return;
  bank::BankField& field = deposit ? page->Deposit() : page->Withdraw();
  if (!field.Exists()) return;
  if (services::RoomGameRunning()) {
    services::ShowStringBox(this, 103, deposit ? 146 : 147);
    return;
  }
  // The temporary FieldText lives to the end of this statement, long enough for AmountOf to read
  // its buffer. An empty field yields 0 and is refused below just like a typed 0.
  const std::int64_t amount = AmountOf(bank::FieldText(field).Text());
  if (amount == 0) {
    services::ShowStringBox(this, 103, 158);
    return;
  }
  CGameManager& game = CGameManager::GetInstance();
  if (deposit) {
    bank::DepositRequest request;
    request.head = game.MakeRequestHead(bank::kCode, bank::kDeposit);
    request.amount = amount;
    services::SendHall(&request, sizeof request);
  } else {
    bank::WithdrawRequest request;
    request.head = game.MakeRequestHead(bank::kCode, bank::kWithdraw);
    std::memcpy(request.digest, kept_, sizeof kept_);
    request.amount = amount;
    services::SendHall(&request, sizeof request);
    platform::crypto::SecureZero(&request, sizeof request);
  }
}

// ---- replies ----

bool CUIBank::OnHallReply(const VFPayload& package) {
  if (package.Code() != bank::kCode) return false;
  std::uint8_t code = 0;
  // A break means the package was too short for its fields and leads to Require below, which asks
  // for 14 + 25 = 39 bytes. A code-only reply needs just 15, so one that fails its read falls
  // short there too.
  switch (package.Sub()) {
    case bank::kLogin + 1:
      if (!package.Read(bank::kReplyBody, code)) break;
      OnLoginReply(code);
      return true;
    case bank::kChangePassword + 1:
      if (!package.Read(bank::kReplyBody, code)) break;
      OnChangePasswordReply(code);
      return true;
    case bank::kDeposit + 1:
    case bank::kWithdraw + 1: {
      const auto* money = package.Record<bank::MoneyReply>(bank::kReplyBody);
      if (!money) break;
      OnMoneyReply(package.Sub() == bank::kDeposit + 1, money->result, money->bank, money->purse, money->amount);
      return true;
    }
    default: return false;
  }
  package.Require(bank::kReplyBody + static_cast<int>(sizeof(bank::MoneyReply)), "bank reply");
  return false;
}

// One code can lead to different boxes: kLimit gives 152 for a deposit and 153 for a withdrawal,
// while at a log-in or password change it falls to the general 119.
void CUIBank::ShowRefusal(std::uint8_t code, bool deposit, bool withdraw) {
  unsigned text = 119;
  if (code == kBadAccount) text = 141;
  else if (code == kWrongPassword) text = 142;
  else if (deposit && code == kPurseShort) text = 150;
  else if (deposit && code == kLimit) text = 152;
  else if (withdraw && code == kBankShort) text = 151;
  else if (withdraw && code == kLimit) text = 153;
  else if ((deposit || withdraw) && code == kGoldLocked) text = 187;
  services::ShowStringBox(this, 103, text);
}

void CUIBank::OnLoginReply(std::uint8_t code) {
  if (code == kOk) {
    Log("银行登入成功！");
    if (login_) login_->Hide();
    if (operate_) operate_->Show();
    return;
  }
  Log("银行登入失败！");
  ShowRefusal(code, false, false);
}

void CUIBank::OnChangePasswordReply(std::uint8_t code) {
  if (code == kOk) {
    Log("银行修改密码成功！");
    // The bank now expects the new password, so later requests must carry its digest.
    std::memcpy(kept_, pending_, sizeof kept_);
    services::ShowStringBox(this, 103, 145, 10);
    if (operate_ && operate_->GetSetPage()) operate_->GetSetPage()->ClearEdits();
    return;
  }
  Log("银行修改密码, 错误码：%d", code);
  ShowRefusal(code, false, false);
}

void CUIBank::OnDepositReply(std::uint8_t code, std::int64_t bank, std::int64_t purse, std::int64_t amount) {
  OnMoneyReply(true, code, bank, purse, amount);
}

void CUIBank::OnWithdrawReply(std::uint8_t code, std::int64_t bank, std::int64_t purse, std::int64_t amount) {
  OnMoneyReply(false, code, bank, purse, amount);
}

void CUIBank::OnMoneyReply(bool deposit, std::uint8_t code, std::int64_t bankGold, std::int64_t purse,
                           std::int64_t amount) {
  if (!services::LoggedIn()) return;
  if (code != kOk) {
    if (deposit) Log("银行存入金币[%" PRId64 "]失败, 错误码：%d", amount, code);
    else Log("银行取金币[%" PRId64 "]失败, 错误码:%d", amount, code);
    ShowRefusal(code, deposit, !deposit);
    return;
  }
  // The player's record comes first, because RefreshLabels reads the balances from it.
  if (VFPlayerObject* self = CGameManager::GetInstance().ownPlayer) {
    self->Info().gold = purse;
    self->Info().bank = bankGold;
  }
  if (CUIBankStorePage* page = operate_ ? operate_->GetStorePage() : nullptr) {
    bank::BankField& field = deposit ? page->Deposit() : page->Withdraw();
    field.Empty();
    field.Focus();
    page->RefreshLabels();
  }
  services::RefreshUserPanel();
  if (deposit) Log("银行存入金币[%" PRId64 "]成功, 玩家当前金币:%" PRId64 ", 银行余额:%" PRId64, amount, purse, bankGold);
  else Log("银行取出金币[%" PRId64 "]成功, 玩家当前金币:%" PRId64 ", 银行余额:%" PRId64, amount, purse, bankGold);
  // The notice comes last: DoModal returns only when the box closes, so the record and labels must
  // already be current.
  CWnd* parent = GetHost() ? CWnd::FromHandle(GetHost()) : nullptr;
  if (deposit) {
    CBankStoreOkDlg notice(parent);
    notice.SetAmount(amount);
    notice.DoModal();
  } else {
    CBankDrawOkDlg notice(parent);
    notice.SetAmount(amount);
    notice.DoModal();
  }
}

void CUIBank::OnReturnKey(HWND focused) {
  if (CUIGameWnd::GetCurrentPage() != this) return;
  // Testing focused for null matters: Handle() is null too while the field has no window, and the
  // two would compare equal.
  if (login_ && focused && focused == login_->Password().Handle()) {
    SendLogin();
    return;
  }
  if (operate_ && operate_->IsVisible() && operate_->GetSetPage() && operate_->GetSetPage()->IsVisible())
    SendChangePassword();
}
