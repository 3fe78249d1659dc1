/*
 * Keeps a decoded picture in a DIB section and draws it through BlitSurface. Load decodes the
 * file, makes the bitmap through Create and Adopt, then either copies the pixels at once or leaves
 * them pending. Code that needs pending pixels goes through Fill, which lets FillPending decode
 * the file again and copy them in. Adopt sets the bitmap, the surface and the cached geometry
 * together and Destroy clears them together; Create and Load start with Destroy, so one object can
 * be reused.
 */
#include "platform/gdi/CImage.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/Blit.h"
#include "platform/gdi/HandleTable.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ImageCodec.h"
#include "platform/kernel/Path.h"

using platform::gdi::ImageCodec;

namespace {

// The decoded image of the file at the native path; empty when it cannot be read or decoded.
std::optional<platform::gdi::DecodedImage> ReadImage(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!ImageCodec::ReadFile(path, bytes)) return std::nullopt;
  return ImageCodec::Decode(bytes);
}

}  // namespace

CImage::~CImage() { Destroy(); }

// Takes over the handle only on success. After a false result the caller still owns the bitmap and
// has to delete it, as Create does.
bool CImage::Adopt(HBITMAP bitmap, bool alpha) {
  surface_ = platform::gdi::GetBitmapSurface(bitmap);
  if (!surface_) return false;
  bitmap_ = bitmap;
  width_ = surface_->Width();
  height_ = surface_->Height();
  bpp_ = surface_->BitsPerPixel();
  // The sign makes top_ + pitch_ * y reach visual row y in either row order: a bottom-up surface
  // with a 300-byte stride gets a pitch of -300.
  pitch_ = surface_->BottomUp() ? -surface_->Stride() : surface_->Stride();
  // With no rows there is no row 0 to ask for, so the start of the data is used.
  top_ = height_ > 0 ? surface_->RowBytes(0) : surface_->Data();
  alpha_ = alpha && bpp_ == 32;
  return true;
}

BOOL CImage::Create(int width, int height, int bpp, DWORD flags) {
  Destroy();
  // Destroy has already run, so a refused depth leaves the image null, not holding its old
  // picture.
  if (bpp != 24 && bpp != 32) return FALSE;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bpp);
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return FALSE;
  if (!Adopt(bitmap, (flags & createAlphaChannel) != 0)) {
    DeleteObject(bitmap);
    return FALSE;
  }
  return TRUE;
}

HRESULT CImage::Load(const char* fileName) {
  Destroy();
  if (!fileName) return E_FAIL;
  std::string path = platform::NativePath(fileName);
  const std::optional<platform::gdi::DecodedImage> image = ReadImage(path);
  if (!image || !Create(image->width, image->height, image->bitsPerPixel, image->hasAlpha ? createAlphaChannel : 0)) {
    return E_FAIL;
  }
  if (surface_->PixelsMappedApart()) {
    pendingFile_ = std::move(path);
    // Stored after the path: whoever sees the flag set reads pendingFile_ next.
    pending_.store(true, std::memory_order_release);
    return S_OK;
  }
  CopyPixels(*image);
  PixelsLoaded();
  return S_OK;
}

// Needs an image exactly width_ by height_, because source rows are taken to be width_ pixels
// apart. Load gets this from Create, and FillPending compares the sizes first.
void CImage::CopyPixels(const platform::gdi::DecodedImage& image) {
  platform::gdi::SurfaceLock lock(*surface_);
  for (int y = 0; y < height_; ++y) {
    const std::uint32_t* src = image.pixels.data() + static_cast<std::size_t>(y) * width_;
    std::uint8_t* dst = surface_->RowBytes(y);
    if (bpp_ == 32) {
      std::memcpy(dst, src, static_cast<std::size_t>(width_) * 4);
    } else {
      for (int x = 0; x < width_; ++x, dst += 3) {
        // Blue goes first: pixel 0x00112233 becomes the bytes 33 22 11, and the top byte is
        // dropped.
        dst[0] = src[x] & 0xFF;
        dst[1] = (src[x] >> 8) & 0xFF;
        dst[2] = (src[x] >> 16) & 0xFF;
      }
    }
  }
}

