/*
 * Makes a GDI font from a point size, and owns its handle until the next Create or the destructor.
 */
#include "ui/res/UIFont.h"

#include "platform/kernel/MulDiv.h"
#include "platform/user/User.h"

CUIFont::~CUIFont() {
  if (font_) DeleteObject(font_);
}

bool CUIFont::Create(const MTS::_String& face, int points, bool bold, bool underline, COLORREF color) {
  face_ = face;
  points_ = points;
  bold_ = bold;
  underline_ = underline;
  color_ = color;
  if (font_) DeleteObject(font_);
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  // A negative height asks for character height rather than cell height: 12 points at 96 pixels
  // per inch give -16.
  font_ = CreateFontA(-MulDiv(points, dpi, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, underline ? TRUE : FALSE,
                      FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS,
                      face.GetString());
  return font_ != nullptr;
}
