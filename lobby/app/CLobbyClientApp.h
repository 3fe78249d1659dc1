#pragma once
// lobby/app: the application layer of the lobby: the application object with its start-up,
// tick thread and stop (this file), the main window (CLobbyClientDlg), the log-in dialog
// (CLoginDlg), the start-up steps they share (StartupSteps.h). It sits above the rooms and
// the services and wires them in; nothing below includes it.
//
// CLobbyClientApp: the one application object of the program. Start-up (InitInstance)
// checks the display, makes the services, reads the installation's configuration files,
// creates the main window (hidden) and the log-in dialog (shown), the log-in and hall
// connectors, and starts the tick thread. The tick thread, every 25 ms until the stop
// event is set, lets the connection manager's dispatcher run every queued package (which
// reaches windows by WM_NETEVENT sent to the main window), samples the clock, ticks the
// updater list and the sound manager. The stop (ExitInstance) sets the stop event and
// waits for the tick thread while it keeps serving what other threads send to this one,
// so a WM_NETEVENT under way completes and the wait cannot hang; then the windows go.
//
// Threads: the UI thread runs everything here but the tick thread's cycle (Tick).

#include <memory>

#include "framework/VFDisplayModes.h"
#include "lobby/app/CTrayWnd.h"
#include "platform/app/CWinAppEx.h"

class CLobbyClientDlg;
class CLoginDlg;

namespace VField {
class VFFileVarBase;
}

class CLobbyClientApp : public CWinAppEx {
 public:
  // The tick thread's pause after each cycle's work.
  static constexpr DWORD kTickPauseMs = 25;

  CLobbyClientApp();
  ~CLobbyClientApp() override;
  CLobbyClientApp(const CLobbyClientApp&) = delete;
  CLobbyClientApp& operator=(const CLobbyClientApp&) = delete;

  // TRUE, also when start-up ended early: then there is no main window and the message
  // loop ends at once.
  BOOL InitInstance() override;
  int ExitInstance() override;

  // The configuration step of start-up: the tables, config.ini into the connection
  // manager (which then registers its commands and reads its server list), UIConfig.ini
  // into the root configuration variable. False after the box of the file that is
  // missing or does not read.
  bool LoadConfig();

  CLoginDlg* GetLoginDlg() const { return m_pLoginDlg.get(); }
  CLobbyClientDlg* GetMainDlg() const { return m_pMainDlg.get(); }
  VField::VFFileVarBase* GetRootConfig() const { return m_pRootConfig; }
  HANDLE GetTickThread() const { return m_hTickThread; }
  HANDLE GetStopEvent() const { return m_hStopEvent; }

 protected:
  // One cycle of the tick thread's work (without the pause). Tick thread.
  virtual void Tick();

 private:
  friend unsigned AppTickThread(void* app);
  void StopTickThread();

  CTrayWnd m_tray;
  std::unique_ptr<CLoginDlg> m_pLoginDlg;
  std::unique_ptr<CLobbyClientDlg> m_pMainDlg;
  VFDisplayModes m_displayModes;
  HANDLE m_hTickThread = nullptr;
  HANDLE m_hStopEvent = nullptr;
  VField::VFFileVarBase* m_pRootConfig = nullptr;
};

// The tick thread: the application's Tick, then a pause of 25 ms, until the stop event is
// set (tested at the top of every cycle). app: the application object. 0.
unsigned AppTickThread(void* app);
