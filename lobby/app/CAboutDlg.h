#pragma once
// CAboutDlg: the about box of the main window's caption menu (关于), a modal skinned
// dialog (template 100, the nine-image frame of UIRes[关于窗口], controls of
// UIRes[关于窗口UI]). Id 4 closes it; id 5 opens the official site ("OfficeSite" of the
// web addresses) in the browser and leaves the box open; an empty address opens nothing.
//
// Threads: the UI thread.

#include "ui/frames/VarDialog.h"

class CAboutDlg : public CVarDialog {
 public:
  static constexpr UINT kTemplate = 100;
  enum : int { kClose = 4, kOfficeSite = 5 };

  // No parent: the application's main window owns it.
  CAboutDlg();

  BOOL OnInitDialog() override;
  LRESULT OnUICommand(int id, CUIWnd* source) override;
};

// Registers the templates of the about box and of the exit dialog (again changes nothing).
void RegisterAboutAndExitTemplates();
