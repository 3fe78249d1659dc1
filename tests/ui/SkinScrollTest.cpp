// The skinned scroll bars: their geometry at the edges of the range, holding arrows and
// the track (auto repeat on the timers' clock), thumb drags clamped to the last position,
// double clicks, and a list view wrapped in a frame whose bars take the place of its own.

#include "StandardTestSupport.h"

#include <vector>

#include "ui/standard/SkinListCtrl.h"
#include "ui/standard/SkinScrollWnd.h"

namespace {

using stdtest::StandardTest;

// Cell (column, row) of the skin bitmap, each one colour.
COLORREF CellColour(int column, int row) { return RGB(20 + column * 25, 40 + row * 80, 200 - column * 10); }

class SkinScrollTest : public StandardTest {
 protected:
  void SetUp() override {
    StandardTest::SetUp();
    h.SetClock(1'000'000'000);
    std::vector<std::uint32_t> pixels(144 * 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 144; ++x) {
        const COLORREF c = CellColour(x / 16, y / 16);
        pixels[static_cast<std::size_t>(y * 144 + x)] = GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
      }
    skin = CreateBitmap(144, 48, 1, 32, pixels.data());
  }
  void TearDown() override {
    StandardTest::TearDown();
    DeleteObject(skin);
  }
  // A vertical bar on the host at (x, 10), reporting to the host.
  void MakeBar(CSkinScrollBar& bar, int x, int length, int min, int max, UINT page, int pos) {
    h.Run([&] {
      ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_VERT, CRect(x, 10, x + 16, 10 + length), &host, 700));
      bar.SetBitmap(skin);
      SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, min, max, page, pos, 0};
      bar.SetScrollInfo(&info, TRUE);
    });
  }
  std::vector<stdtest::Host::Scroll> Scrolls() {
    h.WaitIdle();
    return h.Call([&] { return host.scrolls; });
  }
  HBITMAP skin = nullptr;
};

TEST_F(SkinScrollTest, GeometryAtTheEdgesOfTheRange) {
  CSkinScrollBar& bar = Own<CSkinScrollBar>();
  CSkinScrollBar& shorty = Own<CSkinScrollBar>();
  CSkinScrollBar& fits = Own<CSkinScrollBar>();
  MakeBar(bar, 10, 100, 0, 99, 5, 45);
  MakeBar(shorty, 40, 20, 0, 99, 5, 0);
  MakeBar(fits, 70, 100, 0, 49, 200, 0);  // a page larger than the range
  h.Run([&] {
    // Track 68, thumb 68 x 5 / 100 = 3 raised to 6; at 45 it starts at 16 + 62 x 45 / 95.
    EXPECT_EQ(bar.GetPartRect(SB_THUMBTRACK), CRect(0, 45, 16, 51));
    EXPECT_EQ(bar.GetPartRect(SB_LINEUP), CRect(0, 0, 16, 16));
    EXPECT_EQ(bar.GetPartRect(SB_PAGEUP), CRect(0, 16, 16, 45));
    EXPECT_EQ(bar.GetPartRect(SB_PAGEDOWN), CRect(0, 51, 16, 84));
    EXPECT_EQ(bar.HitTest(3, 47), SB_THUMBTRACK);
    EXPECT_EQ(bar.HitTest(3, 99), SB_LINEDOWN);
    EXPECT_EQ(bar.HitTest(3, -1), CSkinScrollBar::kNone);
    EXPECT_EQ(bar.HitTest(3, 100), CSkinScrollBar::kNone);
    // 20 long: no track, no thumb, the arrows share the bar.
    EXPECT_EQ(shorty.GetPartRect(SB_LINEUP), CRect(0, 0, 16, 10));
    EXPECT_EQ(shorty.GetPartRect(SB_LINEDOWN), CRect(0, 10, 16, 20));
    EXPECT_TRUE(shorty.GetPartRect(SB_THUMBTRACK).IsRectEmpty());
    // Everything fits: no thumb is drawn, and the one a press finds stays inside the track.
    EXPECT_TRUE(fits.GetPartRect(SB_THUMBTRACK).IsRectEmpty());
    EXPECT_EQ(fits.HitTest(3, 17), SB_THUMBTRACK);
    EXPECT_EQ(fits.HitTest(3, 84), SB_LINEDOWN);
    EXPECT_EQ(bar.GetCellRect(SB_PAGEDOWN, 2), CRect(48, 32, 64, 48));
  });
  // Painted from row 0: arrows, track and thumb.
  EXPECT_EQ(Screen(110 + 8, 110 + 5), CellColour(0, 0));
  EXPECT_EQ(Screen(110 + 8, 110 + 30), CellColour(3, 0));
  EXPECT_EQ(Screen(110 + 8, 110 + 47), CellColour(2, 0));
  EXPECT_EQ(Screen(110 + 8, 110 + 95), CellColour(1, 0));
}

