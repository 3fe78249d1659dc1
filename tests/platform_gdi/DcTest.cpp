#include <gtest/gtest.h>

#include <memory>

#include "GdiTestUtil.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

using gdi_test::Brush;
using gdi_test::DibDC;
using platform::gdi::Surface;

namespace {

int CountColour(const Surface& s, std::uint32_t value) {
  int n = 0;
  for (std::uint32_t p : s.Snapshot()) n += p == value;
  return n;
}

TEST(SurfaceDC, OriginAndSystemClip) {
  auto surface = std::make_shared<Surface>(20, 10);
  // A client area at (5, 2) of the surface, drawable only in its left half.
  HRGN clip = CreateRectRgn(5, 2, 10, 10);
  HDC dc = platform::gdi::CreateSurfaceDC(surface, POINT{5, 2}, clip);
  DeleteObject(clip);  // the DC keeps its own copy
  ASSERT_NE(dc, nullptr);
  Brush white(RGB(255, 255, 255));
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, white);
  EXPECT_EQ(surface->PixelAt(5, 2), 0x00FFFFFFu);
  EXPECT_EQ(surface->PixelAt(9, 9), 0x00FFFFFFu);
  EXPECT_EQ(surface->PixelAt(10, 5), 0u);
  EXPECT_EQ(surface->PixelAt(4, 5), 0u);
  EXPECT_EQ(CountColour(*surface, 0x00FFFFFF), 5 * 8);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 5);
  EXPECT_EQ(box.bottom, 8);
  EXPECT_EQ(platform::gdi::GetDCSurface(dc).surface, surface);
  EXPECT_TRUE(platform::gdi::ReleaseSurfaceDC(dc));

  // The surface grows keeping its top-left pixels; a new DC draws into the new area.
  surface->Resize(30, 12);
  EXPECT_EQ(surface->PixelAt(9, 9), 0x00FFFFFFu);
  EXPECT_EQ(surface->PixelAt(25, 11), 0u);
  dc = platform::gdi::CreateSurfaceDC(surface, POINT{0, 0}, nullptr);
  EXPECT_EQ(SetPixel(dc, 29, 11, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(surface->PixelAt(29, 11), 0x00010203u);
  platform::gdi::ReleaseSurfaceDC(dc);
}

TEST(Clipping, ApplicationClipAndOrigins) {
  DibDC target(10, 10);
  HDC dc = target.dc();
  Brush black(RGB(0, 0, 0));
  Brush white(RGB(255, 255, 255));
  RECT all{0, 0, 10, 10};
  FillRect(dc, &all, white);

  EXPECT_EQ(IntersectClipRect(dc, 2, 2, 8, 8), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(dc, 4, 4, 6, 6), COMPLEXREGION);
  const int saved = SaveDC(dc);
  FillRect(dc, &all, black);
  EXPECT_EQ(target.at(1, 1), 0x00FFFFFFu);
  EXPECT_EQ(target.at(2, 2), 0u);
  EXPECT_EQ(target.at(5, 5), 0x00FFFFFFu);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 8);

  // The clip stays in device space when the origin moves; the clip box follows logical space.
  SetViewportOrgEx(dc, 3, 0, nullptr);
  GetClipBox(dc, &box);
  EXPECT_EQ(box.left, -1);
  HRGN region = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(GetClipRgn(dc, region), 1);
  EXPECT_TRUE(PtInRegion(region, 7, 7));
  EXPECT_FALSE(PtInRegion(region, 5, 5));

  ASSERT_TRUE(RestoreDC(dc, saved));  // the saved state had no viewport offset
  POINT org;
  GetViewportOrgEx(dc, &org);
  EXPECT_EQ(org.x, 0);
  EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(dc, region), 0);
  FillRect(dc, &all, white);

  // Logical coordinates: window origin (2, 0) maps logical 2 to device 0.
  SetWindowOrgEx(dc, 2, 0, nullptr);
  SetPixel(dc, 2, 0, RGB(9, 9, 9));
  EXPECT_EQ(target.at(0, 0), 0x00090909u);
  POINT p{5, 5};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 3);
  SetWindowOrgEx(dc, 0, 0, nullptr);

  // ExtSelectClipRgn combines with the current clip.
  HRGN left = CreateRectRgn(0, 0, 5, 10);
  SelectClipRgn(dc, left);
  HRGN top = CreateRectRgn(0, 0, 10, 5);
  EXPECT_EQ(ExtSelectClipRgn(dc, top, RGN_AND), SIMPLEREGION);
  FillRect(dc, &all, black);
  EXPECT_EQ(target.at(4, 4), 0u);
  EXPECT_EQ(target.at(4, 6), 0x00FFFFFFu);
  EXPECT_EQ(target.at(6, 4), 0x00FFFFFFu);
  DeleteObject(left);
  DeleteObject(top);
  DeleteObject(region);
}

