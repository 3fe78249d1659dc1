#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Region.h"

using platform::gdi::Region;

namespace {

std::vector<RECT> Rects(HRGN rgn) {
  const DWORD size = GetRegionData(rgn, 0, nullptr);
  std::vector<char> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  EXPECT_EQ(GetRegionData(rgn, size, data), size);
  std::vector<RECT> out(data->rdh.nCount);
  std::memcpy(out.data(), buffer.data() + sizeof(RGNDATAHEADER), out.size() * sizeof(RECT));
  return out;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(Region, CombineOperationsMatchPointMembership) {
  // Two overlapping squares: every pixel of the combined region is in it exactly when the
  // boolean operation of its memberships says so, and the result stays canonical.
  const Region a(RECT{0, 0, 10, 10});
  const Region b(RECT{5, 5, 15, 15});
  struct Case {
    Region::Op op;
    bool (*in)(bool, bool);
    int complexity;
  };
  const Case cases[] = {
      {Region::Op::And, [](bool x, bool y) { return x && y; }, SIMPLEREGION},
      {Region::Op::Or, [](bool x, bool y) { return x || y; }, COMPLEXREGION},
      {Region::Op::Xor, [](bool x, bool y) { return x != y; }, COMPLEXREGION},
      {Region::Op::Diff, [](bool x, bool y) { return x && !y; }, COMPLEXREGION},
  };
  for (const Case& c : cases) {
    const Region r = Region::Combine(a, b, c.op);
    EXPECT_EQ(r.Complexity(), c.complexity);
    for (int y = -1; y < 16; ++y) {
      for (int x = -1; x < 16; ++x) {
        ASSERT_EQ(r.Contains(x, y), c.in(a.Contains(x, y), b.Contains(x, y))) << x << "," << y;
      }
    }
    // Rectangles never overlap.
    long long area = 0;
    for (const RECT& rc : r.Rects()) area += (rc.right - rc.left) * (rc.bottom - rc.top);
    long long count = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) count += r.Contains(x, y);
    EXPECT_EQ(area, count);
  }
  // Union of the two halves of a square is the square itself (bands merged).
  EXPECT_TRUE(Region::Combine(Region(RECT{0, 0, 10, 5}), Region(RECT{0, 5, 10, 10}), Region::Op::Or) ==
              Region(RECT{0, 0, 10, 10}));
  EXPECT_TRUE(Region::Combine(a, a, Region::Op::Diff).IsEmpty());
  // A rectangle inside the other, either way round, and one sharing an edge only.
  const Region inner(RECT{2, 3, 8, 10});
  EXPECT_TRUE(Region::Combine(a, inner, Region::Op::Or) == a);
  EXPECT_TRUE(Region::Combine(inner, a, Region::Op::Or) == a);
  EXPECT_TRUE(Region::Combine(inner, Region(RECT{2, 3, 8, 11}), Region::Op::Or) == Region(RECT{2, 3, 8, 11}));
  EXPECT_EQ(Region::Combine(inner, Region(RECT{2, 2, 9, 9}), Region::Op::Or).Rects().size(), 2u);
}

TEST(Region, HandlesRoundTripThroughRegionData) {
  // The window-region builder's example: a 3 x 2 bitmap whose middle column is cut away.
  const RECT rects[] = {{0, 0, 1, 1}, {2, 0, 3, 1}, {0, 1, 1, 2}, {2, 1, 3, 2}};
  std::vector<char> buffer(sizeof(RGNDATAHEADER) + sizeof rects);
  RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 4, sizeof rects, {0, 0, 3, 2}};
  std::memcpy(buffer.data(), &header, sizeof header);
  std::memcpy(buffer.data() + sizeof header, rects, sizeof rects);
  HRGN rgn = ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), reinterpret_cast<RGNDATA*>(buffer.data()));
  ASSERT_NE(rgn, nullptr);
  const std::vector<RECT> back = Rects(rgn);
  ASSERT_EQ(back.size(), 2u);  // two columns, each two rows high after band merging
  EXPECT_TRUE(Same(back[0], RECT{0, 0, 1, 2}));
  EXPECT_TRUE(Same(back[1], RECT{2, 0, 3, 2}));
  EXPECT_TRUE(PtInRegion(rgn, 2, 1));
  EXPECT_FALSE(PtInRegion(rgn, 1, 1));
  RECT box;
  EXPECT_EQ(GetRgnBox(rgn, &box), COMPLEXREGION);
  EXPECT_TRUE(Same(box, RECT{0, 0, 3, 2}));

  // A header that claims more rectangles than the buffer holds is refused.
  header.nCount = 5;
  std::memcpy(buffer.data(), &header, sizeof header);
  EXPECT_EQ(ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), reinterpret_cast<RGNDATA*>(buffer.data())),
            nullptr);
  // A buffer that is too small gives 0; no buffer gives the size needed.
  EXPECT_EQ(GetRegionData(rgn, 8, reinterpret_cast<RGNDATA*>(buffer.data())), 0u);

  HRGN other = CreateRectRgn(0, 0, 3, 2);
  EXPECT_EQ(CombineRgn(other, other, rgn, RGN_DIFF), SIMPLEREGION);  // the middle column
  EXPECT_EQ(GetRgnBox(other, &box), SIMPLEREGION);
  EXPECT_TRUE(Same(box, RECT{1, 0, 2, 2}));
  EXPECT_EQ(OffsetRgn(other, 10, 20), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(other, 11, 21));
  EXPECT_EQ(CombineRgn(other, rgn, nullptr, RGN_COPY), COMPLEXREGION);
  EXPECT_EQ(CombineRgn(other, rgn, nullptr, RGN_AND), ERROR);

  EXPECT_TRUE(DeleteObject(rgn));
  EXPECT_FALSE(DeleteObject(rgn));  // a stale handle is refused, never used
  EXPECT_FALSE(PtInRegion(rgn, 0, 0));
  DeleteObject(other);
}

