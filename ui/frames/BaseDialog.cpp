/*
 * Builds a dialog's frame and controls from script nodes, draws the frame into an off-screen
 * bitmap and forwards window messages to the control manager. Load needs an existing window; it
 * reads the measures, makes the four title buttons and ends with SetDlgType, which shows, places
 * and labels them. Resizing rebuilds the frame bitmap, or marks it due while a top-level dialog is
 * hidden, and the next show or paint then draws it. Painting copies that bitmap, adds icon and
 * caption, and lets the manager draw the controls on top. Mouse handlers ask the manager first and
 * treat the caption band as a title bar only where no control was hit.
 */
#include "ui/frames/BaseDialog.h"

#include <algorithm>

#include "platform/app/CPaintDC.h"
#include "ui/core/ScriptKeys.h"
#include "ui/res/ImageDraw.h"
#include "ui/res/ResMgr.h"
#include "ui/res/ResourceKeys.h"
#include "platform/controls/Control.h"
#include "ui/util/DcState.h"
#include "ui/util/Drawing.h"
#include "ui/util/MemoryDC.h"

namespace {

// Frame measures from a script stay within any screen.
constexpr int kMaxMeasure = 4096;

// Both tables are indexed by TitleButton, so their order must follow that enum.
const char* const kTitleTips[4] = {"最小化", "最大化", "还原", "关闭"};
const char* const kTitleImageKeys[4] = {"MinBtnImage", "MaxBtnImage", "RestoreBtnImage", "CloseBtnImage"};

}  // namespace

BEGIN_MESSAGE_MAP(CBaseDialog, CResDlg)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_WM_GETMINMAXINFO()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_SETCURSOR()
ON_WM_DESTROY()
ON_MESSAGE(WM_UICOMMAND, &CBaseDialog::OnUICommandMessage)
END_MESSAGE_MAP()

CBaseDialog::CBaseDialog(UINT templateId, CWnd* parent) : CResDlg(templateId, parent) {}

CBaseDialog::~CBaseDialog() { ReleaseFrame(); }

// The bitmap can be deleted first because DrawBackground puts the DC's previous object back after
// drawing. Nulling both handles makes a second call harmless.
void CBaseDialog::ReleaseFrame() {
  if (frameBitmap_) DeleteObject(frameBitmap_);
  if (frameDc_) DeleteDC(frameDc_);
  frameBitmap_ = nullptr;
  frameDc_ = nullptr;
}

BOOL CBaseDialog::OnInitDialog() {
  CResDlg::OnInitDialog();
  // The system caption goes because the frame draws its own. The style change alone does not
  // resize the client area; SWP_FRAMECHANGED makes Windows recompute it.
  ModifyStyle(WS_CAPTION | WS_SYSMENU, WS_MINIMIZEBOX | WS_MAXIMIZEBOX, SWP_FRAMECHANGED);
  CRect client;
  GetClientRect(&client);
  mgr_.Init(m_hWnd, client.Width(), client.Height());
  if (!tooltip_) {
    tooltip_ = std::make_unique<CXInfoTip>();
    tooltip_->Create(this, FALSE, TRUE);
  }
  return TRUE;
}

