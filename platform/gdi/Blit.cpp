#include "platform/gdi/Blit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Raster.h"

namespace platform::gdi {

namespace {

bool RopNeedsSource(DWORD rop) {
  const unsigned code = (rop >> 16) & 0xFF;
  return ((code >> 2) & 0x33) != (code & 0x33);
}

// The contiguous range [lo, hi) of map entries that fall inside [0, limit).
void ValidRange(const std::vector<int>& map, int limit, std::size_t& lo, std::size_t& hi) {
  lo = 0;
  hi = map.size();
  while (lo < hi && (map[lo] < 0 || map[lo] >= limit)) ++lo;
  while (hi > lo && (map[hi - 1] < 0 || map[hi - 1] >= limit)) --hi;
}

}  // namespace

BOOL BlitSurface(DeviceContext& dst, int x, int y, int w, int h, const std::shared_ptr<Surface>& src, int sx,
                 int sy, int sw, int sh, const BlitOp& op) {
  std::shared_ptr<Surface> ds = dst.TargetSurface();
  if (!ds) return FALSE;
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return TRUE;
  const bool useSource = op.kind != BlitOp::Kind::Rop || RopNeedsSource(op.rop);
  if (useSource && !src) return FALSE;
  Surface* ss = useSource ? src.get() : nullptr;

  std::unique_lock<std::recursive_mutex> lockDst(ds->Mutex(), std::defer_lock);
  std::unique_lock<std::recursive_mutex> lockSrc;
  if (ss && ss != ds.get()) {
    lockSrc = std::unique_lock<std::recursive_mutex>(ss->Mutex(), std::defer_lock);
    std::lock(lockDst, lockSrc);
  } else {
    lockDst.lock();
  }
  PaintAccess dacc(*ds);
  std::optional<PaintAccess> sacc;
  View32 sview;
  std::vector<std::uint32_t> sameCopy;
  if (ss == ds.get()) {
    // Source and destination share pixels: read from a copy so overlaps stay correct.
    const View32& v = dacc.View();
    sameCopy.resize(static_cast<std::size_t>(v.width) * v.height);
    for (int row = 0; row < v.height; ++row) std::memcpy(&sameCopy[static_cast<std::size_t>(row) * v.width], v.Row(row), v.width * 4u);
    sview = View32{reinterpret_cast<std::uint8_t*>(sameCopy.data()), static_cast<std::ptrdiff_t>(v.width) * 4, v.width, v.height};
  } else if (ss) {
    sacc.emplace(*ss);
    sview = sacc->View();
  }

  if (op.kind == BlitOp::Kind::Alpha) {
    if (op.blend.BlendOp != AC_SRC_OVER || w < 0 || h < 0 || sw < 0 || sh < 0) return FALSE;
    if ((op.blend.AlphaFormat & AC_SRC_ALPHA) && ss->BitsPerPixel() != 32) return FALSE;
    if (sx < 0 || sy < 0 || sx + sw > sview.width || sy + sh > sview.height) return FALSE;
  }
  if (op.kind == BlitOp::Kind::Transparent && (w < 0 || h < 0 || sw < 0 || sh < 0)) return FALSE;

  const int x0 = x + dst.OffsetX();
  const int y0 = y + dst.OffsetY();
  // A negative extent runs leftwards (upwards) from the given pixel, which it includes.
  const int left = w >= 0 ? x0 : x0 + w + 1;
  const int top = h >= 0 ? y0 : y0 + h + 1;
  RECT full{left, top, left + std::abs(w), top + std::abs(h)};

  // The source column and row of every destination one. A blit at natural size (the
  // common case: every BitBlt, most image drawing) reads them as offsets; only a stretched
  // one builds tables.
  const bool stretched = ss && (w != sw || h != sh);
  std::vector<int> xmap, ymap;
  int xoffset = 0, yoffset = 0;  // unstretched: source index minus destination index
  if (ss && !stretched) {
    xoffset = sx - x0;
    yoffset = sy - y0;
    // (Equal negative extents mirror neither way, so the offset holds for them too.) Keep
    // the columns and rows whose source pixel exists.
    full = RECT{std::max<LONG>(full.left, -xoffset), std::max<LONG>(full.top, -yoffset),
                std::min<LONG>(full.right, sview.width - xoffset), std::min<LONG>(full.bottom, sview.height - yoffset)};
    if (full.left >= full.right || full.top >= full.bottom) return TRUE;
  } else if (ss) {
    xmap = StretchMap(x0, w, sx, sw, full.left, full.right);
    ymap = StretchMap(y0, h, sy, sh, full.top, full.bottom);
    std::size_t xl, xh, yl, yh;
    ValidRange(xmap, sview.width, xl, xh);
    ValidRange(ymap, sview.height, yl, yh);
    if (xl >= xh || yl >= yh) return TRUE;
    xmap = std::vector<int>(xmap.begin() + xl, xmap.begin() + xh);
    ymap = std::vector<int>(ymap.begin() + yl, ymap.begin() + yh);
    full = RECT{full.left + static_cast<LONG>(xl), full.top + static_cast<LONG>(yl), full.left + static_cast<LONG>(xh),
                full.top + static_cast<LONG>(yh)};
  }
  const bool halftone = stretched && dst.Current().stretchMode == HALFTONE && w > 0 && h > 0 && sw > 0 && sh > 0 &&
                        (w < sw || h < sh) && op.kind == BlitOp::Kind::Rop;
  const RECT dstFull{x0, y0, x0 + w, y0 + h};
  const RECT srcFull{sx, sy, sx + sw, sy + sh};
  std::uint32_t pattern = 0;
  if (const BrushObject* b = dst.Current().brush.object.get(); b && !b->IsNull()) pattern = PixelOf(b->Color());

  const Region clip = dst.EffectiveClip(*ds);
  std::vector<std::uint32_t> temp;
  for (const RECT& c : clip.Rects()) {
    const RECT r{std::max(c.left, full.left), std::max(c.top, full.top), std::min(c.right, full.right),
                 std::min(c.bottom, full.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) continue;
    dacc.MarkWritten(r);
    const View32& dv = dacc.View();
    if (!ss) {
      RopPixels(dv, r, nullptr, 0, 0, pattern, op.rop);
      continue;
    }
    // The maps for this piece, from its first column and row on.
    SourceMap px, py;
    if (stretched) {
      px.table = xmap.data() + (r.left - full.left);
      py.table = ymap.data() + (r.top - full.top);
    } else {
      px.offset = r.left + xoffset;
      py.offset = r.top + yoffset;
    }
    switch (op.kind) {
      case BlitOp::Kind::Alpha:
        AlphaBlendPixels(dv, r, sview, px, py, op.blend.SourceConstantAlpha, (op.blend.AlphaFormat & AC_SRC_ALPHA) != 0);
        break;
      case BlitOp::Kind::Transparent: TransparentPixels(dv, r, sview, px, py, PixelOf(op.key)); break;
      case BlitOp::Kind::Rop:
        if (op.rop == SRCCOPY) {
          if (halftone) {
            StretchAverage(dv, r, sview, dstFull, srcFull);
          } else if (!stretched) {
            CopyPixels(dv, r, sview, px.offset, py.offset);
          } else {
            StretchPixels(dv, r, sview, px, py);
          }
        } else {
          // Other raster operations read the (stretched) source from a piece-sized copy.
          const int pw = r.right - r.left;
          const int ph = r.bottom - r.top;
          temp.assign(static_cast<std::size_t>(pw) * ph, 0);
          View32 tv{reinterpret_cast<std::uint8_t*>(temp.data()), static_cast<std::ptrdiff_t>(pw) * 4, pw, ph};
          StretchPixels(tv, RECT{0, 0, pw, ph}, sview, px, py);
          RopPixels(dv, r, &tv, 0, 0, pattern, op.rop);
        }
        break;
    }
  }
  return TRUE;
}

}  // namespace platform::gdi
