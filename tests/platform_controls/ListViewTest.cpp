// The list view in report view with its header: custom-draw colours, header layout and
// column tracking (refused, allowed, disabled), selection by mouse and keys with their
// notifications, item rectangles, hit tests and scrolling in rows and pixels.

#include <algorithm>
#include <string>

#include "ControlFixture.h"

namespace {

using ctltest::ControlTest;

constexpr COLORREF kBack = RGB(240, 240, 240);
constexpr COLORREF kText = RGB(0, 0, 255);
const std::vector<UINT> kHeaderCodes{HDN_BEGINTRACKA, HDN_TRACKA, HDN_ITEMCHANGINGA, HDN_ITEMCHANGEDA, HDN_ENDTRACKA};
const std::vector<UINT> kListCodes{LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK, NM_DBLCLK, NM_RCLICK, NM_SETFOCUS};

class ListView : public ControlTest {
 protected:
  // At (10, 10), 300 x 200, columns of 100, 80 and 60 pixels; rows are 14 pixels (the test
  // font's 12 + 2) below a header of 20 (12 + 8).
  HWND MakeList(int rows, DWORD style = 0) {
    HWND list = Make(WC_LISTVIEWA, LVS_REPORT | style, RECT{10, 10, 310, 210}, 200);
    h.Run([&] {
      const int widths[] = {100, 80, 60};
      const char* titles[] = {"name", "level", "vip"};
      for (int c = 0; c < 3; ++c) {
        LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH | LVCF_FMT, LVCFMT_LEFT, widths[c], const_cast<char*>(titles[c])};
        EXPECT_EQ(SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column)), c);
      }
      SendMessageA(list, LVM_SETBKCOLOR, 0, kBack);
      SendMessageA(list, LVM_SETTEXTBKCOLOR, 0, kBack);
      SendMessageA(list, LVM_SETTEXTCOLOR, 0, kText);
      for (int i = 0; i < rows; ++i) {
        std::string text = "row" + std::to_string(i);
        LVITEMA item{LVIF_TEXT | LVIF_PARAM, i, 0, 0, 0, text.data(), 0, 0, 1000 + i};
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        LVITEMA sub{0, 0, 1};
        sub.pszText = const_cast<char*>("LV 3");
        SendMessageA(list, LVM_SETITEMTEXTA, i, reinterpret_cast<LPARAM>(&sub));
      }
    });
    return list;
  }
  void Select(HWND list, int index) {
    h.Run([&] {
      LVITEMA state{};
      state.stateMask = state.state = LVIS_SELECTED;
      SendMessageA(list, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
    });
  }
  RECT ItemRect(HWND list, int index, int code = LVIR_BOUNDS, int subItem = -1) {
    return h.Call([&] {
      RECT r{code, subItem, 0, 0};
      SendMessageA(list, subItem < 0 ? LVM_GETITEMRECT : LVM_GETSUBITEMRECT, index, reinterpret_cast<LPARAM>(&r));
      return r;
    });
  }
  // The parent's notifications among the codes of interest, in arrival order.
  std::vector<UINT> Notifications(const std::vector<UINT>& of) {
    return h.Call([&] {
      std::vector<UINT> codes;
      for (UINT code : host.notifications)
        if (std::find(of.begin(), of.end(), code) != of.end()) codes.push_back(code);
      return codes;
    });
  }
  HWND Header(HWND list) { return reinterpret_cast<HWND>(Send(list, LVM_GETHEADER)); }
};