bool CBaseDialog::Load(HWND host, VField::VFVarBase* node, void* base) {
  // A second call changes nothing while the control tree lives. OnDestroy clears loaded_, so a
  // window created again loads afresh.
  if (loaded_ && mgr_.GetRoot()) return true;
  if (!m_hWnd) return false;
  // Without a root there is nothing to hang the title buttons on, so the manager is started here
  // if OnInitDialog has not done it.
  if (!mgr_.GetRoot()) mgr_.Init(m_hWnd, 0, 0);
  CResDlg::Load(host, node, base);
  static const ui::KeyTable<CBaseDialog> keys{
      ui::IntKey("BorderThick", &CBaseDialog::borderThick_, 0, 0, kMaxMeasure),
      ui::IntKey("TitleHeight", &CBaseDialog::titleHeight_, 26, 0, kMaxMeasure),
      ui::IntKey("IconSize", &CBaseDialog::iconSize_, 20, 0, kMaxMeasure),
      ui::IntKey("TitleTextOffset", &CBaseDialog::titleTextOffset_, 3, -kMaxMeasure, kMaxMeasure),
      ui::IntKey("TitleBtnOffsetX", &CBaseDialog::titleBtnOffsetX_, 0, -kMaxMeasure, kMaxMeasure),
      ui::IntKey("TitleBtnOffsetY", &CBaseDialog::titleBtnOffsetY_, 0, -kMaxMeasure, kMaxMeasure),
      ui::BoolKey("ShowIconText", &CBaseDialog::showIconText_, true),
      ui::IntKey("TitleBtnSpace", &CBaseDialog::titleBtnSpace_, 0, -kMaxMeasure, kMaxMeasure),
      ui::ColorKey("BkColor", &CBaseDialog::bkColor_, 0xFFFFFF),
      ui::BoolKey("UseKeyColor", &CBaseDialog::useKeyColor_, false),
      ui::ColorKey("KeyColor", &CBaseDialog::keyColor_, 0xFF00FF),
      ui::ColorKey("Tolerance", &CBaseDialog::tolerance_, 0xFF00FF),
      ui::FontKey("TitleFontIndex", &CBaseDialog::titleFont_),
      ui::FontKey("DlgFontIndex", &CBaseDialog::dlgFont_),
      ui::ImageKey("IconImage", &CBaseDialog::iconImage_),
  };
  const ui::ScriptNode n(node, base);
  keys.Read(*this, n);
  if (dlgFont_) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(dlgFont_->GetHFont()), FALSE);
    if (tooltip_) tooltip_->SetFont(dlgFont_->GetHFont());
  }
  for (int i = 0; i < 4; ++i) {
    auto* button = dynamic_cast<CUIBtn*>(mgr_.CreateByClassName(CUIBtn::StaticClassName()));
    titleButtons_[i] = button;
    if (!button) continue;
    // The index is also the button's identifier, which OnUICommand later compares with the
    // TitleButton values.
    button->Create(m_hWnd, i, nullptr, 0, 0, 0, 0);
    button->SetBtnType(0);
    button->SetUseDisable(true);
    // The title buttons show the arrow, not the hand.
    button->SetCursor(nullptr);
    button->SetMainImage(CResMgr::GetInstance().GetImage(n.Text(kTitleImageKeys[i])));
    // The image is a strip of four cells, so the button takes a quarter of its width: a 120 by 18
    // image gives a 30 by 18 button. LayoutTitleButtons passes over a button without an image.
    if (CTImage* image = button->GetMainImage())
      button->SetRect(RECT{0, 0, image->GetWidth() / 4, image->GetHeight()});
    mgr_.AddControl(button);
  }
  // SetDlgType lays the buttons out too, but returns early for a type outside 0 to 3 or when a
  // button is missing; this call places the existing ones even then.
  LayoutTitleButtons();
  SetDlgType(n.Int("DlgType", 0));
  loaded_ = true;
  return true;
}

bool CBaseDialog::LoadScript(const MTS::_String& windowName, const std::vector<TakenNode>& taken, const MadeHook& made) {
  if (loaded_ && mgr_.GetRoot()) return true;
  // For a window name "Login" the frame comes from UIRes[Login] and the controls from
  // UIRes[LoginUI].
  const ui::ScriptNode frame = ui::ScriptNode::AtPath(MTS::_String("UIRes[") + windowName + "]");
  if (!Load(m_hWnd, frame.Var(), frame.Base())) return false;
  const ui::ScriptNode controls = ui::ScriptNode::AtPath(MTS::_String("UIRes[") + windowName + "UI]");
  for (const ui::ScriptNode& element : controls.Elements()) {
    const MTS::_String name = element.Name();
    const auto own = std::find_if(taken.begin(), taken.end(), [&](const TakenNode& t) { return name == t.name; });
    if (own != taken.end()) {
      // A taken node without a loader is simply skipped: it gets no control and made does not hear
      // of it.
      if (own->load) own->load(element);
      continue;
    }
    CUIWnd* control = mgr_.CreateFromNode(m_hWnd, element.Var(), element.Base(), -1);
    if (control && made) made(element, control);
  }
  return true;
}

void CBaseDialog::LayoutTitleButtons() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // edge is the right side of the next button and moves left after each one. With a client width
  // of 800, offset 5 and border 2 it starts at 793; a close button 30 wide lands at 763, and a
  // space of 2 puts the next edge at 761.
  int edge = client.Width() - titleBtnOffsetX_ - borderThick_;
  const int top = titleBtnOffsetY_;
  auto place = [&](CUIBtn* button, int right) {
    button->SetPos(right - button->GetWidth(), top);
  };
  auto laid = [&](TitleButton which) {
    CUIBtn* button = titleButtons_[which];
    return button && button->GetMainImage() ? button : nullptr;
  };
  if (CUIBtn* close = laid(kClose)) {
    place(close, edge);
    edge -= close->GetWidth() + titleBtnSpace_;
  }
  // Maximise and restore are shown one at a time (DlgType 1 and 2): they share one place,
  // next to the close button. Only DlgType 3 may show both; the maximise button then
  // comes left of the restore button.
  const int zoomEdge = edge;
  if (CUIBtn* restore = laid(kRestore)) {
    place(restore, edge);
    edge -= restore->GetWidth() + titleBtnSpace_;
  }
  if (CUIBtn* maximize = laid(kMaximize)) {
    if (dlgType_ == 3 || !laid(kRestore)) {
      place(maximize, edge);
      edge -= maximize->GetWidth() + titleBtnSpace_;
    } else {
      place(maximize, zoomEdge);
    }
  }
  if (CUIBtn* minimize = laid(kMinimize)) place(minimize, edge);
}

