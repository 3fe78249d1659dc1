#pragma once
// The two account dialogs that belong to the log-in dialog: sign-up (CRegisterDlg,
// template 169, UIRes[注册窗口]) and password recovery (CForgetPwdDlg, template 172,
// UIRes[找回密码窗口]). Each collects its fields in skinned edit fields, checks them with
// the lobby's message box and, when they pass, keeps them and asks the log-in dialog to
// send the request (4/3, 4/5); the log-in dialog handles the replies and ends the dialog
// after a success. While a request is pending, OK does nothing. The log-in dialog's own
// buttons open the web site's pages for both purposes, so nothing in the lobby opens these
// two; they are kept for the requests they define.
//
// Threads: the UI thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/String.h"
#include "platform/app/DialogTemplate.h"
#include "ui/frames/FixedDialog.h"
#include "ui/standard/UIEdit.h"

class CLoginDlg;

// What the account dialogs share (these two and those of AccountDlgs.h): their edit
// fields (bound to the template's controls and skinned from the script nodes of the same
// names), the pending flag and the commands (4 OK, 5 cancel).
class CAccountFormDlg : public CFixedDialog {
 public:
  // Bytes read of a field and of an e-mail field.
  static constexpr int kTextLimit = 32;
  static constexpr int kEmailLimit = 255;
  // A password needs this many bytes (a Chinese character counts two).
  static constexpr int kMinPasswordBytes = 6;
  struct Field {
    int id;
    const char* node;  // its skin node under the controls node
    bool masked;
    int limit;          // bytes that are read
    int typeLimit = 0;  // bytes that can be typed; 0: no limit
  };

  // A field's text held only as long as it is needed: its bytes are wiped when it goes.
  struct Secret {
    char bytes[256] = {};
    ~Secret();
    const char* c_str() const { return bytes; }
    int size() const;
    bool empty() const { return bytes[0] == '\0'; }
  };

  CAccountFormDlg(UINT templateId, const char* windowName, const char* boxTitle, std::vector<Field> fields,
                  CWnd* parent);
  ~CAccountFormDlg() override;

  BOOL OnInitDialog() override;
  LRESULT OnUICommand(int id, CUIWnd* source) override;
  void OnCancel() override;

  bool IsPending() const { return pending_ != 0; }
  void SetPending(bool pending) { pending_ = pending ? 1 : 0; }
  // The edit of a control id, or null.
  CUIEdit* FieldOf(int id);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  // The text of a field, at most its limit, cut at a character boundary.
  MTS::_String Text(int id);
  // The same for a password: nothing of it stays in a string of the heap.
  void ReadSecret(int id, Secret& out);
  // Empties the masked fields once their texts have been used.
  void WipeMaskedFields();
  // The lobby's message box of kind 0 with this dialog's title, over BoxParent().
  void Tell(const char* text);
  virtual CWnd* BoxParent() { return this; }

 private:
  const char* windowName_;
  const char* boxTitle_;
  std::vector<Field> fields_;
  std::vector<std::unique_ptr<CUIEdit>> edits_;
  std::uint8_t pending_ = 0;
};

class CRegisterDlg : public CAccountFormDlg {
 public:
  static constexpr UINT kTemplate = 169;
  enum : int { kAccount = 1072, kPassword = 1073, kConfirm = 1075, kNickname = 1076, kEmail = 1078 };

  explicit CRegisterDlg(CLoginDlg* login);
  void OnOK() override;

  // What OK accepted; the sign-up request is built from these.
  MTS::_String account, password, nickname, email;

 private:
  CLoginDlg* login_;
};

class CForgetPwdDlg : public CAccountFormDlg {
 public:
  static constexpr UINT kTemplate = 172;
  enum : int { kAccount = 1072, kEmail = 1073, kPassword = 1075, kConfirm = 1076 };

  explicit CForgetPwdDlg(CLoginDlg* login);
  void OnOK() override;

  MTS::_String account, email, password;

 private:
  CLoginDlg* login_;
};

// Registers the templates 169 and 172 (again changes nothing).
void RegisterAccountDialogTemplates();
// The template of a form: a borderless frame with one edit per field, masked as the field
// says (the script places and skins them).
platform::app::DialogTemplate AccountFormTemplate(const std::vector<CAccountFormDlg::Field>& fields);
