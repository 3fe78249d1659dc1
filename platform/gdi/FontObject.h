#pragma once
// A logical font (LOGFONTA) and the face that renders it. Immutable; any thread.

#include <memory>

#include "platform/gdi/FontFace.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"

namespace platform::gdi {

class FontObject : public GdiObject {
 public:
  FontObject(const LOGFONTA& logFont, std::shared_ptr<FontFace> face)
      : GdiObject(Kind::Font), logFont_(logFont), face_(std::move(face)) {}

  const LOGFONTA& LogFont() const { return logFont_; }
  FontFace& Face() const { return *face_; }

 private:
  LOGFONTA logFont_;
  std::shared_ptr<FontFace> face_;
};

}  // namespace platform::gdi