TEST_F(ListView, CustomDrawColoursOverrideTheSelectionAndTheItemStaysSelected) {
  HWND list = MakeList(5);
  Send(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
  int changesWhilePainting = 0;
  bool inPaint = false;
  h.Run([&] {
    // What a skinned list does: draw selected rows in its own colours by hiding the
    // selection from the list for the time of the row's painting.
    host.hook = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
      if (m != WM_NOTIFY) return std::nullopt;
      auto* hdr = reinterpret_cast<NMHDR*>(l);
      if (hdr->code == LVN_ITEMCHANGED && inPaint) ++changesWhilePainting;
      if (hdr->code != NM_CUSTOMDRAW) return std::nullopt;
      auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(l);
      static bool wasSelected = false;
      LVITEMA state{};
      state.stateMask = LVIS_SELECTED;
      switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT: inPaint = true; return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT:
          wasSelected = SendMessageA(hdr->hwndFrom, LVM_GETITEMSTATE, cd->nmcd.dwItemSpec, LVIS_SELECTED) != 0;
          if (wasSelected) {
            cd->clrText = RGB(255, 255, 255);
            cd->clrTextBk = RGB(255, 0, 0);
            SendMessageA(hdr->hwndFrom, LVM_SETITEMSTATE, cd->nmcd.dwItemSpec, reinterpret_cast<LPARAM>(&state));
          }
          return cd->nmcd.dwItemSpec == 3 ? CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT : CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
          if (cd->iSubItem == 1) cd->clrTextBk = RGB(0, 255, 0);
          return CDRF_DODEFAULT;
        case CDDS_ITEMPOSTPAINT:
          if (wasSelected) {
            state.state = LVIS_SELECTED;
            SendMessageA(hdr->hwndFrom, LVM_SETITEMSTATE, cd->nmcd.dwItemSpec, reinterpret_cast<LPARAM>(&state));
          }
          return CDRF_DODEFAULT;
        case CDDS_POSTPAINT: inPaint = false; return CDRF_DODEFAULT;
        default: return CDRF_DODEFAULT;
      }
    };
    SetFocus(list);
  });
  Select(list, 1);
  ASSERT_TRUE(h.WaitIdle());
  const RECT row1 = ItemRect(list, 1);
  EXPECT_EQ(row1.top, 20 + 14);
  // The whole selected row in the parent's colours, its text in white.
  EXPECT_EQ(h.WindowPixel(list, 150, row1.top + 1), RGB(255, 0, 0));
  EXPECT_EQ(h.WindowPixel(list, 230, row1.top + 1), RGB(255, 0, 0));
  EXPECT_EQ(h.WindowPixel(list, 2 + 3, row1.top + 7), RGB(255, 255, 255));
  // Unselected rows keep the list's colours; sub-item colours apply to their cell only.
  const RECT row0 = ItemRect(list, 0);
  EXPECT_EQ(h.WindowPixel(list, 150, row0.top + 1), kBack);
  EXPECT_EQ(h.WindowPixel(list, 2 + 3, row0.top + 7), kText);
  const RECT row3 = ItemRect(list, 3);
  EXPECT_EQ(h.WindowPixel(list, 150, row3.top + 1), RGB(0, 255, 0));
  EXPECT_EQ(h.WindowPixel(list, 50, row3.top + 1), kBack);
  EXPECT_EQ(Send(list, LVM_GETITEMSTATE, 1, LVIS_SELECTED), LVIS_SELECTED);
  EXPECT_EQ(h.Call([&] { return changesWhilePainting; }), 0);
}

TEST_F(ListView, HeaderLayoutComesFromTheHeaderWindowAndTrackingCanBeRefused) {
  HWND list = MakeList(3);
  HWND header = Header(list);
  // A header whose layout forces its own height, as a skinned header does.
  static WNDPROC original = nullptr;
  h.Run([&] {
    original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(header, GWLP_WNDPROC));
    SetWindowLongPtrA(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      const LRESULT r = CallWindowProcA(original, hwnd, m, w, l);
      if (m == HDM_LAYOUT) {
        auto* layout = reinterpret_cast<HDLAYOUT*>(l);
        layout->pwpos->cy = 30;
        layout->prc->top = 30;
      }
      return r;
    }));
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  });
  EXPECT_EQ(ItemRect(list, 0).top, 30);
  EXPECT_EQ(h.Call([&] {
    RECT r;
    GetClientRect(header, &r);
    return r.bottom;
  }), 30);

  bool refuse = true;
  h.Run([&] {
    host.hook = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
      if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == HDN_BEGINTRACKA && refuse) {
        host.notifications.push_back(HDN_BEGINTRACKA);
        return 1;
      }
      return std::nullopt;
    };
  });
  auto drag = [&](int by) {
    h.MoveTo(header, POINT{100, 10});  // the divider after the first column
    h.Press();
    h.MoveTo(header, POINT{100 + by, 10});
    h.Release();
  };
  drag(30);
  EXPECT_EQ(Send(list, LVM_GETCOLUMNWIDTH, 0), 100);
  EXPECT_EQ(Notifications(kHeaderCodes), std::vector<UINT>{HDN_BEGINTRACKA});
  ClearRecord();
  h.Run([&] { refuse = false; });
  drag(30);
  EXPECT_EQ(Send(list, LVM_GETCOLUMNWIDTH, 0), 130);
  EXPECT_EQ(ItemRect(list, 0, LVIR_BOUNDS, 1).left, 130);  // the next column moved along
  EXPECT_EQ(Notifications(kHeaderCodes),
            (std::vector<UINT>{HDN_BEGINTRACKA, HDN_TRACKA, HDN_ITEMCHANGINGA, HDN_ITEMCHANGEDA, HDN_ENDTRACKA}));
  // A disabled header takes no drag at all.
  ClearRecord();
  h.Run([&] { EnableWindow(header, FALSE); });
  drag(-50);
  EXPECT_EQ(Send(list, LVM_GETCOLUMNWIDTH, 0), 130);
  EXPECT_TRUE(Notifications(kHeaderCodes).empty());
}

