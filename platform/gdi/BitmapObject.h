#pragma once
// A bitmap: its pixels (a Surface) and how it was made. Device bitmaps
// (CreateCompatibleBitmap, CreateBitmap) are 32-bit top-down; DIB sections keep the
// memory order and depth of their header, and their surface memory is the bits pointer
// that callers write. Threads: any; pixels under the surface's lock.

#include <memory>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Surface.h"

namespace platform::gdi {

class BitmapObject : public GdiObject {
 public:
  BitmapObject(std::shared_ptr<Surface> surface, bool dibSection)
      : GdiObject(Kind::Bitmap), surface_(std::move(surface)), dibSection_(dibSection) {}

  const std::shared_ptr<Surface>& GetSurface() const { return surface_; }
  bool IsDibSection() const { return dibSection_; }

 private:
  std::shared_ptr<Surface> surface_;
  bool dibSection_;
};

}  // namespace platform::gdi
