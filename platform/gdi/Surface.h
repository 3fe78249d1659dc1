#pragma once
// A pixel buffer that device contexts draw into.
//
// Window surfaces are 32-bit BGRA (one uint32_t per pixel, 0xAARRGGBB, rows top-down).
// DIB sections reuse the class with the memory order their header asks for (bottom-up
// rows for positive heights) and, for 24-bit sections, 3 bytes per pixel; RowBytes(y)
// always counts y from the top, so drawing code never cares about the memory order.
//
// Threads: any. The pixels, the size and the format are guarded by Mutex(); every
// drawing operation holds it while it reads or writes pixels, so the tick thread may draw
// into a window while the UI thread copies it to the screen. Code that reads pixels
// directly (the window manager, screenshots, tests) takes a SurfaceLock first.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

class Surface {
 public:
  enum class Format { Bgra32, Bgr24 };

  // A top-down 32-bit surface, every pixel 0 (black, alpha 0). Negative sizes count as 0.
  Surface(int width, int height);
  // A surface in the given memory order, rows padded to 4 bytes (the DIB rule).
  Surface(int width, int height, Format format, bool bottomUp);
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int Width() const { return width_.load(std::memory_order_relaxed); }
  int Height() const { return height_.load(std::memory_order_relaxed); }
  Format GetFormat() const { return format_; }
  int BitsPerPixel() const { return format_ == Format::Bgra32 ? 32 : 24; }
  bool BottomUp() const { return bottomUp_; }
  // Bytes from one row to the next in memory (positive; the memory order is BottomUp()).
  int Stride() const { return stride_; }

  // Row y (0 = top row). RowBytes works for both formats, Row only for Bgra32.
  std::uint8_t* RowBytes(int y);
  const std::uint8_t* RowBytes(int y) const;
  std::uint32_t* Row(int y) { return reinterpret_cast<std::uint32_t*>(RowBytes(y)); }
  const std::uint32_t* Row(int y) const { return reinterpret_cast<const std::uint32_t*>(RowBytes(y)); }

  // The first byte in memory order: what a DIB section's bits pointer points at.
  std::uint8_t* Data() { return pixels_.data(); }
  const std::uint8_t* Data() const { return pixels_.data(); }
  std::size_t SizeBytes() const { return pixels_.size(); }
  // True when the pixels are pages of their own, mapped from the kernel: pages nobody has
  // written take no memory.
  bool PixelsMappedApart() const { return pixels_.mapped(); }

  // New size; the overlapping top-left part keeps its pixels, new pixels are 0. Takes
  // the lock. Invalidates row pointers (window surfaces only; DIB sections never resize).
  void Resize(int width, int height);

  // The pixel at (x, y) as 0xAARRGGBB (24-bit surfaces give alpha 0); 0 outside. Takes
  // the lock.
  std::uint32_t PixelAt(int x, int y) const;
  // A copy of all pixels as top-down 0xAARRGGBB values, taken under the lock.
  std::vector<std::uint32_t> Snapshot() const;

  // Recursive, so a caller that holds it may draw through a DC on the same surface.
  std::recursive_mutex& Mutex() const { return mutex_; }

  // Where the surface was written since the last TakeDamage, for a display that copies
  // only what changed. Off until TrackDamage(true) (bitmaps never pay for it). The rects
  // are few and may overlap or cover more than was written, never less. AddDamage is
  // called with the lock held (drawing code does); TakeDamage takes it.
  void TrackDamage(bool on);
  void AddDamage(const RECT& rect);
  std::vector<RECT> TakeDamage();

 private:
  static int StrideFor(int width, Format format);

  // Zero-filled pixel memory. Large buffers are fresh pages of the kernel, which take
  // memory only once they are written: a surface nobody draws into (the window of a
  // dialog that was never shown) costs nothing, and a freed one goes back at once.
  class ZeroedBytes {
   public:
    ZeroedBytes() = default;
    explicit ZeroedBytes(std::size_t size);  // throws std::bad_alloc
    ZeroedBytes(const ZeroedBytes&) = delete;
    ZeroedBytes& operator=(const ZeroedBytes&) = delete;
    ~ZeroedBytes();
    void swap(ZeroedBytes& other) noexcept;
    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool mapped() const { return mapped_; }

   private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
  };

  mutable std::recursive_mutex mutex_;
  std::atomic<int> width_{0};
  std::atomic<int> height_{0};
  Format format_;
  bool bottomUp_;
  int stride_ = 0;
  ZeroedBytes pixels_;
  bool trackDamage_ = false;
  std::vector<RECT> damage_;
};

using SurfacePtr = std::shared_ptr<Surface>;

// Holds a surface's lock for a scope.
class SurfaceLock {
 public:
  explicit SurfaceLock(const Surface& surface) : lock_(surface.Mutex()) {}

 private:
  std::unique_lock<std::recursive_mutex> lock_;
};

}  // namespace platform::gdi