TEST_F(ListView, MouseAndKeysSelectAndNotify) {
  HWND list = MakeList(5);
  const RECT row2 = ItemRect(list, 2);
  h.Click(list, POINT{20, row2.top + 5});
  EXPECT_EQ(Send(list, LVM_GETITEMSTATE, 2, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(Notifications(kListCodes),
            (std::vector<UINT>{NM_SETFOCUS, LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}));
  // Hit tests: the label of the first column; a sub-item only without full-row select in
  // the sub-item test.
  LVHITTESTINFO hit{POINT{150, row2.top + 5}};
  EXPECT_EQ(Send(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
  EXPECT_EQ(Send(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
  EXPECT_EQ(hit.iSubItem, 1);
  EXPECT_EQ(hit.flags, LVHT_ONITEMLABEL);
  Send(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  EXPECT_EQ(Send(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
  // Keys move the selection; Ctrl adds to it; the empty area below the rows clears it.
  h.Key(VK_DOWN);
  EXPECT_EQ(Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 3);
  h.KeyDown(VK_CONTROL);
  h.Click(list, POINT{20, ItemRect(list, 0).top + 5});
  h.KeyUp(VK_CONTROL);
  EXPECT_EQ(Send(list, LVM_GETSELECTEDCOUNT), 2);
  ClearRecord();
  h.Click(list, POINT{20, 190}, VK_RBUTTON);
  EXPECT_EQ(Send(list, LVM_GETSELECTEDCOUNT), 0);
  EXPECT_EQ(Notifications(kListCodes).back(), NM_RCLICK);
  h.DoubleClick(list, POINT{20, row2.top + 5});
  EXPECT_EQ(Notifications(kListCodes).back(), NM_DBLCLK);
  // Put into another window, as a frame of skinned scroll bars does, the list still tells
  // the parent it was made with.
  HWND frame = Make(WC_STATICA, 0, RECT{0, 0, 400, 300}, 9);
  h.Run([&] { SetParent(list, frame); });
  ClearRecord();
  h.Click(list, POINT{20, row2.top + 5});
  EXPECT_EQ(Notifications(kListCodes).back(), NM_CLICK);
  // Items are found by their data.
  LVFINDINFOA find{LVFI_PARAM, nullptr, 1003};
  EXPECT_EQ(Send(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 3);
  EXPECT_EQ(Send(list, LVM_DELETEITEM, 3), TRUE);
  EXPECT_EQ(Send(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), -1);
}

TEST_F(ListView, ScrollsInWholeRowsAndInPixels) {
  HWND list = MakeList(20);
  EXPECT_EQ(Send(list, LVM_GETCOUNTPERPAGE), 12);  // (200 - 20) / 14
  EXPECT_TRUE(h.Call([&] { return GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL; }));
  EXPECT_EQ(Send(list, LVM_SCROLL, 0, 3 * 14), TRUE);
  EXPECT_EQ(Send(list, LVM_GETTOPINDEX), 3);
  Send(list, LVM_SCROLL, 0, 20);  // rounded to one row
  EXPECT_EQ(Send(list, LVM_GETTOPINDEX), 4);
  Send(list, LVM_ENSUREVISIBLE, 19, FALSE);
  EXPECT_EQ(Send(list, LVM_GETTOPINDEX), 8);
  EXPECT_EQ(ItemRect(list, 8).top, 20);
  Send(list, WM_VSCROLL, SB_TOP);
  EXPECT_EQ(Send(list, LVM_GETTOPINDEX), 0);
  // Wider columns than the client area scroll sideways, the header with them.
  Send(list, LVM_SETCOLUMNWIDTH, 0, 400);
  EXPECT_TRUE(h.Call([&] { return GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL; }));
  Send(list, LVM_SCROLL, 50, 0);
  EXPECT_EQ(ItemRect(list, 0).left, -50);
  EXPECT_EQ(h.Call([&] {
    RECT r;
    GetWindowRect(Header(list), &r);
    POINT p{r.left, r.top};
    ScreenToClient(list, &p);
    return p.x;
  }), -50);
  // With a small image list the first column keeps room for the icon.
  h.Run([&] {
    HIMAGELIST images = ImageList_Create(16, 18, ILC_COLOR32, 1, 1);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 18);
    ReleaseDC(nullptr, screen);
    ImageList_Add(images, bitmap, nullptr);
    DeleteObject(bitmap);
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  });
  Send(list, LVM_SCROLL, -50, 0);
  const RECT icon = ItemRect(list, 0, LVIR_ICON);
  EXPECT_EQ(icon.right - icon.left, 16);
  EXPECT_EQ(icon.bottom - icon.top, 18);  // rows as high as the images
  EXPECT_EQ(ItemRect(list, 0, LVIR_LABEL).left, 16);
  EXPECT_EQ(ItemRect(list, 0, LVIR_BOUNDS, 2).left, 400 + 80);
}

}  // namespace
