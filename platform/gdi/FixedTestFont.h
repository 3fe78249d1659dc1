#pragma once
// The fixed-metrics face for text layout tests (see kFixedTestFontFace in Gdi.h).
// Threads: any (through FontFace).

#include "platform/gdi/FontFace.h"

namespace platform::gdi {

class FixedTestFont : public FontFace {
 public:
  FixedTestFont(int cellWidth, int cellHeight);

 protected:
  Glyph Render(unsigned code) override;

 private:
  int w_;
  int h_;
};

}  // namespace platform::gdi
