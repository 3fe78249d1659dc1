#pragma once
// CResDlg: a dialog from the program's templates (for its standard child controls) that
// places itself and sets its caption from a UI script node: Pos and Size (used only when
// both sizes are above 0) and CaptionText (always set, so a missing key empties it).
// CPictureDlg adds one image (Image) that its users draw themselves.
//
// Threads: the UI thread.

#include "platform/app/CDialog.h"
#include "ui/core/IResource.h"
#include "ui/res/TImage.h"

class CResDlg : public CDialog, public IResource {
 public:
  explicit CResDlg(UINT templateId = 0, CWnd* parent = nullptr) : CDialog(templateId, parent) {}

  // host is not used: the dialog loads itself.
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
};

class CPictureDlg : public CResDlg {
 public:
  explicit CPictureDlg(UINT templateId = 0, CWnd* parent = nullptr) : CResDlg(templateId, parent) {}

  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  CTImage* GetImage() const { return image_; }

 protected:
  CTImage* image_ = nullptr;
};
