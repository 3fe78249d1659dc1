/*
 * Wraps GDI regions: the Create methods make a region and attach it, and the others work on the
 * region already held. Coordinates are in logical units, with right and bottom edges outside the
 * region.
 */
#pragma once
// A region wrapper. Threads: see CGdiObject.

#include "platform/app/CGdiObject.h"

class CRgn : public CGdiObject {
 public:
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(const RECT* rect) { return Attach(::CreateRectRgnIndirect(rect)); }
  BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
  }
  BOOL CreatePolygonRgn(const POINT* points, int count, int mode) {
    return Attach(::CreatePolygonRgn(points, count, mode));
  }
  // The result replaces the content of this object's region, which must already exist; create even
  // an empty one first. Returns the kind of region, or ERROR. With RGN_COPY only a is used, so b
  // may be null.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? static_cast<HRGN>(a->m_hObject) : nullptr,
                        b ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
  }
  // Reshapes the existing region to a rectangle and keeps its handle, unlike CreateRectRgn.
  BOOL SetRectRgn(int l, int t, int r, int b) { return ::SetRectRgn(*this, l, t, r, b); }
  int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  int GetRgnBox(RECT* box) const { return ::GetRgnBox(*this, box); }
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  static CRgn* FromHandle(HRGN region) { return TemporaryOf<CRgn>(region); }
};
