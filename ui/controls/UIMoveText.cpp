/*
 * Scrolls a line of text through its control and wraps it at the edges. Start registers the object
 * with the update manager, Update turns the time between ticks into a new offset_, and Draw uses
 * that offset as the left end of the text. The wrap points depend on textWidth_, so Load, SetText
 * and CopyFrom measure again after their changes.
 */
#include "ui/controls/UIMoveText.h"

#include "ui/core/ScriptKeys.h"
#include "ui/res/ResMgr.h"
#include "platform/controls/Control.h"
#include "ui/util/DcState.h"

// The update manager was given a pointer to this object, so it must be taken out before the
// members go.
CUIMoveText::~CUIMoveText() { Stop(); }

bool CUIMoveText::Load(HWND host, VField::VFVarBase* node, void* base) {
  CUIStatic::Load(host, node, base);
  SetCacheBG(true);
  static const ui::KeyTable<Script> keys{
      ui::FloatKey("Speed", &Script::speed, 20),
      ui::IntKey("Direction", &Script::direction, 0),
  };
  {
    MTS::_AutoLock guard(lock_);
    keys.Read(script_, ui::ScriptNode(node, base));
  }
  Measure();
  return true;
}

void CUIMoveText::Measure() {
  MTS::_AutoLock guard(lock_);
  // With no host or no text the earlier width stays in place.
  if (!host_ || text_.IsEmpty()) return;
  platform::controls::ClientDC window(host_);
  if (!window.dc()) return;
  // Must be the font that Draw selects, or the text would wrap too early or too late.
  ui::SelectedObject font(window.dc(), DrawingFont()->GetHFont());
  SIZE extent{0, 0};
  if (GetTextExtentPoint32A(window.dc(), text_.GetString(), text_.GetLength(), &extent)) textWidth_ = extent.cx;
}

void CUIMoveText::SetText(const MTS::_String& text) {
  {
    MTS::_AutoLock guard(lock_);
    text_ = text;
  }
  Measure();
}

void CUIMoveText::Start(float now) {
  {
    MTS::_AutoLock guard(lock_);
    offset_ = 0;
    lastTick_ = now;
  }
  CResMgr::GetInstance().GetUpdateManager().AddUpdater(this);
}

void CUIMoveText::Stop() { CResMgr::GetInstance().GetUpdateManager().RemoveUpdater(this); }

bool CUIMoveText::Update(float now) {
  bool visible;
  {
    MTS::_AutoLock guard(lock_);
    if (!host_) return false;
    // Zero means that no tick has been seen. The first one only records the time; otherwise the
    // whole clock value would count as elapsed.
    if (lastTick_ == 0) {
      lastTick_ = now;
      return true;
    }
    const float delta = (now - lastTick_) * script_.speed;
    if (script_.direction == 0) {
      offset_ -= delta;
      // At Speed 20, half a second moves the text 10 pixels. A text 80 wide in a control 200 wide
      // has just left at -80 and starts again at 200; the other direction runs from -80 to 200.
      if (textWidth_ > 0 && offset_ <= -static_cast<float>(textWidth_)) offset_ = static_cast<float>(GetWidth());
    } else if (script_.direction == 1) {
      offset_ += delta;
      if (offset_ >= static_cast<float>(GetWidth())) offset_ = -static_cast<float>(textWidth_);
    }
    lastTick_ = now;
    visible = visible_;
  }
  // Visibility was copied under the lock so that the redraw can run after the lock is released.
  if (visible) RedrawNow();
  return true;
}

void CUIMoveText::Draw(HDC dc, int dx, int dy) {
  MTS::_AutoLock guard(lock_);
  CUIWnd::Draw(dc, dx, dy);
  CUIFont* font = DrawingFont();
  if (text_.IsEmpty()) return;
  const RECT r = DrawRect(dx, dy);
  // The text runs past both ends of the control; only its own rectangle shows it.
  const int saved = SaveDC(dc);
  // Without a saved state the clip set below could not be undone.
  if (!saved) return;
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  {
    // The inner block makes these helpers put back their settings before RestoreDC runs.
    ui::BkMode mode(dc, bkMode_);
    ui::TextColor color(dc, color_);
    ui::SelectedObject selected(dc, font->GetHFont());
    const int x = r.left + static_cast<int>(offset_);
    RECT area{x, r.top, x + (r.right - r.left), r.bottom};
    // The rectangle moves with the text but is only as wide as the control, so DT_NOCLIP keeps it
    // from cutting a longer text; the clip region does the cutting.
    DrawTextA(dc, text_.GetString(), text_.GetLength(), &area, DT_NOCLIP);
  }
  RestoreDC(dc, saved);
}

CUIWnd* CUIMoveText::CopyFrom(CUIWnd* source) {
  CUIStatic::CopyFrom(source);
  SetCacheBG(true);
  if (auto* s = dynamic_cast<CUIMoveText*>(source)) {
    MTS::_AutoLock guard(lock_);
    script_ = s->script_;
  }
  Measure();
  return this;
}

float CUIMoveText::GetOffset() {
  MTS::_AutoLock guard(lock_);
  return offset_;
}

int CUIMoveText::GetTextWidth() {
  MTS::_AutoLock guard(lock_);
  return textWidth_;
}
