// Region handles and the clip regions of device contexts.

#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleTable.h"
#include "platform/gdi/RegionObject.h"

using platform::gdi::DeviceContext;
using platform::gdi::GdiObject;
using platform::gdi::HandleTable;
using platform::gdi::Region;
using platform::gdi::RegionObject;

namespace {

// The shared pointer keeps the object alive for the length of a call, even if its handle goes away
// meanwhile. Callers test it for null.
std::shared_ptr<RegionObject> Rgn(HRGN region) {
  return HandleTable::Instance().GetAs<RegionObject>(region, GdiObject::Kind::Region);
}

HRGN NewRegion(Region value) {
  return static_cast<HRGN>(HandleTable::Instance().Add(std::make_shared<RegionObject>(std::move(value))));
}

// Accepts corners in any order: (10, 0, 2, 5) becomes (2, 0, 10, 5).
RECT Ordered(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return RECT{left, top, right, bottom};
}

// The complexity of what a DC may draw into, for the clip calls' results.
int ClipComplexity(DeviceContext& dc) {
  // The lock is declared after the pointer, so it is released before the surface can be let go.
  std::shared_ptr<platform::gdi::Surface> s = dc.TargetSurface();
  if (!s) return NULLREGION;
  platform::gdi::SurfaceLock lock(*s);
  return dc.EffectiveClip(*s).Complexity();
}

// The application clip, or the whole target when there is none, in device coordinates.
Region CurrentClip(const DeviceContext& dc) {
  // Combining needs a real region, so a DC without a clip starts from its full bounds rather than
  // from nothing.
  return dc.Current().clip ? *dc.Current().clip : Region(dc.DeviceBounds());
}

}  // namespace

// Equal edges still produce a handle, one that holds an empty region.
HRGN CreateRectRgn(int left, int top, int right, int bottom) { return NewRegion(Region(Ordered(left, top, right, bottom))); }

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  return NewRegion(Region::RoundRect(Ordered(left, top, right, bottom), width, height));
}

// A negative count fails, but 0 to 2 points succeed with an empty region.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (!points || count < 0 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
  return NewRegion(Region::Polygon(points, static_cast<std::size_t>(count), fillMode == WINDING));
}

// Reads a header followed by rectangles, the layout GetRegionData writes. Sizes are checked
// against the caller's buffer before any rectangle is touched.
HRGN ExtCreateRegion(const XFORM* transform, DWORD size, const RGNDATA* data) {
  if (!data || size < sizeof(RGNDATAHEADER)) return nullptr;
  RGNDATAHEADER header;
  std::memcpy(&header, data, sizeof header);
  if (header.iType != RDH_RECTANGLES || header.dwSize < sizeof(RGNDATAHEADER) || header.dwSize > size) return nullptr;
  // Summed in 64 bits because the product can wrap in 32: with 16-byte rectangles, a count of
  // 0x10000000 would come out as 0 and pass the test.
  const std::uint64_t needed = static_cast<std::uint64_t>(header.dwSize) + static_cast<std::uint64_t>(header.nCount) * sizeof(RECT);
  if (needed > size) return nullptr;
  if (transform && (transform->eM11 != 1.0f || transform->eM12 != 0.0f || transform->eM21 != 0.0f ||
                    transform->eM22 != 1.0f)) {
    return nullptr;  // only translations are supported
  }
  // Allocated after the size test, so the count is bounded by the buffer the caller described.
  std::vector<RECT> rects(header.nCount);
  if (header.nCount) {
    // Starts at dwSize rather than at the size of the known header, which skips any extra bytes of
    // a longer one.
    std::memcpy(rects.data(), reinterpret_cast<const char*>(data) + header.dwSize, header.nCount * sizeof(RECT));
  }
  Region region = Region::FromRects(rects.data(), rects.size());
  // The casts drop fractions toward zero: 2.7 moves by 2 and -2.7 by -2.
  if (transform) region.Offset(static_cast<int>(transform->eDx), static_cast<int>(transform->eDy));
  return NewRegion(std::move(region));
}

// dst must already be a region handle, since its value is replaced and no handle is made. b is
// looked up only for modes that use it, so RGN_COPY accepts any value there.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  auto d = Rgn(dst);
  auto ra = Rgn(a);
  if (!d || !ra || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  Region result;
  if (mode == RGN_COPY) {
    result = ra->Get();
  } else {
    auto rb = Rgn(b);
    if (!rb) return ERROR;
    // Indexed by mode - RGN_AND, so the entries must follow the numeric order of the RGN_
    // constants.
    static constexpr Region::Op kOps[] = {Region::Op::And, Region::Op::Or, Region::Op::Xor, Region::Op::Diff};
    // Works on copies and stores the result last, so dst may be the same handle as a or b.
    result = Region::Combine(ra->Get(), rb->Get(), kOps[mode - RGN_AND]);
  }
  // Read before the move, which leaves result without a dependable value.
  const int complexity = result.Complexity();
  d->Set(std::move(result));
  return complexity;
}

