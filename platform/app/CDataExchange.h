#pragma once
// Dialog data exchange: DoDataExchange is handed one of these, and DDX_Control attaches a
// member object to the dialog's control of an id.
//
// Threads: the dialog's thread.

#include "platform/kernel/WinTypes.h"

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

  BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
  CWnd* m_pDlgWnd;
  bool m_bFailed = false;

  // The control of an id, or null (and the exchange counts as failed).
  HWND PrepareCtrl(int id);
  void Fail() { m_bFailed = true; }
};

// Attaches control to the dialog's child with id (once: a control already attached stays
// as it is). A missing child leaves the object without window and fails the exchange.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
