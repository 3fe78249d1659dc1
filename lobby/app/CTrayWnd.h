#pragma once
// CTrayWnd: the application's notification-area window. Nothing in the program creates
// its window or an icon, so all that happens at run time is the unregistration of its
// window class when the application object goes; its commands say what the menu would do.
//
// Threads: the UI thread.

#include "platform/user/User.h"

class CTrayWnd {
 public:
  static constexpr UINT kCmdExit = 1000;
  static constexpr UINT kCmdShowMain = 1001;

  CTrayWnd() = default;
  virtual ~CTrayWnd();
  CTrayWnd(const CTrayWnd&) = delete;
  CTrayWnd& operator=(const CTrayWnd&) = delete;

  // 1000 asks the program to end; 1001 shows the main window (restored when minimised)
  // and activates it. True.
  virtual bool OnCommand(UINT id);

 private:
  HMENU m_hMenu = nullptr;
  HWND m_hWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
};
