// Buttons, check boxes and radio buttons, owner drawing, statics and progress bars.

#include "ControlFixture.h"

namespace {

using ctltest::Command;
using ctltest::ControlTest;

// Drives control windows with simulated mouse and key input and checks what a user or a parent
// would notice: check states, recorded WM_COMMAND codes, pixels and message results. The fixture
// classes take the harness, the host window and its record from ControlTest, and Button adds a
// shortcut for reading a check state. Tests create controls, act on them through h or Send, and
// wait for idle before reading painted pixels. Hooks are installed before the controls they watch
// exist, so the first messages are seen too.
class Button : public ControlTest {
 protected:
  WPARAM Check(HWND b) { return static_cast<WPARAM>(Send(b, BM_GETCHECK)); }
};

TEST_F(Button, ClicksChangeAutomaticBoxesAndTheRadioButtonsOfOneGroup) {
  // WS_GROUP starts a group that runs up to the next control with WS_GROUP, so A and B belong
  // together and C begins another. The order of creation therefore matters.
  HWND a = Make(WC_BUTTONA, BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 10, 110, 30}, 1, "A");
  HWND b = Make(WC_BUTTONA, BS_AUTORADIOBUTTON, RECT{10, 40, 110, 60}, 2, "B");
  HWND c = Make(WC_BUTTONA, BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 70, 110, 90}, 3, "C");
  HWND box = Make(WC_BUTTONA, BS_AUTOCHECKBOX, RECT{10, 100, 110, 120}, 4, "D");
  HWND plain = Make(WC_BUTTONA, BS_CHECKBOX, RECT{10, 130, 110, 150}, 5, "E");
  HWND push = Make(WC_BUTTONA, BS_PUSHBUTTON, RECT{10, 160, 110, 190}, 6, "OK");
  h.Click(a, POINT{5, 10});
  h.Click(c, POINT{5, 10});
  h.Click(b, POINT{5, 10});
  EXPECT_EQ(Check(a), BST_UNCHECKED);  // B took the check of its group
  EXPECT_EQ(Check(b), BST_CHECKED);
  EXPECT_EQ(Check(c), BST_CHECKED);  // another group
  h.Click(box, POINT{5, 10});
  EXPECT_EQ(Check(box), BST_CHECKED);
  h.Click(box, POINT{5, 10});
  EXPECT_EQ(Check(box), BST_UNCHECKED);
  h.Click(plain, POINT{5, 10});
  EXPECT_EQ(Check(plain), BST_UNCHECKED);  // a plain box leaves its state to the parent
  Send(plain, BM_SETCHECK, BST_CHECKED);
  EXPECT_EQ(Check(plain), BST_CHECKED);
  // Released outside: no click. Space on the focused button: a click.
  h.MoveTo(push, POINT{5, 5});
  // The press gives the button the focus, and moving away before the release cancels the click but
  // leaves the focus there. That is why the space key below reaches this button and accounts for
  // the single entry with id 6.
  h.Press();
  EXPECT_EQ(Send(push, BM_GETSTATE) & BST_PUSHED, BST_PUSHED);
  h.MoveTo(POINT{500, 400});
  h.Release();
  h.Key(VK_SPACE);
  EXPECT_EQ(Commands(), (std::vector<Command>{{1, BN_CLICKED}, {3, BN_CLICKED}, {2, BN_CLICKED}, {4, BN_CLICKED},
                                              {4, BN_CLICKED}, {5, BN_CLICKED}, {6, BN_CLICKED}}));
  EXPECT_EQ(Send(push, WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  Send(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(Send(push, WM_GETDLGCODE), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(Button, OwnerDrawnButtonIsDrawnByItsParent) {
  std::vector<std::pair<UINT, UINT>> draws;  // action, state
  h.Run([&] {
    host.hook = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
      // Returning nullopt passes a message on to HostProc's own handling, so WM_COMMAND still gets
      // recorded for the last check.
      if (m != WM_DRAWITEM) return std::nullopt;
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
      EXPECT_EQ(dis->CtlType, ODT_BUTTON);
      EXPECT_EQ(dis->CtlID, 9u);
      draws.emplace_back(dis->itemAction, dis->itemState);
      HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
      FillRect(dis->hDC, &dis->rcItem, green);
      DeleteObject(green);
      return TRUE;
    };
  });
  HWND b = Make(WC_BUTTONA, BS_OWNERDRAW, RECT{20, 20, 100, 50}, 9, "draw");
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.WindowPixel(b, 40, 15), RGB(0, 255, 0));
  h.Run([&] { draws.clear(); });
  h.MoveTo(b, POINT{10, 10});
  h.Press();
  // Copied before the release, because the button may then be drawn again unselected and back()
  // would no longer show the pressed state.
  const auto pressed = h.Call([&] { return draws; });
  h.Release();
  ASSERT_FALSE(pressed.empty());
  EXPECT_EQ(pressed.back().first, ODA_SELECT);
  EXPECT_TRUE(pressed.back().second & ODS_SELECTED);
  EXPECT_EQ(Commands().back(), (Command{9, BN_CLICKED}));
}

class Static : public ControlTest {};

TEST_F(Static, TextIsAlignedAndOnlyNotifyingStaticsTakeClicks) {
  int parentClicks = 0;
  h.Run([&] {
    host.hook = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      // A static without SS_NOTIFY is transparent to the mouse, so a press on it arrives at the
      // parent as WM_LBUTTONDOWN.
      if (m == WM_LBUTTONDOWN) ++parentClicks;
      return std::nullopt;
    };
  });
  HWND centre = Make(WC_STATICA, SS_CENTER, RECT{0, 0, 100, 12}, 1, "ab");
  HWND right = Make(WC_STATICA, SS_RIGHT | SS_NOTIFY, RECT{0, 20, 100, 32}, 2, "ab");
  ASSERT_TRUE(h.WaitIdle());
  // Two characters of 6 pixels are 12 wide, and (100 - 12) / 2 = 44. Pixels are compared with each
  // other instead of with fixed colours, so the result does not hang on the static's background
  // colour.
  EXPECT_NE(h.WindowPixel(centre, 45, 6), h.WindowPixel(centre, 40, 6));  // "ab" at 44..56
  EXPECT_EQ(h.WindowPixel(centre, 40, 6), h.WindowPixel(centre, 60, 6));
  EXPECT_NE(h.WindowPixel(right, 95, 6), h.WindowPixel(right, 80, 6));    // at 88..100
  h.Click(centre, POINT{50, 5});
  h.Click(right, POINT{50, 5});
  EXPECT_EQ(h.Call([&] { return parentClicks; }), 1);
  EXPECT_EQ(Commands(), (std::vector<Command>{{2, STN_CLICKED}}));
  // A bitmap static takes the bitmap's size.
  HWND picture = Make(WC_STATICA, SS_BITMAP, RECT{0, 40, 5, 45}, 3);
  const RECT r = h.Call([&] {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 30, 20);
    ReleaseDC(nullptr, screen);
    SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    RECT client;
    GetClientRect(picture, &client);
    return client;
  });
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.bottom, 20);
}

