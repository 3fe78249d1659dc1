/*
 * Holds the pixels of a bitmap in zero-initialised memory, 24 or 32 bits each, stored top-down or
 * bottom-up, and records which parts have changed. Row access hides the storage order, so callers
 * count rows from the top. Resizing, reading and taking damage lock the surface, while AddDamage
 * takes no lock itself. Damage gathers as a short list of rectangles until TakeDamage empties it.
 */
#include "platform/gdi/Surface.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace platform::gdi {

namespace {

// From this size on a buffer is mapped on its own (the allocator's own first threshold).
constexpr std::size_t kMappedBytes = 128 * 1024;

// Comparing the buffer with itself shifted by one byte proves all bytes equal; with the first
// being 0, all are 0.
bool AllZero(const std::uint8_t* bytes, std::size_t size) {
  return size == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, size - 1) == 0);
}

}  // namespace

// Anonymous mappings read as zero and take up real memory only once a page is touched, so large
// untouched surfaces stay cheap. Size 0 leaves the pointer null.
Surface::ZeroedBytes::ZeroedBytes(std::size_t size) : size_(size) {
  if (size == 0) return;
  if (size >= kMappedBytes) {
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<std::uint8_t*>(mapped);
    mapped_ = true;
    return;
  }
  data_ = static_cast<std::uint8_t*>(std::calloc(size, 1));
  if (!data_) throw std::bad_alloc();
}

Surface::ZeroedBytes::~ZeroedBytes() {
  if (mapped_)
    ::munmap(data_, size_);
  else
    std::free(data_);
}

// All three fields travel together, since the destructor picks munmap or free, and the length,
// from them.
void Surface::ZeroedBytes::swap(ZeroedBytes& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(mapped_, other.mapped_);
}

Surface::Surface(int width, int height) : Surface(width, height, Format::Bgra32, false) {}

Surface::Surface(int width, int height, Format format, bool bottomUp)
    : format_(format), bottomUp_(bottomUp) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  width_.store(width, std::memory_order_relaxed);
  height_.store(height, std::memory_order_relaxed);
  stride_ = StrideFor(width, format);
  ZeroedBytes(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height)).swap(pixels_);
}

// Pads rows to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and get a stride of 16.
int Surface::StrideFor(int width, Format format) {
  const int bytes = width * (format == Format::Bgra32 ? 4 : 3);
  return (bytes + 3) & ~3;
}

// In a bottom-up surface of height 4, row 0 is stored as row 3. y is not checked here.
std::uint8_t* Surface::RowBytes(int y) {
  const int row = bottomUp_ ? Height() - 1 - y : y;
  return pixels_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride_);
}

const std::uint8_t* Surface::RowBytes(int y) const {
  return const_cast<Surface*>(this)->RowBytes(y);
}

void Surface::Resize(int width, int height) {
  SurfaceLock lock(*this);
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width() && height == Height()) return;
  const int newStride = StrideFor(width, format_);
  // Allocated before any member changes, so a failed allocation leaves the surface as it was.
  ZeroedBytes fresh(static_cast<std::size_t>(newStride) * static_cast<std::size_t>(height));
  const int keepRows = std::min(height, Height());
  const int keepBytes = std::min(newStride, stride_);
  for (int y = 0; y < keepRows; ++y) {
    // The fresh rows are zero already: copying a row that was never drawn would only
    // make its pages real.
    const std::uint8_t* kept = RowBytes(y);
    // RowBytes still uses the old height and stride at this point, which is why the members are
    // updated after the loop.
    if (AllZero(kept, static_cast<std::size_t>(keepBytes))) continue;
    const int dstRow = bottomUp_ ? height - 1 - y : y;
    std::memcpy(fresh.data() + static_cast<std::size_t>(dstRow) * newStride, kept, keepBytes);
  }
  pixels_.swap(fresh);
  stride_ = newStride;
  width_.store(width, std::memory_order_relaxed);
  height_.store(height, std::memory_order_relaxed);
  // Must follow the new size, because AddDamage clips to the current width and height.
  AddDamage(RECT{0, 0, width, height});
}

void Surface::TrackDamage(bool on) {
  SurfaceLock lock(*this);
  trackDamage_ = on;
  damage_.clear();
}

namespace {

RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Widening before the multiplication keeps large areas from overflowing.
long long Area(const RECT& r) { return static_cast<long long>(r.right - r.left) * (r.bottom - r.top); }

}  // namespace

void Surface::AddDamage(const RECT& rect) {
  if (!trackDamage_) return;
  // A handful of rects keeps distant small changes (a notice line, a caret, a progress
  // bar) apart without the bookkeeping of a full region on every drawing call.
  constexpr std::size_t kMaxRects = 8;
  const RECT r{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0), std::min<LONG>(rect.right, Width()),
               std::min<LONG>(rect.bottom, Height())};
  if (r.right <= r.left || r.bottom <= r.top) return;
  RECT merged = r;
  // Starts over after each merge, since the grown rectangle may now touch one passed earlier, and
  // erase has invalidated the iterator. Columns 0-2 and 4-6 with a new 2-4 on the same rows end as
  // one 0-6.
  for (bool again = true; again;) {
    again = false;
    for (auto it = damage_.begin(); it != damage_.end(); ++it) {
      const RECT& d = *it;
      const bool touches = d.left <= merged.right && merged.left <= d.right && d.top <= merged.bottom &&
                           merged.top <= d.bottom;
      if (!touches) continue;
      merged = Union(merged, d);
      damage_.erase(it);
      again = true;
      break;
    }
  }
  if (damage_.size() < kMaxRects) {
    damage_.push_back(merged);
    return;
  }
  // Full: fold the new rect into the one whose union grows least.
  auto best = damage_.begin();
  // -1 means no candidate yet; real growth is never negative because a union contains both
  // rectangles.
  long long growth = -1;
  for (auto it = damage_.begin(); it != damage_.end(); ++it) {
    const long long g = Area(Union(*it, merged)) - Area(*it);
    if (growth < 0 || g < growth) {
      growth = g;
      best = it;
    }
  }
  *best = Union(*best, merged);
}

// Swapping under the lock hands over each recorded change once and leaves an empty list.
std::vector<RECT> Surface::TakeDamage() {
  SurfaceLock lock(*this);
  std::vector<RECT> taken;
  taken.swap(damage_);
  return taken;
}

std::uint32_t Surface::PixelAt(int x, int y) const {
  SurfaceLock lock(*this);
  // Positions outside the surface read as 0, the same as a black pixel with alpha 0.
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  if (format_ == Format::Bgra32) return Row(y)[x];
  const std::uint8_t* p = RowBytes(y) + x * 3;
  return p[0] | (p[1] << 8) | (p[2] << 16);
}

// Rows come out top to bottom without padding, whatever the storage order. 24-bit pixels are
// widened with alpha 0.
std::vector<std::uint32_t> Surface::Snapshot() const {
  SurfaceLock lock(*this);
  const int w = Width();
  const int h = Height();
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    std::uint32_t* dst = out.data() + static_cast<std::size_t>(y) * w;
    if (format_ == Format::Bgra32) {
      std::memcpy(dst, Row(y), static_cast<std::size_t>(w) * 4);
    } else {
      const std::uint8_t* p = RowBytes(y);
      for (int x = 0; x < w; ++x, p += 3) dst[x] = p[0] | (p[1] << 8) | (p[2] << 16);
    }
  }
  return out;
}

}  // namespace platform::gdi
