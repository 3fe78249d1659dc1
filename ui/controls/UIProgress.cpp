/*
 * Draws a progress bar and, when started, advances it with the update manager's ticks. Draw first
 * asks ComposedFrame for a finished picture, in which only the pixels that differ from the last
 * frame are rewritten; when that is not possible it draws background, bar and text one after
 * another. Both ways rest on Layers, which keeps one bitmap of the empty bar and one of the full
 * bar. The position is changed by ticks, setters and drawing alike, so lock_ guards it along with
 * the other script values.
 */
#include "ui/controls/UIProgress.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/core/ScriptKeys.h"
#include "ui/res/ImageDraw.h"
#include "ui/res/ResMgr.h"
#include "ui/res/ResourceKeys.h"
#include "ui/util/DcState.h"
#include "ui/util/Drawing.h"

namespace {

// A bitmap's pixels, top-down; empty when they cannot be read.
std::vector<std::uint32_t> PixelsOf(HDC reference, HBITMAP bitmap, int width, int height) {
  // The negative height asks for rows from the top down, so that row y starts at y * width.
  // GetDIBits returns the number of rows copied; a smaller count empties the result, which the
  // caller takes as failure.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  BITMAPINFO info = Bgra32Format(width, -height);
  if (GetDIBits(reference, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) != height)
    pixels.clear();
  return pixels;
}

}  // namespace

// The frame kept between frames, and what it is composed from: the two layers' pixels and,
// per percentage, the pixels its text changes over either layer (drawing text changes a
// pixel from what it had alone, so the text over the bar's end takes each column from the
// layer under it).
struct CUIProgress::Kept {
  // One percentage's text, drawn once over each layer and cut to a shared box, so that the same
  // index finds a pixel in both pictures.
  struct Label {
    bool made = false;
    RECT box{0, 0, 0, 0};  // where the text changes pixels; the pictures are its size
    std::vector<std::uint32_t> overBase, overFull;
  };

  Kept(HDC reference, int width, int height) : w(width), h(height), shown(reference, width, height) {}

  // Writes the frame's pixels in area: the bar's layer inside the fill, the background's
  // outside it, and the text over them.
  void Compose(RECT area, const Label* label) {
    // Callers may pass rectangles that reach past the frame; the limits keep the row copies inside
    // the buffers.
    area.left = std::max<LONG>(area.left, 0);
    area.top = std::max<LONG>(area.top, 0);
    area.right = std::min(area.right, static_cast<LONG>(w));
    area.bottom = std::min(area.bottom, static_cast<LONG>(h));
    if (area.left >= area.right) return;
    auto copy = [](std::uint32_t* to, const std::uint32_t* from, long count) {
      std::memcpy(to, from, static_cast<std::size_t>(count) * 4);
    };
    for (long y = area.top; y < area.bottom; ++y) {
      std::uint32_t* row = shown.Row(static_cast<int>(y));
      const std::size_t at = static_cast<std::size_t>(y) * w;
      // The fill is a rectangle from the top left corner, so rows below fillH belong wholly to the
      // background.
      const long fill = y < fillH ? fillW : 0;  // columns of the bar's layer in this row
      // Columns [from, to) from the layers, each pixel written once.
      auto layers = [&](long from, long to) {
        // The inner max keeps the clamp's bounds in order when the range is empty. With columns 0
        // to 100 and a fill of 30, 0 to 30 come from full and 30 to 100 from base.
        const long split = std::clamp(fill, from, std::max(from, to));
        if (split > from) copy(row + from, full.data() + at + from, split - from);
        if (to > split) copy(row + split, base.data() + at + split, to - split);
      };
      const bool text = label && y >= label->box.top && y < label->box.bottom;
      // A row without text gets left equal to right, which sends it to the plain copy below.
      const long left = text ? std::max(area.left, label->box.left) : area.right;
      const long right = text ? std::min(area.right, label->box.right) : area.right;
      if (left >= right) {
        layers(area.left, area.right);
        continue;
      }
      // A text row has three parts: layers left of the box, layers right of it, and the text
      // picture between them.
      layers(area.left, left);
      layers(right, area.right);
      const long stride = label->box.right - label->box.left;
      // The pictures start at the box's corner, so the row and column are taken relative to it.
      const std::size_t from = static_cast<std::size_t>((y - label->box.top) * stride + (left - label->box.left));
      const long split = std::clamp(fill, left, right);
      if (split > left) copy(row + left, label->overFull.data() + from, split - left);
      if (right > split) copy(row + split, label->overBase.data() + from + (split - left), right - split);
    }
  }

