// The skinned list view and its header: placement and colours from the script, selected
// rows in the selection colours while staying selected, the header's height, images and
// titles, the border ring, and thumb tracking at the ends of the range.

#include "StandardTestSupport.h"

#include "platform/app/CScrollBar.h"
#include "ui/standard/SkinListCtrl.h"

namespace {

using stdtest::StandardTest;

constexpr COLORREF kHeaderFill = RGB(40, 90, 160);
constexpr COLORREF kSplit = RGB(250, 200, 0);

class SkinListTest : public StandardTest {
 protected:
  // A list on the host with three columns of 80 pixels and rows "行0" ... .
  void MakeList(CSkinListCtrl& list, DWORD style, int rows, const std::string& script) {
    const ui::ScriptNode node = Script(script);
    h.Run([&] {
      ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | style, CRect(0, 0, 10, 10), &host, 300));
      for (int c = 0; c < 3; ++c) list.InsertColumn(c, c == 0 ? "名字很长很长的第一列" : "列", LVCFMT_LEFT, 80);
      for (int i = 0; i < rows; ++i) list.InsertItem(i, ("行" + std::to_string(i)).c_str());
      list.Load(host.GetSafeHwnd(), node.Var(), node.Base());
      list.UpdateWindow();
    });
    h.WaitIdle();
  }
  std::string Skinned() {
    const std::string header = Png("header.png", 4, 30, [](int, int) { return 0xFF285AA0u; });
    const std::string split = Png("split.png", 2, 10, [](int, int) { return 0xFFFAC800u; });
    return "列表 = [CSkinListCtrl]\n{\n" + stdtest::Pair("Pos", 10, 20) + stdtest::Pair("Size", 300, 200) + "\tTextColor = 0x112233\n"
           " BkColor = 0xF0E0D0\n\tBorderColor = 0x0000FF\n\tSelectBkColor = 0x00AA00\n\tHeaderHeight = 30\n"
           " HeaderTextColor = 0xFFFFFF\n\tHeaderImage = \"" + header + "\"\n\tSplitImage = \"" + split + "\"\n}\n";
  }
};

TEST_F(SkinListTest, ScriptPlacesAndColoursTheListAndItsHeader) {
  CSkinListCtrl& list = Own<CSkinListCtrl>();
  MakeList(list, WS_BORDER, 20, Skinned());
  h.Run([&] {
    CRect r;
    list.GetWindowRect(&r);
    host.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(10, 20, 310, 220));
    EXPECT_EQ(list.GetTextColor(), 0x112233u);
    EXPECT_EQ(list.GetBkColor(), 0xF0E0D0u);
    EXPECT_EQ(list.GetTextBkColor(), 0xF0E0D0u);
    EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    EXPECT_EQ(list.GetBorderColor(), 0x0000FFu);
    EXPECT_EQ(list.GetSelectTextColor(), 0u);  // the script has none: black, not the initial white
    // The header is 30 high whatever its font; the rows start below it.
    CRect header, row;
    list.GetSkinHeader().GetWindowRect(&header);
    EXPECT_EQ(header.Height(), 30);
    ASSERT_TRUE(list.GetItemRect(0, &row, LVIR_BOUNDS));
    EXPECT_EQ(row.top, 30);
  });
  // Screen: the host at (100, 100), the list at (10, 20) in it, a one-pixel border.
  const int x0 = 111, y0 = 121;
  EXPECT_EQ(Screen(110, 130), RGB(255, 0, 0));  // the border colour 0x0000FF is red
  EXPECT_EQ(Screen(x0 + 3, y0 + 3), kHeaderFill);
  EXPECT_EQ(Screen(x0 + 80, y0 + 15), kSplit);   // column 1's left edge
  EXPECT_EQ(Screen(x0 + 160, y0 + 15), kSplit);  // column 2's
  EXPECT_EQ(Screen(x0, y0 + 15), kHeaderFill);   // never before the first column
  EXPECT_EQ(Screen(x0 + 270, y0 + 80), RGB(0xD0, 0xE0, 0xF0));  // below the rows' columns: BkColor
}

