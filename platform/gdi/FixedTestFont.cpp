/*
 * Builds a face of solid boxes whose metrics follow from the cell size alone, so layout results do
 * not depend on installed fonts; codes above 0xFF take two cells.
 */
#include "platform/gdi/FixedTestFont.h"

#include <algorithm>

namespace platform::gdi {

FixedTestFont::FixedTestFont(int cellWidth, int cellHeight) : w_(std::max(cellWidth, 1)), h_(std::max(cellHeight, 1)) {
  metrics_.height = h_;
  metrics_.descent = h_ / 4;
  metrics_.ascent = h_ - metrics_.descent;
  metrics_.aveCharWidth = w_;
  metrics_.maxCharWidth = 2 * w_;
  // Below 4 rows the descent is 0, and the offset must not go negative.
  metrics_.underlineOffset = std::max(metrics_.descent - 1, 0);
}

Glyph FixedTestFont::Render(unsigned code) {
  Glyph g;
  if (code < 0x20) {
    g.advance = code == '\t' ? w_ : 0;
    return g;
  }
  g.advance = code > 0xFF ? 2 * w_ : w_;
  if (code == ' ') return g;
  g.width = g.advance;
  g.height = h_;
  g.top = metrics_.ascent;
  g.coverage.assign(static_cast<std::size_t>(g.width) * g.height, 255);
  return g;
}

}  // namespace platform::gdi
