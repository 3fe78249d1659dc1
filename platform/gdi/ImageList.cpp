/*
 * Cuts bitmaps into equal-sized images and draws them by index onto a device context. A registry
 * behind one mutex maps handles to lists; adding, counting and drawing look the handle up there,
 * then work through a shared pointer with the registry unlocked. Bitmaps are first read into plain
 * pixel vectors, and both ways of adding reduce their mask or key colour to per-pixel transparent
 * marks before the strip is cut. Each list guards its images with a second mutex, so drawing in
 * one list does not hold up another.
 */
#include "platform/gdi/ImageList.h"

#include <map>
#include <memory>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/HandleTable.h"

using platform::gdi::ImageList;

namespace {

// Live lists by handle, so a destroyed or made-up handle is refused.
struct Registry {
  std::mutex mutex;
  std::map<HIMAGELIST, std::shared_ptr<ImageList>> lists;
  // Only ever moves up, by 0x10 per list, so the handle of a destroyed list does not come to name
  // a newer one.
  std::uintptr_t next = 0x10000;
};

Registry& Lists() {
  static Registry* registry = new Registry;  // lives to process exit
  return *registry;
}

// The caller shares ownership, so the list outlives the registry lock and even an
// ImageList_Destroy that runs before the caller is done.
std::shared_ptr<ImageList> Find(HIMAGELIST handle) {
  Registry& r = Lists();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.lists.find(handle);
  return it == r.lists.end() ? nullptr : it->second;
}

// The pixels of a bitmap as top-down 0xAARRGGBB values.
bool ReadBitmap(HBITMAP bitmap, std::vector<std::uint32_t>& pixels, int& width, int& height) {
  std::shared_ptr<platform::gdi::Surface> s = platform::gdi::GetBitmapSurface(bitmap);
  if (!s) return false;
  pixels = s->Snapshot();
  platform::gdi::SurfaceLock lock(*s);
  width = s->Width();
  height = s->Height();
  // Callers index the pixels as y * width + x, so a pixel count that disagrees with the size is
  // refused.
  return pixels.size() == static_cast<std::size_t>(width) * height;
}

}  // namespace

namespace platform::gdi {

std::shared_ptr<ImageList> FindImageList(HIMAGELIST handle) { return Find(handle); }

ImageList::ImageList(int cx, int cy, UINT flags) : cx_(cx), cy_(cy), flags_(flags) {}

int ImageList::Add(const std::vector<std::uint32_t>& pixels, int width, int height,
                   const std::vector<bool>& transparent) {
  // Whole images only: a 70-pixel strip with cx_ 16 gives 4 images and its last 6 columns are
  // dropped.
  const int count = width / cx_;
  if (count <= 0 || height <= 0) return -1;
  // Held for the whole strip, so its images get consecutive indexes starting at the one returned.
  std::lock_guard<std::mutex> lock(mutex_);
  const int first = static_cast<int>(images_.size());
  for (int i = 0; i < count; ++i) {
    Image image;
    image.pixels.assign(static_cast<std::size_t>(cx_) * cy_, 0);
    // These defaults remain in the rows a bitmap shorter than cy_ does not reach: undrawn in a
    // masked list, drawn as black in an unmasked one.
    image.opaque.assign(static_cast<std::size_t>(cx_) * cy_, Masked() ? 0 : 1);
    for (int y = 0; y < std::min(cy_, height); ++y) {
      for (int x = 0; x < cx_; ++x) {
        // With width 70 and cx_ 16, pixel (3, 1) of image 2 is read from 70 + 32 + 3 = 105 and
        // stored at 16 + 3 = 19.
        const std::size_t from = static_cast<std::size_t>(y) * width + i * cx_ + x;
        const std::size_t to = static_cast<std::size_t>(y) * cx_ + x;
        image.pixels[to] = pixels[from] & 0x00FFFFFF;
        if (Masked()) image.opaque[to] = transparent.empty() || !transparent[from];
      }
    }
    images_.push_back(std::move(image));
  }
  return first;
}

int ImageList::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(images_.size());
}

bool ImageList::Get(int index, Image* out) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!out || index < 0 || index >= static_cast<int>(images_.size())) return false;
  *out = images_[static_cast<std::size_t>(index)];
  // Replace may have stored other marks, which Draw ignores in an unmasked list.
  if (!Masked()) out->opaque.assign(out->pixels.size(), 1);
  return true;
}

