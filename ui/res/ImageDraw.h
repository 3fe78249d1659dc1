#pragma once
// Drawing a skin image: at natural size, or a part of it into a destination rectangle
// (stretched when the sizes differ). Images with an alpha channel are blended, others
// copied (CTImage). A part that reaches outside the image is cut to it, so sizes from a
// script never read beyond an image; an unscaled draw is cut the same on both sides.
//
// Threads: any thread may draw a loaded image.

#include "ui/res/TImage.h"

namespace ui {

void DrawImage(HDC dc, const CTImage* image, int x, int y);
void DrawImage(HDC dc, const CTImage* image, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
               int srcHeight);
// Cell cell (0-based) of cells equal-width cells, side by side, at natural cell size.
void DrawCell(HDC dc, const CTImage* image, int cells, int cell, int x, int y);
// The same cell stretched into a rectangle.
void DrawCellStretched(HDC dc, const CTImage* image, int cells, int cell, const RECT& dest);

}  // namespace ui
