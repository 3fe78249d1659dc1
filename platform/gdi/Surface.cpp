#include "platform/gdi/Surface.h"

#include <algorithm>
#include <cstring>

namespace platform::gdi {

Surface::Surface(int width, int height) : Surface(width, height, Format::Bgra32, false) {}

Surface::Surface(int width, int height, Format format, bool bottomUp)
    : format_(format), bottomUp_(bottomUp) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  width_.store(width, std::memory_order_relaxed);
  height_.store(height, std::memory_order_relaxed);
  stride_ = StrideFor(width, format);
  pixels_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height), 0);
}

int Surface::StrideFor(int width, Format format) {
  const int bytes = width * (format == Format::Bgra32 ? 4 : 3);
  return (bytes + 3) & ~3;
}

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
  std::vector<std::uint8_t> fresh(static_cast<std::size_t>(newStride) * static_cast<std::size_t>(height), 0);
  const int keepRows = std::min(height, Height());
  const int keepBytes = std::min(newStride, stride_);
  for (int y = 0; y < keepRows; ++y) {
    const int dstRow = bottomUp_ ? height - 1 - y : y;
    std::memcpy(fresh.data() + static_cast<std::size_t>(dstRow) * newStride, RowBytes(y), keepBytes);
  }
  pixels_.swap(fresh);
  stride_ = newStride;
  width_.store(width, std::memory_order_relaxed);
  height_.store(height, std::memory_order_relaxed);
}

std::uint32_t Surface::PixelAt(int x, int y) const {
  SurfaceLock lock(*this);
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  if (format_ == Format::Bgra32) return Row(y)[x];
  const std::uint8_t* p = RowBytes(y) + x * 3;
  return p[0] | (p[1] << 8) | (p[2] << 16);
}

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
