/*
 * Hands new GDI bitmaps to Attach, whose answer is the result, and reads a bitmap's size back from
 * GDI.
 */
#include "platform/app/CBitmap.h"

#include "platform/app/CDC.h"
#include "platform/shell/Shell.h"

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->GetSafeHdc() : nullptr, width, height));
}

BOOL CBitmap::LoadBitmap(UINT id) { return Attach(::LoadBitmapA(nullptr, MAKEINTRESOURCEA(static_cast<WORD>(id)))); }

CSize CBitmap::GetSize() const {
  BITMAP bm{};
  // Without a readable bitmap the answer is the default CSize.
  if (!GetBitmap(&bm)) return CSize();
  return CSize(bm.bmWidth, bm.bmHeight);
}
