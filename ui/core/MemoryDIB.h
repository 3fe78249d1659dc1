#pragma once
// CMemoryDIB: the background cache of a windowless control: a 32-bit DIB section in a
// memory DC (a ui::PixelBitmap), and a saved copy of its pixels. A control with the cache captures what
// lies beneath it at its first paint and puts that back before every later paint, so an
// animated control can repaint its own rectangle, from any thread, without its parents.
//
// Threads: any, one at a time (the owning control's lock serialises the UI thread's
// paint and the tick thread's redraw).

#include <cstdint>
#include <memory>

#include "platform/gdi/Gdi.h"
#include "ui/util/DcState.h"

class CMemoryDIB {
 public:
  CMemoryDIB() = default;
  ~CMemoryDIB() { Destroy(); }
  CMemoryDIB(const CMemoryDIB&) = delete;
  CMemoryDIB& operator=(const CMemoryDIB&) = delete;

  // False when it exists already or a part cannot be made (nothing is kept then).
  bool Create(HDC dc, int width, int height);
  void Destroy();
  // The DIB's pixels into the saved copy (made on first use); false without DC.
  bool SaveBits();
  // The saved copy back into the DIB; false without DC or saved copy.
  bool RestoreBits();
  bool FreeSavedBits();
  bool HasSavedBits() const { return pixels_ && saved_; }
  bool IsCreated() const { return pixels_ != nullptr; }

  HDC GetDC() const { return pixels_ ? pixels_->dc() : nullptr; }
  // Changes whenever the saved pixels do (a new capture, a drop, a new cache), so that
  // what a control composes from them knows when it is stale.
  unsigned Generation() const { return generation_; }
  int Width() const { return pixels_ ? pixels_->Width() : 0; }
  int Height() const { return pixels_ ? pixels_->Height() : 0; }

 private:
  std::size_t Bytes() const {
    return static_cast<std::size_t>(pixels_->Width()) * static_cast<std::size_t>(pixels_->Height()) * 4;
  }

  std::unique_ptr<ui::PixelBitmap> pixels_;
  std::unique_ptr<std::uint8_t[]> saved_;
  unsigned generation_ = 0;
};