int OffsetRgn(HRGN region, int dx, int dy) {
  auto r = Rgn(region);
  if (!r) return ERROR;
  Region value = r->Get();
  value.Offset(dx, dy);
  const int complexity = value.Complexity();
  r->Set(std::move(value));
  return complexity;
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto r = Rgn(region);
  return r && r->Get().Contains(x, y) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, RECT* box) {
  auto r = Rgn(region);
  if (!r || !box) return ERROR;
  // Box and complexity come from one copy, so they describe the same state even if another thread
  // changes the region.
  const Region value = r->Get();
  *box = value.Bounds();
  return value.Complexity();
}

// Meant to be called twice: null data returns the bytes needed, then a buffer of at least that
// size is filled. Two rectangles need 32 + 2 * 16 = 64 bytes. A buffer that is too small gives 0
// and is left untouched; success returns the size passed in.
DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data) {
  auto r = Rgn(region);
  if (!r) return 0;
  const Region value = r->Get();
  const std::vector<RECT>& rects = value.Rects();
  const DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!data) return needed;
  if (size < needed) return 0;
  RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()),
                       static_cast<DWORD>(rects.size() * sizeof(RECT)), value.Bounds()};
  std::memcpy(data, &header, sizeof header);
  if (!rects.empty()) std::memcpy(reinterpret_cast<char*>(data) + sizeof header, rects.data(), rects.size() * sizeof(RECT));
  return size;
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  auto r = Rgn(region);
  if (!r) return FALSE;
  r->Set(Region(Ordered(left, top, right, bottom)));
  return TRUE;
}

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

// Takes the region in device coordinates as it stands, unlike ClipWithRect, which shifts by the
// origins. A null region removes the clip and is accepted only with RGN_COPY.
int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  auto d = HandleTable::Instance().GetDC(dc);
  if (!d) return ERROR;
  if (!region) {
    if (mode != RGN_COPY) return ERROR;
    d->Current().clip.reset();
    return ClipComplexity(*d);
  }
  auto r = Rgn(region);
  if (!r || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  // The DC keeps its own copy, so later changes to the handle do not affect its clip.
  Region value = r->Get();
  if (mode != RGN_COPY) {
    static constexpr Region::Op kOps[] = {Region::Op::And, Region::Op::Or, Region::Op::Xor, Region::Op::Diff};
    // The current clip is the left operand, so RGN_DIFF cuts the region out of it.
    value = Region::Combine(CurrentClip(*d), value, kOps[mode - RGN_AND]);
  }
  d->Current().clip = std::move(value);
  return ClipComplexity(*d);
}

namespace {

int ClipWithRect(HDC dc, int left, int top, int right, int bottom, Region::Op op) {
  auto d = HandleTable::Instance().GetDC(dc);
  if (!d) return ERROR;
  const DeviceContext::State& s = d->Current();
  const int dx = s.viewportOrg.x - s.windowOrg.x;
  const int dy = s.viewportOrg.y - s.windowOrg.y;
  const Region rect(Ordered(left + dx, top + dy, right + dx, bottom + dy));
  d->Current().clip = Region::Combine(CurrentClip(*d), rect, op);
  return ClipComplexity(*d);
}

}  // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  return ClipWithRect(dc, left, top, right, bottom, Region::Op::And);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  return ClipWithRect(dc, left, top, right, bottom, Region::Op::Diff);
}

int GetClipBox(HDC dc, RECT* box) {
  auto d = HandleTable::Instance().GetDC(dc);
  if (!d || !box) return ERROR;
  std::shared_ptr<platform::gdi::Surface> s = d->TargetSurface();
  if (!s) {
    SetRectEmpty(box);
    return NULLREGION;
  }
  platform::gdi::SurfaceLock lock(*s);
  const Region clip = d->EffectiveClip(*s);
  *box = clip.Bounds();
  // Returns the box to logical coordinates. An empty clip is not shifted, so its box stays all
  // zero.
  if (!clip.IsEmpty()) OffsetRect(box, -d->OffsetX(), -d->OffsetY());
  return clip.Complexity();
}

// Reports the application clip only, not the effective one: 1 when copied, 0 when none is set
// (region stays unchanged), -1 for a bad handle.
int GetClipRgn(HDC dc, HRGN region) {
  auto d = HandleTable::Instance().GetDC(dc);
  auto r = Rgn(region);
  if (!d || !r) return -1;
  if (!d->Current().clip) return 0;
  r->Set(*d->Current().clip);
  return 1;
}

namespace platform::gdi {

std::optional<Region> GetRegionOfHandle(HRGN region) {
  auto r = Rgn(region);
  if (!r) return std::nullopt;
  return r->Get();
}

bool SetRegionOfHandle(HRGN region, const Region& value) {
  auto r = Rgn(region);
  if (!r) return false;
  r->Set(value);
  return true;
}

HRGN CreateRegionHandle(const Region& value) { return NewRegion(value); }

}  // namespace platform::gdi
