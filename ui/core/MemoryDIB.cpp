#include "ui/core/MemoryDIB.h"

#include <cstring>

#include "ui/util/Drawing.h"

bool CMemoryDIB::Create(HDC dc, int width, int height) {
  if (dc_ || width <= 0 || height <= 0) return false;
  const BITMAPINFO info = Bgra32Format(width, height);  // bottom-up
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return false;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib || !bits) {
    if (dib) DeleteObject(dib);
    DeleteDC(memory);
    return false;
  }
  dc_ = memory;
  dib_ = dib;
  bits_ = bits;
  header_ = info.bmiHeader;
  previous_ = SelectObject(dc_, dib_);
  return true;
}

void CMemoryDIB::Destroy() {
  if (dc_) {
    if (previous_) SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  if (dib_) DeleteObject(dib_);
  dc_ = nullptr;
  dib_ = nullptr;
  previous_ = nullptr;
  bits_ = nullptr;
  saved_.reset();
  header_ = BITMAPINFOHEADER{};
  ++generation_;
}

// The copies go through memcpy, which moves 16 bytes and more at a time on every 64-bit
// processor; a hand-written SSE2 loop would add nothing.
bool CMemoryDIB::SaveBits() {
  if (!dc_ || !bits_) return false;
  if (!saved_) saved_ = std::make_unique<std::uint8_t[]>(Bytes());
  std::memcpy(saved_.get(), bits_, Bytes());
  ++generation_;
  return true;
}

bool CMemoryDIB::RestoreBits() {
  if (!dc_ || !saved_ || !bits_) return false;
  std::memcpy(bits_, saved_.get(), Bytes());
  return true;
}

bool CMemoryDIB::FreeSavedBits() {
  if (!dc_ || !saved_) return false;
  saved_.reset();
  ++generation_;
  return true;
}
