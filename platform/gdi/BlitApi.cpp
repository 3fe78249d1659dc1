// BitBlt, StretchBlt, AlphaBlend, TransparentBlt and the stretch mode.

#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleTable.h"

using platform::gdi::BlitOp;
using platform::gdi::DeviceContext;
using platform::gdi::HandleTable;

namespace {

// Resolves both handles and moves the source origin into surface coordinates: with a source DC
// offset of (10, 5), source (0, 0) becomes surface pixel (10, 5). The destination stays logical,
// as BlitSurface expects. A null source goes on as a null surface, for raster operations that read
// no source, while a non-null handle that does not resolve fails.
BOOL Blit(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, const BlitOp& op) {
  auto d = HandleTable::Instance().GetDC(dst);
  if (!d) return FALSE;
  std::shared_ptr<platform::gdi::Surface> surface;
  if (auto s = HandleTable::Instance().GetDC(src)) {
    surface = s->TargetSurface();
    sx += s->OffsetX();
    sy += s->OffsetY();
  } else if (src) {
    return FALSE;
  }
  return platform::gdi::BlitSurface(*d, x, y, w, h, surface, sx, sy, sw, sh, op);
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  BlitOp op;
  op.rop = rop;
  // Negative sizes fail here, unlike in StretchBlt, which hands its extents on unchecked. Zero
  // passes.
  if (width < 0 || height < 0) return FALSE;
  return Blit(dst, x, y, width, height, src, srcX, srcY, width, height, op);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
  BlitOp op;
  op.rop = rop;
  return Blit(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, op);
}

int SetStretchBltMode(HDC dc, int mode) {
  auto d = HandleTable::Instance().GetDC(dc);
  // A mode outside 1 to HALFTONE is refused before the state is touched; zero is the failure
  // result.
  if (!d || mode < 1 || mode > HALFTONE) return 0;
  const int previous = d->Current().stretchMode;
  d->Current().stretchMode = mode;
  return previous;
}

int GetStretchBltMode(HDC dc) {
  auto d = HandleTable::Instance().GetDC(dc);
  return d ? d->Current().stretchMode : 0;
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend) {
  // Blit would take a null source for a raster operation without one, but blending needs source
  // pixels.
  if (!src) return FALSE;
  BlitOp op;
  op.kind = BlitOp::Kind::Alpha;
  op.blend = blend;
  return Blit(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, op);
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, UINT transparentColor) {
  // Refused for the same reason as in AlphaBlend: the colour key is compared with source pixels.
  if (!src) return FALSE;
  BlitOp op;
  op.kind = BlitOp::Kind::Transparent;
  op.key = transparentColor;
  return Blit(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, op);
}
