/*
 * Colours an edit field from its script node and answers its reflected colour message with the
 * brush for its enabled state.
 */
#include "ui/standard/UIEdit.h"

IMPLEMENT_DYNAMIC(CUIEdit, CEdit)

BEGIN_MESSAGE_MAP(CUIEdit, CEdit)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_NCPAINT()
END_MESSAGE_MAP()

CUIEdit::CUIEdit() = default;

bool CUIEdit::Load(HWND, VField::VFVarBase* node, void* base) {
  const ui::ScriptNode n(node, base);
  const ui::Placement place = ui::Placement::Read(n);
  if (const MTS::_String caption = n.Text("CaptionText"); !caption.IsEmpty()) SetWindowText(caption.GetString());
  place.Apply(*this);
  colors_.Read(n);
  ui::ApplyFontIndex(*this, n);
  return true;
}

HBRUSH CUIEdit::CtlColor(CDC* dc, UINT) { return colors_.Answer(*dc, IsWindowEnabled() != FALSE); }

void CUIEdit::OnNcPaint() {
  // The system draws its edge first; the coloured ring then covers the outermost pixels of it.
  Default();
  ui::DrawBorderRing(m_hWnd, colors_.border);
}
