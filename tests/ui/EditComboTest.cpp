// The skinned edit field and combo box: placement, text and colours from the script in
// both states, the border ring, the combo box's style rule and its arrow cells following
// the mouse.

#include "StandardTestSupport.h"

#include "ui/standard/UIComboBox.h"
#include "ui/standard/UIEdit.h"

namespace {

using stdtest::Pair;
using stdtest::StandardTest;

class EditComboTest : public StandardTest {
 protected:
  // The screen point of a client point of a child of the host.
  POINT OnScreen(CWnd& child, POINT client) {
    return h.Call([&] {
      child.ClientToScreen(&client);
      return client;
    });
  }
  COLORREF At(CWnd& child, POINT client) {
    const POINT p = OnScreen(child, client);
    return Screen(p.x, p.y);
  }
};

TEST_F(EditComboTest, EditFieldTakesItsPlaceTextAndColoursInBothStates) {
  CUIEdit& edit = Own<CUIEdit>();
  const ui::ScriptNode node = Script("编辑 = [CUIEdit]\n{\n" + Pair("Pos", 20, 30) + Pair("Size", 160, 24) +
                                     "\tCaptionText = \"账号名称\"\n\tTextColor = 0x0000FF\n\tBkColor = 0xE0FFE0\n"
                                     "\tDisableColor = 0x808080\n\tBorderColor = 0xFF0000\n}\n");
  h.Run([&] {
    ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, WC_EDITA, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 5, 5),
                              &host, 200));
    edit.Load(host.GetSafeHwnd(), node.Var(), node.Base());
    CRect r;
    edit.GetWindowRect(&r);
    host.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(20, 30, 180, 54));
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "账号名称");
  });
  // Enabled: red text (0x0000FF) on the background; the ring in blue (0xFF0000).
  auto reddish = [&] {
    h.WaitIdle();
    int n = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 100; ++x) {
        const COLORREF c = h.WindowPixel(edit.GetSafeHwnd(), x, y);
        n += GetRValue(c) > 200 && GetGValue(c) < 120 && GetBValue(c) < 120;
      }
    }
    return n;
  };
  EXPECT_GT(reddish(), 20);
  EXPECT_EQ(At(edit, POINT{150, 10}), RGB(0xE0, 0xFF, 0xE0));
  EXPECT_EQ(Screen(100 + 20, 100 + 30), RGB(0, 0, 255));
  EXPECT_EQ(Screen(100 + 179, 100 + 53), RGB(0, 0, 255));
  EXPECT_NE(Screen(100 + 21, 100 + 31), RGB(0, 0, 255));  // the inside is left alone
  // Disabled: the disabled background behind text that keeps its colour.
  h.Run([&] {
    edit.EnableWindow(FALSE);
    edit.UpdateWindow();
  });
  EXPECT_EQ(At(edit, POINT{150, 10}), RGB(0x80, 0x80, 0x80));
  EXPECT_GT(reddish(), 20);
}

TEST_F(EditComboTest, EditFieldWithoutEdgeGetsNoRing) {
  CUIEdit& edit = Own<CUIEdit>();
  const ui::ScriptNode node =
      Script("编辑 = [CUIEdit]\n{\n" + Pair("Pos", 20, 30) + Pair("Size", 160, 24) + "\tBorderColor = 0xFF0000\n}\n");
  h.Run([&] {
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(0, 0, 5, 5), &host, 200));
    edit.Load(host.GetSafeHwnd(), node.Var(), node.Base());
  });
  EXPECT_EQ(Screen(100 + 20, 100 + 30), RGB(255, 255, 255));
  // No CaptionText: the text stays as it was.
  h.Run([&] { EXPECT_EQ(edit.GetWindowTextLength(), 0); });
}

