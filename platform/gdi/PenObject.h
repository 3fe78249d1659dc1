#pragma once
// A pen: style (PS_SOLID, PS_DASH, PS_DOT, PS_NULL, PS_INSIDEFRAME), width and colour.
// Immutable; any thread.

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

class PenObject : public GdiObject {
 public:
  PenObject(int style, int width, COLORREF color)
      : GdiObject(Kind::Pen), style_(style), width_(width < 1 ? 1 : width), color_(color & 0xFFFFFF) {}

  int Style() const { return style_; }
  int Width() const { return width_; }
  COLORREF Color() const { return color_; }
  bool IsNull() const { return style_ == 5; }  // PS_NULL

 private:
  int style_;
  int width_;
  COLORREF color_;
};

}  // namespace platform::gdi