class Progress : public ControlTest {};

TEST_F(Progress, KeepsItsRangeStepsAroundAndFillsInProportion) {
  HWND bar = Make(PROGRESS_CLASSA, 0, RECT{10, 10, 210, 30}, 1);
  EXPECT_EQ(Send(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 200)), MAKELONG(0, 100));
  EXPECT_EQ(Send(bar, PBM_SETPOS, 250), 0);
  EXPECT_EQ(Send(bar, PBM_GETPOS), 200);  // kept in the range
  EXPECT_EQ(Send(bar, PBM_SETSTEP, 30), 10);
  // PBM_STEPIT returns the position before the step. 200 + 30 = 230 lies 30 past the upper limit,
  // and the bar ends up at 30.
  EXPECT_EQ(Send(bar, PBM_STEPIT), 200);
  EXPECT_EQ(Send(bar, PBM_GETPOS), 30);  // past the end: starts over
  PBRANGE range{};
  EXPECT_EQ(Send(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 0);
  EXPECT_EQ(range.iHigh, 200);
  EXPECT_EQ(static_cast<COLORREF>(Send(bar, PBM_SETBARCOLOR, 0, RGB(255, 0, 0))), CLR_DEFAULT);
  Send(bar, PBM_SETBKCOLOR, 0, RGB(0, 0, 255));
  Send(bar, PBM_SETPOS, 100);
  ASSERT_TRUE(h.WaitIdle());
  // Position 100 of 0..200 fills half of the 200 pixel wide bar: columns 0 to 99 have the bar
  // colour and column 100 is the first of the background.
  EXPECT_EQ(h.WindowPixel(bar, 99, 10), RGB(255, 0, 0));
  EXPECT_EQ(h.WindowPixel(bar, 100, 10), RGB(0, 0, 255));
}

}  // namespace
