/*
 * Owns one image list handle and forwards drawing and editing calls to the ImageList functions.
 * Create or Attach fills an empty object, Detach gives the handle away, and the destructor
 * destroys what is left. Unlike the GDI wrappers, it keeps no map from handles to objects.
 */
#pragma once
// An image-list wrapper (platform/gdi/ImageList.h); destroys its list with the object.
// Threads: see ImageList.h.

#include "platform/app/CBitmap.h"
#include "platform/app/CDC.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/ImageList.h"

class CImageList : public CObject {
 public:
  CImageList() = default;
  ~CImageList() override { DeleteImageList(); }
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList = nullptr;

  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  operator HIMAGELIST() const { return m_hImageList; }
  // Refuses when a list is already held, so the old handle is not overwritten; call
  // DeleteImageList first.
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (m_hImageList) return FALSE;
    m_hImageList = ::ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList != nullptr;
  }
  // On TRUE the object owns the list; on FALSE ownership stays with the caller.
  BOOL Attach(HIMAGELIST list) {
    if (m_hImageList || !list) return FALSE;
    m_hImageList = list;
    return TRUE;
  }
  HIMAGELIST Detach() {
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
  }
  // Detach clears the member before the list is destroyed, so a second call, or the destructor,
  // finds null and does nothing.
  BOOL DeleteImageList() { return m_hImageList ? ::ImageList_Destroy(Detach()) : FALSE; }
  int GetImageCount() const { return ::ImageList_GetImageCount(m_hImageList); }
  int Add(CBitmap* bitmap, CBitmap* mask) {
    return ::ImageList_Add(m_hImageList, bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr,
                           mask ? static_cast<HBITMAP>(*mask) : nullptr);
  }
  // Pixels of maskColor become the transparent part, so no mask bitmap is needed.
  int Add(CBitmap* bitmap, COLORREF maskColor) {
    return ::ImageList_AddMasked(m_hImageList, bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr, maskColor);
  }
  int Add(HICON icon) { return ::ImageList_AddIcon(m_hImageList, icon); }
  // index -1 appends; the image's index or -1.
  int Replace(int index, HICON icon) { return ::ImageList_ReplaceIcon(m_hImageList, index, icon); }
  // A new icon the caller destroys (DestroyIcon).
  HICON ExtractIcon(int index) { return ::ImageList_GetIcon(m_hImageList, index, ILD_NORMAL); }
  BOOL Draw(CDC* dc, int index, POINT at, UINT style) {
    return ::ImageList_Draw(m_hImageList, index, dc ? dc->GetSafeHdc() : nullptr, at.x, at.y, style);
  }
};
