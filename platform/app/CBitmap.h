#pragma once
// A bitmap wrapper; LoadBitmap reads the program's bitmap resources (Shell.h).
// Threads: see CGdiObject.

#include "platform/app/CGdiObject.h"
#include "platform/app/CSize.h"

class CDC;

class CBitmap : public CGdiObject {
 public:
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
  }
  // A bitmap resource by id; FALSE when the program provides none that loads.
  BOOL LoadBitmap(UINT id);
  int GetBitmap(BITMAP* bitmap) const { return ::GetObjectA(m_hObject, sizeof(BITMAP), bitmap); }
  CSize GetSize() const;
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP bitmap) { return TemporaryOf<CBitmap>(bitmap); }
};