TEST_F(EditComboTest, ComboBoxesBecomeDropDownsMadeOrAttached) {
  EXPECT_EQ(CUIComboBox::DropDownStyle(WS_CHILD | CBS_DROPDOWNLIST), WS_CHILD | CBS_DROPDOWN);
  EXPECT_EQ(CUIComboBox::DropDownStyle(CBS_SIMPLE | CBS_SORT), CBS_DROPDOWN | CBS_SORT);
  EXPECT_EQ(CUIComboBox::DropDownStyle(CBS_DROPDOWN), CBS_DROPDOWN);
  CUIComboBox& made = Own<CUIComboBox>();
  CUIComboBox& attached = Own<CUIComboBox>();
  h.Run([&] {
    ASSERT_TRUE(made.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 150, 200), &host, 201));
    EXPECT_EQ(made.GetStyle() & CBS_DROPDOWNLIST, CBS_DROPDOWN);
    COMBOBOXINFO info{sizeof info};
    ASSERT_TRUE(made.GetComboBoxInfo(&info));
    EXPECT_NE(info.hwndItem, made.GetSafeHwnd());  // it has its edit part
    // A template's drop-down list keeps its kind and gets the drop-down style bits.
    HWND plain = CreateWindowExA(0, WC_COMBOBOXA, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 60, 140, 200,
                                 host.GetSafeHwnd(), reinterpret_cast<HMENU>(202), nullptr, nullptr);
    ASSERT_TRUE(attached.SubclassWindow(plain));
    EXPECT_EQ(attached.GetStyle() & CBS_DROPDOWNLIST, CBS_DROPDOWN);
  });
}

TEST_F(EditComboTest, ArrowCellsFollowTheMouseAndTheEnabledState) {
  // Cells 16 wide: normal red, hover green, pressed blue, disabled grey.
  const std::string arrow = Cells("arrow.png", 16, 12, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080});
  const ui::ScriptNode node = Script("组合 = [CUIComboBox]\n{\n" + Pair("Pos", 20, 40) + Pair("Size", 180, 200) +
                                     "\tBkColor = 0xF0F0F0\n\tDisableColor = 0xC0C0C0\n\tBorderColor = 0x000080\n"
                                     "\tArrowImage = \"" + arrow + "\"\n}\n");
  CUIComboBox& combo = Own<CUIComboBox>();
  RECT button{};
  h.Run([&] {
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 5, 5), &host, 203));
    combo.AddString("张三");
    combo.Load(host.GetSafeHwnd(), node.Var(), node.Base());
    combo.GetArrowRect(&button);
    combo.UpdateWindow();
  });
  EXPECT_EQ(h.Call([&] { return combo.GetArrowImage() != nullptr; }), true);
  const POINT centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  // The arrow image is 64 wide, so its cells are 16: the centre of the button shows one cell.
  EXPECT_EQ(At(combo, centre), RGB(255, 0, 0));
  EXPECT_EQ(At(combo, POINT{0, 0}), RGB(0x80, 0, 0));   // the border
  EXPECT_EQ(At(combo, POINT{1, 5}), RGB(0xF0, 0xF0, 0xF0));  // two pixels of background
  // The pointer rests on the button (a leave notice comes only when it goes); the presses
  // and moves come as the messages the combo box gets.
  h.MoveTo(combo.GetSafeHwnd(), centre);
  EXPECT_EQ(At(combo, centre), RGB(0, 255, 0));
  auto send = [&](UINT message, POINT at) {
    h.Run([&] {
      combo.SendMessage(message, 0, MAKELPARAM(at.x, at.y));
      combo.UpdateWindow();
    });
    return At(combo, centre);
  };
  EXPECT_EQ(send(WM_LBUTTONDOWN, centre), RGB(0, 0, 255));
  EXPECT_EQ(send(WM_MOUSEMOVE, centre), RGB(0, 0, 255));  // pressed stays pressed
  EXPECT_EQ(send(WM_MOUSEMOVE, POINT{5, 5}), RGB(255, 0, 0));
  EXPECT_EQ(send(WM_LBUTTONUP, centre), RGB(0, 255, 0));
  EXPECT_EQ(send(WM_MOUSELEAVE, centre), RGB(255, 0, 0));
  h.Run([&] {
    combo.ShowDropDown(FALSE);
    combo.EnableWindow(FALSE);
    combo.UpdateWindow();
  });
  EXPECT_EQ(At(combo, centre), RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(At(combo, POINT{1, 5}), RGB(0xC0, 0xC0, 0xC0));  // the frame in the disabled colour
  EXPECT_EQ(At(combo, POINT{button.left - 1, centre.y}), RGB(0xF0, 0xF0, 0xF0));  // on the background colour
}

}  // namespace
