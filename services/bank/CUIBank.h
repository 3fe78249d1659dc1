#pragma once
// CUIBank: the bank page. The player logs in to the bank with its own password, moves
// gold between the purse and the bank, and changes the bank password. The password
// leaves the client only as its MD5 digest; the page keeps the digest of the last log-in
// request (withdrawals and changes carry it) and the digest of a change until the hall
// confirms it. The bank asks for its password every time the page opens.
//
// The replies of hall command 17 (5, 7, 9, 11) come to OnHallReply through the bank's
// page module (BankModule.h); the main window's commands 181 to 188 to the operations
// named in their comments.
//
// Threads: the UI thread (requests and the replies' WM_NETEVENT alike).

#include <cstdint>

#include "lobby/core/CUIGameWnd.h"
#include "services/bank/CUIBankPages.h"

class VFPayload;

class CUIBank : public CUIGameWnd {
 public:
  // Result codes of the replies.
  static constexpr std::uint8_t kOk = 0;
  static constexpr std::uint8_t kBadAccount = 2;
  static constexpr std::uint8_t kWrongPassword = 8;
  static constexpr std::uint8_t kPurseShort = 9;
  static constexpr std::uint8_t kBankShort = 10;
  static constexpr std::uint8_t kLimit = 11;
  static constexpr std::uint8_t kGoldLocked = 13;

  static MTS::_String StaticClassName() { return MTS::_String("CUIBank"); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  MTS::_String GetClassName() const override { return StaticClassName(); }
  void Show() override;
  void Hide() override;

  // The main window's commands of the bank's buttons (181 to 188); false for others.
  bool OnCommand(int id);

  // Command 181.
  void SendLogin();
  // Command 182: the selection of the log-in password field cleared.
  void ClearLoginSelection();
  // Command 185.
  void SendChangePassword();
  // Commands 187 and 188.
  void SendDeposit();
  void SendWithdraw();

  void OnLoginReply(std::uint8_t code);
  void OnChangePasswordReply(std::uint8_t code);
  void OnDepositReply(std::uint8_t code, std::int64_t bank, std::int64_t purse, std::int64_t amount);
  void OnWithdrawReply(std::uint8_t code, std::int64_t bank, std::int64_t purse, std::int64_t amount);
  // A reply of hall command 17 for this page (sub-commands 5, 7, 9 and 11); false for
  // another one or one too short for its fields (dropped and logged).
  bool OnHallReply(const VFPayload& package);
  // Return anywhere in the main window, with the focused window.
  void OnReturnKey(HWND focused);

  CUIBankLogin* GetLoginPage() const { return login_; }
  CUIBankOperate* GetOperatePage() const { return operate_; }
  const std::uint8_t* GetKeptDigest() const { return kept_; }

 private:
  void SendMoney(bool deposit);
  void OnMoneyReply(bool deposit, std::uint8_t code, std::int64_t bank, std::int64_t purse, std::int64_t amount);
  // The box of a refused reply (OK alone, title 103).
  void ShowRefusal(std::uint8_t code, bool deposit, bool withdraw);

  CUIBankLogin* login_ = nullptr;
  CUIBankOperate* operate_ = nullptr;
  std::uint8_t kept_[16] = {};
  std::uint8_t pending_[16] = {};
};