// Shows exactly one of the two buttons, so it must run again whenever the zoomed state changes;
// OnSize does that for type 1.
void CBaseDialog::UpdateZoomButtons() {
  CUIBtn* maximize = titleButtons_[kMaximize];
  CUIBtn* restore = titleButtons_[kRestore];
  if (!maximize || !restore) return;
  const bool zoomed = m_hWnd && IsZoomed();
  maximize->SetVisibleFlag(!zoomed);
  restore->SetVisibleFlag(zoomed);
}

void CBaseDialog::SetDlgType(int type) {
  if (type < 0 || type > 3) return;
  // A type is taken only when all four buttons exist; otherwise dlgType_ keeps its value, as it
  // does for a type out of range.
  for (CUIBtn* button : titleButtons_)
    if (!button) return;
  dlgType_ = type;
  CUIBtn* minimize = titleButtons_[kMinimize];
  CUIBtn* maximize = titleButtons_[kMaximize];
  CUIBtn* restore = titleButtons_[kRestore];
  CUIBtn* close = titleButtons_[kClose];
  switch (type) {
    case 0:
      minimize->SetVisibleFlag(false);
      maximize->SetVisibleFlag(false);
      restore->SetVisibleFlag(false);
      close->SetVisibleFlag(true);
      break;
    case 1:
    case 2:
      minimize->SetVisibleFlag(true);
      UpdateZoomButtons();
      maximize->SetEnableFlag(type == 1);
      restore->SetEnableFlag(type == 1);
      close->SetVisibleFlag(true);
      break;
    default: break;
  }
  LayoutTitleButtons();
  UpdateTitleTips();
}

void CBaseDialog::UpdateTitleTips() {
  if (!tooltip_) return;
  for (CUIBtn* button : titleButtons_)
    if (!button) return;
  for (int i = 0; i < 4; ++i) {
    // Tools hold a fixed rectangle, so each is removed and added again: a moved button gets its
    // new place and a hidden one keeps no tip. Tool identifiers are the button index plus 1.
    tooltip_->RemoveTool(this, i + 1);
    CUIBtn* button = titleButtons_[i];
    if (!button->IsVisible()) continue;
    const RECT r = button->GetAbsRect();
    tooltip_->AddTool(this, kTitleTips[i], &r, i + 1);
  }
}

void CBaseDialog::RebuildBackground() {
  if (!m_hWnd) return;
  // A top-level dialog is shown only through WM_SHOWWINDOW; a child can become visible
  // with its parent, whose paint must find the child's region already set.
  if (!IsWindowVisible() && !(GetStyle() & WS_CHILD)) {
    // What was drawn for another size is of no use any more.
    if (frameBitmap_) DeleteObject(frameBitmap_);
    frameBitmap_ = nullptr;
    backgroundDue_ = true;
    return;
  }
  DrawBackground();
}

void CBaseDialog::DrawBackgroundIfDue() {
  if (backgroundDue_ && m_hWnd) DrawBackground();
}

void CBaseDialog::DrawBackground() {
  // Cleared first, so a show followed by a paint draws the frame once.
  backgroundDue_ = false;
  CRect client;
  GetClientRect(&client);
  {
    platform::controls::ClientDC window(m_hWnd);
    if (!frameDc_) frameDc_ = CreateCompatibleDC(window.dc());
    if (!frameDc_) return;
    if (frameBitmap_) DeleteObject(frameBitmap_);
    // The bitmap is made from the window's DC, because a fresh memory DC holds a monochrome bitmap
    // and would give another of that kind. An empty client area gives no bitmap, and PaintDialog
    // then draws nothing.
    frameBitmap_ = client.Width() > 0 && client.Height() > 0
                       ? CreateCompatibleBitmap(window.dc(), client.Width(), client.Height())
                       : nullptr;
  }
  if (!frameBitmap_) return;
  HGDIOBJ previous = SelectObject(frameDc_, frameBitmap_);
  CDC* frame = CDC::FromHandle(frameDc_);
  DrawFrame(frame, client);
  // A bitmap can be selected into only one DC at a time, so it is let go before UpdateWindowRegion
  // reads it and PaintDialog selects it again.
  SelectObject(frameDc_, previous);
  UpdateWindowRegion();
}

