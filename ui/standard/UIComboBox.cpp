/*
 * Paints a skin over the system's combo box and tracks the mouse over its button. Load fills the
 * colours, arrow image and font; the mouse handlers turn the pointer position into a button state,
 * and SetState invalidates the button so that OnPaint picks the matching arrow cell. The handlers
 * still pass their messages to the default procedure, which does the real combo box work.
 */
#include "ui/standard/UIComboBox.h"

#include "ui/res/ImageDraw.h"
#include "ui/res/ResMgr.h"

IMPLEMENT_DYNAMIC(CUIComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CUIComboBox, CComboBox)
ON_WM_CREATE()
ON_WM_CTLCOLOR()
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CUIComboBox::CUIComboBox() = default;

DWORD CUIComboBox::DropDownStyle(DWORD style) {
  // CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3, so testing bit 1 catches both unwanted
  // kinds: 3 loses the bit and becomes 2.
  if (style & CBS_SIMPLE) style = (style & ~static_cast<DWORD>(CBS_SIMPLE)) | CBS_DROPDOWN;
  return style;
}

void CUIComboBox::ApplyStyle() {
  const DWORD style = GetStyle();
  if (DropDownStyle(style) != style) ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(DropDownStyle(style)));
}

// A combo box keeps the kind it was made with, so a window made here gets the style before
// it exists; one attached from a template keeps its kind and gets the style bits.
BOOL CUIComboBox::PreCreateWindow(CREATESTRUCTA& cs) {
  cs.style = static_cast<LONG>(DropDownStyle(static_cast<DWORD>(cs.style)));
  return CComboBox::PreCreateWindow(cs);
}

void CUIComboBox::PreSubclassWindow() {
  CComboBox::PreSubclassWindow();
  ApplyStyle();
}

int CUIComboBox::OnCreate(LPCREATESTRUCT cs) {
  if (CComboBox::OnCreate(cs) == -1) return -1;
  ApplyStyle();
  return 0;
}

bool CUIComboBox::Load(HWND, VField::VFVarBase* node, void* base) {
  const ui::ScriptNode n(node, base);
  const ui::Placement place = ui::Placement::Read(n);
  colors_.Read(n);
  place.Apply(*this);
  if (const MTS::_String name = n.Text("ArrowImage"); !name.IsEmpty()) arrow_ = CResMgr::GetInstance().GetImage(name);
  ui::ApplyFontIndex(*this, n);
  return true;
}

void CUIComboBox::GetArrowRect(RECT* rect) const {
  COMBOBOXINFO info{};
  // The system call fails without the size. The rectangle then stays empty and InButton finds no
  // point inside it.
  info.cbSize = sizeof info;
  *rect = RECT{0, 0, 0, 0};
  if (GetComboBoxInfo(&info)) *rect = info.rcButton;
}

HBRUSH CUIComboBox::OnCtlColor(CDC* dc, CWnd*, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_EDIT) return colors_.Answer(*dc, IsWindowEnabled() != FALSE);
  dc->SetTextColor(colors_.text);
  return reinterpret_cast<HBRUSH>(Default());
}

void CUIComboBox::OnPaint() {
  // The system paints first and the skin goes on top, through a plain client DC because the paint
  // cycle is already over.
  Default();
  CDC* dc = GetDC();
  if (!dc) return;
  CRect client;
  GetClientRect(&client);
  {
    CBrush border(colors_.border);
    dc->FrameRect(&client, &border);
  }
  CBrush* state = &colors_.Background(IsWindowEnabled() != FALSE);
  client.DeflateRect(1, 1);
  dc->FrameRect(&client, state);
  client.DeflateRect(1, 1);
  dc->FrameRect(&client, state);
  if (arrow_ && !arrow_->IsNull()) {
    const int cellWidth = arrow_->GetWidth() / 4, cellHeight = arrow_->GetHeight();
    // Disabled wins over the mouse state. In an image 64 pixels wide each cell is 16, so hover
    // copies from x = 16.
    const int cell = !IsWindowEnabled() ? 3 : state_ == kHover ? 1 : state_ == kPressed ? 2 : 0;
    CRect button;
    GetArrowRect(&button);
    button.InflateRect(1, 0);
    dc->FillRect(&button, &colors_.Background(true));
    ui::DrawImage(dc->GetSafeHdc(), arrow_, button.left + (button.Width() - cellWidth) / 2,
                  button.top + (button.Height() - cellHeight) / 2, cellWidth, cellHeight, cell * cellWidth, 0, cellWidth,
                  cellHeight);
  }
  ReleaseDC(dc);
}

bool CUIComboBox::InButton(CPoint point) const {
  RECT button;
  GetArrowRect(&button);
  return ::PtInRect(&button, point) != FALSE;
}

void CUIComboBox::SetState(int state) {
  // Mouse moves arrive constantly; only a real change repaints the button.
  if (state == state_) return;
  state_ = state;
  RECT button;
  GetArrowRect(&button);
  InvalidateRect(&button, TRUE);
}

void CUIComboBox::OnMouseMove(UINT, CPoint point) {
  // Leave tracking ends once it has reported, so each move requests it again.
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
  ::TrackMouseEvent(&track);
  // A pressed button stays pressed while the pointer moves within it. Leaving resets it to normal,
  // and coming back gives hover even if the mouse button is still down.
  if (!InButton(point))
    SetState(kNormal);
  else if (state_ != kPressed)
    SetState(kHover);
  Default();
}

void CUIComboBox::OnMouseLeave() {
  SetState(kNormal);
  Default();
}

void CUIComboBox::OnLButtonDown(UINT, CPoint point) {
  SetState(InButton(point) ? kPressed : kNormal);
  Default();
}

void CUIComboBox::OnLButtonUp(UINT, CPoint point) {
  SetState(InButton(point) ? kHover : kNormal);
  Default();
}