TEST_F(SkinScrollTest, HeldArrowRepeatsAfterTheDelayAndStopsAtTheLastPosition) {
  CSkinScrollBar& bar = Own<CSkinScrollBar>();
  MakeBar(bar, 10, 100, 0, 99, 10, 50);
  const HWND hwnd = bar.GetSafeHwnd();
  h.MoveTo(hwnd, POINT{8, 95});
  h.Press();
  EXPECT_EQ(Screen(110 + 8, 110 + 95), CellColour(1, 2));  // pressed
  EXPECT_EQ(Scrolls().size(), 1u);
  h.AdvanceClock(499);
  EXPECT_EQ(Scrolls().size(), 1u);
  h.AdvanceClock(1);
  EXPECT_EQ(Scrolls().size(), 2u);
  h.AdvanceClock(100);
  h.AdvanceClock(100);
  EXPECT_EQ(Scrolls().size(), 4u);
  // The window reached its last position (max - page + 1): the repeat stops there.
  h.Run([&] {
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 90, 0};
    bar.SetScrollInfo(&info, TRUE);
  });
  h.AdvanceClock(100);
  h.AdvanceClock(100);
  EXPECT_EQ(Scrolls().size(), 4u);
  h.Release();
  EXPECT_EQ(Screen(110 + 8, 110 + 95), CellColour(1, 0));
  for (const auto& s : Scrolls()) {
    EXPECT_EQ(s.message, static_cast<UINT>(WM_VSCROLL));
    EXPECT_EQ(s.code, SB_LINEDOWN);
    EXPECT_EQ(s.bar, hwnd);
  }
  // A double click is one press: one line, not two.
  h.Run([&] { host.scrolls.clear(); });
  h.DoubleClick(hwnd, POINT{8, 5});
  ASSERT_EQ(Scrolls().size(), 1u);
  EXPECT_EQ(Scrolls()[0].code, SB_LINEUP);
  h.AdvanceClock(1000);
  EXPECT_EQ(Scrolls().size(), 1u);
}

TEST_F(SkinScrollTest, DraggedThumbTracksAndStaysWithinTheRange) {
  CSkinScrollBar& bar = Own<CSkinScrollBar>();
  MakeBar(bar, 10, 100, 0, 99, 5, 45);
  const HWND hwnd = bar.GetSafeHwnd();
  h.MoveTo(hwnd, POINT{8, 47});
  h.Press();
  h.MoveTo(hwnd, POINT{8, 57});  // 10 pixels: 10 x 95 / 62 = 15 positions
  EXPECT_EQ(Screen(110 + 8, 110 + 58), CellColour(2, 2));  // the dragged thumb (55 to 61) in the pressed row
  EXPECT_EQ(Screen(110 + 8, 110 + 46), CellColour(3, 0));  // the track where it was
  h.MoveTo(hwnd, POINT{8, 300});  // far past the end: the last position, 95
  h.Release();
  const auto scrolls = Scrolls();
  ASSERT_EQ(scrolls.size(), 3u);
  EXPECT_EQ(scrolls[0].code, SB_THUMBTRACK);
  EXPECT_EQ(scrolls[0].pos, 60);
  EXPECT_EQ(scrolls[1].pos, 95);
  EXPECT_EQ(scrolls[2].code, SB_THUMBPOSITION);
  EXPECT_EQ(scrolls[2].pos, 95);
  h.Run([&] {
    SCROLLINFO info{sizeof info, SIF_ALL};
    bar.GetScrollInfo(&info, SIF_ALL);
    EXPECT_EQ(info.nTrackPos, -1);
    EXPECT_EQ(info.nPos, 45);  // the bar moves only when its owner tells it
  });
}

