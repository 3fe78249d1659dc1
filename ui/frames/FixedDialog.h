#pragma once
// CFixedDialog: a skinned dialog whose frame is three images stretched to the full width:
// TopImage at the top, BottomImage with its bottom on the client's bottom, MidImage
// between them (not drawn without a bottom image). The base of most dialogs of the lobby.
//
// Threads: the UI thread.

#include "ui/frames/BaseDialog.h"

class CFixedDialog : public CBaseDialog {
 public:
  explicit CFixedDialog(UINT templateId = 0, CWnd* parent = nullptr) : CBaseDialog(templateId, parent) {}

  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  void DrawFrame(CDC* frameDc, const RECT& client) override;

 protected:
  CTImage* top_ = nullptr;
  CTImage* middle_ = nullptr;
  CTImage* bottom_ = nullptr;
};
