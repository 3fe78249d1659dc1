/*
 * Builds pixel regions and combines them by sweeping down the y axis. The edges of the input, or
 * single pixel rows for rounded and polygonal shapes, cut the plane into horizontal strips in
 * which the covered columns stay the same. Each strip becomes a list of half-open spans, and
 * BandBuilder turns those into rectangles, strip by strip from top to bottom. Hit tests, bounds
 * and equality rely on the order this leaves, so a new shape has to go through the same steps.
 */
#include "platform/gdi/Region.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::gdi {

namespace {

using Span = std::pair<LONG, LONG>;  // [first, second)
using Spans = std::vector<Span>;

// Appends bands top to bottom and merges a band into the previous one when they touch
// and hold the same spans, which keeps the result canonical.
class BandBuilder {
 public:
  // Strips must arrive in ascending order. An empty one adds nothing, and the gap it leaves stops
  // a merge because the next top no longer equals the last bottom. Adding [2, 5) for rows 0-1 and
  // again for rows 1-2 leaves one rectangle (2, 0, 5, 2).
  void Add(LONG top, LONG bottom, const Spans& spans) {
    if (spans.empty() || bottom <= top) return;
    if (lastBegin_ < out_.size() && out_.back().bottom == top && SameSpans(spans)) {
      for (std::size_t i = lastBegin_; i < out_.size(); ++i) out_[i].bottom = bottom;
      return;
    }
    lastBegin_ = out_.size();
    for (const Span& s : spans) out_.push_back(RECT{s.first, top, s.second, bottom});
  }
  std::vector<RECT> Take() { return std::move(out_); }

 private:
  // Compares by position, so both lists must be sorted and merged. The caller has already checked
  // that a last band exists.
  bool SameSpans(const Spans& spans) const {
    if (out_.size() - lastBegin_ != spans.size()) return false;
    for (std::size_t i = 0; i < spans.size(); ++i) {
      if (out_[lastBegin_ + i].left != spans[i].first || out_[lastBegin_ + i].right != spans[i].second) {
        return false;
      }
    }
    return true;
  }
  std::vector<RECT> out_;
  // The largest size_t makes the test in Add fail before the first band, so back() is not called
  // on an empty list.
  std::size_t lastBegin_ = static_cast<std::size_t>(-1);
};

// Sorts and merges overlapping or touching spans.
void Normalise(Spans& spans) {
  // Compacts in place: the first n entries are the merged result, and n never passes the span
  // being read. [5, 9) [1, 3) [3, 6) sorts to [1, 3) [3, 6) [5, 9) and ends as [1, 9).
  std::sort(spans.begin(), spans.end());
  std::size_t n = 0;
  for (const Span& s : spans) {
    // Polygon can hand in spans that hold no pixel centre; they vanish here.
    if (s.second <= s.first) continue;
    if (n > 0 && s.first <= spans[n - 1].second) {
      spans[n - 1].second = std::max(spans[n - 1].second, s.second);
    } else {
      spans[n++] = s;
    }
  }
  spans.resize(n);
}

// Diff is the one operation where the order of the operands matters.
bool Apply(Region::Op op, bool a, bool b) {
  switch (op) {
    case Region::Op::And: return a && b;
    case Region::Op::Or: return a || b;
    case Region::Op::Xor: return a != b;
    case Region::Op::Diff: return a && !b;
  }
  return false;
}

// One-dimensional boolean operation on two normalised span lists.
void CombineSpans(const Spans& a, const Spans& b, Region::Op op, Spans& out) {
  // Cuts the axis at every edge of both lists and decides each piece once. For a = [0, 10), b =
  // [4, 6) and Diff the cuts are 0, 4, 6, 10; the middle piece fails and [0, 4) [6, 10) remain.
  out.clear();
  std::vector<LONG> xs;
  xs.reserve((a.size() + b.size()) * 2);
  for (const Span& s : a) { xs.push_back(s.first); xs.push_back(s.second); }
  for (const Span& s : b) { xs.push_back(s.first); xs.push_back(s.second); }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::size_t ia = 0;
  std::size_t ib = 0;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    const LONG x0 = xs[i];
    while (ia < a.size() && a[ia].second <= x0) ++ia;
    while (ib < b.size() && b[ib].second <= x0) ++ib;
    // The skipped spans end at or before x0, so the current one covers x0 if it has begun. No edge
    // lies between two cuts, so the answer holds up to xs[i + 1].
    const bool inA = ia < a.size() && a[ia].first <= x0;
    const bool inB = ib < b.size() && b[ib].first <= x0;
    if (!Apply(op, inA, inB)) continue;
    // Joining adjacent pieces keeps the output normalised: Or of [0, 5) and [5, 9) gives [0, 9),
    // not two spans.
    if (!out.empty() && out.back().second == x0) {
      out.back().second = xs[i + 1];
    } else {
      out.emplace_back(x0, xs[i + 1]);
    }
  }
}

