#include "ui/standard/UIEdit.h"

#include "ui/core/ScriptKeys.h"
#include "ui/standard/StandardControl.h"

IMPLEMENT_DYNAMIC(CUIEdit, CEdit)

BEGIN_MESSAGE_MAP(CUIEdit, CEdit)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_NCPAINT()
END_MESSAGE_MAP()

CUIEdit::CUIEdit() { MakeBrushes(); }

void CUIEdit::MakeBrushes() {
  backBrush_.DeleteObject();
  disabledBrush_.DeleteObject();
  backBrush_.CreateSolidBrush(back_);
  disabledBrush_.CreateSolidBrush(disabled_);
}

bool CUIEdit::Load(HWND, VField::VFVarBase* node, void* base) {
  const ui::ScriptNode n(node, base);
  const ui::Placement place = ui::Placement::Read(n);
  if (const MTS::_String caption = n.Text("CaptionText"); !caption.IsEmpty()) SetWindowText(caption.GetString());
  place.Apply(*this);
  static const ui::KeyTable<CUIEdit> keys{
      ui::ColorKey("TextColor", &CUIEdit::text_, 0),
      ui::ColorKey("BkColor", &CUIEdit::back_, 0xFFFFFF),
      ui::ColorKey("DisableColor", &CUIEdit::disabled_, 0xEFE5D6),
      ui::ColorKey("BorderColor", &CUIEdit::border_, 0),
  };
  keys.Read(*this, n);
  ui::ApplyFontIndex(*this, n);
  MakeBrushes();
  return true;
}

HBRUSH CUIEdit::CtlColor(CDC* dc, UINT) {
  dc->SetTextColor(text_);
  if (IsWindowEnabled()) {
    dc->SetBkColor(back_);
    return backBrush_;
  }
  dc->SetBkColor(disabled_);
  return disabledBrush_;
}

void CUIEdit::OnNcPaint() {
  Default();
  ui::DrawBorderRing(m_hWnd, border_);
}
