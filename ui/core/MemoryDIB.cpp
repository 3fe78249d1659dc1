#include "ui/core/MemoryDIB.h"

#include <cstring>

bool CMemoryDIB::Create(HDC dc, int width, int height) {
  if (pixels_ || width <= 0 || height <= 0) return false;
  auto pixels = std::make_unique<ui::PixelBitmap>(dc, width, height);
  if (!pixels->Ok()) return false;
  pixels_ = std::move(pixels);
  return true;
}

void CMemoryDIB::Destroy() {
  pixels_.reset();
  saved_.reset();
  ++generation_;
}

// The copies go through memcpy, which moves 16 bytes and more at a time on every 64-bit
// processor; a hand-written SSE2 loop would add nothing.
bool CMemoryDIB::SaveBits() {
  if (!pixels_) return false;
  if (!saved_) saved_ = std::make_unique<std::uint8_t[]>(Bytes());
  std::memcpy(saved_.get(), pixels_->Row(0), Bytes());
  ++generation_;
  return true;
}

bool CMemoryDIB::RestoreBits() {
  if (!pixels_ || !saved_) return false;
  std::memcpy(pixels_->Row(0), saved_.get(), Bytes());
  return true;
}

bool CMemoryDIB::FreeSavedBits() {
  if (!pixels_ || !saved_) return false;
  saved_.reset();
  ++generation_;
  return true;
}