// Walks the bands of a canonical rectangle list.
struct BandCursor {
  // A reference, so the list must outlive the cursor and stay unchanged.
  const std::vector<RECT>& rects;
  std::size_t begin = 0;
  std::size_t end = 0;

  explicit BandCursor(const std::vector<RECT>& r) : rects(r) { FindEnd(); }
  bool Done() const { return begin >= rects.size(); }
  LONG Top() const { return rects[begin].top; }
  LONG Bottom() const { return rects[begin].bottom; }
  void Next() {
    begin = end;
    FindEnd();
  }
  void FindEnd() {
    end = begin;
    while (end < rects.size() && rects[end].top == rects[begin].top) ++end;
  }
  // The cursor only moves forward, so y must not decrease from call to call. With a band at rows
  // 10 to 20, y = 5 gives no spans and stays put, while y = 20 moves on to the next band.
  void SpansAt(LONG y, Spans& out) {
    out.clear();
    while (!Done() && Bottom() <= y) Next();
    if (Done() || Top() > y) return;
    for (std::size_t i = begin; i < end; ++i) out.emplace_back(rects[i].left, rects[i].right);
  }
};

void AddBandEdges(const std::vector<RECT>& rects, std::vector<LONG>& ys) {
  for (const RECT& r : rects) {
    ys.push_back(r.top);
    ys.push_back(r.bottom);
  }
}

}  // namespace

Region::Region(const RECT& rect) {
  if (rect.right > rect.left && rect.bottom > rect.top) rects_.push_back(rect);
}

// Takes the order on trust and checks nothing; callers pass what BandBuilder produced.
Region Region::FromBanded(std::vector<RECT> rects) {
  Region r;
  r.rects_ = std::move(rects);
  return r;
}

Region Region::FromRects(const RECT* rects, std::size_t count) {
  std::vector<RECT> input;
  input.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (rects[i].right > rects[i].left && rects[i].bottom > rects[i].top) input.push_back(rects[i]);
  }
  if (input.empty()) return Region();
  // Sorted by top so that next only has to move forward as the sweep descends.
  std::sort(input.begin(), input.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
  std::vector<LONG> ys;
  AddBandEdges(input, ys);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  BandBuilder builder;
  // Points into input, which must not grow or be reordered from here on.
  std::vector<const RECT*> active;
  std::size_t next = 0;
  Spans spans;
  // Between neighbouring edges the active set cannot change. (0, 0, 10, 10) and (5, 5, 15, 15)
  // give edges 0, 5, 10, 15 and the bands [0, 10), [0, 15) and [5, 15).
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    const LONG y0 = ys[i];
    const LONG y1 = ys[i + 1];
    while (next < input.size() && input[next].top <= y0) active.push_back(&input[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [y0](const RECT* r) { return r->bottom <= y0; }),
                 active.end());
    spans.clear();
    for (const RECT* r : active) spans.emplace_back(r->left, r->right);
    Normalise(spans);
    builder.Add(y0, y1, spans);
  }
  return FromBanded(builder.Take());
}