TEST(Region, ShapesKeepInsideTheirBounds) {
  // Balloon tooltip body: 52 x 20 with 6 x 4 elliptic corners, and its pointer triangle.
  HRGN body = CreateRoundRectRgn(0, 0, 52, 20, 6, 4);
  RECT box;
  GetRgnBox(body, &box);
  EXPECT_TRUE(Same(box, RECT{0, 0, 52, 20}));
  EXPECT_FALSE(PtInRegion(body, 0, 0));   // corner cut
  EXPECT_TRUE(PtInRegion(body, 26, 0));   // top edge middle
  EXPECT_TRUE(PtInRegion(body, 0, 10));   // left edge middle
  EXPECT_FALSE(PtInRegion(body, 52, 10));  // right edge exclusive
  const POINT tri[] = {{46, 16}, {46, 28}, {34, 16}};
  HRGN pointer = CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_TRUE(PtInRegion(pointer, 44, 17));
  EXPECT_FALSE(PtInRegion(pointer, 35, 26));
  EXPECT_EQ(CombineRgn(body, body, pointer, RGN_OR), COMPLEXREGION);
  GetRgnBox(body, &box);
  EXPECT_EQ(box.bottom, 28);
  EXPECT_LE(box.right, 52);

  const Region e = Region::Ellipse(RECT{0, 0, 9, 9});
  EXPECT_TRUE(e.Contains(4, 4));
  EXPECT_TRUE(e.Contains(4, 0));
  EXPECT_FALSE(e.Contains(0, 0));
  EXPECT_EQ(CreatePolygonRgn(tri, 3, 7), nullptr);
  DeleteObject(body);
  DeleteObject(pointer);
}

TEST(RectHelpers, WindowsSemantics) {
  RECT r;
  const RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, far{30, 30, 40, 40};
  EXPECT_TRUE(IntersectRect(&r, &a, &b));
  EXPECT_TRUE(Same(r, RECT{5, 5, 10, 10}));
  EXPECT_FALSE(IntersectRect(&r, &a, &far));
  EXPECT_TRUE(IsRectEmpty(&r));
  EXPECT_TRUE(UnionRect(&r, &a, &far));
  EXPECT_TRUE(Same(r, RECT{0, 0, 40, 40}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
  EXPECT_TRUE(PtInRect(&a, POINT{9, 9}));
  const RECT top{0, 0, 10, 4};
  EXPECT_TRUE(SubtractRect(&r, &a, &top));
  EXPECT_TRUE(Same(r, RECT{0, 4, 10, 10}));
  EXPECT_TRUE(SubtractRect(&r, &a, &b));  // not a rectangle afterwards: unchanged
  EXPECT_TRUE(Same(r, a));
}

}  // namespace
