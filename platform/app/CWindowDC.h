#pragma once
// A DC of a whole window, non-client area included (GetWindowDC), released with the object.
// Threads: any.

#include "platform/app/CDC.h"
#include "platform/user/User.h"

class CWnd;

class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* wnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd = nullptr;
};
