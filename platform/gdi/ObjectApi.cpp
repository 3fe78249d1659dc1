// Pens, brushes and fonts.

#include <cstring>

#include "platform/gdi/BrushObject.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleTable.h"
#include "platform/gdi/PenObject.h"
#include "platform/kernel/Dbcs.h"

using platform::gdi::HandleTable;

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  // Dash-dot styles draw solid here.
  if (style == 3 || style == 4) style = PS_SOLID;
  // PenObject raises a width below 1 to 1, so a pen asked for with width 0 is one pixel wide.
  return static_cast<HPEN>(HandleTable::Instance().Add(std::make_shared<platform::gdi::PenObject>(style, width, color)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  return static_cast<HBRUSH>(HandleTable::Instance().Add(std::make_shared<platform::gdi::BrushObject>(color)));
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  LOGFONTA lf = *font;
  // The caller's array may be filled to its last byte; ending the copy here keeps the name bounded
  // for Resolve and leaves the caller's structure unchanged.
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  auto face = platform::gdi::FontEngine::Instance().Resolve(lf);
  return static_cast<HFONT>(HandleTable::Instance().Add(std::make_shared<platform::gdi::FontObject>(lf, std::move(face))));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* faceName) {
  // Zeroed so that the name copied below is already terminated, and is empty when faceName is
  // null.
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Tested rather than cast: a flag of 256 would become 0 as a BYTE.
  lf.lfItalic = italic ? 1 : 0;
  lf.lfUnderline = underline ? 1 : 0;
  lf.lfStrikeOut = strikeOut ? 1 : 0;
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (faceName) {
    // Copy at most 31 bytes without splitting a double-byte character.
    std::size_t n = 0;
    while (faceName[n] && n < LF_FACESIZE - 1) {
      const unsigned char c = static_cast<unsigned char>(faceName[n]);
      if (IsDBCSLeadByte(c)) {
        // A pair must fit whole: with a lead byte at n = 30, 30 + 2 exceeds 31, so the name ends
        // after 30 bytes. A lead byte with nothing after it is dropped too, which keeps the loop
        // from stepping past the terminator.
        if (n + 2 > LF_FACESIZE - 1 || !faceName[n + 1]) break;
        n += 2;
      } else {
        ++n;
      }
    }
    std::memcpy(lf.lfFaceName, faceName, n);
  }
  // Both ways of creating a font meet here, so the face is resolved in one place.
  return CreateFontIndirectA(&lf);
}