int ImageList::Replace(int index, Image image) {
  const std::size_t size = static_cast<std::size_t>(cx_) * cy_;
  // Draw indexes both vectors without checking, so each must hold exactly cx_ * cy_ entries.
  if (image.pixels.size() != size || image.opaque.size() != size) return -1;
  std::lock_guard<std::mutex> lock(mutex_);
  if (index == -1) {
    images_.push_back(std::move(image));
    return static_cast<int>(images_.size()) - 1;
  }
  if (index < 0 || index >= static_cast<int>(images_.size())) return -1;
  images_[static_cast<std::size_t>(index)] = std::move(image);
  return index;
}

bool ImageList::Draw(int index, HDC dc, int x, int y, UINT style) const {
  auto d = HandleTable::Instance().GetDC(dc);
  if (!d) return false;
  // Held until painting ends, because image refers into images_ and an append could move its
  // elements.
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 0 || index >= static_cast<int>(images_.size())) return false;
  const Image& image = images_[index];
  // The background colour is always CLR_NONE here, so the mask applies in both styles.
  const bool useMask = Masked() && (style == ILD_NORMAL || (style & ILD_TRANSPARENT));
  const int ox = x + d->OffsetX();
  const int oy = y + d->OffsetY();
  const RECT bounds{ox, oy, ox + cx_, oy + cy_};
  // Pieces come in the same coordinates as bounds, so taking off ox and oy leads back to the
  // image: with ox 15, column 18 shows image column 3.
  d->Paint(bounds, [&](const View32& view, const RECT& piece) {
    for (int row = piece.top; row < piece.bottom; ++row) {
      std::uint32_t* dst = view.Row(row);
      const std::size_t rowStart = static_cast<std::size_t>(row - oy) * cx_;
      for (int col = piece.left; col < piece.right; ++col) {
        const std::size_t at = rowStart + static_cast<std::size_t>(col - ox);
        if (!useMask || image.opaque[at]) dst[col] = image.pixels[at];
      }
    }
  });
  return true;
}

}  // namespace platform::gdi

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  // Add divides by cx_, so zero must not get through; the upper bound keeps cx * cy within 4096 *
  // 4096 pixels.
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return nullptr;
  Registry& r = Lists();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto handle = reinterpret_cast<HIMAGELIST>(r.next);
  r.next += 0x10;
  r.lists.emplace(handle, std::make_shared<ImageList>(cx, cy, flags));
  return handle;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  // Declared before the lock so that it is released after it: if this is the last owner, the
  // images are freed with the registry already unlocked.
  std::shared_ptr<ImageList> doomed;
  Registry& r = Lists();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.lists.find(list);
  if (it == r.lists.end()) return FALSE;
  doomed = std::move(it->second);
  r.lists.erase(it);
  return TRUE;
}

// An unknown handle gives 0, the same as an empty list.
int ImageList_GetImageCount(HIMAGELIST list) {
  auto l = Find(list);
  return l ? l->Count() : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  auto l = Find(list);
  if (!l || !cx || !cy) return FALSE;
  *cx = l->Width();
  *cy = l->Height();
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  auto l = Find(list);
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  if (!l || !ReadBitmap(image, pixels, width, height)) return -1;
  std::vector<bool> transparent;
  std::vector<std::uint32_t> maskPixels;
  int mw = 0, mh = 0;
  if (mask && ReadBitmap(mask, maskPixels, mw, mh)) {
    // Laid out like the image rather than the mask, since Add uses one index for both. Pixels
    // beyond a smaller mask stay opaque; without a mask the vector stays empty, which Add takes as
    // all opaque.
    transparent.assign(pixels.size(), false);
    for (int y = 0; y < std::min(height, mh); ++y) {
      for (int x = 0; x < std::min(width, mw); ++x) {
        transparent[static_cast<std::size_t>(y) * width + x] = (maskPixels[static_cast<std::size_t>(y) * mw + x] & 0xFFFFFF) != 0;
      }
    }
  }
  return l->Add(pixels, width, height, transparent);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
  auto l = Find(list);
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  if (!l || !ReadBitmap(image, pixels, width, height)) return -1;
  std::vector<bool> transparent(pixels.size());
  // A COLORREF has red in its low byte where the pixels have blue, so it is converted before
  // comparing. The pixels' alpha is left out of the comparison.
  const std::uint32_t key = platform::gdi::PixelOf(maskColor);
  for (std::size_t i = 0; i < pixels.size(); ++i) transparent[i] = (pixels[i] & 0xFFFFFF) == key;
  return l->Add(pixels, width, height, transparent);
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  auto l = Find(list);
  return l && l->Draw(index, dc, x, y, style) ? TRUE : FALSE;
}
