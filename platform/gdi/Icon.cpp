/*
 * Keeps icons as pixel arrays in a process-wide registry and converts them to and from bitmaps and
 * image list entries, or paints them on a device context. CreateIconIndirect and ImageList_GetIcon
 * build an IconData and register it through Add; the functions that read an icon fetch it with
 * Find and work on the constant data after the registry lock is dropped. Destroying an icon drops
 * only the registry's reference, so a draw running on another thread finishes with the pixels it
 * holds.
 */
#include "platform/gdi/Icon.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/HandleTable.h"

using platform::gdi::ImageList;

namespace {

// Both arrays in image must hold width * height entries, row by row, since the readers index them
// without a further check.
struct IconData {
  int width = 0;
  int height = 0;
  ImageList::Image image;  // pixels 0x00RRGGBB, opaque marks
};

struct Registry {
  std::mutex mutex;
  std::map<HICON, std::shared_ptr<const IconData>> icons;
  // Far from the stock icons' names (0x30000 + id) and from GDI handles.
  std::uintptr_t next = 0x7100000;
};

Registry& Icons() {
  static Registry* registry = new Registry;  // lives to process exit
  return *registry;
}

std::shared_ptr<const IconData> Find(HICON icon) {
  Registry& r = Icons();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.icons.find(icon);
  return it == r.icons.end() ? nullptr : it->second;
}

HICON Add(std::shared_ptr<const IconData> data) {
  Registry& r = Icons();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto handle = reinterpret_cast<HICON>(r.next);
  // The counter only moves forward, so a destroyed icon's handle is not given to a later icon.
  r.next += 0x10;
  r.icons.emplace(handle, std::move(data));
  return handle;
}

bool Pixels(HBITMAP bitmap, std::vector<std::uint32_t>& pixels, int& width, int& height) {
  std::shared_ptr<platform::gdi::Surface> s = platform::gdi::GetBitmapSurface(bitmap);
  if (!s) return false;
  // Held until return, so the pixels and the size are taken from the surface under one lock.
  platform::gdi::SurfaceLock lock(*s);
  pixels = s->Snapshot();
  width = s->Width();
  height = s->Height();
  // Callers walk the pixels by index, so a count that differs from width * height is refused here.
  return width > 0 && height > 0 && pixels.size() == static_cast<std::size_t>(width) * height;
}

HBITMAP BitmapOf(const std::vector<std::uint32_t>& pixels, int width, int height) {
  return CreateBitmap(width, height, 1, 32, pixels.data());
}

}  // namespace

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info) return nullptr;
  std::vector<std::uint32_t> color, mask;
  int w = 0, h = 0, mw = 0, mh = 0;
  if (!Pixels(info->hbmColor, color, w, h)) return nullptr;
  const bool masked = info->hbmMask != nullptr;
  // The loop below reads colour and mask with one index, so their sizes must agree. Without a mask
  // each pixel becomes opaque.
  if (masked && (!Pixels(info->hbmMask, mask, mw, mh) || mw != w || mh != h)) return nullptr;
  auto data = std::make_shared<IconData>();
  data->width = w;
  data->height = h;
  data->image.pixels.resize(color.size());
  data->image.opaque.resize(color.size());
  for (std::size_t i = 0; i < color.size(); ++i) {
    data->image.pixels[i] = color[i] & 0x00FFFFFF;
    // The top byte is ignored: a mask pixel of 0xFF000000 counts as black and opaque, 0x00FFFFFF
    // as transparent.
    data->image.opaque[i] = !masked || (mask[i] & 0x00FFFFFF) == 0;
  }
  return Add(std::move(data));
}

