#pragma once
// Image lists: equal-sized images kept side by side, each with an optional mask, drawn
// with their mask (ILD_TRANSPARENT, or ILD_NORMAL while the background colour is
// CLR_NONE, the default). Pixels are stored at 32 bits whatever colour depth the
// ILC_COLOR* flag asks for; drawn pixels get alpha 0 like other GDI output.
//
// Threads: add and destroy on one thread; drawing from any thread while the list lives
// (the list's pixels are behind its own lock).

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/Gdi.h"

struct _IMAGELIST;
using HIMAGELIST = _IMAGELIST*;

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLOR4 = 0x0004;
inline constexpr UINT ILC_COLOR8 = 0x0008;
inline constexpr UINT ILC_COLOR16 = 0x0010;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
// The size of one image (the cx, cy given at creation).
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Adds every cx-wide image of the bitmap; the mask bitmap's non-black pixels are
// transparent. Returns the index of the first image added, or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The same with the pixels of colour maskColor transparent (the bitmap is not changed).
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

namespace platform::gdi {

class ImageList {
 public:
  ImageList(int cx, int cy, UINT flags);

  // One image: cx x cy pixels (0x00RRGGBB, top-down) and 1 where it is drawn.
  struct Image {
    std::vector<std::uint32_t> pixels;
    std::vector<unsigned char> opaque;
  };

  int Add(const std::vector<std::uint32_t>& pixels, int width, int height, const std::vector<bool>& transparent);
  int Count() const;
  // A copy of an image, its opaque marks as drawing uses them (all 1 without ILC_MASK).
  bool Get(int index, Image* out) const;
  // An image of exactly cx x cy replaces image index, or is appended for -1; its index or -1.
  int Replace(int index, Image image);
  bool Draw(int index, HDC dc, int x, int y, UINT style) const;
  int Width() const { return cx_; }
  int Height() const { return cy_; }
  bool Masked() const { return (flags_ & ILC_MASK) != 0; }

 private:
  int cx_;
  int cy_;
  UINT flags_;
  mutable std::mutex mutex_;
  std::vector<Image> images_;
};

// The live list of a handle (null for a destroyed or made-up one).
std::shared_ptr<ImageList> FindImageList(HIMAGELIST handle);

}  // namespace platform::gdi