  int w, h;
  // Compared with layersMade_ to notice that the layers were drawn again and the pixels here are
  // old.
  unsigned layers = 0;  // the layers' count when their pixels were read
  std::vector<std::uint32_t> base, full;
  // What the labels are drawn with.
  COLORREF color = 0;
  HFONT font = nullptr;
  // One entry for each whole percentage from 0 to 100, filled when first shown.
  std::array<Label, 101> labels;
  ui::PixelBitmap shown;
  bool composed = false;  // shown holds the frame of the fill and percentage below
  int fillW = 0, fillH = 0;
  int percent = -1;  // none: no text
};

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
  // With Step 0 the bar never moves by itself, so it is not registered; its position comes from
  // the setters.
  if (script_.step != 0) CResMgr::GetInstance().GetUpdateManager().AddUpdater(this);
}

void CUIProgress::Stop() { CResMgr::GetInstance().GetUpdateManager().RemoveUpdater(this); }

bool CUIProgress::Update(float now) {
  {
    MTS::_AutoLock guard(lock_);
    if (!host_ || !visible_) return false;
    // The first tick only records the time, since there is no earlier one to measure from.
    if (lastTick_ == 0) {
      lastTick_ = now;
      return true;
    }
    const float delta = (now - lastTick_) * script_.step;
    if (Forward()) {
      // Held at the end value. From 98 with a delta of 5 and an end of 100 the bar reaches 100;
      // with Loop it goes on from the start and the surplus 3 is dropped.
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
  // The lock is released by now, so the redraw runs without it.
  RedrawNow();
  return true;
}

// Makes the two bitmaps or confirms that the existing ones still hold: base_ is the saved
// background with BkImage, full_ the same with the whole bar on top. False means that the caller
// must draw the parts itself. For types 4 and 5 full_ stays without the image, because there it is
// a marker that moves.
bool CUIProgress::Layers(HDC reference) {
  const int w = GetWidth(), h = GetHeight();
  // The saved background must match the control's present size, or the copies below would not line
  // up.
  if (!cacheBG_ || !cache_.HasSavedBits() || cache_.Width() != w || cache_.Height() != h) return false;
  if (script_.type < 0 || script_.type > 5) return false;
  // The layers are as large as the control and would cut a bigger image. A missing image passes;
  // for types 0 to 3 the bar is not tested, because it is drawn cut to the control.
  auto fits = [&](const CTImage* image) { return !image || (image->GetWidth() <= w && image->GetHeight() <= h); };
  if (!fits(script_.bkImage) || (script_.type >= 4 && !fits(image_))) return false;
  // Everything the layers were made from is compared: the background's generation, both image
  // pointers and the type. A new input to the layers must be added here too.
  if (base_ && full_ && layersOf_ == cache_.Generation() && layersBk_ == script_.bkImage && layersBar_ == image_ &&
      layersType_ == script_.type)
    return true;
  base_ = std::make_unique<ui::MemoryBitmap>(reference, w, h);
  full_ = std::make_unique<ui::MemoryBitmap>(reference, w, h);
  // Both or neither, since the test above and the callers rely on having the pair.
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
  // Tells ComposedFrame that its copies of the pixels are out of date.
  ++layersMade_;
  return true;
}

// Returns a device context holding the finished frame, or null when Draw has to take the long way.
// left and top are where the frame will land; they matter only for rounding. The context belongs
// to kept_ and is replaced when that is rebuilt. Types 4 and 5 are refused, because their marker
// is not a fill from the corner.
HDC CUIProgress::ComposedFrame(HDC reference, int left, int top) {
  if (script_.start >= script_.end || script_.type < 0 || script_.type > 3 || !Layers(reference)) return nullptr;
  const int w = GetWidth(), h = GetHeight();
  if (!kept_ || kept_->layers != layersMade_ || kept_->w != w || kept_->h != h) {
    kept_ = std::make_unique<Kept>(reference, w, h);
    kept_->base = PixelsOf(reference, base_->bitmap(), w, h);
    kept_->full = PixelsOf(reference, full_->bitmap(), w, h);
    if (!kept_->shown.Ok() || kept_->base.empty() || kept_->full.empty()) {
      kept_.reset();
      return nullptr;
    }
    kept_->layers = layersMade_;
  }
  Kept& k = *kept_;
  const HFONT font = DrawingFont()->GetHFont();
  // The text pictures hold pixels of one colour and one font, so a change of either discards them
  // all and forces a full frame.
  if (k.color != color_ || k.font != font) {
    k.labels = {};
    k.color = color_;
    k.font = font;
    k.composed = false;
  }
  // The fill as DrawBar copies it from the bar's layer.
  script_.position = std::clamp(script_.position, static_cast<float>(script_.start), static_cast<float>(script_.end));
  // Converted before the subtraction, so that a wide range cannot overflow an int.
  const double span = static_cast<double>(script_.end) - script_.start;
  const double f = (script_.position - script_.start) / span;
  int fillW = 0, fillH = 0;
  if (image_ && script_.position > script_.start) {
    if (script_.type == 0 || script_.type == 2) {
      // The origin is added before the cut to int and taken off after it, to round exactly as
      // DrawBar does. It makes a difference for a negative origin: 2.5 pixels at left -5 give
      // -2.5, cut to -2, and so a width of 3, not 2.
      fillW = std::min(static_cast<int>(f * w + left) - left, image_->GetWidth());
      fillH = std::min(h, image_->GetHeight());
    } else {
      fillW = std::min(w, image_->GetWidth());
      fillH = std::min(static_cast<int>(f * h + top) - top, image_->GetHeight());
    }
    fillW = std::max(fillW, 0);
    fillH = std::max(fillH, 0);
  }
  int percent = -1;
  if (script_.showText) {
    // With Start 0, End 50 and position 20 this is 40. It indexes the labels, so a value outside 0
    // to 100 must not get past the next line.
    percent = static_cast<int>((script_.position - script_.start) * 100.0 / span);
    if (percent < 0 || percent > 100) return nullptr;
  }
  Kept::Label* label = percent >= 0 ? &k.labels[percent] : nullptr;
  if (label && !label->made) {
    // The text over either layer; the box takes in every pixel it changes over one.
    const MTS::_String text = MTS::_String::Format("%d%%", percent);
    ui::PixelBitmap scratch(reference, w, h);
    if (!scratch.Ok()) return nullptr;
    std::vector<std::uint32_t> overBase;
    // Starts inside out, so the first changed pixel sets all four sides.
    RECT box{w, h, 0, 0};
    // The order counts: the result over base is saved at the end of its pass, while the one over
    // full stays in scratch and is read from there below.
    for (const std::vector<std::uint32_t>* layer : {&k.base, &k.full}) {
      for (int y = 0; y < h; ++y) std::memcpy(scratch.Row(y), layer->data() + static_cast<std::size_t>(y) * w, w * 4u);
      {
        RECT area{0, 0, w, h};
        ui::BkMode mode(scratch.dc(), TRANSPARENT);
        ui::TextColor color(scratch.dc(), color_);
        ui::SelectedObject selected(scratch.dc(), font);
        DrawTextA(scratch.dc(), text.GetString(), text.GetLength(), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      }
      for (int y = 0; y < h; ++y) {
        const std::uint32_t* was = layer->data() + static_cast<std::size_t>(y) * w;
        const std::uint32_t* now = scratch.Row(y);
        for (int x = 0; x < w; ++x) {
          // A pixel that the text left alone need not be kept. The box grows over both passes, so
          // it covers the changes on either layer.
          if (was[x] == now[x]) continue;
          box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                     std::max<LONG>(box.bottom, y + 1)};
        }
      }
      if (layer == &k.base) overBase.assign(scratch.Row(0), scratch.Row(0) + static_cast<std::size_t>(w) * h);
    }
    // The text changed nothing, so the inside-out box is replaced by an empty one.
    if (box.left >= box.right) box = RECT{0, 0, 0, 0};
    const long bw = box.right - box.left;
    for (long y = box.top; y < box.bottom; ++y) {
      const std::uint32_t* b = overBase.data() + static_cast<std::size_t>(y) * w + box.left;
      const std::uint32_t* u = scratch.Row(static_cast<int>(y)) + box.left;
      label->overBase.insert(label->overBase.end(), b, b + bw);
      label->overFull.insert(label->overFull.end(), u, u + bw);
    }
    label->box = box;
    label->made = true;
  }
  if (!k.composed) {
    k.fillW = fillW;
    k.fillH = fillH;
    k.Compose(RECT{0, 0, w, h}, label);
  } else {
    // Looked up before k.percent changes, because the old text's box has to be painted over.
    const Kept::Label* was = k.percent >= 0 ? &k.labels[k.percent] : nullptr;
    const int oldW = k.fillW, oldH = k.fillH;
    // Compose reads the fill from these members, so they must be new before it is called.
    k.fillW = fillW;
    k.fillH = fillH;
    if (oldW != fillW || oldH != fillH) {
      // The pixels inside one fill and not the other.
      const int wide = std::max(oldW, fillW), high = std::max(oldH, fillH);
      // The two strips cover the difference between the fills. From 30 by 10 to 50 by 10, the
      // first is columns 30 to 50 and the second has no rows. A shrinking bar gives the same
      // strips, now filled from the background.
      k.Compose(RECT{std::min(oldW, fillW), 0, wide, high}, label);
      k.Compose(RECT{0, std::min(oldH, fillH), wide, high}, label);
    }
    if (was != label) {
      // Both texts' boxes at once: they mostly overlap.
      RECT both = was ? was->box : RECT{0, 0, 0, 0};
      // An empty old box is replaced, not merged: its zeros would stretch the union to the top
      // left corner.
      if (label && (both.left >= both.right || both.top >= both.bottom)) both = label->box;
      else if (label && label->box.left < label->box.right && label->box.top < label->box.bottom)
        both = RECT{std::min(both.left, label->box.left), std::min(both.top, label->box.top),
                    std::max(both.right, label->box.right), std::max(both.bottom, label->box.bottom)};
      k.Compose(both, label);
    }
  }
  k.composed = true;
  k.percent = percent;
  return k.shown.dc();
}

void CUIProgress::DrawBar(HDC dc, const RECT& r) {
  const int width = r.right - r.left, height = r.bottom - r.top;
  // Divides by the range, so the caller must have checked that Start is below End.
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
        // The fill's right edge: with r.left 10, a width of 200 and a quarter done, x is 60 and 50
        // columns are drawn. The layer copy is also limited to the image's size, as full_ holds no
        // bar beyond it.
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
      // Keeps the marker inside: 20 pixels wide in a bar from 0 to 200, it stops at 180 instead of
      // 200. Type 5 does the same downwards.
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
  // A composed frame already holds background, bar and text, so one copy finishes the drawing.
  if (HDC kept = ComposedFrame(dc, r.left, r.top)) {
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, kept, 0, 0, SRCCOPY);
    return;
  }
  const bool bar = script_.start < script_.end;
  // With the parts that stay composed already, the background step is part of their copy.
  if (!bar || !Layers(dc)) CUIWnd::Draw(dc, dx, dy);
  // An empty or reversed range shows only the background and also keeps the divisions below from
  // meeting a zero span.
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
    // The source's lock is released before this control's own is taken. Holding both could
    // deadlock two controls that copy from each other.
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
    // NaN or infinity would spoil the later arithmetic and has no defined conversion to int. A
    // finite value is stored as given and brought into range when the bar is drawn.
    script_.position = std::isfinite(position) ? position : static_cast<float>(script_.start);
  }
  Invalidate();
}

CUIProgress::Script CUIProgress::LockedScript() {
  MTS::_AutoLock guard(lock_);
  // The copy is made before the guard lets go, so the caller gets values that belong together.
  return script_;
}

float CUIProgress::GetPosition() {
  MTS::_AutoLock guard(lock_);
  return script_.position;
}

// Neither moves the position into the new range nor asks for a redraw; the next drawing does the
// first.
void CUIProgress::SetRange(int start, int end) {
  MTS::_AutoLock guard(lock_);
  script_.start = start;
  script_.end = end;
}
