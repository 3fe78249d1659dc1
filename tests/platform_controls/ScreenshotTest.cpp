// One screenshot of each control family under the headless display, drawn in the system's
// Chinese face, saved as controls-<family>.png for people to look at.

#include <cstring>
#include <string>

#include "ControlFixture.h"
#include "platform/gdi/CImage.h"

namespace {

using ctltest::ControlTest;

// Puts each family of controls into a known state with window messages, then compares one pixel of
// the result with the colour that state should give. A test creates its windows, sets them up
// inside h.Run, works out a probe point in screen coordinates and passes it to Save as its last
// step. Save waits until the display is idle, checks the pixel on the screen, writes the PNG and
// checks the same pixel in the reloaded file. The font in face lives from SetUp to TearDown and is
// shared by the controls that receive it through WM_SETFONT.
class Screenshot : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // A negative height asks for characters 12 pixels high, not a 12-pixel line cell, and several
    // probe points below depend on that text size.
    h.Run([&] { face = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体"); });
  }
  void TearDown() override {
    h.Run([&] { DeleteObject(face); });
    ControlTest::TearDown();
  }
  // Takes the rectangle as edges in the parent's client area and converts it to the width and
  // height CreateWindowExA wants. The control only borrows the font, so TearDown deletes it.
  HWND Add(const char* cls, DWORD style, RECT r, const char* text = "", DWORD exStyle = 0) {
    return h.Call([&] {
      HWND hwnd = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                  r.bottom - r.top, parent, nullptr, nullptr, nullptr);
      SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(face), TRUE);
      return hwnd;
    });
  }
  // Saves the screen and checks that the file holds it, with the given screen pixel.
  void Save(const char* family, POINT probe, COLORREF expected) {
    ASSERT_TRUE(h.WaitIdle());
    EXPECT_EQ(h.ScreenPixel(probe.x, probe.y), expected);
    const std::string path = std::string(HALL_CONTROL_SHOTS) + "/controls-" + family + ".png";
    ASSERT_TRUE(h.SaveScreenshot(path));
    CImage image;
    ASSERT_TRUE(SUCCEEDED(image.Load(path.c_str())));
    // Uses the screen point unchanged, so the saved image must start at the screen's origin and
    // keep its scale.
    EXPECT_EQ(image.GetPixel(probe.x, probe.y), expected);
  }
  HFONT face = nullptr;
};

