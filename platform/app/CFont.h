/*
 * Makes GDI fonts and hands them to CGdiObject, which registers and later deletes them. A failed
 * creation yields a null handle, which Attach turns into FALSE.
 */
#pragma once
// A font wrapper. Threads: see CGdiObject.

#include "platform/app/CGdiObject.h"

class CDC;

class CFont : public CGdiObject {
 public:
  // Attach accepts a handle only while the wrapper is empty, so a reused object needs DeleteObject
  // first.
  BOOL CreateFontIndirect(const LOGFONTA* font) { return Attach(::CreateFontIndirectA(font)); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, const char* face) {
    return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                                outPrecision, clipPrecision, quality, pitchAndFamily, face));
  }
  // pointSize in tenths of a point, at the screen's 96 dpi.
  BOOL CreatePointFont(int pointSize, const char* face, CDC* dc = nullptr);
  int GetLogFont(LOGFONTA* font) const { return ::GetObjectA(m_hObject, sizeof(LOGFONTA), font); }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  // Answers the attached CFont of the handle if there is one, otherwise a temporary.
  static CFont* FromHandle(HFONT font) { return TemporaryOf<CFont>(font); }
};
