// The scroll bar control: its info, the arrows' repeat, page presses and thumb drags.

#include "ControlFixture.h"

namespace {

using ctltest::ControlTest;

// Drives a scroll bar with messages and simulated mouse input, then checks both its stored numbers
// and the notifications its parent receives. MakeBar gives the tests the same geometry, from which
// their mouse points are worked out, and Scrolls copies the scroll codes recorded in host. The
// host does not answer a notification by setting a position, so the bar's own position stays put
// during presses and drags.
class ScrollBar : public ControlTest {
 protected:
  // A vertical bar 17 x 200: arrows of 17, track 166; range 0-99 with page 10 gives a thumb
  // of 16 pixels over 150 pixels of travel.
  HWND MakeBar() {
    HWND bar = Make(WC_SCROLLBARA, SBS_VERT, RECT{300, 10, 317, 210}, 44);
    h.Run([&] {
      SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 10, 0, 0};
      SetScrollInfo(bar, SB_CTL, &si, TRUE);
    });
    return bar;
  }
  std::vector<UINT> Scrolls() {
    return h.Call([&] { return host.scrolls; });
  }
};

TEST_F(ScrollBar, KeepsItsInfoInRange) {
  HWND bar = MakeBar();
  const SCROLLINFO info = h.Call([&] {
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 500, 0};
    SetScrollInfo(bar, SB_CTL, &si, FALSE);
    // The structure is reused for reading, so the mask must grow from the position alone to all
    // fields.
    si.fMask = SIF_ALL;
    GetScrollInfo(bar, SB_CTL, &si);
    return si;
  });
  EXPECT_EQ(info.nPos, 90);  // max - page + 1
  EXPECT_EQ(info.nPage, 10u);
  EXPECT_EQ(info.nTrackPos, 90);
  // SBM_SETPOS returns the position it replaces.
  EXPECT_EQ(Send(bar, SBM_SETPOS, 3, FALSE), 90);
  EXPECT_EQ(Send(bar, SBM_GETPOS), 3);
}

TEST_F(ScrollBar, ArrowsRepeatWhileHeldAndEveryPressEnds) {
  // Time is set by hand so that the repeat can be checked to the millisecond: the first comes
  // after 400 and the next 50 later.
  h.SetClock(1'000'000'000);
  HWND bar = MakeBar();
  h.MoveTo(bar, POINT{8, 195});
  h.Press();
  EXPECT_EQ(Scrolls(), std::vector<UINT>{SB_LINEDOWN});
  EXPECT_EQ(h.Call([&] { return host.scrollFrom.front(); }), bar);
  h.AdvanceClock(399);
  EXPECT_EQ(Scrolls().size(), 1u);
  h.AdvanceClock(1);
  h.AdvanceClock(50);
  h.Release();
  EXPECT_EQ(Scrolls(), (std::vector<UINT>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
  ClearRecord();
  h.Click(bar, POINT{8, 100});  // the track below the thumb
  EXPECT_EQ(Scrolls(), (std::vector<UINT>{SB_PAGEDOWN, SB_ENDSCROLL}));
}

TEST_F(ScrollBar, ThumbDragTracksAndEndsWithThePosition) {
  HWND bar = MakeBar();
  std::vector<int> positions;
  h.Run([&] {
    host.hook = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_VSCROLL && (LOWORD(w) == SB_THUMBTRACK || LOWORD(w) == SB_THUMBPOSITION))
        positions.push_back(HIWORD(w));
      return std::nullopt;
    };
  });
  h.MoveTo(bar, POINT{8, 20});  // 3 pixels into the thumb at 17
  h.Press();
  // 75 of the 150 pixels of travel is half of the highest position, 90, hence 45.
  h.MoveTo(bar, POINT{8, 20 + 75});
  // During the drag only the track position moves; nPos stays 0 until the owner sets it.
  EXPECT_EQ(h.Call([&] {
    SCROLLINFO si{sizeof si, SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &si);
    return std::make_pair(si.nTrackPos, si.nPos);
  }), std::make_pair(45, 0));
  h.Release();
  EXPECT_EQ(h.Call([&] { return positions; }), (std::vector<int>{45, 45}));
  EXPECT_EQ(Scrolls(), (std::vector<UINT>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
}

}  // namespace