// Once SetWindowRgn succeeds the system owns the region, so it is not deleted here. FALSE asks for
// no redraw.
void CBaseDialog::UpdateWindowRegion() {
  if (!frameBitmap_ || !useKeyColor_) return;
  // KeyColor and Tolerance have red in bits 16-23, as the region's pixel order wants.
  if (HRGN region = BitmapToRegion(frameBitmap_, keyColor_, tolerance_, false)) SetWindowRgn(region, FALSE);
}

void CBaseDialog::DrawFrame(CDC* frameDc, const RECT& client) {
  if (frameDc) frameDc->FillSolidRect(&client, bkColor_);
}

void CBaseDialog::PaintDialog(CDC* dc) {
  if (!dc || !frameDc_ || !frameBitmap_) return;
  CFontManager& fonts = CResMgr::GetInstance().GetFontManager();
  // Fonts the script did not give are filled in at the first paint, so the code below can use both
  // without a test.
  if (!titleFont_) titleFont_ = fonts.GetDefaultFont();
  if (!dlgFont_) dlgFont_ = fonts.GetDefaultFont();
  CRect client;
  GetClientRect(&client);
  HDC target = dc->GetSafeHdc();
  {
    ui::SelectedObject frame(frameDc_, frameBitmap_);
    BitBlt(target, 0, 0, client.Width(), client.Height(), frameDc_, 0, 0, SRCCOPY);
  }
  if (showIconText_) {
    int x = borderThick_;
    if (iconImage_) {
      // IconSize serves to centre the icon and to move the text: title height 26 and size 20 put
      // the icon at y 3.
      ui::DrawImage(target, iconImage_, x, (titleHeight_ - iconSize_) / 2);
      x += iconSize_;
    }
    char caption[256] = {};
    const int length = GetWindowText(caption, sizeof caption);
    if (length > 0) {
      ui::SelectedObject font(target, titleFont_->GetHFont());
      ui::TextColor color(target, titleFont_->GetColor());
      ui::BkMode mode(target, TRANSPARENT);
      // The text starts after the icon or at its offset, whichever is further right. With border
      // 2, offset 3 and an icon of 20 that is max(22, 5) + 1 = 23; without an icon it is 6. It
      // ends 120 pixels before the client's right edge, with an ellipsis if cut.
      RECT r{std::max(x, titleTextOffset_ + borderThick_) + 1, 0, client.Width() - 120, titleHeight_};
      DrawTextA(target, caption, length, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS);
    }
  }
  // The dialog font, its colour and the transparent mode's scope above are separate: font and
  // colour set here stay in the DC while the manager paints the controls.
  ui::SelectedObject font(target, dlgFont_->GetHFont());
  ui::TextColor color(target, dlgFont_->GetColor());
  mgr_.OnPaint(target);
}

