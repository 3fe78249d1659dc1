#pragma once
// CUIFont: one GDI font of the skin with the text colour that goes with it (UIFont.ini).
// Controls select the HFONT and choose the text colour from their own settings; the dialog
// frame draws its caption in the font's colour.
//
// Threads: made on the UI thread; any thread may draw with it once made.

#include "base/String.h"
#include "platform/gdi/Gdi.h"

class CUIFont {
 public:
  CUIFont() = default;
  ~CUIFont();
  CUIFont(const CUIFont&) = delete;
  CUIFont& operator=(const CUIFont&) = delete;

  // The height is the point size at the screen's pixels per inch. False when the font
  // cannot be made (the object then has no GDI font).
  bool Create(const MTS::_String& face, int points, bool bold, bool underline, COLORREF color);
  HFONT GetHFont() const { return font_; }
  COLORREF GetColor() const { return color_; }
  const MTS::_String& GetFaceName() const { return face_; }
  int GetPointSize() const { return points_; }
  bool IsBold() const { return bold_; }
  bool IsUnderline() const { return underline_; }

 private:
  MTS::_String face_;
  int points_ = 0;
  bool bold_ = false;
  bool underline_ = false;
  COLORREF color_ = 0;
  HFONT font_ = nullptr;
};
