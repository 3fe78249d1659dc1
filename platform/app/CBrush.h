/*
 * Keeps a GDI brush in the CGdiObject base and passes it on as an HBRUSH.
 */
#pragma once
// A brush wrapper. Threads: see CGdiObject.

#include "platform/app/CGdiObject.h"

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  // Drops the creation's result; call CreateSolidBrush directly to learn of a failure.
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  static CBrush* FromHandle(HBRUSH brush) { return TemporaryOf<CBrush>(brush); }
};
