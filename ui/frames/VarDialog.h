#pragma once
// CVarDialog: a skinned dialog whose frame is nine images: the corners at natural size,
// the edges stretched along them and the centre stretched over the rest (TLImage,
// TMImage, TRImage, MLImage, MMImage, MRImage, BLImage, BMImage, BRImage).
//
// Threads: the UI thread.

#include "ui/frames/BaseDialog.h"

class CVarDialog : public CBaseDialog {
 public:
  explicit CVarDialog(UINT templateId = 0, CWnd* parent = nullptr) : CBaseDialog(templateId, parent) {}

  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  void DrawFrame(CDC* frameDc, const RECT& client) override;

 protected:
  enum Piece { kTL, kTM, kTR, kML, kMM, kMR, kBL, kBM, kBR };
  CTImage* pieces_[9] = {};
};