Region Region::RoundRect(const RECT& bounds, int cornerWidth, int cornerHeight) {
  const LONG width = bounds.right - bounds.left;
  const LONG height = bounds.bottom - bounds.top;
  if (width <= 0 || height <= 0) return Region();
  // Clamped to the bounds, so two opposite corners can meet but not overlap.
  cornerWidth = std::min<int>(std::abs(cornerWidth), width);
  cornerHeight = std::min<int>(std::abs(cornerHeight), height);
  if (cornerWidth < 2 || cornerHeight < 2) return Region(bounds);
  const double rx = cornerWidth / 2.0;
  const double ry = cornerHeight / 2.0;
  const double topCentre = bounds.top + ry;
  const double bottomCentre = bounds.bottom - ry;
  BandBuilder builder;
  Spans spans(1);
  // Each row is tested at its centre. For a 4 x 4 ellipse at the origin, row 0 has dy = 1.5, t =
  // 0.75 and dx of about 1.32, so x runs from 0.68 to 3.32 and the span is [1, 3); row 1 gets the
  // full [0, 4).
  for (LONG y = bounds.top; y < bounds.bottom; ++y) {
    const double cy = y + 0.5;
    // Stays 0 between the corner centres, which makes dx equal rx and the row full width.
    double dy = 0;
    if (cy < topCentre) dy = topCentre - cy;
    if (cy > bottomCentre) dy = cy - bottomCentre;
    const double t = dy / ry;
    // The guard keeps a negative number out of sqrt.
    const double dx = t >= 1.0 ? 0.0 : rx * std::sqrt(1.0 - t * t);
    const double x0 = bounds.left + rx - dx;
    const double x1 = bounds.right - rx + dx;
    // Pixels whose centre lies inside [x0, x1].
    const LONG left = static_cast<LONG>(std::ceil(x0 - 0.5));
    const LONG right = static_cast<LONG>(std::floor(x1 - 0.5)) + 1;
    if (right <= left) continue;
    spans[0] = Span(std::max(left, bounds.left), std::min(right, bounds.right));
    builder.Add(y, y + 1, spans);
  }
  return FromBanded(builder.Take());
}

// Corners as large as the bounds leave no straight edges between them. Below 2 pixels in either
// direction RoundRect returns the plain rectangle.
Region Region::Ellipse(const RECT& bounds) {
  return RoundRect(bounds, bounds.right - bounds.left, bounds.bottom - bounds.top);
}

// Intersects each pixel row's centre line with the edges, the last point being joined to the
// first. Fewer than three points give an empty region.
Region Region::Polygon(const POINT* points, std::size_t count, bool winding) {
  if (!points || count < 3) return Region();
  LONG minY = points[0].y;
  LONG maxY = points[0].y;
  for (std::size_t i = 1; i < count; ++i) {
    minY = std::min(minY, points[i].y);
    maxY = std::max(maxY, points[i].y);
  }
  BandBuilder builder;
  std::vector<std::pair<double, int>> crossings;  // x, direction
  Spans spans;
  for (LONG y = minY; y < maxY; ++y) {
    // Points have whole coordinates, so a centre line at y + 0.5 cannot pass through a vertex and
    // count it twice.
    const double cy = y + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < count; ++i) {
      const POINT& a = points[i];
      const POINT& b = points[(i + 1) % count];
      // A horizontal edge crosses no centre line, and would divide by zero below.
      if (a.y == b.y) continue;
      const bool down = a.y < b.y;
      const double y0 = down ? a.y : b.y;
      const double y1 = down ? b.y : a.y;
      if (cy < y0 || cy >= y1) continue;
      const double x = a.x + (cy - a.y) * static_cast<double>(b.x - a.x) / static_cast<double>(b.y - a.y);
      crossings.emplace_back(x, down ? 1 : -1);
    }
    std::sort(crossings.begin(), crossings.end());
    spans.clear();
    int wind = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      wind += crossings[i].second;
      // Even-odd fills every second gap between crossings; winding fills while the sum of edge
      // directions is not zero.
      const bool inside = winding ? wind != 0 : (i % 2) == 0;
      if (!inside) continue;
      // Rounding both ends up includes a centre exactly on the left edge and excludes one on the
      // right: a crossing at 2.5 gives 2 either way. Polygons sharing an edge therefore do not
      // overlap there.
      const LONG left = static_cast<LONG>(std::ceil(crossings[i].first - 0.5));
      const LONG right = static_cast<LONG>(std::ceil(crossings[i + 1].first - 0.5));
      spans.emplace_back(left, right);
    }
    // With the winding rule neighbouring gaps may both be inside, which yields touching spans to
    // join.
    Normalise(spans);
    builder.Add(y, y + 1, spans);
  }
  return FromBanded(builder.Take());
}

