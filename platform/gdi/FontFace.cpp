/*
 * Looks codes below 256 up without a lock, then any code in the locked cache, rendering on a miss;
 * the release store publishes only finished glyphs.
 */
#include "platform/gdi/FontFace.h"

namespace platform::gdi {

const Glyph& FontFace::GetGlyph(unsigned code) {
  if (code < 256) {
    if (const Glyph* hit = singleByte_[code].load(std::memory_order_acquire)) return *hit;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = cache_.find(code);
  if (it == cache_.end()) {
    it = cache_.emplace(code, std::make_unique<Glyph>(Render(code))).first;
  }
  if (code < 256) singleByte_[code].store(it->second.get(), std::memory_order_release);
  return *it->second;
}

}  // namespace platform::gdi
