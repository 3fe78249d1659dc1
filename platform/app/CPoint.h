#pragma once
// A point with the MFC shape: a POINT with constructors, offsets and comparisons.
// Threads: a plain value; any thread.

#include "platform/gdi/GdiTypes.h"

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x, int y) : POINT{x, y} {}
  CPoint(POINT p) : POINT(p) {}  // NOLINT: converting, as the framework's own
  explicit CPoint(LPARAM lParam)
      : POINT{static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF)} {}

  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  void SetPoint(int px, int py) {
    x = px;
    y = py;
  }
  bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  bool operator!=(const POINT& o) const { return !(*this == o); }
  CPoint operator+(const POINT& o) const { return CPoint(x + o.x, y + o.y); }
  CPoint operator-(const POINT& o) const { return CPoint(x - o.x, y - o.y); }
  CPoint& operator+=(const POINT& o) {
    Offset(o.x, o.y);
    return *this;
  }
  CPoint& operator-=(const POINT& o) {
    Offset(-o.x, -o.y);
    return *this;
  }
};
