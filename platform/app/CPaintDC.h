#pragma once
// The DC of a window's WM_PAINT: BeginPaint at construction, EndPaint with the object.
// Threads: the window's thread.

#include "platform/app/CDC.h"
#include "platform/user/User.h"

class CWnd;

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;

  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd = nullptr;
};
