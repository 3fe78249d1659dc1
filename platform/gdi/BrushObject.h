/*
 * Holds one colour and a null flag, both fixed at construction, so device contexts can share a
 * brush without locking.
 */
#pragma once
// A solid or null brush. Immutable; any thread.

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

class BrushObject : public GdiObject {
 public:
  // Keeps the low 24 bits: 0xFF112233 is stored as 0x112233.
  explicit BrushObject(COLORREF color) : GdiObject(Kind::Brush), color_(color & 0xFFFFFF), null_(false) {}
  static constexpr struct NullTag {} kNull{};
  explicit BrushObject(NullTag) : GdiObject(Kind::Brush), color_(0), null_(true) {}

  bool IsNull() const { return null_; }
  COLORREF Color() const { return color_; }

 private:
  COLORREF color_;
  bool null_;
};

}  // namespace platform::gdi
