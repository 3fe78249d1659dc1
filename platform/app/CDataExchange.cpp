/*
 * Finds dialog controls by id and subclasses them into member objects; a failure marks the
 * exchange, and later controls can still be attached.
 */
#include "platform/app/CDataExchange.h"

#include "platform/app/CWnd.h"

HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), id) : nullptr;
  if (!control) Fail();
  return control;
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.GetSafeHwnd()) return;
  if (HWND child = dx->PrepareCtrl(id)) {
    if (!control.SubclassWindow(child)) dx->Fail();
  }
}
