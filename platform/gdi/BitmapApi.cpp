// Bitmaps, DIB sections, DIB transfers, BMP files and PNG screenshots.

#include <cstring>

#include "platform/gdi/BitmapObject.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleTable.h"
#include "platform/gdi/ImageCodec.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/StockObjects.h"
#include "platform/kernel/Path.h"

using platform::gdi::BitmapObject;
using platform::gdi::GdiObject;
using platform::gdi::HandleTable;
using platform::gdi::ImageCodec;
using platform::gdi::Surface;

namespace {

// The arguments are 64 bits wide so that a negated DIB height and the product of the sides cannot
// overflow. Zero and negative sides fail, so callers turn a top-down height positive first.
bool SizeOk(long long w, long long h) {
  return w > 0 && h > 0 && w <= ImageCodec::kMaxSide && h <= ImageCodec::kMaxSide && w * h <= ImageCodec::kMaxPixels;
}

HBITMAP AddBitmap(std::shared_ptr<Surface> surface, bool dib) {
  return static_cast<HBITMAP>(HandleTable::Instance().Add(std::make_shared<BitmapObject>(std::move(surface), dib)));
}

std::shared_ptr<BitmapObject> Bmp(HBITMAP bitmap) {
  return HandleTable::Instance().GetAs<BitmapObject>(bitmap, GdiObject::Kind::Bitmap);
}

// Header checks shared by CreateDIBSection and the DIB transfers: 24 or 32 bits, BI_RGB
// (or BI_BITFIELDS with the standard 32-bit masks).
bool DibFormatOk(const BITMAPINFO* info) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Longer headers are accepted too; biSize is used below to find what follows the header.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1) return false;
  if (h.biBitCount != 24 && h.biBitCount != 32) return false;
  if (h.biCompression == BI_BITFIELDS) {
    if (h.biBitCount != 32) return false;
    DWORD masks[3];
    std::memcpy(masks, reinterpret_cast<const char*>(info) + h.biSize, sizeof masks);
    // Red, green and blue in this order are the layout of the 32-bit view, which is why ToDib and
    // FromDib can copy 32-bit rows unchanged.
    return masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
  }
  return h.biCompression == BI_RGB;
}

// Bytes per row, rounded up to a multiple of 4: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
// = 4 units, so 16 bytes with one of padding.
std::size_t DibStride(long long width, int bpp) { return static_cast<std::size_t>(((width * bpp + 31) / 32) * 4); }

// Copies pixels between a bitmap row (32-bit view) and a DIB row of 24 or 32 bits.
void ToDib(const std::uint32_t* src, std::uint8_t* dst, int width, int bpp) {
  // At 32 bits the fourth byte travels along; at 24 bits it is dropped.
  if (bpp == 32) {
    std::memcpy(dst, src, static_cast<std::size_t>(width) * 4);
    return;
  }
  for (int x = 0; x < width; ++x, dst += 3) {
    dst[0] = src[x] & 0xFF;
    dst[1] = (src[x] >> 8) & 0xFF;
    dst[2] = (src[x] >> 16) & 0xFF;
  }
}

