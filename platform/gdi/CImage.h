#pragma once
// The image class the skinned toolkit draws with: a DIB section loaded from a PNG, JPEG
// or BMP file or made empty, with direct pixel access and drawing at natural size or
// stretched, alpha-blended (premultiplied source, constant alpha 255) when it carries an
// alpha channel and copied otherwise.
//
// Pixels: 32-bit PNGs (with alpha or transparency) load as 32 bits per pixel with the
// alpha flag and straight (not premultiplied) colours; other PNGs and JPEGs as 24 bits;
// BMPs at 32 bits (alpha flag off: the fourth byte is not alpha) or 24 bits. Rows are
// bottom-up in memory like the Windows image class: GetBits() is the top row and
// GetPitch() is negative.
//
// A loaded image large enough for pixels of its own pages (see Surface) gets its pixels
// when something first needs them (drawing, its DC or bitmap, a pixel read or write): the
// file is decoded at load, so that a file that does not decode still leaves the image
// null, and once more then. The many large panels of pages a player never opens take no
// memory. If the file no longer decodes to the same size by then, the image stays blank.
//
// Threads: loading, Create, Destroy, pixel writes and GetDC/ReleaseDC belong to one
// thread (the UI thread). Once an image is prepared, any number of threads may Draw it
// at the same time (the first one to need the pixels brings them in).

#include <atomic>
#include <memory>
#include <string>

#include "platform/gdi/Gdi.h"

namespace platform::gdi {
struct DecodedImage;
}

using HRESULT = LONG;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

class CImage {
 public:
  static constexpr DWORD createAlphaChannel = 0x01;

  CImage() = default;
  virtual ~CImage();
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  // fileName is a GBK path. A file that does not decode leaves the image null (E_FAIL).
  HRESULT Load(const char* fileName);
  // A zero-filled image; a negative height makes it top-down. bpp 24 or 32.
  BOOL Create(int width, int height, int bpp, DWORD flags = 0);
  void Destroy();
  bool IsNull() const { return bitmap_ == nullptr; }

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetBPP() const { return bpp_; }
  int GetPitch() const { return pitch_; }
  void* GetBits() {
    Fill();
    return top_;
  }
  const void* GetBits() const {
    Fill();
    return top_;
  }
  void* GetPixelAddress(int x, int y);
  const void* GetPixelAddress(int x, int y) const;
  // Out-of-range coordinates read CLR_INVALID and write nothing.
  COLORREF GetPixel(int x, int y) const;
  void SetPixel(int x, int y, COLORREF color);
  bool HasAlphaChannel() const { return alpha_; }
  void SetHasAlphaChannel(bool alpha) { alpha_ = alpha && bpp_ == 32; }

  BOOL Draw(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
            int srcHeight) const;
  BOOL Draw(HDC dc, const RECT& dest, const RECT& src) const;
  BOOL Draw(HDC dc, int xDest, int yDest) const;
  BOOL Draw(HDC dc, const POINT& dest) const;
  BOOL Draw(HDC dc, int xDest, int yDest, int destWidth, int destHeight) const;
  BOOL Draw(HDC dc, const RECT& dest) const;

  // A memory DC with the image selected, for drawing into it; nested calls share one DC.
  HDC GetDC() const;
  void ReleaseDC() const;
  operator HBITMAP() const {
    Fill();
    return bitmap_;
  }

 protected:
  // Called once the pixels of a loaded image are in, at load or when first needed, before
  // anybody sees them; it reaches them through RawRow.
  virtual void PixelsLoaded() {}
  std::uint8_t* RawRow(int y) { return top_ + static_cast<std::ptrdiff_t>(pitch_) * y; }

 private:
  bool Adopt(HBITMAP bitmap, bool alpha);
  void CopyPixels(const platform::gdi::DecodedImage& image);
  void Fill() const {
    if (pending_.load(std::memory_order_acquire)) FillPending();
  }
  void FillPending() const;

  HBITMAP bitmap_ = nullptr;
  std::shared_ptr<platform::gdi::Surface> surface_;
  int width_ = 0;
  int height_ = 0;
  int bpp_ = 0;
  int pitch_ = 0;
  std::uint8_t* top_ = nullptr;
  bool alpha_ = false;
  mutable HDC dc_ = nullptr;
  mutable HGDIOBJ previous_ = nullptr;
  mutable int dcRefs_ = 0;
  // The file whose pixels are still to come (native path).
  mutable std::atomic<bool> pending_{false};
  mutable std::string pendingFile_;
};
