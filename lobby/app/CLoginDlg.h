#pragma once
// CLoginDlg: the first window the player sees, a skinned modeless dialog (template 137,
// with the account box 1044 and the password field 1001) whose frame and controls come
// from the script nodes UIRes[登陆] and UIRes[登陆UI]. Start-up creates it owned by the
// main window and shows it; it is the event handler of the log-in connection. Closing it
// (its close button, Escape) ends the program.
//
// Threads: the UI thread.

#include <cstdint>

#include "lobby/core/VFSocketEventHandle.h"
#include "ui/frames/FixedDialog.h"

class CLoginDlg : public CFixedDialog, public VFSocketEventHandle {
 public:
  explicit CLoginDlg(CWnd* parent = nullptr);
  ~CLoginDlg() override;

  BOOL OnInitDialog() override;
  // Enter does not close the dialog.
  void OnOK() override {}
  // The window goes and the program is asked to end.
  void OnCancel() override;
  // The log-in connection's events; none is handled yet. 0.
  int OnSocketEvent(std::uint16_t code, std::uint8_t* payload) override;

 private:
  void LoadLayout();
};