void FromDib(const std::uint8_t* src, std::uint32_t* dst, int width, int bpp) {
  if (bpp == 32) {
    std::memcpy(dst, src, static_cast<std::size_t>(width) * 4);
    return;
  }
  // Blue comes first in memory and ends up lowest: bytes 0x10, 0x20, 0x30 become 0x302010, with
  // the top byte 0.
  for (int x = 0; x < width; ++x, src += 3) dst[x] = src[0] | (src[1] << 8) | (src[2] << 16);
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height) {
  if (reference && !HandleTable::Instance().GetDC(reference)) return nullptr;
  // A zero side is not an error here; the caller gets the shared default bitmap instead of a new
  // one.
  if (width == 0 || height == 0) return static_cast<HBITMAP>(platform::gdi::StockObjects::DefaultBitmap());
  if (!SizeOk(width, height)) return nullptr;
  return AddBitmap(std::make_shared<Surface>(width, height), false);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || (bitsPerPixel != 24 && bitsPerPixel != 32) || !SizeOk(width, height)) return nullptr;
  auto surface = std::make_shared<Surface>(width, height);
  if (bits) {
    // Device bitmap rows are padded to 16 bits.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bitsPerPixel + 15) / 16) * 2;
    // Rows are read from the top down. Their padding differs from a DIB's: 3 pixels of 24 bits
    // take 10 bytes here, but 12 in a DIB.
    for (int y = 0; y < height; ++y) {
      FromDib(static_cast<const std::uint8_t*>(bits) + stride * y, surface->Row(y), width, static_cast<int>(bitsPerPixel));
    }
  }
  return AddBitmap(std::move(surface), false);
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
  // Cleared first so that every failure below leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  if (dc && !HandleTable::Instance().GetDC(dc)) return nullptr;
  if (!DibFormatOk(info) || usage != DIB_RGB_COLORS || section || offset) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Widened before the sign is changed, because the most negative 32-bit height has no positive
  // counterpart in 32 bits.
  const long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
  if (!SizeOk(h.biWidth, height)) return nullptr;
  auto surface = std::make_shared<Surface>(h.biWidth, static_cast<int>(height),
                                           h.biBitCount == 32 ? Surface::Format::Bgra32 : Surface::Format::Bgr24,
                                           h.biHeight > 0);
  // This is the surface's own memory, not a copy: the caller draws by writing to it and must not
  // free it.
  if (bits) *bits = surface->Data();
  return AddBitmap(std::move(surface), true);
}

// Works in three ways: without bits and with a bit count of 0 it describes the bitmap in the
// header; without bits but with a format it fills in the image size; with bits it copies rows. The
// first two return the height, the last the number of rows copied, and 0 means failure or nothing
// copied.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info, UINT usage) {
  auto b = Bmp(bitmap);
  if (!b || !info || usage != DIB_RGB_COLORS) return 0;
  Surface& s = *b->GetSurface();
  platform::gdi::PaintAccess access(s);
  const int width = access.View().width;
  const int height = access.View().height;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  if (!bits && h.biBitCount == 0) {
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(s.BitsPerPixel());
    h.biCompression = BI_RGB;
    // Uses the bit count stored two lines above, so the order matters.
    h.biSizeImage = static_cast<DWORD>(DibStride(width, h.biBitCount) * height);
    return height;
  }
  if (!DibFormatOk(info)) return 0;
  if (!bits) {
    h.biSizeImage = static_cast<DWORD>(DibStride(width, h.biBitCount) * height);
    return height;
  }
  const bool bottomUp = h.biHeight > 0;
  // The stride follows the DIB's width and the copy the narrower of the two, so the rest of a
  // wider DIB row is left as it was.
  const int copyWidth = std::min<int>(width, h.biWidth);
  const std::size_t stride = DibStride(h.biWidth, h.biBitCount);
  int copied = 0;
  for (UINT i = 0; i < scanLines; ++i) {
    const long long line = static_cast<long long>(startScan) + i;  // scan 0 is the first row in memory order
    if (line >= height) break;
    // For a bitmap 10 rows high, scan 3 is row 10 - 1 - 3 = 6 in a bottom-up DIB and row 3 in a
    // top-down one.
    const int row = bottomUp ? height - 1 - static_cast<int>(line) : static_cast<int>(line);
    // The buffer starts at startScan, not at scan 0, so its offset counts from i.
    ToDib(access.View().Row(row), static_cast<std::uint8_t*>(bits) + stride * i, copyWidth, h.biBitCount);
    ++copied;
  }
  return copied;
}

int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
  auto b = Bmp(bitmap);
  if (!b || !bits || !DibFormatOk(info) || usage != DIB_RGB_COLORS) return 0;
  Surface& s = *b->GetSurface();
  platform::gdi::PaintAccess access(s);
  const int width = access.View().width;
  const int height = access.View().height;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const long long dibHeight = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
  const bool bottomUp = h.biHeight > 0;
  const int copyWidth = std::min<int>(width, h.biWidth);
  const std::size_t stride = DibStride(h.biWidth, h.biBitCount);
  int copied = 0;
  for (UINT i = 0; i < scanLines; ++i) {
    const long long line = static_cast<long long>(startScan) + i;
    // Stops at the end of the bitmap or of the DIB, whichever comes first; the return value then
    // is less than scanLines.
    if (line >= height || line >= dibHeight) break;
    // The flip uses the bitmap's height, not the DIB's: a bottom-up DIB of 4 rows put into a
    // bitmap of 10 fills rows 9 up to 6, the lower edge.
    const int row = bottomUp ? height - 1 - static_cast<int>(line) : static_cast<int>(line);
    FromDib(static_cast<const std::uint8_t*>(bits) + stride * i, access.View().Row(row), copyWidth, h.biBitCount);
    ++copied;
  }
  // Reported only if a row was really changed.
  if (copied) access.MarkWritten();
  return copied;
}