Region Region::Combine(const Region& a, const Region& b, Op op) {
  if (op == Op::And && (a.IsEmpty() || b.IsEmpty())) return Region();
  if (b.IsEmpty()) return op == Op::And ? Region() : a;
  // With nothing in a, Or and Xor leave b, while Diff has nothing to subtract from.
  if (a.IsEmpty()) return (op == Op::Or || op == Op::Xor) ? b : Region();
  if (op == Op::Or && a.rects_.size() == 1 && b.rects_.size() == 1) {
    // A rectangle inside the other (a control invalidated again before the paint): the
    // larger one.
    const RECT& p = a.rects_.front();
    const RECT& q = b.rects_.front();
    if (p.left <= q.left && p.top <= q.top && p.right >= q.right && p.bottom >= q.bottom) return a;
    if (q.left <= p.left && q.top <= p.top && q.right >= p.right && q.bottom >= p.bottom) return b;
  }
  if (op == Op::And && a.rects_.size() == 1 && b.rects_.size() == 1) {
    // Two rectangles, the clip of nearly every drawing call: no sweep needed.
    const RECT& p = a.rects_.front();
    const RECT& q = b.rects_.front();
    // Disjoint inputs give an inverted rectangle, which the constructor turns into an empty
    // region.
    return Region(RECT{std::max(p.left, q.left), std::max(p.top, q.top), std::min(p.right, q.right),
                       std::min(p.bottom, q.bottom)});
  }
  std::vector<LONG> ys;
  ys.reserve((a.rects_.size() + b.rects_.size()) * 2);
  AddBandEdges(a.rects_, ys);
  AddBandEdges(b.rects_, ys);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  BandCursor ca(a.rects_);
  BandCursor cb(b.rects_);
  BandBuilder builder;
  Spans sa, sb, out;
  // Both cursors see the same ascending strip tops, as SpansAt requires.
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    ca.SpansAt(ys[i], sa);
    cb.SpansAt(ys[i], sb);
    if (sa.empty() && sb.empty()) continue;
    CombineSpans(sa, sb, op, out);
    builder.Add(ys[i], ys[i + 1], out);
  }
  return FromBanded(builder.Take());
}

// Top and bottom come from the first and last rectangle because bands are sorted; left and right
// need the scan, since any band may be the widest.
RECT Region::Bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT box{rects_.front().left, rects_.front().top, rects_.front().right, rects_.back().bottom};
  for (const RECT& r : rects_) {
    box.left = std::min(box.left, r.left);
    box.right = std::max(box.right, r.right);
  }
  return box;
}

bool Region::Contains(int x, int y) const {
  // Bands are sorted by top: find the first rectangle whose bottom lies below y.
  auto it = std::partition_point(rects_.begin(), rects_.end(), [y](const RECT& r) { return r.bottom <= y; });
  for (; it != rects_.end() && it->top <= y; ++it) {
    if (x >= it->left && x < it->right) return true;
    // Lefts ascend within a band, so no later rectangle of it can reach x, and the next band
    // starts below y.
    if (it->left > x) break;
  }
  return false;
}

bool Region::Intersects(const RECT& rect) const {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return false;
  auto it = std::partition_point(rects_.begin(), rects_.end(), [&](const RECT& r) { return r.bottom <= rect.top; });
  // No early exit on left here: the range may cover several bands, and each starts again from its
  // own leftmost rectangle.
  for (; it != rects_.end() && it->top < rect.bottom; ++it) {
    if (it->left < rect.right && it->right > rect.left) return true;
  }
  return false;
}

// Counting is enough because the canonical form stores a rectangular set as one rectangle.
int Region::Complexity() const {
  if (rects_.empty()) return 1;
  return rects_.size() == 1 ? 2 : 3;
}

// A uniform shift preserves order and gaps, so no new sweep is needed.
void Region::Offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

Region Region::Offsetted(int dx, int dy) const {
  Region r = *this;
  r.Offset(dx, dy);
  return r;
}

Region Region::Intersected(const RECT& rect) const {
  if (rects_.size() == 1) {
    const RECT& a = rects_.front();
    return Region(RECT{std::max(a.left, rect.left), std::max(a.top, rect.top), std::min(a.right, rect.right),
                       std::min(a.bottom, rect.bottom)});
  }
  return Combine(*this, Region(rect), Op::And);
}

// Equal pixel sets have identical lists in canonical form, so comparing by position is exact.
bool Region::operator==(const Region& other) const {
  if (rects_.size() != other.rects_.size()) return false;
  for (std::size_t i = 0; i < rects_.size(); ++i) {
    const RECT& a = rects_[i];
    const RECT& b = other.rects_[i];
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
  }
  return true;
}

}  // namespace platform::gdi