// With border 2, title height 26 and width 800 the band is (2, 2) to (798, 26). Without a window
// the client is empty and no point lies in the band.
RECT CBaseDialog::CaptionBand() const {
  RECT client{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  return RECT{borderThick_, borderThick_, client.right - borderThick_, titleHeight_};
}

bool CBaseDialog::InCaption(CPoint point) const {
  const RECT band = CaptionBand();
  return PtInRect(&band, point);
}

void CBaseDialog::OnPaint() {
  // Before the paint DC, so that its clip has the region the frame gives.
  DrawBackgroundIfDue();
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  // Declared after paint, so it is destroyed first, while the paint DC still exists.
  CMemoryDC memory(&paint, &client, &paintBuffer_);
  PaintDialog(&memory);
}

void CBaseDialog::OnSize(UINT type, int cx, int cy) {
  Default();
  mgr_.OnSize(type, cx, cy);
  // A minimised window keeps its frame bitmap and button places for the return.
  if (type == SIZE_MINIMIZED) return;
  RebuildBackground();
  if (dlgType_ == 1) UpdateZoomButtons();
  LayoutTitleButtons();
  // Must follow the layout, since the tips copy the buttons' rectangles.
  UpdateTitleTips();
}

void CBaseDialog::OnShowWindow(BOOL show, UINT status) {
  // Drawn before the default handling, so the window region is set by the time the dialog appears.
  if (show) DrawBackgroundIfDue();
  Default();
  mgr_.OnShowWindow(show, status);
}

void CBaseDialog::OnGetMinMaxInfo(MINMAXINFO* info) {
  RECT work{0, 0, 0, 0};
  // A window without a caption would otherwise maximise over the taskbar. A 1920 by 1080 screen
  // with a 40 pixel taskbar at the bottom gives a size of 1920 by 1040 at (0, 0).
  if (info && SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
    info->ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
    info->ptMaxPosition = POINT{work.left, work.top};
  }
  Default();
}

void CBaseDialog::OnLButtonDown(UINT flags, CPoint point) {
  // The manager goes first, so that GetHitWnd answers for this press.
  mgr_.OnLButtonDown(flags, point.x, point.y);
  if (!mgr_.GetHitWnd() && InCaption(point)) {
    CPoint screen = point;
    ClientToScreen(&screen);
    // Windows takes this for a press on a real title bar and runs its own move loop. The message
    // wants screen coordinates, and the call returns only when the drag is over.
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    return;
  }
  // A control took the press: its release must come back here even outside the window.
  if (mgr_.GetPressed() && m_hWnd) {
    ::SetCapture(m_hWnd);
    captured_ = true;
  }
  Default();
}

void CBaseDialog::OnLButtonUp(UINT flags, CPoint point) {
  if (captured_) {
    captured_ = false;
    // Capture is given up before the manager handles the release, so whatever a click starts runs
    // without it. The test leaves alone a capture that another window has taken since.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  }
  mgr_.OnLButtonUp(flags, point.x, point.y);
  Default();
}

void CBaseDialog::OnLButtonDblClk(UINT flags, CPoint point) {
  mgr_.OnLButtonDblClk(flags, point.x, point.y);
  // The manager has already had the double click, so one on a title button does not also zoom the
  // window.
  if (dlgType_ == 1 && !mgr_.GetHitWnd() && InCaption(point)) {
    ShowWindow(IsZoomed() ? SW_RESTORE : SW_SHOWMAXIMIZED);
    return;
  }
  Default();
}

void CBaseDialog::OnRButtonUp(UINT flags, CPoint point) {
  mgr_.OnRButtonUp(flags, point.x, point.y);
  if (!mgr_.GetHitWnd() && InCaption(point)) {
    OnCaptionRButtonUp();
    return;
  }
  Default();
}

void CBaseDialog::OnMouseMove(UINT flags, CPoint point) {
  // Windows drops the tracking request once it has sent WM_MOUSELEAVE, so it is renewed on each
  // move; otherwise a control could stay in its hover state.
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
  TrackMouseEvent(&track);
  mgr_.OnMouseMove(flags, point.x, point.y);
  Default();
}

void CBaseDialog::OnMouseLeave() { mgr_.OnMouseLeave(); }

BOOL CBaseDialog::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // Over a child window (a standard control) the child's cursor holds.
  if (wnd == this && hitTest == HTCLIENT && mgr_.OnSetCursor()) return TRUE;
  return static_cast<BOOL>(Default());
}

void CBaseDialog::OnDestroy() {
  // The title buttons' references clear themselves with the tree.
  mgr_.OnDestroy();
  // Lets Load and LoadScript build everything again for a new window.
  loaded_ = false;
  if (tooltip_) {
    tooltip_->DestroyWindow();
    tooltip_.reset();
  }
  Default();
}

LRESULT CBaseDialog::OnUICommandMessage(WPARAM wParam, LPARAM lParam) {
  return OnUICommand(static_cast<int>(static_cast<LONG_PTR>(wParam)), reinterpret_cast<CUIWnd*>(lParam));
}

LRESULT CBaseDialog::OnUICommand(int id, CUIWnd*) {
  switch (id) {
    case kMinimize: ShowWindow(SW_MINIMIZE); break;
    case kMaximize: ShowWindow(SW_SHOWMAXIMIZED); break;
    case kRestore: ShowWindow(SW_RESTORE); break;
    // Closing takes the same route as the dialog's cancel, so code in OnCancel sees both.
    case kClose: OnCancel(); break;
    default: break;
  }
  return 0;
}

BOOL CBaseDialog::PreTranslateMessage(MSG* msg) {
  // The tip control sees mouse messages only if they are relayed to it, so this comes before the
  // base can consume the message.
  if (tooltip_) tooltip_->RelayEvent(msg);
  return CResDlg::PreTranslateMessage(msg);
}
