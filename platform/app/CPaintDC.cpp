/*
 * Pairs BeginPaint with EndPaint over the object's lifetime, keeping the window and PAINTSTRUCT
 * that both calls need.
 */
#include "platform/app/CPaintDC.h"

#include "platform/app/CWnd.h"

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->GetSafeHwnd() : nullptr) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
  // Without a DC there is nothing to end. Detach comes first so that EndPaint, not the base class,
  // releases the DC.
  if (m_hDC) {
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
  }
}
