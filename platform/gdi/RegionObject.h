#pragma once
// The object behind an HRGN. Regions change in place (CombineRgn, OffsetRgn), so the
// value sits behind a lock; any thread.

#include <mutex>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Region.h"

namespace platform::gdi {

class RegionObject : public GdiObject {
 public:
  explicit RegionObject(Region region) : GdiObject(Kind::Region), region_(std::move(region)) {}

  Region Get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return region_;
  }
  void Set(Region region) {
    std::lock_guard<std::mutex> lock(mutex_);
    region_ = std::move(region);
  }

 private:
  mutable std::mutex mutex_;
  Region region_;
};

}  // namespace platform::gdi
