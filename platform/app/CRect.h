/*
 * Adds arithmetic and tests to a plain RECT, without fields of its own, so a CRect can be passed
 * wherever a RECT pointer is expected. The edges are stored as given: nothing puts them in order
 * until NormalizeRect is called, and the size helpers then give negative values. The moving and
 * resizing methods change the object in place.
 */
#pragma once
// A rectangle with the MFC shape: a RECT (right and bottom exclusive) with the helpers the
// toolkit uses. Threads: a plain value; any thread.

#include "platform/app/CPoint.h"
#include "platform/app/CSize.h"

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}                          // NOLINT: converting, as the framework's own
  // A null pointer gives the zero rectangle.
  CRect(const RECT* r) : RECT(r ? *r : RECT{0, 0, 0, 0}) {}  // NOLINT
  CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
  CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Division rounds toward zero: edges 0 and 5 give 2, and edges -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // True also for reversed edges, whereas IsRectNull wants four zeros: (5, 5, 5, 5) is empty but
  // not null.
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // Left and top are inside, right and bottom are not: in (0, 0, 10, 10) the point (9, 9) is in
  // and (10, 9) is out.
  bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

  void SetRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  // Shifts by the distance to the new corner, so the size is kept.
  void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
  void MoveToX(int x) { OffsetRect(x - left, 0); }
  void MoveToY(int y) { OffsetRect(0, y - top); }
  // Moves both opposite edges, so the width grows by twice dx: (10, 10, 20, 20) with 2 and 3
  // becomes (8, 7, 22, 23), 14 by 16.
  void InflateRect(int dx, int dy) {
    left -= dx;
    top -= dy;
    right += dx;
    bottom += dy;
  }
  void InflateRect(int l, int t, int r, int b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  // Does not stop at zero size: a width of 10 deflated by 6 leaves a width of -2.
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  // Swaps reversed edges so that width and height are not negative; PtInRect finds no point in a
  // reversed rectangle.
  void NormalizeRect() {
    if (left > right) {
      const LONG v = left;
      left = right;
      right = v;
    }
    if (top > bottom) {
      const LONG v = top;
      top = bottom;
      bottom = v;
    }
  }
  // False (and an empty rectangle) when they do not overlap.
  bool IntersectRect(const RECT& a, const RECT& b) { return ::IntersectRect(this, &a, &b) != FALSE; }
  // The smallest rectangle around both. An empty input is ignored, and the result is false when
  // both are empty.
  bool UnionRect(const RECT& a, const RECT& b) { return ::UnionRect(this, &a, &b) != FALSE; }

  bool operator==(const RECT& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const RECT& o) const { return !(*this == o); }
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
};
