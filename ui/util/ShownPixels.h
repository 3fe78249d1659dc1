#pragma once
// The pixels a DC shows, read straight from the surface it draws on: for a control that
// keeps a picture of its own and has to know what lies under it now.
//
// Threads: the thread that draws on the DC.

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"

namespace ui {

// The pixels a DC shows, read where it draws (a 32-bit surface), from a logical point of
// the DC on. Reads go under Lock().
class ShownPixels {
 public:
  ShownPixels(HDC dc, int left, int top) : target_(platform::gdi::GetDCSurface(dc)) {
    POINT at{left, top};
    if (!target_.surface || target_.surface->GetFormat() != platform::gdi::Surface::Format::Bgra32 ||
        !LPtoDP(dc, &at, 1)) {
      target_.surface.reset();
      return;
    }
    x_ = at.x + target_.origin.x;
    y_ = at.y + target_.origin.y;
  }
  // Every pixel of r (from the origin) can be read.
  bool Covers(const RECT& r) const {
    return target_.surface && x_ + r.left >= 0 && y_ + r.top >= 0 && x_ + r.right <= target_.surface->Width() &&
           y_ + r.bottom <= target_.surface->Height();
  }
  platform::gdi::SurfaceLock Lock() const { return platform::gdi::SurfaceLock(*target_.surface); }
  const std::uint32_t* Row(int y) const { return target_.surface->Row(y_ + y) + x_; }

 private:
  platform::gdi::DCSurface target_;
  long x_ = 0, y_ = 0;
};

}  // namespace ui
