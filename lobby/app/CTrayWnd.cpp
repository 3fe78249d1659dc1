/*
 * Ends the program or raises the main window on a command; its destructor removes the window
 * before the class, which can't be unregistered while a window uses it.
 */
#include "lobby/app/CTrayWnd.h"

#include "platform/app/CWinApp.h"
#include "platform/app/CWnd.h"

CTrayWnd::~CTrayWnd() {
  if (m_hWnd) {
    if (m_hMenu) DestroyMenu(m_hMenu);
    DestroyWindow(m_hWnd);
  }
  UnregisterClassA("TrayWndClass", m_hInstance);
}

bool CTrayWnd::OnCommand(UINT id) {
  if (id == kCmdExit) {
    PostQuitMessage(0);
  } else if (id == kCmdShowMain) {
    if (CWnd* main = AfxGetMainWnd()) {
      if (main->IsIconic()) main->ShowWindow(SW_RESTORE);
      main->ShowWindow(SW_SHOW);
      main->SetForegroundWindow();
    }
  }
  return true;
}
