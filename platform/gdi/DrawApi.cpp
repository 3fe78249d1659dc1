// Fills, frames, shapes, lines, edges and single pixels.

#include <optional>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleTable.h"
#include "platform/gdi/RegionObject.h"

using platform::gdi::BrushObject;
using platform::gdi::DeviceContext;
using platform::gdi::GdiObject;
using platform::gdi::HandleTable;
using platform::gdi::PixelOf;
using platform::gdi::Region;
using platform::gdi::RegionObject;

namespace {

// A handle that names no DC gives null, which each caller tests before drawing. The shared pointer
// holds the DC for the whole call.
std::shared_ptr<DeviceContext> Dc(HDC dc) { return HandleTable::Instance().GetDC(dc); }

// What a brush argument paints: a pixel, nothing (null brush), or an error (nullopt
// with ok false).
struct BrushPaint {
  bool ok = false;
  std::optional<std::uint32_t> pixel;
};

// Values 1 to 31 are not handles but a system colour index plus one, so 6 means colour 5. They are
// tested before the table, so a brush whose handle fell in that range could not be reached. A null
// brush comes back ok but without a pixel, which the callers treat as success with nothing to
// draw.
BrushPaint ResolveBrush(HBRUSH brush) {
  const auto value = reinterpret_cast<std::uintptr_t>(brush);
  if (value >= 1 && value <= 31) return BrushPaint{true, PixelOf(platform::gdi::SystemColor(static_cast<int>(value - 1)))};
  auto b = HandleTable::Instance().GetAs<BrushObject>(brush, GdiObject::Kind::Brush);
  if (!b) return BrushPaint{};
  if (b->IsNull()) return BrushPaint{true, std::nullopt};
  return BrushPaint{true, PixelOf(b->Color())};
}

}  // namespace

// Returns 1 for a null brush too; 0 means a bad DC, a missing rect or an unresolved brush.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  auto d = Dc(dc);
  const BrushPaint paint = ResolveBrush(brush);
  if (!d || !rect || !paint.ok) return 0;
  if (paint.pixel) d->FillRect(*rect, *paint.pixel);
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  auto d = Dc(dc);
  const BrushPaint paint = ResolveBrush(brush);
  if (!d || !rect || !paint.ok) return 0;
  // The thickness is fixed at 1 by 1; an empty rect draws nothing and still returns 1.
  if (paint.pixel && !IsRectEmpty(rect)) d->FrameRegion(Region(*rect), *paint.pixel, 1, 1);
  return 1;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  auto d = Dc(dc);
  auto r = HandleTable::Instance().GetAs<RegionObject>(region, GdiObject::Kind::Region);
  const BrushPaint paint = ResolveBrush(brush);
  if (!d || !r || !paint.ok) return FALSE;
  // The region is taken in logical coordinates, like the rect of FillRect.
  if (paint.pixel) d->FillRegion(r->Get(), *paint.pixel);
  return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
  auto d = Dc(dc);
  auto r = HandleTable::Instance().GetAs<RegionObject>(region, GdiObject::Kind::Region);
  const BrushPaint paint = ResolveBrush(brush);
  if (!d || !r || !paint.ok) return FALSE;
  if (paint.pixel) d->FrameRegion(r->Get(), *paint.pixel, width, height);
  return TRUE;
}

// Outline and interior come from the DC's selected pen and brush. TRUE tells only that the DC
// exists, since Shape reports nothing back.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  auto d = Dc(dc);
  if (!d) return FALSE;
  d->Shape(left, top, right, bottom, DeviceContext::kRectangle, 0, 0);
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  auto d = Dc(dc);
  if (!d) return FALSE;
  d->Shape(left, top, right, bottom, DeviceContext::kEllipse, 0, 0);
  return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  auto d = Dc(dc);
  if (!d) return FALSE;
  d->Shape(left, top, right, bottom, DeviceContext::kRoundRect, width, height);
  return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  auto d = Dc(dc);
  if (!d) return FALSE;
  // Copied out before the overwrite, so the caller gets the old position.
  if (previous) *previous = d->Current().position;
  d->Current().position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  auto d = Dc(dc);
  if (!d) return FALSE;
  d->LineTo(x, y);
  return TRUE;
}

