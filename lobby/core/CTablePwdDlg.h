#pragma once
// CTablePwdDlg: the small modal dialog that asks for a locked table's password when the
// user sits down there (template 181; frame UIRes[桌子密码输入窗口], controls
// UIRes[桌子密码输入窗口UI], the field's skin node "密码5"). The field is masked and takes
// at most 6 characters. Only the MD5 digest of the typed bytes leaves the dialog: the
// text is wiped from the field and from every buffer once the digest is made.
//
// Ends with IDOK (1) after OK (control 4 or Enter), 2 after Cancel (control 5), the close
// button or Escape.
//
// Threads: the UI thread.

#include <cstdint>

#include "ui/frames/FixedDialog.h"
#include "ui/standard/UIEdit.h"

class CTablePwdDlg : public CFixedDialog {
 public:
  static constexpr unsigned kTemplate = 181;
  static constexpr int kPasswordId = 1072;
  static constexpr int kPasswordLimit = 6;

  explicit CTablePwdDlg(CWnd* parent = nullptr);
  ~CTablePwdDlg() override;

  // The template, once (the room's first locked table registers it).
  static void RegisterTemplate();

  // The digest of the accepted password (16 zero bytes before OK).
  const std::uint8_t* GetDigest() const { return digest_; }
  CUIEdit& GetField() { return field_; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT OnUICommand(int id, CUIWnd* source) override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  CUIEdit field_;
  std::uint8_t digest_[16] = {};
};
