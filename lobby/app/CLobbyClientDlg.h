#pragma once
// CLobbyClientDlg: the hall's main window, a skinned modeless dialog (template 129) whose
// frame is the script node UIRes[大厅]. Start-up creates it hidden and makes it the
// application's main window; it is the window every connector of the lobby names for its
// WM_NETEVENT, which it hands to the handler the package's connector names. Constructing
// it performs the self-update swap and extends PATH.
//
// Threads: the UI thread. WM_NETEVENT arrives sent from the tick thread, so its handling
// runs here while the tick thread waits.

#include <cstdint>

#include "lobby/core/VFSocketEventHandle.h"
#include "ui/frames/FixedDialog.h"

class CLobbyClientDlg : public CFixedDialog, public VFSocketEventHandle {
 public:
  CLobbyClientDlg();
  ~CLobbyClientDlg() override;

  // The process-wide main window once its initialisation has begun, else null.
  static CLobbyClientDlg* GetMainDlg();

  BOOL OnInitDialog() override;
  // The main window has no default action.
  void OnOK() override {}
  // The hall's events for the main window; none is handled yet. 0.
  int OnSocketEvent(std::uint16_t code, std::uint8_t* payload) override;

 protected:
  LRESULT OnNetEvent(WPARAM code, LPARAM payload);
  DECLARE_MESSAGE_MAP()
};
