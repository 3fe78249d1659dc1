#pragma once
// A DC of a window's client area (GetDC), released with the object.
// Threads: any (drawing lands in the window's retained surface).

#include "platform/app/CDC.h"
#include "platform/user/User.h"

class CWnd;

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd = nullptr;
};
