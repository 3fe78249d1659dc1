/*
 * Draws rectangles, regions, outlined shapes, lines, gradients and single pixels for one device
 * context. Logical coordinates are shifted into surface coordinates by OffsetX and OffsetY, then a
 * box and a callback go to Paint, which hands the callback pieces of a 32-bit view to fill.
 * PaintAccess provides such a view under the surface's lock, converting 24-bit surfaces through a
 * staging copy. The target is the selected bitmap for a memory DC and the surface given at
 * construction otherwise. Pen, brush, font, clip and position sit in one state that Save and
 * Restore copy as a whole.
 */
#include "platform/gdi/DeviceContext.h"

#include <cstdlib>
#include <cstring>

#include "platform/gdi/HandleTable.h"
#include "platform/gdi/StockObjects.h"

namespace platform::gdi {

namespace {

template <class T>
DeviceContext::Selected<T> StockSelection(HGDIOBJ handle, GdiObject::Kind kind) {
  return DeviceContext::Selected<T>{handle, HandleTable::Instance().GetAs<T>(handle, kind)};
}

// Leaves the bitmap slot alone: the memory DC constructor fills it afterwards, and a surface DC
// keeps it empty.
void InitState(DeviceContext::State& state) {
  state.pen = StockSelection<PenObject>(StockObjects::Handle(BLACK_PEN), GdiObject::Kind::Pen);
  state.brush = StockSelection<BrushObject>(StockObjects::Handle(WHITE_BRUSH), GdiObject::Kind::Brush);
  state.font = StockSelection<FontObject>(StockObjects::Handle(SYSTEM_FONT), GdiObject::Kind::Font);
}

// Accepts corners in any order: (10, 20) and (5, 8) give the box (5, 8) to (10, 20).
RECT Normalised(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return RECT{left, top, right, bottom};
}

void FillRegionPiece(const View32& view, const RECT& piece, const Region& region, std::uint32_t pixel) {
  for (const RECT& s : region.Rects()) {
    // Relies on the rectangles being sorted by top: once one starts at or below the piece, the
    // later ones do too.
    if (s.top >= piece.bottom) break;
    const RECT r{std::max(s.left, piece.left), std::max(s.top, piece.top), std::min(s.right, piece.right),
                 std::min(s.bottom, piece.bottom)};
    if (r.right > r.left && r.bottom > r.top) FillPixels(view, r, pixel);
  }
}

}  // namespace

// Holds the surface's lock for the lifetime of the object. A 32-bit surface is viewed in place; a
// 24-bit one is unpacked into staging_, which the destructor packs again.
PaintAccess::PaintAccess(Surface& surface) : surface_(surface), lock_(surface.Mutex()) {
  view_.width = surface.Width();
  view_.height = surface.Height();
  if (surface.GetFormat() == Surface::Format::Bgra32) {
    view_.top = surface.RowBytes(0);
    // The negative stride of a bottom-up surface makes row 0 of the view the visual top row.
    view_.stride = surface.BottomUp() ? -static_cast<std::ptrdiff_t>(surface.Stride()) : surface.Stride();
    if (view_.height == 0) view_.top = surface.Data();
    return;
  }
  staging_.resize(static_cast<std::size_t>(view_.width) * view_.height);
  for (int y = 0; y < view_.height; ++y) {
    const std::uint8_t* p = surface.RowBytes(y);
    std::uint32_t* d = staging_.data() + static_cast<std::size_t>(y) * view_.width;
    // The bytes 33 22 11 become 0x00112233, with the top byte zero. Each row starts afresh from
    // RowBytes, so padding at the row ends is skipped.
    for (int x = 0; x < view_.width; ++x, p += 3) d[x] = p[0] | (p[1] << 8) | (p[2] << 16);
  }
  view_.top = reinterpret_cast<std::uint8_t*>(staging_.data());
  view_.stride = static_cast<std::ptrdiff_t>(view_.width) * 4;
}

// Has to be called after writing through the view: without it no damage is recorded, and changes
// to a staging copy are dropped.
void PaintAccess::MarkWritten() {
  written_ = true;
  surface_.AddDamage(RECT{0, 0, view_.width, view_.height});
}

void PaintAccess::MarkWritten(const RECT& rect) {
  written_ = true;
  surface_.AddDamage(rect);
}

// Packs the staging copy back into 24 bits. The lock is still held, since members are destroyed
// only after this body. The whole surface is written, however small the marked rectangle; 32-bit
// surfaces have no staging and were changed in place.
PaintAccess::~PaintAccess() {
  if (!written_ || staging_.empty()) return;
  for (int y = 0; y < view_.height; ++y) {
    std::uint8_t* p = surface_.RowBytes(y);
    const std::uint32_t* s = staging_.data() + static_cast<std::size_t>(y) * view_.width;
    for (int x = 0; x < view_.width; ++x, p += 3) {
      p[0] = s[x] & 0xFF;
      p[1] = (s[x] >> 8) & 0xFF;
      p[2] = (s[x] >> 16) & 0xFF;
    }
  }
}

DeviceContext::DeviceContext() : memory_(true) {
  InitState(state_);
  state_.bitmap = StockSelection<BitmapObject>(StockObjects::DefaultBitmap(), GdiObject::Kind::Bitmap);
}

DeviceContext::DeviceContext(std::shared_ptr<Surface> surface, POINT origin, std::optional<Region> systemClip)
    : memory_(false), surface_(std::move(surface)), origin_(origin), systemClip_(std::move(systemClip)) {
  InitState(state_);
}

int DeviceContext::Save() {
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

// A negative level counts back from the newest: at depth 3, -1 means level 3 and -3 means level 1.
// Level 0 and levels beyond the depth fail and change nothing.
bool DeviceContext::Restore(int level) {
  const int depth = static_cast<int>(saved_.size());
  if (level < 0) level = depth + 1 + level;
  if (level < 1 || level > depth) return false;
  state_ = std::move(saved_[level - 1]);
  // The restored level goes too, with those above it: restoring level 2 of 3 leaves one saved
  // state.
  saved_.resize(level - 1);
  return true;
}

std::shared_ptr<Surface> DeviceContext::TargetSurface() const {
  if (!memory_) {
    if (prepare_ && surface_) {
      // Moved out and cleared before the call, so a callback that gets back to TargetSurface does
      // not start itself again.
      const std::function<void(Surface&)> prepare = std::move(prepare_);
      prepare_ = nullptr;
      prepare(*surface_);
    }
    return surface_;
  }
  return state_.bitmap.object ? state_.bitmap.object->GetSurface() : nullptr;
}

RECT DeviceContext::DeviceBounds() const {
  std::shared_ptr<Surface> s = TargetSurface();
  const int w = s ? s->Width() : 0;
  const int h = s ? s->Height() : 0;
  // The surface as seen from the DC's origin: 100 by 50 with origin (10, 5) gives (-10, -5) to
  // (90, 45).
  return RECT{-origin_.x, -origin_.y, w - origin_.x, h - origin_.y};
}

// Starts from the surface's own rectangle, so the result never reaches outside the pixels. The
// selected clip is relative to the DC's origin and has to be shifted; the system clip already is
// in surface coordinates.
Region DeviceContext::EffectiveClip(const Surface& surface) const {
  Region clip(RECT{0, 0, surface.Width(), surface.Height()});
  if (systemClip_) clip = Region::Combine(clip, *systemClip_, Region::Op::And);
  if (state_.clip) clip = Region::Combine(clip, state_.clip->Offsetted(origin_.x, origin_.y), Region::Op::And);
  return clip;
}

void DeviceContext::FillRect(const RECT& rect, std::uint32_t pixel) {
  const RECT r{rect.left + OffsetX(), rect.top + OffsetY(), rect.right + OffsetX(), rect.bottom + OffsetY()};
  // Inverted rectangles count as empty here; they are not normalised as in Shape.
  if (r.right <= r.left || r.bottom <= r.top) return;
  Paint(r, [pixel](const View32& view, const RECT& piece) { FillPixels(view, piece, pixel); });
}

void DeviceContext::FillRegion(const Region& logical, std::uint32_t pixel) {
  if (logical.IsEmpty()) return;
  const Region region = logical.Offsetted(OffsetX(), OffsetY());
  // Paint gets only the bounding box, so the callback has to cut each piece against the region's
  // own rectangles.
  Paint(region.Bounds(),
        [&](const View32& view, const RECT& piece) { FillRegionPiece(view, piece, region, pixel); });
}

void DeviceContext::FrameRegion(const Region& logical, std::uint32_t pixel, int width, int height) {
  if (width <= 0 || height <= 0) return;
  // The frame is what erosion by (width, height) removes from the region.
  Region inner = logical;
  // A pixel stays inside only if the region also covers the pixels width to its left and right and
  // height above and below. For (0, 0) to (10, 10) and a width and height of 1, the inner part is
  // (1, 1) to (9, 9).
  inner = Region::Combine(inner, logical.Offsetted(width, 0), Region::Op::And);
  inner = Region::Combine(inner, logical.Offsetted(-width, 0), Region::Op::And);
  inner = Region::Combine(inner, logical.Offsetted(0, height), Region::Op::And);
  inner = Region::Combine(inner, logical.Offsetted(0, -height), Region::Op::And);
  FillRegion(Region::Combine(logical, inner, Region::Op::Diff), pixel);
}

void DeviceContext::Shape(int left, int top, int right, int bottom, int kind, int cornerW, int cornerH) {
  const RECT box = Normalised(left, top, right, bottom);
  const PenObject* pen = state_.pen.object.get();
  const BrushObject* brush = state_.brush.object.get();
  const bool hasPen = pen && !pen->IsNull();
  const bool hasBrush = brush && !brush->IsNull();
  auto make = [&](const RECT& r, int cw, int ch) {
    switch (kind) {
      case kEllipse: return Region::Ellipse(r);
      case kRoundRect: return Region::RoundRect(r, cw, ch);
      default: return Region(r);
    }
  };
  if (!hasPen) {
    // Without a pen the figure is one pixel smaller on the right and bottom (as Windows does).
    if (hasBrush) FillRegion(make(RECT{box.left, box.top, box.right - 1, box.bottom - 1}, cornerW, cornerH),
                             PixelOf(brush->Color()));
    return;
  }
  const int pw = pen->Width();
  const Region outer = make(box, cornerW, cornerH);
  // The pen lies wholly within the box: width 2 on (0, 0) to (10, 10) leaves (2, 2) to (8, 8) for
  // the brush, and the corner size shrinks by 4.
  const Region inner =
      make(RECT{box.left + pw, box.top + pw, box.right - pw, box.bottom - pw}, cornerW - 2 * pw, cornerH - 2 * pw);
  if (hasBrush) FillRegion(inner, PixelOf(brush->Color()));
  FillRegion(Region::Combine(outer, inner, Region::Op::Diff), PixelOf(pen->Color()));
}

void DeviceContext::LineTo(int x, int y) {
  const POINT from = state_.position;
  // Moves even when there is no pen to draw with, so the next LineTo starts from here.
  state_.position = POINT{x, y};
  const PenObject* pen = state_.pen.object.get();
  if (!pen || pen->IsNull()) return;
  const int ox = OffsetX();
  const int oy = OffsetY();
  int x0 = from.x + ox, y0 = from.y + oy;
  const int x1 = x + ox, y1 = y + oy;
  // Bresenham, end point excluded (as Windows draws lines).
  std::vector<POINT> points;
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  // dy is kept negative, so one error term serves both axes. From (0, 0) to (3, 1) it starts at 2
  // and the points are (0, 0), (1, 0) and (2, 1).
  int err = dx + dy;
  int step = 0;
  const int width = pen->Width();
  // Cosmetic dash patterns (pixels on, pixels off).
  int on = 0, off = 0;
  if (width == 1 && pen->Style() == PS_DASH) on = 18, off = 6;
  if (width == 1 && pen->Style() == PS_DOT) on = 3, off = 3;
  while (x0 != x1 || y0 != y1) {
    // on stays 0 for a solid line, and testing it first avoids a modulo by zero. With PS_DOT,
    // steps 0 to 2 draw, 3 to 5 are skipped, and 6 draws again.
    if (on == 0 || (step % (on + off)) < on) points.push_back(POINT{x0, y0});
    ++step;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
  if (points.empty()) return;
  // Centres the square drawn at each point: width 3 covers one pixel on either side, width 2 the
  // pixel before and the point itself.
  const int lo = width / 2;
  RECT bounds{std::min(from.x + ox, x1) - lo, std::min(from.y + oy, y1) - lo,
              std::max(from.x + ox, x1) - lo + width, std::max(from.y + oy, y1) - lo + width};
  const std::uint32_t pixel = PixelOf(pen->Color());
  Paint(bounds, [&](const View32& view, const RECT& piece) {
    for (const POINT& p : points) {
      const RECT r{std::max<LONG>(p.x - lo, piece.left), std::max<LONG>(p.y - lo, piece.top),
                   std::min<LONG>(p.x - lo + width, piece.right), std::min<LONG>(p.y - lo + width, piece.bottom)};
      if (r.right > r.left && r.bottom > r.top) FillPixels(view, r, pixel);
    }
  });
}

bool DeviceContext::SetPixel(int x, int y, std::uint32_t pixel) {
  const RECT r{x + OffsetX(), y + OffsetY(), x + OffsetX() + 1, y + OffsetY() + 1};
  // Turns true only when the callback runs, so a pixel that Paint clips away reports false.
  bool hit = false;
  Paint(r, [&](const View32& view, const RECT& piece) {
    FillPixels(view, piece, pixel);
    hit = true;
  });
  return hit;
}

COLORREF DeviceContext::GetPixel(int x, int y) {
  std::shared_ptr<Surface> surface = TargetSurface();
  if (!surface) return CLR_INVALID;
  PaintAccess access(*surface);
  const int sx = x + OffsetX();
  const int sy = y + OffsetY();
  // This also guards the read below, because the clip lies within the surface.
  if (!EffectiveClip(*surface).Contains(sx, sy)) return CLR_INVALID;
  return ColorOf(access.View().Row(sy)[sx]);
}

void DeviceContext::GradientRect(const TRIVERTEX& a, const TRIVERTEX& b, bool vertical) {
  const RECT box = Normalised(a.x, a.y, b.x, b.y);
  const RECT r{box.left + OffsetX(), box.top + OffsetY(), box.right + OffsetX(), box.bottom + OffsetY()};
  if (r.right <= r.left || r.bottom <= r.top) return;
  // The vertex with the smaller coordinate along the gradient gives the start colour.
  const bool aFirst = vertical ? a.y <= b.y : a.x <= b.x;
  const TRIVERTEX& v0 = aFirst ? a : b;
  const TRIVERTEX& v1 = aFirst ? b : a;
  const int n = vertical ? r.bottom - r.top : r.right - r.left;
  // One entry per row or column. The empty check above makes n at least 1, so lerp cannot divide
  // by zero.
  std::vector<std::uint32_t> ramp(static_cast<std::size_t>(n));
  // Vertex colours have 16 bits and the shift keeps the upper 8: from 0 to 0xFF00 with n 4, step 2
  // gives 0x7F80 and so 0x7F. Dividing by n means the last step, 3, stops at 0xBF, short of the
  // end colour. The long long keeps the product from overflowing on long ramps.
  auto lerp = [n](int c0, int c1, int i) { return static_cast<std::uint32_t>((c0 + (c1 - c0) * static_cast<long long>(i) / n) >> 8); };
  for (int i = 0; i < n; ++i) {
    ramp[i] = lerp(v0.Blue, v1.Blue, i) | (lerp(v0.Green, v1.Green, i) << 8) | (lerp(v0.Red, v1.Red, i) << 16) |
              (lerp(v0.Alpha, v1.Alpha, i) << 24);
  }
  Paint(r, [&](const View32& view, const RECT& piece) {
    for (int y = piece.top; y < piece.bottom; ++y) {
      std::uint32_t* row = view.Row(y);
      if (vertical) {
        // The ramp is indexed from the full rectangle, not from the piece, so clipped pieces
        // continue the same gradient without a seam.
        std::fill(row + piece.left, row + piece.right, ramp[y - r.top]);
      } else {
        std::memcpy(row + piece.left, ramp.data() + (piece.left - r.left),
                    static_cast<std::size_t>(piece.right - piece.left) * 4);
      }
    }
  });
}

}  // namespace platform::gdi