// Brings in the pixels of a deferred load. The mutex is static, so first uses of different images
// also wait for one another while a file is decoded.
void CImage::FillPending() const {
  static std::mutex fill;
  std::lock_guard<std::mutex> lock(fill);
  // A second look under the mutex: a thread that waited while another filled the image finds the
  // flag cleared and leaves. Relaxed order is enough because the mutex already orders the
  // accesses.
  if (!pending_.load(std::memory_order_relaxed)) return;
  auto* self = const_cast<CImage*>(this);
  const std::optional<platform::gdi::DecodedImage> image = ReadImage(pendingFile_);
  const bool alpha = image && image->hasAlpha;
  // Geometry and drawing mode were fixed at load, so a file that now differs in size, depth or
  // alpha is not copied. The flag is cleared below all the same, so there is no second attempt.
  if (image && image->width == width_ && image->height == height_ && image->bitsPerPixel == bpp_ &&
      alpha == alpha_) {
    self->CopyPixels(*image);
    // Runs with the mutex held and pending_ still set, so an override that called GetBits or
    // GetPixelAddress would come back here and block on the mutex; RawRow avoids Fill.
    self->PixelsLoaded();
  }
  pendingFile_.clear();
  pendingFile_.shrink_to_fit();
  // Comes last and pairs with the acquire load in Fill: a thread that reads false also sees the
  // finished pixels.
  pending_.store(false, std::memory_order_release);
}

void CImage::Destroy() {
  if (dc_) {
    // Puts the DC's earlier bitmap back first, so the image's bitmap is no longer selected when it
    // is deleted below.
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
    dc_ = nullptr;
    dcRefs_ = 0;
  }
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = nullptr;
  pending_.store(false, std::memory_order_relaxed);
  pendingFile_.clear();
  surface_.reset();
  width_ = height_ = bpp_ = pitch_ = 0;
  top_ = nullptr;
  alpha_ = false;
}

void* CImage::GetPixelAddress(int x, int y) {
  Fill();
  if (!top_ || x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  // With a pitch of -300 at 24 bits, pixel (2, 1) lies at top_ - 300 + 6.
  return top_ + static_cast<std::ptrdiff_t>(pitch_) * y + x * (bpp_ / 8);
}

const void* CImage::GetPixelAddress(int x, int y) const { return const_cast<CImage*>(this)->GetPixelAddress(x, y); }

COLORREF CImage::GetPixel(int x, int y) const {
  const auto* p = static_cast<const std::uint8_t*>(GetPixelAddress(x, y));
  return p ? RGB(p[2], p[1], p[0]) : CLR_INVALID;
}

void CImage::SetPixel(int x, int y, COLORREF color) {
  auto* p = static_cast<std::uint8_t*>(GetPixelAddress(x, y));
  if (!p) return;
  // Writes three bytes only, so a 32-bit pixel keeps its fourth byte.
  p[0] = GetBValue(color);
  p[1] = GetGValue(color);
  p[2] = GetRValue(color);
}

BOOL CImage::Draw(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight) const {
  if (!surface_) return FALSE;
  Fill();
  auto d = platform::gdi::HandleTable::Instance().GetDC(dc);
  if (!d) return FALSE;
  platform::gdi::BlitOp op;
  if (alpha_) {
    op.kind = platform::gdi::BlitOp::Kind::Alpha;
    op.blend = BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  }
  return platform::gdi::BlitSurface(*d, xDest, yDest, destWidth, destHeight, surface_, xSrc, ySrc, srcWidth,
                                    srcHeight, op);
}

BOOL CImage::Draw(HDC dc, const RECT& dest, const RECT& src) const {
  return Draw(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, src.left, src.top,
              src.right - src.left, src.bottom - src.top);
}

BOOL CImage::Draw(HDC dc, int xDest, int yDest) const {
  return Draw(dc, xDest, yDest, width_, height_, 0, 0, width_, height_);
}

BOOL CImage::Draw(HDC dc, const POINT& dest) const { return Draw(dc, dest.x, dest.y); }

BOOL CImage::Draw(HDC dc, int xDest, int yDest, int destWidth, int destHeight) const {
  return Draw(dc, xDest, yDest, destWidth, destHeight, 0, 0, width_, height_);
}

BOOL CImage::Draw(HDC dc, const RECT& dest) const {
  return Draw(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top);
}

HDC CImage::GetDC() const {
  if (!bitmap_) return nullptr;
  Fill();
  if (!dc_) {
    dc_ = CreateCompatibleDC(nullptr);
    if (!dc_) return nullptr;
    previous_ = SelectObject(dc_, bitmap_);
  }
  ++dcRefs_;
  return dc_;
}

void CImage::ReleaseDC() const {
  // Only the release that matches the first GetDC tears the DC down: after two GetDC calls the
  // count goes from 2 to 1, then to 0. A release without a DC does nothing.
  if (!dc_ || --dcRefs_ > 0) return;
  SelectObject(dc_, previous_);
  DeleteDC(dc_);
  dc_ = nullptr;
  dcRefs_ = 0;
}
