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
  static const ui::KeyTable<Script> keys{
      ui::IntKey("PrgType", &Script::type, 0),
      ui::ImageKey("BkImage", &Script::bkImage),
      ui::IntKey("Start", &Script::start, 0),
      ui::IntKey("End", &Script::end, 0),
      ui::FloatKey("PrgPos", &Script::position, 0),
      ui::FloatKey("Step", &Script::step, 0),
      ui::BoolKey("ShowText", &Script::showText, true),
      ui::BoolKey("Loop", &Script::loop, false),
  };
  {
    MTS::_AutoLock guard(lock_);
    keys.Read(script_, ui::ScriptNode(node, base));
  }
  SetCacheBG(true);
  return true;
}

void CUIProgress::Start(float now) {
  {
    MTS::_AutoLock guard(lock_);
    lastTick_ = now;
    script_.position = static_cast<float>(script_.start);
  }
  if (script_.step != 0) CResMgr::GetInstance().GetUpdateManager().AddUpdater(this);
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
    const float delta = (now - lastTick_) * script_.step;
    if (Forward()) {
      script_.position = std::min(script_.position + delta, static_cast<float>(script_.end));
      if (script_.position >= static_cast<float>(script_.end)) {
        if (!script_.loop) return false;
        script_.position = static_cast<float>(script_.start);
      }
    } else {
      script_.position = std::max(script_.position - delta, static_cast<float>(script_.start));
      if (script_.position <= static_cast<float>(script_.start)) {
        if (!script_.loop) return false;
        script_.position = static_cast<float>(script_.end);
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
  if (script_.type < 0 || script_.type > 5) return false;
  auto fits = [&](const CTImage* image) { return !image || (image->GetWidth() <= w && image->GetHeight() <= h); };
  if (!fits(script_.bkImage) || (script_.type >= 4 && !fits(image_))) return false;
  if (base_ && full_ && layersOf_ == cache_.Generation() && layersBk_ == script_.bkImage && layersBar_ == image_ &&
      layersType_ == script_.type)
    return true;
  base_ = std::make_unique<ui::MemoryBitmap>(reference, w, h);
  full_ = std::make_unique<ui::MemoryBitmap>(reference, w, h);
  if (!base_->Ok() || !full_->Ok()) {
    base_.reset();
    full_.reset();
    return false;
  }
  BitBlt(base_->dc(), 0, 0, w, h, cache_.GetDC(), 0, 0, SRCCOPY);
  ui::DrawImage(base_->dc(), script_.bkImage, 0, 0);
  BitBlt(full_->dc(), 0, 0, w, h, base_->dc(), 0, 0, SRCCOPY);
  if (script_.type <= 3) ui::DrawImage(full_->dc(), image_, 0, 0, w, h, 0, 0, w, h);
  layersOf_ = cache_.Generation();
  layersBk_ = script_.bkImage;
  layersBar_ = image_;
  layersType_ = script_.type;
  return true;
}

void CUIProgress::DrawBar(HDC dc, const RECT& r) {
  const int width = r.right - r.left, height = r.bottom - r.top;
  const double f = (script_.position - script_.start) / (static_cast<double>(script_.end) - script_.start);
  const bool layers = Layers(dc);
  if (layers) {
    // The same pixels as the background step, BkImage and the bar drawn one by one.
    BitBlt(dc, r.left, r.top, width, height, base_->dc(), 0, 0, SRCCOPY);
  } else {
    ui::DrawImage(dc, script_.bkImage, r.left, r.top);
  }
  if (!image_) return;
  switch (script_.type) {
    case 0:
    case 2:
      if (script_.position > script_.start) {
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
      if (script_.position > script_.start) {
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
  const bool bar = script_.start < script_.end;
  // With the parts that stay composed already, the background step is part of their copy.
  if (!bar || !Layers(dc)) CUIWnd::Draw(dc, dx, dy);
  if (!bar) return;
  script_.position = std::clamp(script_.position, static_cast<float>(script_.start), static_cast<float>(script_.end));
  DrawBar(dc, r);
  if (!script_.showText) return;
  const double span = static_cast<double>(script_.end) - script_.start;
  const int percent = static_cast<int>((script_.position - script_.start) * 100.0 / span);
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
    const Script copied = s->LockedScript();
    MTS::_AutoLock guard(lock_);
    script_ = copied;
  }
  SetCacheBG(true);
  return this;
}

void CUIProgress::SetPosition(float position) {
  {
    MTS::_AutoLock guard(lock_);
    script_.position = std::isfinite(position) ? position : static_cast<float>(script_.start);
  }
  Invalidate();
}

CUIProgress::Script CUIProgress::LockedScript() {
  MTS::_AutoLock guard(lock_);
  return script_;
}

float CUIProgress::GetPosition() {
  MTS::_AutoLock guard(lock_);
  return script_.position;
}

void CUIProgress::SetRange(int start, int end) {
  MTS::_AutoLock guard(lock_);
  script_.start = start;
  script_.end = end;
}
