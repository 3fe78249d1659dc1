/*
 * Builds a dialog around a single web view, with both laid out from script nodes named at
 * construction. OnInitDialog does the work, so GetView gives null until the dialog's window
 * exists.
 */
#include "services/web/CWebDialogs.h"

#include "ui/controls/HtmlBrower.h"
#include "ui/core/ScriptNode.h"

// The two names are kept as pointers and read only in OnInitDialog, so they must live until then,
// as string literals do.
CWebViewDialog::CWebViewDialog(UINT templateId, const char* frame, const char* view, CWnd* parent)
    : CVarDialog(templateId, parent), frame_(frame), viewNode_(view) {}

CWebViewDialog::~CWebViewDialog() = default;

BOOL CWebViewDialog::OnInitDialog() {
  CVarDialog::OnInitDialog();
  const ui::ScriptNode frame = ui::ScriptNode::AtPath(MTS::_String("UIRes[") + frame_ + "]");
  Load(m_hWnd, frame.Var(), frame.Base());
  CenterWindow();
  view_ = std::make_unique<CHtmlBrower>();
  // If this fails, view_ is set but has no window, which is why OnCancel tests the handle as well.
  if (view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, this, kViewId)) {
    const ui::ScriptNode view = ui::ScriptNode::AtPath(MTS::_String("UIRes[") + viewNode_ + "]");
    view_->Load(m_hWnd, view.Var(), view.Base());
    view_->SetShowScrollBars(false);
    view_->SetShowContextMenu(false);
  }
  return TRUE;
}

void CWebGameView::OnCancel() {
  if (view_ && view_->GetSafeHwnd()) {
    view_->Stop();
    view_->OpenURL("about:blank");
  }
  CVarDialog::OnCancel();
}
