#pragma once
// lobby::ShellDialogsModule: the main window's own small dialogs as a page module
// (lobby/core/PageModule.h): the table settings (CRoomSetDlg) and the loudspeaker
// (CLabaDlg), modeless children made with the window, which the room view opens through
// IRoomDialogs (lobby/core/RoomDialogHooks.h); the bank password recovery (CRetrivePwdDlg,
// modal, command 180) and the log-in password change (CModifyPwdDlg, which nothing opens).
//
// It takes the hall's replies 5/13 and 17/16 as the main window's steps, and acts on one
// only while its dialog is open with its request pending: a reply nobody asked for would
// otherwise forget the remembered password, rewrite config.ini or end a dialog that has no
// window. Such a reply is logged and dropped.
//
// Threads: the UI thread.

#include <cstdint>
#include <functional>
#include <memory>

#include "lobby/core/PageModule.h"
#include "lobby/core/RoomDialogHooks.h"

class CLabaDlg;
class CModifyPwdDlg;
class CRetrivePwdDlg;
class CRoomSetDlg;
class VFCliConnector;
class VFPayload;

namespace lobby {

class ShellDialogsModule : public IPageModule, public IRoomDialogs {
 public:
  // roomConnection: the current room's connection (null: none); forgetSavedPassword: the
  // log-in dialog forgets the remembered password after a confirmed change.
  ShellDialogsModule(std::function<VFCliConnector*()> roomConnection, std::function<void()> forgetSavedPassword);
  ~ShellDialogsModule() override;

  std::span<const PageName> Pages() const override;
  void AddRoutes(HallRouter& router) override;
  void OnBuilt(ILobbyMainWindow& window) override;
  void OnTornDown() override;

  // Command 180: the bank password recovery, modal over the main window.
  void RunBankRecovery();

  // ---- IRoomDialogs ----
  void ShowLoudspeaker() override;
  void ShowTableSettings() override;
  void ClearTablePassword() override;

  CRetrivePwdDlg* GetRetrieveDlg() const { return retrieve_.get(); }
  CModifyPwdDlg* GetModifyDlg() const { return modify_.get(); }
  CRoomSetDlg* GetRoomSetDlg() const { return roomSet_.get(); }
  CLabaDlg* GetLabaDlg() const { return laba_.get(); }

 private:
  void OnPasswordChanged(const VFPayload& package);
  void OnBankRecovered(const VFPayload& package);

  std::function<VFCliConnector*()> roomConnection_;
  std::function<void()> forgetSavedPassword_;
  std::unique_ptr<CRetrivePwdDlg> retrieve_;
  std::unique_ptr<CModifyPwdDlg> modify_;
  std::unique_ptr<CRoomSetDlg> roomSet_;
  std::unique_ptr<CLabaDlg> laba_;
};

}  // namespace lobby