TEST_F(SkinListTest, SelectedRowsPaintInTheSelectionColoursAndStaySelected) {
  CSkinListCtrl& list = Own<CSkinListCtrl>();
  MakeList(list, 0, 5, Skinned());
  RECT row{};
  h.Run([&] {
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    list.GetItemRect(2, &row, LVIR_BOUNDS);
    list.UpdateWindow();
  });
  h.WaitIdle();
  int black = 0, normal = 0;
  for (int x = 0; x < 240; ++x) {
    for (int y = row.top; y < row.bottom; ++y) {
      const COLORREF c = h.WindowPixel(list.GetSafeHwnd(), x, y);
      black += c == RGB(0, 0, 0);
      normal += c == RGB(0x33, 0x22, 0x11);
    }
  }
  EXPECT_GT(black, 10);  // selected text in black
  EXPECT_EQ(normal, 0);
  EXPECT_EQ(h.WindowPixel(list.GetSafeHwnd(), 230, row.top + 1), RGB(0, 0xAA, 0));
  EXPECT_EQ(h.WindowPixel(list.GetSafeHwnd(), 230, row.bottom + 1), RGB(0xD0, 0xE0, 0xF0));
  h.Run([&] { EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED), LVIS_SELECTED); });
}

TEST_F(SkinListTest, LongTitlesEndInAnEllipsisInsideTheirColumn) {
  CSkinListCtrl& list = Own<CSkinListCtrl>();
  MakeList(list, 0, 1, Skinned());
  // The first title is wider than its column: no white title pixel reaches past the
  // column's right edge less the 6-pixel margin.
  int beyond = 0, inside = 0;
  for (int y = 2; y < 28; ++y) {
    for (int x = 0; x < 80; ++x) {
      const COLORREF c = h.WindowPixel(list.GetSafeHwnd(), x, y);
      const bool white = GetRValue(c) > 160 && GetGValue(c) > 160;  // title ink on the blue header
      (x >= 74 ? beyond : inside) += white;
    }
  }
  EXPECT_GT(inside, 40);
  EXPECT_EQ(beyond, 0);
}

TEST_F(SkinListTest, NoBorderWithoutANonClientEdgeAndNoMoveWithoutASize) {
  CSkinListCtrl& list = Own<CSkinListCtrl>();
  MakeList(list, 0, 3, "列表 = [CSkinListCtrl]\n{\n" + stdtest::Pair("Pos", 50, 60) + "\tBorderColor = 0x0000FF\n}\n");
  h.Run([&] {
    CRect r;
    list.GetWindowRect(&r);
    host.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(0, 0, 10, 10));
    list.MoveWindow(10, 20, 200, 100);
  });
  EXPECT_NE(Screen(110, 130), RGB(255, 0, 0));
}

TEST_F(SkinListTest, ThumbTrackingFollowsTheBarAndSurvivesAnEmptyRange) {
  CSkinListCtrl& list = Own<CSkinListCtrl>();
  MakeList(list, WS_BORDER, 50, Skinned());
  h.Run([&] {
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 20), 0);
    EXPECT_EQ(list.GetTopIndex(), 20);
    EXPECT_EQ(list.GetScrollPos(SB_VERT), 20);
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
    EXPECT_EQ(list.GetTopIndex(), 0);
    // Columns of 400 pixels in a list about 298 wide: the page is the client width.
    list.SetColumnWidth(2, 240);
    list.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30), 0);
    EXPECT_EQ(list.GetScrollPos(SB_HORZ), 30);
  });
  // A list whose rows and columns fit: vertical max = min and horizontal page 0.
  CSkinListCtrl& small = Own<CSkinListCtrl>();
  MakeList(small, 0, 2, Skinned());
  h.Run([&] {
    SCROLLINFO v{sizeof v, SIF_ALL}, hz{sizeof hz, SIF_ALL};
    small.GetScrollInfo(SB_VERT, &v);
    small.GetScrollInfo(SB_HORZ, &hz);
    EXPECT_EQ(v.nMax, v.nMin);
    EXPECT_EQ(hz.nPage, 0u);
    small.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3), 0);
    small.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3), 0);
    EXPECT_EQ(small.GetTopIndex(), 0);
  });
}

}  // namespace
