#pragma once
// Small helpers for the GDI tests: memory DCs over 32-bit DIB sections and pixel reads.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/Gdi.h"

namespace gdi_test {

// A memory DC with a top-down 32-bit DIB section selected; releases both at the end.
class DibDC {
 public:
  DibDC(int width, int height, bool bottomUp = false, int bpp = 32) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = bottomUp ? height : -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bpp);
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~DibDC() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  DibDC(const DibDC&) = delete;
  DibDC& operator=(const DibDC&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  // 32-bit pixel (x, y), 0xAARRGGBB, for top-down 32-bit sections.
  std::uint32_t& at(int x, int y) { return static_cast<std::uint32_t*>(bits_)[y * width_ + x]; }
  void Fill(std::uint32_t value) {
    for (int i = 0; i < width_ * height_; ++i) static_cast<std::uint32_t*>(bits_)[i] = value;
  }
  void* bits() const { return bits_; }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

class Brush {
 public:
  explicit Brush(COLORREF c) : brush_(CreateSolidBrush(c)) {}
  ~Brush() { DeleteObject(brush_); }
  operator HBRUSH() const { return brush_; }

 private:
  HBRUSH brush_;
};

// A font selected into a DC for the scope.
class SelectedFont {
 public:
  SelectedFont(HDC dc, const char* face, int height, int width = 0, int weight = FW_NORMAL)
      : dc_(dc), font_(CreateFontA(height, width, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face)),
        old_(SelectObject(dc, font_)) {}
  ~SelectedFont() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
  }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

}  // namespace gdi_test