namespace {

// The standard greys of palette bitmaps become the system's 3-D colours.
void MapThreeDColours(std::vector<std::uint32_t>& pixels) {
  const auto pixel = [](int index) { return platform::gdi::PixelOf(platform::gdi::SystemColor(index)); };
  const std::uint32_t shadow = pixel(16), face = pixel(15), light = pixel(22);  // 3DSHADOW, 3DFACE, 3DLIGHT
  for (std::uint32_t& p : pixels) {
    // The top byte is masked off, so it has no say in the match.
    switch (p & 0x00FFFFFF) {
      case 0x808080: p = shadow; break;
      case 0xC0C0C0: p = face; break;
      case 0xDFDFDF: p = light; break;
      default: break;
    }
  }
}

}  // namespace

HANDLE LoadImageA(HINSTANCE, const char* name, UINT type, int cx, int cy, UINT flags) {
  // Only bitmaps from files are loaded; the module handle is ignored and resource names are
  // refused.
  if (!name || type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || cx < 0 || cy < 0) return nullptr;
  std::vector<std::uint8_t> bytes;
  if (!ImageCodec::ReadFile(platform::NativePath(name), bytes)) return nullptr;
  std::optional<platform::gdi::DecodedImage> image = ImageCodec::DecodeBmp(bytes);
  if (!image) return nullptr;
  // Limited to files stored with at most 8 bits per pixel, so the same greys in a true-colour
  // picture stay as they are.
  if ((flags & LR_LOADMAP3DCOLORS) && image->storedBitCount <= 8) MapThreeDColours(image->pixels);
  // A size of 0 takes the image's own, separately for each side.
  const int width = cx ? cx : image->width;
  const int height = cy ? cy : image->height;
  if (!SizeOk(width, height)) return nullptr;
  const bool dib = (flags & LR_CREATEDIBSECTION) != 0;
  auto surface = dib ? std::make_shared<Surface>(width, height,
                                                 image->bitsPerPixel == 32 ? Surface::Format::Bgra32 : Surface::Format::Bgr24,
                                                 true)
                     : std::make_shared<Surface>(width, height);
  {
    // The inner block ends this access before the surface is handed to the handle table.
    platform::gdi::PaintAccess access(*surface);
    for (int y = 0; y < height; ++y) {
      // Picks the nearest earlier source row: scaling 4 rows to 8, row 5 reads 5 * 4 / 8 = 2.
      // Multiplying first in 64 bits keeps precision and avoids overflow, and the result stays
      // below the source height.
      const std::uint32_t* src = image->pixels.data() + static_cast<std::size_t>(static_cast<long long>(y) * image->height / height) * image->width;
      std::uint32_t* dst = access.View().Row(y);
      for (int x = 0; x < width; ++x) dst[x] = src[static_cast<long long>(x) * image->width / width];
    }
    access.MarkWritten();
  }
  return AddBitmap(std::move(surface), dib);
}

namespace platform::gdi {

bool SaveSurfacePng(const Surface& surface, const char* nativePath, bool keepAlpha) {
  if (!nativePath) return false;
  // Encoding and writing work on this snapshot, so they do not read the surface's own pixels. The
  // file is touched only once encoding has succeeded.
  const std::vector<std::uint32_t> pixels = surface.Snapshot();
  std::vector<std::uint8_t> png;
  if (!ImageCodec::EncodePng(surface.Width(), surface.Height(), pixels.data(), keepAlpha, png)) return false;
  return ImageCodec::WriteFileAtomic(nativePath, png);
}

}  // namespace platform::gdi
