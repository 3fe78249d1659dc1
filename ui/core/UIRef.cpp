/*
 * Rebinds a reference and keeps the managers' lists of references in step.
 */
#include "ui/core/UIRef.h"

#include "ui/core/UIMgr.h"
#include "ui/core/UIWnd.h"

namespace ui {

void UIRefBase::Bind(CUIWnd* control) {
  if (control == control_) return;
  // Untrack searches by the old control, so control_ changes only afterwards.
  if (mgr_) mgr_->Untrack(this, control_);
  control_ = control;
  mgr_ = control ? control->GetManager() : nullptr;
  if (mgr_) mgr_->Track(this, control);
}

}  // namespace ui
