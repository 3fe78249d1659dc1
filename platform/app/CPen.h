/*
 * Creates GDI pens and hands them to the CGdiObject base, which keeps the handle.
 */
#pragma once
// A pen wrapper. Threads: see CGdiObject.

#include "platform/app/CGdiObject.h"

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // The result of CreatePen is dropped here; to see a failure, default-construct and call
  // CreatePen.
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  static CPen* FromHandle(HPEN pen) { return TemporaryOf<CPen>(pen); }
};