TEST(Shapes, PenAndBrushFollowWindowsPixels) {
  DibDC target(12, 12);
  HDC dc = target.dc();
  target.Fill(0x00FFFFFF);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  Brush blue(RGB(0, 0, 255));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, blue);
  Rectangle(dc, 1, 1, 5, 5);
  EXPECT_EQ(target.at(1, 1), 0x00FF0000u);  // frame
  EXPECT_EQ(target.at(4, 4), 0x00FF0000u);  // right/bottom frame inside the rectangle
  EXPECT_EQ(target.at(2, 2), 0x000000FFu);  // interior
  EXPECT_EQ(target.at(5, 5), 0x00FFFFFFu);

  // Without a pen the filled area is one pixel smaller on the right and bottom.
  SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, 6, 1, 10, 5);
  EXPECT_EQ(target.at(6, 1), 0x000000FFu);
  EXPECT_EQ(target.at(8, 3), 0x000000FFu);
  EXPECT_EQ(target.at(9, 3), 0x00FFFFFFu);

  SelectObject(dc, pen);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, 0, 6, 6, 12);
  EXPECT_EQ(target.at(3, 6), 0x00FF0000u);   // top of the outline
  EXPECT_EQ(target.at(3, 9), 0x00FFFFFFu);   // hollow inside
  EXPECT_EQ(target.at(0, 6), 0x00FFFFFFu);   // corner outside

  RECT frame{6, 6, 12, 12};
  FrameRect(dc, &frame, blue);
  EXPECT_EQ(target.at(6, 6), 0x000000FFu);
  EXPECT_EQ(target.at(11, 11), 0x000000FFu);
  EXPECT_EQ(target.at(8, 8), 0x00FFFFFFu);

  // FillRgn and FrameRgn take logical coordinates, like the other drawing calls.
  target.Fill(0x00FFFFFF);
  SetViewportOrgEx(dc, 1, 1, nullptr);
  HRGN rgn = CreateRectRgn(0, 0, 6, 4);
  FillRgn(dc, rgn, blue);
  EXPECT_EQ(target.at(1, 1), 0x000000FFu);
  EXPECT_EQ(target.at(4, 4), 0x000000FFu);
  EXPECT_EQ(target.at(5, 5), 0x00FFFFFFu);
  Brush red(RGB(255, 0, 0));
  FrameRgn(dc, rgn, red, 2, 1);
  EXPECT_EQ(target.at(2, 2), 0x00FF0000u);   // within 2 of the left edge
  EXPECT_EQ(target.at(3, 2), 0x000000FFu);   // inside the frame
  EXPECT_EQ(target.at(3, 1), 0x00FF0000u);   // top row
  SetViewportOrgEx(dc, 0, 0, nullptr);
  DeleteObject(rgn);

  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), oldBrush);
}

TEST(Shapes, DrawEdgeUsesSystemColours) {
  platform::gdi::SetSystemColorSource([](int index) -> COLORREF { return static_cast<COLORREF>(index); });
  DibDC target(6, 6);
  RECT r{0, 0, 6, 6};
  ASSERT_TRUE(DrawEdge(target.dc(), &r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_ADJUST));
  // Sunken: outer shadow (16) / highlight (20), inner dark shadow (21) / light (22), middle face (15).
  EXPECT_EQ(target.at(0, 3), platform::gdi::PixelOf(16));
  EXPECT_EQ(target.at(5, 3), platform::gdi::PixelOf(20));
  EXPECT_EQ(target.at(1, 3), platform::gdi::PixelOf(21));
  EXPECT_EQ(target.at(4, 3), platform::gdi::PixelOf(22));
  EXPECT_EQ(target.at(3, 3), platform::gdi::PixelOf(15));
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.bottom, 4);
  // A brush given as a system colour index + 1.
  RECT one{0, 0, 1, 1};
  FillRect(target.dc(), &one, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(5 + 1)));
  EXPECT_EQ(target.at(0, 0), platform::gdi::PixelOf(5));
  platform::gdi::SetSystemColorSource(nullptr);
}

}  // namespace