TEST_F(Screenshot, EditsAndComboBoxes) {
  Add(WC_EDITA, ES_AUTOHSCROLL, RECT{20, 20, 220, 42}, "账号 player01", WS_EX_CLIENTEDGE);
  HWND password = Add(WC_EDITA, ES_PASSWORD | ES_AUTOHSCROLL, RECT{20, 50, 220, 72}, "secret", WS_EX_CLIENTEDGE);
  Add(WC_EDITA, ES_MULTILINE | WS_VSCROLL, RECT{20, 80, 220, 150}, "第一行\r\n第二行，很长很长的一行文字会自动换行\r\n第三行",
      WS_EX_CLIENTEDGE);
  // The height given to a combo box includes its dropped list, so the 180 pixels here are mostly
  // room for the items.
  HWND list = Add(WC_COMBOBOXA, CBS_DROPDOWNLIST, RECT{240, 20, 400, 200});
  HWND combo = Add(WC_COMBOBOXA, CBS_DROPDOWN, RECT{240, 60, 400, 200});
  h.Run([&] {
    for (const char* item : {"北京", "上海", "广州", "深圳"}) {
      SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    // Indices count from zero and neither box sorts its items, so 1 picks the second string added
    // and 2 the third.
    SendMessageA(list, CB_SETCURSEL, 1, 0);
    SendMessageA(combo, CB_SETCURSEL, 2, 0);
    SetFocus(password);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  });
  // The open list's highlighted item.
  const int itemHeight = static_cast<int>(Send(combo, CB_GETITEMHEIGHT, 0));
  // Only the closed part of the combo box counts as its window rectangle, so box.bottom is where
  // the open list begins.
  const RECT box = h.Call([&] {
    RECT r;
    GetWindowRect(combo, &r);
    return r;
  });
  // Skips the list's 1-pixel border and two whole items, then goes half an item further, into the
  // selected third one. With items 12 pixels high that is 1 + 24 + 6 = 31 pixels below the box. An
  // x offset of 30 passes the two 12-pixel characters of the text, so the probe meets plain
  // highlight.
  Save("edit-combo", POINT{box.left + 30, box.bottom + 1 + 2 * itemHeight + itemHeight / 2}, GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(Screenshot, ButtonsStaticsAndProgressBars) {
  Add(WC_BUTTONA, BS_GROUPBOX, RECT{20, 10, 300, 180}, "登录选项");
  Add(WC_BUTTONA, BS_DEFPUSHBUTTON, RECT{40, 40, 140, 66}, "登录");
  Add(WC_BUTTONA, BS_PUSHBUTTON, RECT{160, 40, 260, 66}, "取消");
  HWND remember = Add(WC_BUTTONA, BS_AUTOCHECKBOX, RECT{40, 80, 200, 100}, "记住密码");
  // WS_GROUP starts the radio group that the next radio button joins by creation order, so keep
  // the two adjacent.
  HWND telecom = Add(WC_BUTTONA, BS_AUTORADIOBUTTON | WS_GROUP, RECT{40, 110, 140, 130}, "电信");
  Add(WC_BUTTONA, BS_AUTORADIOBUTTON, RECT{160, 110, 260, 130}, "网通");
  Add(WC_STATICA, SS_CENTER, RECT{40, 140, 260, 160}, "正在连接服务器……");
  HWND progress = Add(PROGRESS_CLASSA, 0, RECT{20, 200, 300, 216});
  h.Run([&] {
    SendMessageA(remember, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(telecom, BM_SETCHECK, BST_CHECKED, 0);
    // The default range is 0 to 100, so 60 fills about 168 of the bar's 280 pixels, to roughly x =
    // 188. The probe at x = 30 is well inside the filled part.
    SendMessageA(progress, PBM_SETPOS, 60, 0);
    SendMessageA(progress, PBM_SETBARCOLOR, 0, RGB(0, 160, 0));
  });
  Save("buttons", POINT{30, 208}, RGB(0, 160, 0));
}

TEST_F(Screenshot, ListView) {
  HWND list = Add(WC_LISTVIEWA, LVS_REPORT | LVS_SHOWSELALWAYS, RECT{20, 20, 320, 220}, "", WS_EX_CLIENTEDGE);
  h.Run([&] {
    // A zero mask applies the given styles as a whole. Full-row selection is needed by the probe,
    // which lies 200 pixels into the client area, in the second column (160 to 260).
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    const char* titles[] = {"昵称", "等级"};
    for (int c = 0; c < 2; ++c) {
      LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH, LVCFMT_LEFT, c == 0 ? 160 : 100, const_cast<char*>(titles[c])};
      SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
    }
    for (int i = 0; i < 20; ++i) {
      std::string name = "玩家" + std::to_string(i + 1), level = "LV " + std::to_string(i % 13);
      LVITEMA item{LVIF_TEXT, i, 0, 0, 0, name.data()};
      SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
      // LVM_SETITEMTEXTA takes the row from wParam and only the column from the structure, so the
      // item index stays 0 here.
      LVITEMA sub{0, 0, 1};
      sub.pszText = level.data();
      SendMessageA(list, LVM_SETITEMTEXTA, i, reinterpret_cast<LPARAM>(&sub));
    }
    LVITEMA state{};
    // Only bits named in stateMask are changed, so the mask must carry the selected bit as well as
    // the state.
    state.stateMask = state.state = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
  });
  // The left member tells the list which part of the item to measure, and the call then overwrites
  // the whole rectangle. The result is in client coordinates, so the probe adds the window's
  // offset of 20 and the 2-pixel client edge.
  RECT row{LVIR_BOUNDS};
  Send(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
  // The selected row of a list without the focus, shown with LVS_SHOWSELALWAYS.
  Save("listview", POINT{20 + 2 + 200, 20 + 2 + row.top + 1}, GetSysColor(COLOR_BTNFACE));
}

TEST_F(Screenshot, ScrollBars) {
  HWND vertical = Add(WC_SCROLLBARA, SBS_VERT, RECT{20, 20, 37, 220});
  HWND horizontal = Add(WC_SCROLLBARA, SBS_HORZ, RECT{60, 20, 300, 37});
  h.Run([&] {
    // With a page of 20 the highest position is 99 - 20 + 1 = 80, so 40 puts the thumb halfway.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 20, 40, 0};
    SetScrollInfo(vertical, SB_CTL, &si, TRUE);
    SetScrollInfo(horizontal, SB_CTL, &si, TRUE);
  });
  // One pixel below the top edge of the vertical bar and near its middle, on the light upper edge
  // of the up arrow's button.
  Save("scrollbar", POINT{28, 21}, GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(Screenshot, RichEdit) {
  HWND box = h.Call([&] {
    return CreateWindowExA(WS_EX_CLIENTEDGE, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL,
                           20, 20, 300, 120, parent, nullptr, nullptr, nullptr);
  });
  h.Run([&] {
    CHARFORMAT2A cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR | CFM_FACE | CFM_SIZE;
    // The height is in twips, twenty to a point: 180 is 9 points, or 12 pixels at 96 dpi, the size
    // of the fixture's font.
    cf.yHeight = 9 * 20;
    std::strcpy(cf.szFaceName, "宋体");
    SendMessageA(box, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
    SendMessageA(box, EM_SETBKGNDCOLOR, 0, RGB(255, 250, 235));
    struct Piece {
      const char* text;
      COLORREF color;
    };
    const Piece pieces[] = {{"[系统] ", RGB(200, 0, 0)}, {"欢迎来到游戏大厅！\r\n", RGB(0, 0, 0)},
                            {"玩家1: ", RGB(0, 0, 200)}, {"大家好 ", RGB(0, 0, 0)}};
    for (const Piece& p : pieces) {
      // Moves the insertion point to the end, so the colour set next applies to the text about to
      // be inserted and not to earlier pieces.
      SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(-1), -1);
      // Narrowing the mask to the colour leaves the face and size from the default format alone.
      cf.dwMask = CFM_COLOR;
      cf.crTextColor = p.color;
      SendMessageA(box, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
      SendMessageA(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(p.text));
    }
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // This bitmap hides the fixture's font of the same name inside the lambda. It is made
    // compatible with the screen because a new memory DC holds a monochrome bitmap and would give
    // another one.
    HBITMAP face = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, face);
    RECT all{0, 0, 16, 16};
    HBRUSH yellow = CreateSolidBrush(RGB(255, 200, 0));
    FillRect(dc, &all, yellow);
    DeleteObject(yellow);
    SelectObject(dc, old);
    DeleteDC(dc);
    RichEdit_InsertImage(box, face);
    DeleteObject(face);
    for (int i = 0; i < 8; ++i) {
      SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(-1), -1);
      SendMessageA(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("\r\n一行又一行的聊天文字，显示行数随换行增加。"));
    }
    // Returns to the first line, as text added at the end can leave the view scrolled down.
    SendMessageA(box, WM_VSCROLL, SB_TOP, 0);
  });
  // The probe is right of the text: 21 characters of 12 pixels make 252, ending near x = 275.
  Save("richedit", POINT{300, 130}, RGB(255, 250, 235));
}

TEST_F(Screenshot, ToolTips) {
  HWND balloon = h.Call([&] {
    return CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_BALLOON, 0, 0, 0, 0, parent,
                           nullptr, nullptr, nullptr);
  });
  h.Run([&] {
    SendMessageA(balloon, WM_SETFONT, reinterpret_cast<WPARAM>(face), FALSE);
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    // A tracked tool appears on TTM_TRACKACTIVATE instead of on hovering, and the absolute flag
    // puts it exactly at the tracked point.
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = parent;
    tool.uId = 1;
    tool.lpszText = const_cast<char*>("账号不能为空");
    SendMessageA(balloon, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(balloon, TTM_SETTITLEA, TTI_INFO, reinterpret_cast<LPARAM>("提示"));
    SendMessageA(balloon, TTM_TRACKPOSITION, 0, MAKELPARAM(200, 200));
    SendMessageA(balloon, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  });
  // Read after activation, because the window is created with no size and takes its size from the
  // title and text.
  const RECT r = h.Call([&] {
    RECT w;
    GetWindowRect(balloon, &w);
    return w;
  });
  Save("tooltip", POINT{r.left + 20, r.top + 4}, GetSysColor(COLOR_INFOBK));
}

}  // namespace
