#pragma once
// Scope guards for the state a control sets on a DC while it draws: a selected object,
// the text colour, the background mode. Each puts the previous value back when it goes,
// so every Draw leaves the DC as it found it.
//
// Threads: the thread that draws on the DC.

#include <cstddef>
#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "ui/util/Drawing.h"

namespace ui {

class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(object ? SelectObject(dc, object) : nullptr) {}
  ~SelectedObject() {
    if (previous_) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

class TextColor {
 public:
  TextColor(HDC dc, COLORREF color) : dc_(dc), previous_(SetTextColor(dc, color)) {}
  ~TextColor() { SetTextColor(dc_, previous_); }
  TextColor(const TextColor&) = delete;
  TextColor& operator=(const TextColor&) = delete;

 private:
  HDC dc_;
  COLORREF previous_;
};

class BkMode {
 public:
  BkMode(HDC dc, int mode) : dc_(dc), previous_(SetBkMode(dc, mode)) {}
  ~BkMode() { SetBkMode(dc_, previous_); }
  BkMode(const BkMode&) = delete;
  BkMode& operator=(const BkMode&) = delete;

 private:
  HDC dc_;
  int previous_;
};

// A memory DC with a bitmap of its own, both released when it goes.
class MemoryBitmap {
 public:
  MemoryBitmap(HDC reference, int width, int height)
      : dc_(CreateCompatibleDC(reference)),
        bitmap_(width > 0 && height > 0 ? CreateCompatibleBitmap(reference, width, height) : nullptr),
        width_(width),
        height_(height) {
    if (dc_ && bitmap_) previous_ = SelectObject(dc_, bitmap_);
  }
  ~MemoryBitmap() {
    if (dc_ && previous_) SelectObject(dc_, previous_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
  }
  MemoryBitmap(const MemoryBitmap&) = delete;
  MemoryBitmap& operator=(const MemoryBitmap&) = delete;
  bool Ok() const { return dc_ && bitmap_ && previous_; }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  int width_, height_;
  HGDIOBJ previous_ = nullptr;
};

// A memory DC with a top-down 32-bit DIB of its own, whose pixels are read and written
// directly; both released when it goes.
class PixelBitmap {
 public:
  PixelBitmap(HDC reference, int width, int height)
      : dc_(CreateCompatibleDC(reference)), width_(width), height_(height) {
    const BITMAPINFO info = Bgra32Format(width, -height);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<std::uint32_t*>(bits);
    if (dc_ && bitmap_ && bits_) previous_ = SelectObject(dc_, bitmap_);
  }
  ~PixelBitmap() {
    if (dc_ && previous_) SelectObject(dc_, previous_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
  }
  PixelBitmap(const PixelBitmap&) = delete;
  PixelBitmap& operator=(const PixelBitmap&) = delete;
  bool Ok() const { return previous_ != nullptr; }
  HDC dc() const { return dc_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint32_t* Row(int y) const { return bits_ + static_cast<std::ptrdiff_t>(y) * width_; }

 private:
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  std::uint32_t* bits_ = nullptr;
  int width_, height_;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace ui