BOOL DestroyIcon(HICON icon) {
  Registry& r = Icons();
  // Declared before the lock, so it is destroyed after the unlock and the pixels are not freed
  // while the mutex is held.
  std::shared_ptr<const IconData> doomed;
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.icons.find(icon);
  if (it == r.icons.end()) return FALSE;
  doomed = std::move(it->second);
  r.icons.erase(it);
  return TRUE;
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  auto data = Find(icon);
  if (!data || !info) return FALSE;
  std::vector<std::uint32_t> color(data->image.pixels.size()), mask(data->image.pixels.size());
  for (std::size_t i = 0; i < color.size(); ++i) {
    const bool opaque = data->image.opaque[i] != 0;
    color[i] = opaque ? data->image.pixels[i] : 0;
    // This is the inverse of the test in CreateIconIndirect, so an icon made from these two
    // bitmaps has the same mask.
    mask[i] = opaque ? 0 : 0x00FFFFFF;
  }
  info->fIcon = TRUE;
  // No hot spot is stored, so the centre is reported: 16 for an icon 32 wide.
  info->xHotspot = static_cast<DWORD>(data->width / 2);
  info->yHotspot = static_cast<DWORD>(data->height / 2);
  info->hbmColor = BitmapOf(color, data->width, data->height);
  info->hbmMask = BitmapOf(mask, data->width, data->height);
  if (info->hbmColor && info->hbmMask) return TRUE;
  // The caller gets both bitmaps or neither; whichever one was made is deleted here.
  DeleteObject(info->hbmColor);
  DeleteObject(info->hbmMask);
  info->hbmColor = info->hbmMask = nullptr;
  return FALSE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT flags) {
  auto data = Find(icon);
  auto d = platform::gdi::HandleTable::Instance().GetDC(dc);
  if (!data || !d || !(flags & DI_NORMAL)) return FALSE;
  if (cx <= 0 || (flags & DI_DEFAULTSIZE)) cx = data->width;
  if (cy <= 0 || (flags & DI_DEFAULTSIZE)) cy = data->height;
  const int ox = x + d->OffsetX(), oy = y + d->OffsetY();
  const bool image = (flags & DI_IMAGE) != 0, mask = (flags & DI_MASK) != 0;
  // A piece may cover just part of the rectangle. Source positions are therefore measured from ox
  // and oy, not from the piece, so that neighbouring pieces join up.
  d->Paint(RECT{ox, oy, ox + cx, oy + cy}, [&](const platform::gdi::View32& view, const RECT& piece) {
    for (int row = piece.top; row < piece.bottom; ++row) {
      std::uint32_t* dst = view.Row(row);
      // Picks the nearest source row at or above: a 16-row icon drawn 32 high maps row offset 5 to
      // 5 * 16 / 32 = 2. The product is 64-bit so that large stretches do not overflow.
      const int sy = static_cast<int>(static_cast<long long>(row - oy) * data->height / cy);
      for (int col = piece.left; col < piece.right; ++col) {
        const int sx = static_cast<int>(static_cast<long long>(col - ox) * data->width / cx);
        const std::size_t at = static_cast<std::size_t>(sy) * data->width + sx;
        const bool opaque = data->image.opaque[at] != 0;
        if (image && (!mask || opaque)) dst[col] = data->image.pixels[at];
        else if (!image && opaque) dst[col] = 0;
      }
    }
  });
  return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
  auto l = platform::gdi::FindImageList(list);
  auto data = std::make_shared<IconData>();
  // Get fills the new data before it is registered, so a failure leaves no icon behind.
  if (!l || !l->Get(index, &data->image)) return nullptr;
  data->width = l->Width();
  data->height = l->Height();
  return Add(std::move(data));
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  auto l = platform::gdi::FindImageList(list);
  auto data = Find(icon);
  if (!l || !data) return -1;
  const int cx = l->Width(), cy = l->Height();
  ImageList::Image image;
  // Starts black and fully transparent, so the area a smaller icon does not cover stays
  // transparent. A 16x16 icon in a 32x32 list fills the top left quarter, unscaled.
  image.pixels.assign(static_cast<std::size_t>(cx) * cy, 0);
  image.opaque.assign(image.pixels.size(), 0);
  for (int row = 0; row < std::min(cy, data->height); ++row) {
    for (int col = 0; col < std::min(cx, data->width); ++col) {
      // The two arrays have different row lengths: with those sizes, row 1 starts at 16 in the
      // icon and at 32 in the list image.
      const std::size_t from = static_cast<std::size_t>(row) * data->width + col;
      const std::size_t to = static_cast<std::size_t>(row) * cx + col;
      image.pixels[to] = data->image.pixels[from];
      image.opaque[to] = data->image.opaque[from];
    }
  }
  return l->Replace(index, std::move(image));
}
