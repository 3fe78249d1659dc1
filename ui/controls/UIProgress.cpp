#include "ui/controls/UIProgress.h"

#include <algorithm>
#include <cmath>

#include "ui/core/ScriptKeys.h"
#include "ui/res/ImageDraw.h"
#include "ui/res/ResMgr.h"
#include "ui/res/ResourceKeys.h"
#include "ui/util/DcState.h"

CUIProgress::~CUIProgress() {
  // Before anything else goes: a tick in progress finishes first, and none follows.
  Stop();
}

bool CUIProgress::Load(HWND host, VField::VFVarBase* node, void* base) {
  CUIStatic::Load(host, node, base);
  static const ui::KeyTable<CUIProgress> keys{
      ui::IntKey("PrgType", &CUIProgress::type_, 0),
      ui::ImageKey("BkImage", &CUIProgress::bkImage_),
      ui::IntKey("Start", &CUIProgress::start_, 0),
      ui::IntKey("End", &CUIProgress::end_, 0),
      ui::FloatKey("PrgPos", &CUIProgress::position_, 0),
      ui::FloatKey("Step", &CUIProgress::step_, 0),
      ui::BoolKey("ShowText", &CUIProgress::showText_, true),
      ui::BoolKey("Loop", &CUIProgress::loop_, false),
  };
  {
    MTS::_AutoLock guard(lock_);
    keys.Read(*this, ui::ScriptNode(node, base));
  }
  SetCacheBG(true);
  return true;
}

void CUIProgress::Start(float now) {
  {
    MTS::_AutoLock guard(lock_);
    lastTick_ = now;
    position_ = static_cast<float>(start_);
  }
  if (step_ != 0) CResMgr::GetInstance().GetUpdateManager().AddUpdater(this);
}

void CUIProgress::Stop() { CResMgr::GetInstance().GetUpdateManager().RemoveUpdater(this); }

bool CUIProgress::Update(float now) {
  {
    MTS::_AutoLock guard(lock_);
    if (!host_ || !visible_) return false;
    if (lastTick_ == 0) {
      lastTick_ = now;
      return true;
    }
    const float delta = (now - lastTick_) * step_;
    if (Forward()) {
      position_ = std::min(position_ + delta, static_cast<float>(end_));
      if (position_ >= static_cast<float>(end_)) {
        if (!loop_) return false;
        position_ = static_cast<float>(start_);
      }
    } else {
      position_ = std::max(position_ - delta, static_cast<float>(start_));
      if (position_ <= static_cast<float>(start_)) {
        if (!loop_) return false;
        position_ = static_cast<float>(end_);
      }
    }
    lastTick_ = now;
  }
  RedrawNow();
  return true;
}

void CUIProgress::Draw(HDC dc, int dx, int dy) {
  MTS::_AutoLock guard(lock_);
  CUIWnd::Draw(dc, dx, dy);
  if (start_ >= end_) return;
  position_ = std::clamp(position_, static_cast<float>(start_), static_cast<float>(end_));
  const RECT r = DrawRect(dx, dy);
  const int width = r.right - r.left, height = r.bottom - r.top;
  ui::DrawImage(dc, bkImage_, r.left, r.top);
  const double span = static_cast<double>(end_) - start_;
  const double f = (position_ - start_) / span;
  if (image_) {
    switch (type_) {
      case 0:
      case 2:
        if (position_ > start_) {
          const int x = static_cast<int>(f * width + r.left);
          ui::DrawImage(dc, image_, r.left, r.top, x - r.left, height, 0, 0, x - r.left, height);
        }
        break;
      case 1:
      case 3:
        if (position_ > start_) {
          const int y = static_cast<int>(f * height + r.top);
          ui::DrawImage(dc, image_, r.left, r.top, width, y - r.top, 0, 0, width, y - r.top);
        }
        break;
      case 4: {
        int x = static_cast<int>(f * width + r.left);
        if (x + image_->GetWidth() > r.right) x = r.right - image_->GetWidth();
        ui::DrawImage(dc, image_, x, r.top);
        break;
      }
      case 5: {
        int y = static_cast<int>(f * height + r.top);
        if (y + image_->GetHeight() > r.bottom) y = r.bottom - image_->GetHeight();
        ui::DrawImage(dc, image_, r.left, y);
        break;
      }
      default: break;
    }
  }
  if (!showText_) return;
  const int percent = static_cast<int>((position_ - start_) * 100.0 / span);
  const MTS::_String text = MTS::_String::Format("%d%%", percent);
  RECT area = r;
  ui::BkMode mode(dc, TRANSPARENT);
  ui::TextColor color(dc, color_);
  ui::SelectedObject font(dc, DrawingFont()->GetHFont());
  DrawTextA(dc, text.GetString(), text.GetLength(), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

CUIWnd* CUIProgress::CopyFrom(CUIWnd* source) {
  CUIStatic::CopyFrom(source);
  if (auto* s = dynamic_cast<CUIProgress*>(source)) {
    MTS::_AutoLock guard(lock_);
    type_ = s->type_;
    start_ = s->start_;
    end_ = s->end_;
    position_ = s->GetPosition();
    // The step keeps its fraction: a clone runs at the speed of its original.
    step_ = s->step_;
    showText_ = s->showText_;
    bkImage_ = s->bkImage_;
    loop_ = s->loop_;
  }
  SetCacheBG(true);
  return this;
}

void CUIProgress::SetPosition(float position) {
  {
    MTS::_AutoLock guard(lock_);
    position_ = std::isfinite(position) ? position : static_cast<float>(start_);
  }
  Invalidate();
}

float CUIProgress::GetPosition() {
  MTS::_AutoLock guard(lock_);
  return position_;
}

void CUIProgress::SetRange(int start, int end) {
  MTS::_AutoLock guard(lock_);
  start_ = start;
  end_ = end;
}
