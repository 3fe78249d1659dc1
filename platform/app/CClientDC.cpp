/*
 * Borrows a window's DC and returns it to that same window before the base destructor runs.
 */
#include "platform/app/CClientDC.h"

#include "platform/app/CWnd.h"

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->GetSafeHwnd() : nullptr) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC() {
  if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}
