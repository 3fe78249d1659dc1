#include "ui/controls/UIProgress.h"

#include <algorithm>
#include <cmath>

#include "ui/core/ScriptKeys.h"
#include "ui/res/ImageDraw.h"
#include "ui/res/ResMgr.h"
#include "ui/res/ResourceKeys.h"
#include "ui/util/DcState.h"

CUIProgress::CUIProgress() = default;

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

bool CUIProgress::Layers(HDC reference) {
  const int w = GetWidth(), h = GetHeight();
  if (!cacheBG_ || !cache_.HasSavedBits() || cache_.Width() != w || cache_.Height() != h) return false;
  if (type_ < 0 || type_ > 5) return false;
  auto fits = [&](const CTImage* image) { return !image || (image->GetWidth() <= w && image->GetHeight() <= h); };
  if (!fits(bkImage_) || (type_ >= 4 && !fits(image_))) return false;
  if (base_ && full_ && layersOf_ == cache_.Generation() && layersBk_ == bkImage_ && layersBar_ == image_ &&
      layersType_ == type_)
    return true;
  base_ = std::make_unique<ui::MemoryBitmap>(reference, w, h);
  full_ = std::make_unique<ui::MemoryBitmap>(reference, w, h);
  if (!base_->Ok() || !full_->Ok()) {
    base_.reset();
    full_.reset();
    return false;
  }
  BitBlt(base_->dc(), 0, 0, w, h, cache_.GetDC(), 0, 0, SRCCOPY);
  ui::DrawImage(base_->dc(), bkImage_, 0, 0);
  BitBlt(full_->dc(), 0, 0, w, h, base_->dc(), 0, 0, SRCCOPY);
  if (type_ <= 3) ui::DrawImage(full_->dc(), image_, 0, 0, w, h, 0, 0, w, h);
  layersOf_ = cache_.Generation();
  layersBk_ = bkImage_;
  layersBar_ = image_;
  layersType_ = type_;
  return true;
}

void CUIProgress::DrawBar(HDC dc, const RECT& r) {
  const int width = r.right - r.left, height = r.bottom - r.top;
  const double f = (position_ - start_) / (static_cast<double>(end_) - start_);
  const bool layers = Layers(dc);
  if (layers) {
    // The same pixels as the background step, BkImage and the bar drawn one by one.
    BitBlt(dc, r.left, r.top, width, height, base_->dc(), 0, 0, SRCCOPY);
  } else {
    ui::DrawImage(dc, bkImage_, r.left, r.top);
  }
  if (!image_) return;
  switch (type_) {
    case 0:
    case 2:
      if (position_ > start_) {
        const int x = static_cast<int>(f * width + r.left);
        if (layers)
          BitBlt(dc, r.left, r.top, std::min(x - r.left, image_->GetWidth()), std::min(height, image_->GetHeight()),
                 full_->dc(), 0, 0, SRCCOPY);
        else
          ui::DrawImage(dc, image_, r.left, r.top, x - r.left, height, 0, 0, x - r.left, height);
      }
      break;
    case 1:
    case 3:
      if (position_ > start_) {
        const int y = static_cast<int>(f * height + r.top);
        if (layers)
          BitBlt(dc, r.left, r.top, std::min(width, image_->GetWidth()), std::min(y - r.top, image_->GetHeight()),
                 full_->dc(), 0, 0, SRCCOPY);
        else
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

void CUIProgress::Draw(HDC dc, int dx, int dy) {
  MTS::_AutoLock guard(lock_);
  const RECT r = DrawRect(dx, dy);
  const bool bar = start_ < end_;
  // With the parts that stay composed already, the background step is part of their copy.
  if (!bar || !Layers(dc)) CUIWnd::Draw(dc, dx, dy);
  if (!bar) return;
  position_ = std::clamp(position_, static_cast<float>(start_), static_cast<float>(end_));
  DrawBar(dc, r);
  if (!showText_) return;
  const double span = static_cast<double>(end_) - start_;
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