TEST_F(SkinScrollTest, ThumbOfARangeThatFitsGoesNowhere) {
  CSkinScrollBar& bar = Own<CSkinScrollBar>();
  MakeBar(bar, 10, 100, 0, 49, 200, 0);
  const HWND hwnd = bar.GetSafeHwnd();
  h.MoveTo(hwnd, POINT{8, 50});
  h.Press();
  h.MoveTo(hwnd, POINT{8, 80});
  h.MoveTo(hwnd, POINT{8, 20});
  h.Release();
  const auto scrolls = Scrolls();
  ASSERT_EQ(scrolls.size(), 1u);
  EXPECT_EQ(scrolls[0].code, SB_THUMBPOSITION);
  EXPECT_EQ(scrolls[0].pos, 0);
}

class WrappedListTest : public SkinScrollTest {
 protected:
  void Wrap(int rows) {
    h.Run([&] {
      ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | WS_BORDER, CRect(20, 20, 260, 220), &host, 300));
      list.InsertColumn(0, "名字", LVCFMT_LEFT, 200);
      for (int i = 0; i < rows; ++i) list.InsertItem(i, ("玩家" + std::to_string(i)).c_str());
      frame = SkinWndScroll(&list, skin);
    });
    h.WaitIdle();
  }
  int Top() { return h.Call([&] { return list.GetTopIndex(); }); }
  CSkinListCtrl list;
  CSkinScrollWnd* frame = nullptr;
};

TEST_F(WrappedListTest, BarsTakeThePlaceOfTheWindowsOwn) {
  Wrap(60);
  ASSERT_NE(frame, nullptr);
  h.Run([&] {
    EXPECT_EQ(CWnd::FromHandlePermanent(list.GetParent()->GetSafeHwnd()), &frame->Limit());
    EXPECT_EQ(frame->GetDlgCtrlID(), 300);
    EXPECT_TRUE(frame->GetStyle() & WS_BORDER);   // the border moved to the frame
    EXPECT_FALSE(list.GetStyle() & WS_BORDER);
    CRect r;
    frame->GetWindowRect(&r);
    host.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(20, 20, 260, 220));
    EXPECT_TRUE(frame->VertBar().IsWindowVisible());
    EXPECT_FALSE(frame->HorzBar().IsWindowVisible());
    frame->VertBar().GetWindowRect(&r);
    host.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(243, 21, 259, 219));  // inside the frame's border, 16 wide
    EXPECT_EQ(frame->VertBar().Info().nMax, 59);
    EXPECT_TRUE(frame->VertBar().IsWindowEnabled());
  });
  // The skinned bar, never the window's own, shows in that strip.
  EXPECT_EQ(Screen(100 + 250, 100 + 22 + 3), CellColour(0, 0));
  EXPECT_EQ(Screen(100 + 243, 100 + 200), CellColour(3, 0));
}

TEST_F(WrappedListTest, ArrowsTrackAndThumbScrollTheList) {
  Wrap(60);
  CSkinScrollBar& bar = frame->VertBar();
  const HWND hwnd = bar.GetSafeHwnd();
  h.Click(hwnd, POINT{8, 192});  // the down arrow of a bar 198 long
  EXPECT_EQ(Top(), 1);
  h.Run([&] { EXPECT_EQ(bar.Info().nPos, 1); });
  // Held in the track near the bottom: pages until the thumb reaches the pointer.
  h.MoveTo(hwnd, POINT{8, 170});
  h.Press();
  for (int i = 0; i < 30; ++i) h.AdvanceClock(100);
  h.Release();
  const CRect thumb = h.Call([&] { return bar.GetPartRect(SB_THUMBTRACK); });
  EXPECT_LE(thumb.top, 170);
  EXPECT_GT(thumb.bottom, 170 - 10);
  const int paged = Top();
  EXPECT_GT(paged, 20);
  EXPECT_LT(paged, 60);
  // Dragged to the top, the list follows while the thumb moves.
  h.MoveTo(hwnd, POINT{8, (thumb.top + thumb.bottom) / 2});
  h.Press();
  h.MoveTo(hwnd, POINT{8, 0});
  EXPECT_EQ(Top(), 0);
  h.Release();
  h.Run([&] { EXPECT_EQ(bar.Info().nPos, 0); });
}

TEST_F(WrappedListTest, FollowsTheWindowAndGoesWithIt) {
  Wrap(60);
  h.Run([&] { list.EnsureVisible(40, FALSE); });
  h.AdvanceClock(200);  // the frame's timer picks the window's state up
  h.Run([&] { EXPECT_EQ(frame->VertBar().Info().nPos, list.GetTopIndex()); });
  const HWND frameWindow = frame->GetSafeHwnd();
  h.Run([&] {
    list.DestroyWindow();
    EXPECT_FALSE(::IsWindow(frameWindow));
  });
}

}  // namespace
