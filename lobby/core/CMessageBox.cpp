/*
 * Shows a modal message box with one or two buttons and an optional countdown that cancels it.
 * SetType and SetMessage must come before DoModal, because OnInitDialog reads their values to set
 * the caption, place the buttons and start the timer. The box ends through a button in OnUICommand
 * or through OnTimer, and both stop the countdown before closing. A nonzero timer_ marks a running
 * countdown. PaintDialog draws the message over the frame.
 */
#include "lobby/core/CMessageBox.h"

#include <cstdio>

#include "lobby/core/LobbyTemplates.h"
#include "ui/core/ScriptNode.h"
#include "ui/res/ResMgr.h"
#include "ui/util/DcState.h"

namespace {

// Where the buttons of each kind go (client coordinates of their top-left corners).
constexpr POINT kOkAlone{106, 110};
// At the fallback width of 86 the first button ends at 146, clear of the second at 153.
constexpr POINT kOkOfTwo{60, 110};
constexpr POINT kCancelOfTwo{153, 110};
constexpr RECT kCountdownRect{260, 110, 310, 126};
// A button whose node the script lacks still needs a size to be pressed.
constexpr int kFallbackWidth = 86;
constexpr int kFallbackHeight = 28;

}  // namespace

BEGIN_MESSAGE_MAP(CMessageBox, CFixedDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CMessageBox::CMessageBox(CWnd* parent) : CFixedDialog(LobbyTemplate::kFixedDialog, parent) {}

CMessageBox::~CMessageBox() = default;

void CMessageBox::SetType(int kind, int seconds) {
  kind_ = kind;
  seconds_ = seconds;
}

CMessageBox& CMessageBox::SetMessage(const MTS::_String& title, const MTS::_String& message) {
  title_ = title;
  message_ = message;
  return *this;
}

// Blocks until the box is closed, so the box can live on the stack. Kind 0 with 0 seconds means OK
// alone and no countdown.
int CMessageBox::ShowOk(CWnd* parent, const MTS::_String& title, const MTS::_String& message) {
  CMessageBox box(parent);
  box.SetType(0, 0);
  box.SetMessage(title, message);
  return static_cast<int>(box.DoModal());
}

CUIBtn* CMessageBox::MakeButton(const char* node, int id, const char* fallbackText) {
  const ui::ScriptNode n = ui::ScriptNode::AtPath(MTS::_String("UIRes[") + node + "]");
  // The cast gives null both when no control is made and when the node describes something other
  // than a button; either way the fallback below steps in.
  auto* button = dynamic_cast<CUIBtn*>(mgr_.CreateFromNode(m_hWnd, n.Var(), n.Base(), id));
  if (!button) {
    // Without its node the button has no images; its text keeps it recognisable.
    button = dynamic_cast<CUIBtn*>(mgr_.CreateByClassName(CUIBtn::StaticClassName()));
    if (!button) return nullptr;
    button->Create(m_hWnd, id, nullptr, 0, 0, kFallbackWidth, kFallbackHeight);
    button->SetText(MTS::_String(fallbackText));
    mgr_.AddControl(button);
  }
  // Hidden until OnInitDialog places it, so a button the kind does not use stays invisible.
  button->SetVisibleFlag(false);
  return button;
}

BOOL CMessageBox::OnInitDialog() {
  CFixedDialog::OnInitDialog();
  // The frame; its buttons come from nodes of their own, shared by every box.
  LoadScript(MTS::_String("固定对话框"));
  // An empty title leaves the caption as it is.
  if (!title_.IsEmpty()) SetWindowText(title_.GetString());
  CenterWindow();

  ok_ = MakeButton("确定按钮", kOkId, "确定");
  cancel_ = MakeButton("取消按钮", kCancelId, "取消");
  countdown_ = dynamic_cast<CUIStatic*>(mgr_.CreateByClassName(CUIStatic::StaticClassName()));
  if (countdown_) {
    const RECT& r = kCountdownRect;
    countdown_->Create(m_hWnd, -1, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    countdown_->SetFont(GetDlgFont());
    countdown_->SetColor(textColor_);
    countdown_->SetVisibleFlag(false);
    mgr_.AddControl(countdown_);
  }

  auto place = [](CUIBtn* button, POINT at) {
    if (!button) return;
    button->SetPos(at.x, at.y);
    button->SetVisibleFlag(true);
  };
  // Kinds 0 and 3 show OK alone, 1 and 2 show both buttons, and any other kind shows neither.
  switch (kind_) {
    case 0:
    case 3: place(ok_, kOkAlone); break;
    case 1:
    case 2:
      place(ok_, kOkOfTwo);
      place(cancel_, kCancelOfTwo);
      break;
    default: break;
  }

  // The starting number is shown at once, since the first tick comes only after a second.
  if (seconds_ > 0) {
    ShowSeconds();
    if (countdown_) countdown_->SetVisibleFlag(true);
    timer_ = SetTimer(kTimerId, 1000);
  }
  return TRUE;
}

void CMessageBox::ShowSeconds() {
  if (!countdown_) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", seconds_);
  countdown_->SetText(MTS::_String(text));
  countdown_->Invalidate();
}

void CMessageBox::StopCountdown() {
  // KillTimer needs a live window. Zeroing timer_ makes a repeated call harmless, as when
  // OnDestroy follows a button press.
  if (timer_ && m_hWnd) KillTimer(timer_);
  timer_ = 0;
}

void CMessageBox::OnTimer(UINT_PTR id) {
  // A timer message already queued can still arrive after KillTimer; the zeroed timer_ drops it,
  // so it cannot end the dialog again.
  if (id != kTimerId || !timer_) return;
  // Starting from 5, five ticks count down to 0 and the sixth closes the box, so 0 is visible for
  // one interval.
  if (seconds_ > 0) {
    --seconds_;
    ShowSeconds();
    return;
  }
  StopCountdown();
  EndDialog(kResultCancel);
}

void CMessageBox::OnDestroy() {
  // Stopped before the base class handles the message, while the window handle is still valid.
  StopCountdown();
  CFixedDialog::OnDestroy();
}

LRESULT CMessageBox::OnUICommand(int id, CUIWnd* source) {
  if (id == kOkId) {
    StopCountdown();
    EndDialog(kResultOk);
  } else if (id == kCancelId) {
    StopCountdown();
    EndDialog(kResultCancel);
  }
  // Still valid after EndDialog, which only ends the modal loop and does not destroy the window at
  // once.
  return CFixedDialog::OnUICommand(id, source);
}

RECT CMessageBox::MessageRect() const {
  // With a border of 5 and a title height of 30, the rectangle runs from (25, 50) to (285, 110).
  const int left = GetBorderThick() + 20, top = GetTitleHeight() + 20;
  return RECT{left, top, left + 260, top + 60};
}

void CMessageBox::PaintDialog(CDC* dc) {
  // The base paints first, so the message lies on top of the frame.
  CFixedDialog::PaintDialog(dc);
  if (!dc || message_.IsEmpty()) return;
  HDC target = dc->GetSafeHdc();
  CUIFont* font = GetDlgFont() ? GetDlgFont() : CResMgr::GetInstance().GetFontManager().GetDefaultFont();
  ui::SelectedObject selected(target, font ? font->GetHFont() : nullptr);
  ui::TextColor color(target, textColor_);
  ui::BkMode mode(target, TRANSPARENT);
  RECT r = MessageRect();
  // Wraps at the rectangle's width; text too long for its height runs on below instead of being
  // cut off.
  DrawTextA(target, message_.GetString(), message_.GetLength(), &r, DT_LEFT | DT_WORDBREAK | DT_NOCLIP);
}