// Draws up to two one-pixel rings, outer then inner, and shrinks a working copy of the rect past
// each, so what is left is the interior. With both layers and all four sides, a rect 0,0,10,10
// gets rings at columns 0 and 9, then 1 and 8, and the interior is 2,2,8,8.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
  auto d = Dc(dc);
  if (!d || !rect) return FALSE;
  // System colour indexes of the 3-D elements.
  constexpr int kFace = 15, kShadow = 16, kHilight = 20, kDkShadow = 21, kLight = 22, kWindow = 5, kFrame = 6;
  struct Layer {
    bool present;
    int topLeft;
    int bottomRight;
  };
  Layer outer{(edge & BDR_OUTER) != 0, 0, 0};
  Layer inner{(edge & BDR_INNER) != 0, 0, 0};
  // BF_MONO is tested first and so wins over BF_FLAT. Both give a ring one colour all round; the
  // 3-D case splits it into top-left and bottom-right colours.
  if (flags & BF_MONO) {
    outer.topLeft = outer.bottomRight = kFrame;
    inner.topLeft = inner.bottomRight = kWindow;
  } else if (flags & BF_FLAT) {
    outer.topLeft = outer.bottomRight = kShadow;
    inner.topLeft = inner.bottomRight = kFace;
  } else {
    const bool raisedOuter = (edge & BDR_RAISEDOUTER) != 0;
    outer.topLeft = raisedOuter ? kLight : kShadow;
    outer.bottomRight = raisedOuter ? kDkShadow : kHilight;
    const bool raisedInner = (edge & BDR_RAISEDINNER) != 0;
    inner.topLeft = raisedInner ? kHilight : kDkShadow;
    inner.bottomRight = raisedInner ? kShadow : kLight;
  }
  RECT r = *rect;
  for (const Layer& layer : {outer, inner}) {
    // An absent layer does not shrink the rect, so an inner-only edge lies on the rect's own
    // border. A rect 2 pixels wide is used up by a full outer ring and gets no inner one.
    if (!layer.present || IsRectEmpty(&r)) continue;
    const std::uint32_t lt = PixelOf(platform::gdi::SystemColor(layer.topLeft));
    const std::uint32_t rb = PixelOf(platform::gdi::SystemColor(layer.bottomRight));
    if (flags & BF_LEFT) d->FillRect(RECT{r.left, r.top, r.left + 1, r.bottom}, lt);
    if (flags & BF_TOP) d->FillRect(RECT{r.left, r.top, r.right, r.top + 1}, lt);
    // Right and bottom are painted after left and top, so they own the top-right and bottom-left
    // corner pixels.
    if (flags & BF_RIGHT) d->FillRect(RECT{r.right - 1, r.top, r.right, r.bottom}, rb);
    if (flags & BF_BOTTOM) d->FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, rb);
    // Only the sides drawn move inwards, and only once all four strips have used the same r.
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
  }
  if ((flags & BF_MIDDLE) && !IsRectEmpty(&r)) {
    d->FillRect(r, PixelOf(platform::gdi::SystemColor((flags & BF_MONO) ? kWindow : kFace)));
  }
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  auto d = Dc(dc);
  if (!d || !d->SetPixel(x, y, PixelOf(color))) return CLR_INVALID;
  // The colour asked for with its top byte cleared, not one read back from the surface.
  return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  auto d = Dc(dc);
  return d ? d->GetPixel(x, y) : CLR_INVALID;
}

BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                  ULONG mode) {
  auto d = Dc(dc);
  if (!d || !vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) return FALSE;
  const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
  // Every index is checked before the first rect is painted, so a bad mesh entry fails the call
  // without leaving part of it drawn.
  for (ULONG i = 0; i < meshCount; ++i) {
    if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount) return FALSE;
  }
  for (ULONG i = 0; i < meshCount; ++i) {
    d->GradientRect(vertices[rects[i].UpperLeft], vertices[rects[i].LowerRight], mode == GRADIENT_FILL_RECT_V);
  }
  return TRUE;
}
