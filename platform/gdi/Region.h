#pragma once
// A set of pixels as non-overlapping half-open rectangles in y-x banded order: rows of
// bands from top to bottom, each band a run of rectangles with the same top and bottom,
// sorted by left, never touching inside the band; equal neighbouring bands are merged.
// That canonical form makes equality, hit tests and the boolean operations linear.
//
// Threads: a Region is a value; distinct objects may be used from any thread.
// The HRGN functions below go through the GDI handle table and may be called from any
// thread.

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

class Region {
 public:
  enum class Op { And, Or, Xor, Diff };

  Region() = default;
  explicit Region(const RECT& rect);  // empty when the rectangle is empty

  // The union of any rectangles (they may overlap and come in any order).
  static Region FromRects(const RECT* rects, std::size_t count);
  // The shapes of the region constructors: every pixel whose centre lies inside the
  // shape, right and bottom edges exclusive. RoundRect corners are ellipses of
  // cornerWidth x cornerHeight; Polygon fills with the alternate (even-odd) rule or,
  // when winding is true, the non-zero rule.
  static Region Ellipse(const RECT& bounds);
  static Region RoundRect(const RECT& bounds, int cornerWidth, int cornerHeight);
  static Region Polygon(const POINT* points, std::size_t count, bool winding);

  static Region Combine(const Region& a, const Region& b, Op op);

  bool IsEmpty() const { return rects_.empty(); }
  // Smallest rectangle that holds the region; all zero when empty.
  RECT Bounds() const;
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& rect) const;
  // NULLREGION (1), SIMPLEREGION (2) or COMPLEXREGION (3).
  int Complexity() const;
  const std::vector<RECT>& Rects() const { return rects_; }

  void Offset(int dx, int dy);
  Region Offsetted(int dx, int dy) const;
  Region Intersected(const RECT& rect) const;

  bool operator==(const Region& other) const;

 private:
  // Rectangles already in canonical order (built by the sweep helpers).
  static Region FromBanded(std::vector<RECT> rects);
  std::vector<RECT> rects_;
};

// Region handles for the window manager (window regions, update regions).
// A copy of the region behind a handle; nullopt for a handle that is not a live region.
std::optional<Region> GetRegionOfHandle(HRGN region);
// Replaces the region behind a live handle; false for any other handle.
bool SetRegionOfHandle(HRGN region, const Region& value);
// A new region handle holding the value (delete it with DeleteObject).
HRGN CreateRegionHandle(const Region& value);

}  // namespace platform::gdi
