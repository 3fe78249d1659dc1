#pragma once
// The main window's account dialogs: bank password recovery (CRetrivePwdDlg, template 159,
// UIRes[找回银行密码窗口], modal from command 180, request 17/15), log-in password change
// (CModifyPwdDlg, template 173, UIRes[修改密码窗口], request 5/12; nothing in the lobby
// opens it) and table settings (CRoomSetDlg, template 180, UIRes[房间设置窗口], a modeless
// child of the main window that the room view shows, request 19/18 on the room's
// connection). The hall's replies 5/13 and 17/16 reach the dialogs through the shell
// dialogs' module (ShellDialogsModule.h), which acts on them only while the dialog is open
// with its request pending.
//
// Passwords are read into buffers that are wiped when they go, leave only as MD5 digests
// and are emptied from their masked fields once a request has gone.
//
// Threads: the UI thread.

#include <cstdint>
#include <functional>

#include "lobby/app/LoginAccountDlgs.h"

class VFCliConnector;

class CRetrivePwdDlg : public CAccountFormDlg {
 public:
  static constexpr UINT kTemplate = 159;
  enum : int { kAccount = 1072, kEmail = 1073, kPassword = 1075, kConfirm = 1076 };
  // Bytes of a bank password.
  static constexpr int kBankPasswordBytes = 6;

  // parent: the main window, which owns the boxes too.
  explicit CRetrivePwdDlg(CWnd* parent);
  void OnOK() override;
  // The hall's answer 17/16 (result byte): the boxes, and the end of the dialog after a
  // success.
  void OnReply(std::uint8_t result);

 protected:
  CWnd* BoxParent() override { return boxParent_; }

 private:
  CWnd* boxParent_;
};

class CModifyPwdDlg : public CAccountFormDlg {
 public:
  static constexpr UINT kTemplate = 173;
  enum : int { kOldPassword = 1072, kNewPassword = 1073, kConfirm = 1075 };

  explicit CModifyPwdDlg(CWnd* parent);
  void OnOK() override;
  // The hall's answer 5/13: after a success the log-in dialog forgets the remembered
  // password; the box; the end of the dialog after a success.
  void OnReply(std::uint8_t result, const std::function<void()>& forgetSavedPassword);
};

class CRoomSetDlg : public CAccountFormDlg {
 public:
  static constexpr UINT kTemplate = 180;
  enum : int { kPassword = 1072 };
  static constexpr int kTablePasswordChars = 6;

  // roomConnection: the connection of the main window's current room, null when there is
  // no room or it is not connected.
  CRoomSetDlg(CWnd* parent, std::function<VFCliConnector*()> roomConnection);
  void OnOK() override;
  // Modeless: OK and cancel hide the window.
  void OnCancel() override;
  // The room view leaves its room: the typed password goes.
  void ClearPassword();
  // Shown and centred when hidden (the room view's button 9).
  void ShowCentred();

 private:
  std::function<VFCliConnector*()> roomConnection_;
};

// Registers the templates 159, 173 and 180 (again changes nothing).
void RegisterShellAccountTemplates();
