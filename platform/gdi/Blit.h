#pragma once
// The one copy loop behind BitBlt, StretchBlt, AlphaBlend, TransparentBlt, image drawing
// and image lists: a source surface rectangle onto a DC's logical rectangle, stretched
// when the sizes differ, clipped by the DC. Threads: any (locks both surfaces together,
// deadlock-free).

#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"

namespace platform::gdi {

class DeviceContext;

struct BlitOp {
  enum class Kind { Rop, Alpha, Transparent } kind = Kind::Rop;
  DWORD rop = SRCCOPY;
  BLENDFUNCTION blend{};
  UINT key = 0;
};

// (sx, sy, sw, sh) in source surface coordinates; a null source is allowed for raster
// operations that do not read it. Returns FALSE for a DC without surface.
BOOL BlitSurface(DeviceContext& dst, int x, int y, int w, int h, const std::shared_ptr<Surface>& src, int sx,
                 int sy, int sw, int sh, const BlitOp& op);

}  // namespace platform::gdi
