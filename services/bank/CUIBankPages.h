#pragma once
// The bank page's sub-pages: the log-in (one password field), the operate sub-page with
// its two tab buttons and two tabs, the password tab (old, new and confirm fields) and
// the deposit and withdrawal tab (the purse and bank gold labels, two amount fields).
// The fields are standard edit controls of the host window; the sub-pages show, hide,
// empty and focus them with themselves.
//
// Threads: the UI thread.

#include "services/bank/BankField.h"
#include "ui/controls/UIBtn.h"
#include "ui/controls/UIStatic.h"
#include "ui/core/UIWnd.h"

class CUIBankLogin : public CUIWnd {
 public:
  static constexpr UINT kPasswordId = 100;
  static MTS::_String StaticClassName() { return MTS::_String("CUIBankLogin"); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  MTS::_String GetClassName() const override { return StaticClassName(); }
  void Show() override;
  void Hide() override;

  bank::BankField& Password() { return password_; }

 private:
  bank::BankField password_;
};

class CUIBankSetPage : public CUIWnd {
 public:
  static constexpr UINT kOldId = 101;
  static constexpr UINT kNewId = 102;
  static constexpr UINT kConfirmId = 103;
  static MTS::_String StaticClassName() { return MTS::_String("CUIBankSetPage"); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  MTS::_String GetClassName() const override { return StaticClassName(); }
  void Show() override;
  void Hide() override;
  // Command 186: the three fields emptied, the first focused.
  void ClearEdits();

  bank::BankField& OldPassword() { return old_; }
  bank::BankField& NewPassword() { return new_; }
  bank::BankField& Confirm() { return confirm_; }
  bool FieldsExist() const { return old_.Exists() && new_.Exists() && confirm_.Exists(); }

 private:
  bank::BankField old_;
  bank::BankField new_;
  bank::BankField confirm_;
};

class CUIBankStorePage : public CUIWnd {
 public:
  static constexpr UINT kDepositId = 104;
  static constexpr UINT kWithdrawId = 105;
  static MTS::_String StaticClassName() { return MTS::_String("CUIBankStorePage"); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  MTS::_String GetClassName() const override { return StaticClassName(); }
  void Show() override;
  void Hide() override;
  // "账号金币" and "银行金币" from the own record (only when logged in).
  void RefreshLabels();

  bank::BankField& Deposit() { return deposit_; }
  bank::BankField& Withdraw() { return withdraw_; }

 private:
  bank::BankField deposit_;
  bank::BankField withdraw_;
};

class CUIBankOperate : public CUIWnd {
 public:
  static MTS::_String StaticClassName() { return MTS::_String("CUIBankOperate"); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  MTS::_String GetClassName() const override { return StaticClassName(); }
  // The deposit tab comes first after a log-in.
  void Show() override;
  void Hide() override;
  // Commands 183 and 184.
  void ShowSetTab();
  void ShowStoreTab();

  CUIBankSetPage* GetSetPage() const { return setPage_; }
  CUIBankStorePage* GetStorePage() const { return storePage_; }
  CUIBtn* GetSetTabButton() const { return setTab_; }
  CUIBtn* GetStoreTabButton() const { return storeTab_; }

 private:
  void Select(bool setTab);

  CUIBtn* setTab_ = nullptr;
  CUIBtn* storeTab_ = nullptr;
  CUIBankSetPage* setPage_ = nullptr;
  CUIBankStorePage* storePage_ = nullptr;
};
