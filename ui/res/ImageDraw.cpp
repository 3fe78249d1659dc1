/*
 * Draws skin images whole or in part; the cell functions only work out a source rectangle and
 * leave it to the long DrawImage to cut that to the image's bounds.
 */
#include "ui/res/ImageDraw.h"

#include <algorithm>

namespace ui {

void DrawImage(HDC dc, const CTImage* image, int x, int y) {
  if (!image || image->IsNull()) return;
  image->Draw(dc, x, y);
}

void DrawImage(HDC dc, const CTImage* image, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
               int srcHeight) {
  if (!image || image->IsNull() || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return;
  // Decided before any cutting, since the cuts below change the sizes it compares.
  const bool unscaled = width == srcWidth && height == srcHeight;
  if (srcX < 0) {
    // For srcX -5, x 10 and both widths 20, the result is x 15 and both widths 15, so the visible
    // pixels stay where they were; a stretched draw keeps its destination.
    if (unscaled) x -= srcX, width += srcX;
    srcWidth += srcX;
    srcX = 0;
  }
  if (srcY < 0) {
    if (unscaled) y -= srcY, height += srcY;
    srcHeight += srcY;
    srcY = 0;
  }
  const int overX = srcX + srcWidth - image->GetWidth(), overY = srcY + srcHeight - image->GetHeight();
  if (overX > 0) {
    srcWidth -= overX;
    if (unscaled) width -= overX;
  }
  if (overY > 0) {
    srcHeight -= overY;
    if (unscaled) height -= overY;
  }
  if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return;
  image->Draw(dc, x, y, width, height, srcX, srcY, srcWidth, srcHeight);
}

void DrawCell(HDC dc, const CTImage* image, int cells, int cell, int x, int y) {
  if (!image || image->IsNull() || cells <= 0) return;
  // Integer division: a strip 100 wide with 3 cells has cells of 33.
  const int w = image->GetWidth() / cells, h = image->GetHeight();
  DrawImage(dc, image, x, y, w, h, cell * w, 0, w, h);
}

void DrawCellStretched(HDC dc, const CTImage* image, int cells, int cell, const RECT& dest) {
  if (!image || image->IsNull() || cells <= 0) return;
  const int w = image->GetWidth() / cells;
  DrawImage(dc, image, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, cell * w, 0, w,
            image->GetHeight());
}

}  // namespace ui
