#pragma once
// Icons: a picture with a mask of its own, made from a colour bitmap and a mask bitmap
// (CreateIconIndirect), taken out of an image list or put into one, drawn with its mask,
// and read back as two new bitmaps (GetIconInfo). The mask follows the Windows rule: its
// white (non-black) pixels are transparent.
//
// The stock icons of LoadIconA (IDI_*) are names only: they draw nothing and have no
// bitmaps.
//
// Threads: any; one lock guards the table of icons, and an icon's pixels never change.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageList.h"

struct ICONINFO {
  BOOL fIcon;  // TRUE: an icon; FALSE: a cursor with its hot spot
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};

// DrawIconEx.
inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = DI_MASK | DI_IMAGE;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;

// The bitmaps are copied; the caller keeps and deletes its own. A null colour bitmap, or
// one of another size than the mask, makes no icon.
HICON CreateIconIndirect(const ICONINFO* info);
BOOL DestroyIcon(HICON icon);
// Two new 32-bit bitmaps of the icon's size that the caller deletes: the colour (black
// where the icon is transparent) and the mask (white where transparent, else black).
BOOL GetIconInfo(HICON icon, ICONINFO* info);
// cx, cy 0 (or DI_DEFAULTSIZE): the icon's own size, else stretched. DI_NORMAL draws the
// opaque pixels; DI_IMAGE alone every pixel; DI_MASK alone the opaque pixels in black.
// step and flicker brush are not used.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker, UINT flags);
inline BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

// A new icon of image index (its mask as the list draws it); null for a bad index.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
// Replaces image index by the icon (cut or padded to the list's image size); index -1
// appends. The index of the image, or -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
