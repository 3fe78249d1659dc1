// The combo box: its items, the drop-down list by mouse and keys, the notifications, its
// geometry and colours.

#include <algorithm>

#include "ControlFixture.h"

namespace {

using ctltest::Command;
using ctltest::ControlTest;

// Checks the combo box from three sides: through its messages, through simulated mouse and keys,
// and through the geometry and pixels it ends up with. MakeCombo builds a filled control, and Info
// gives the handles and rectangles that ButtonCentre and ListShown are based on. A typical test
// opens the list, picks a row or presses a key, and then compares the selection, the text and the
// recorded CBN_ codes in order. Those codes stem from user input, while item messages sent by the
// program leave the record empty.
class Combo : public ControlTest {
 protected:
  // At (10, 10), 150 wide; the height given includes the list.
  HWND MakeCombo(DWORD style, int height = 200, std::vector<const char*> items = {"alpha", "beta", "gamma"}) {
    HWND combo = Make(WC_COMBOBOXA, style, RECT{10, 10, 160, 10 + height}, 1044);
    for (const char* item : items) Send(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return combo;
  }
  // cbSize must be set before the call, or GetComboBoxInfo fails. The check is an EXPECT because
  // gtest's ASSERT macros need a function returning void, so after a failure the caller still gets
  // a structure back.
  COMBOBOXINFO Info(HWND combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    EXPECT_TRUE(h.Call([&] { return GetComboBoxInfo(combo, &info); }));
    return info;
  }
  // rcButton is relative to the combo's client area, so the point goes to h.Click together with
  // the combo's own handle.
  POINT ButtonCentre(HWND combo) {
    const RECT b = Info(combo).rcButton;
    return POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  }
  // The list window exists while it is closed and is merely hidden, so its visibility tells
  // whether it is dropped.
  bool ListShown(HWND combo) {
    HWND list = Info(combo).hwndList;
    return h.Call([&] { return IsWindowVisible(list) != FALSE; });
  }
};

TEST_F(Combo, KeepsItemsWithTheirDataAndFindsThemWithoutRegardToCase) {
  HWND combo = MakeCombo(CBS_DROPDOWN | CBS_SORT, 200, {"delta", "Alpha", "charlie"});
  EXPECT_EQ(Send(combo, CB_GETCOUNT), 3);
  auto text = [&](int i) {
    char buffer[32] = {};
    EXPECT_EQ(Send(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer)), Send(combo, CB_GETLBTEXTLEN, i));
    return std::string(buffer);
  };
  EXPECT_EQ(text(0), "Alpha");
  EXPECT_EQ(text(2), "delta");
  EXPECT_EQ(Send(combo, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("bravo")), 1);  // no sorting here
  EXPECT_EQ(Send(combo, CB_SETITEMDATA, 1, 0x1234), TRUE);
  EXPECT_EQ(Send(combo, CB_GETITEMDATA, 1), 0x1234);
  EXPECT_EQ(Send(combo, CB_GETITEMDATA, 9), CB_ERR);
  EXPECT_EQ(Send(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ALPHA")), 0);
  // The search begins after the given index: items 1, 2 and 3 are tried before item 0.
  EXPECT_EQ(Send(combo, CB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>("alpha")), 0);  // wraps around
  EXPECT_EQ(Send(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("alp")), CB_ERR);
  // The selection shows in the edit field and follows deletions.
  EXPECT_EQ(Send(combo, CB_SETCURSEL, 2), 2);
  EXPECT_EQ(Text(combo), "charlie");
  // The list is Alpha, bravo, charlie, delta with index 2 selected. Removing index 0 shifts
  // charlie to 1; removing index 1 then deletes the selected item itself, which leaves no
  // selection.
  EXPECT_EQ(Send(combo, CB_DELETESTRING, 0), 3);
  EXPECT_EQ(Send(combo, CB_GETCURSEL), 1);
  EXPECT_EQ(Send(combo, CB_DELETESTRING, 1), 2);
  EXPECT_EQ(Send(combo, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(Send(combo, CB_SETCURSEL, 7), CB_ERR);
  EXPECT_EQ(Text(combo), "");
  Send(combo, CB_RESETCONTENT);
  EXPECT_EQ(Send(combo, CB_GETCOUNT), 0);
  EXPECT_TRUE(Commands().empty());  // nothing of this is the user's doing
}

TEST_F(Combo, ListOpensFromTheButtonAndAClickOnAnItemChoosesIt) {
  HWND combo = MakeCombo(CBS_DROPDOWN);
  const COMBOBOXINFO info = Info(combo);
  EXPECT_NE(info.hwndItem, combo);  // the edit child
  EXPECT_EQ(h.Call([&] { return GetDlgCtrlID(info.hwndItem); }), 1001);
  h.Click(combo, ButtonCentre(combo));
  ASSERT_TRUE(ListShown(combo));
  EXPECT_EQ(Send(combo, CB_GETDROPPEDSTATE), TRUE);
  const RECT list = h.Call([&] {
    RECT r;
    GetWindowRect(info.hwndList, &r);
    return r;
  });
  const RECT box = h.Call([&] {
    RECT r;
    GetWindowRect(combo, &r);
    return r;
  });
  EXPECT_EQ(list.top, box.bottom);  // right under the field
  EXPECT_EQ(list.left, box.left);
  const int itemHeight = static_cast<int>(Send(combo, CB_GETITEMHEIGHT, 0));
  h.Click(info.hwndList, POINT{20, itemHeight + itemHeight / 2});  // "beta"
  EXPECT_FALSE(ListShown(combo));
  EXPECT_EQ(Send(combo, CB_GETCURSEL), 1);
  EXPECT_EQ(Text(combo), "beta");
  // The opening click also brings the focus, hence CBN_SETFOCUS first. With the mouse the list
  // closes before the choice is reported, the reverse of the key sequence in the next test, where
  // Down selects while the list is open.
  EXPECT_EQ(Commands(), (std::vector<Command>{{1044, CBN_SETFOCUS}, {1044, CBN_DROPDOWN}, {1044, CBN_CLOSEUP},
                                              {1044, CBN_SELCHANGE}}));
  // A press outside closes the list without a choice.
  ClearRecord();
  h.Click(combo, ButtonCentre(combo));
  h.ClickAt(POINT{500, 400});
  EXPECT_FALSE(ListShown(combo));
  EXPECT_EQ(Commands(), (std::vector<Command>{{1044, CBN_DROPDOWN}, {1044, CBN_CLOSEUP}}));
  EXPECT_EQ(Send(combo, CB_GETCURSEL), 1);
}

TEST_F(Combo, KeysChooseAndOpenAndTheEditReportsTyping) {
  HWND combo = MakeCombo(CBS_DROPDOWN);
  Send(combo, CB_LIMITTEXT, 5);
  h.Run([&] { SetFocus(combo); });  // the edit child takes the focus
  // The limit counts bytes: a, b and the two-byte third character make 4, and the fourth character
  // would need 6. It is refused and leaves no entry in the record below.
  h.Type("ab汉字");
  EXPECT_EQ(Text(combo), "ab汉");
  // With the list closed, Down moves the selection directly, here from none to item 0, and
  // replaces the typed text.
  h.Key(VK_DOWN);
  EXPECT_EQ(Send(combo, CB_GETCURSEL), 0);
  EXPECT_EQ(Text(combo), "alpha");
  h.Key(0x73);  // F4
  EXPECT_TRUE(ListShown(combo));
  h.Key(VK_DOWN);
  h.Key(VK_RETURN);
  EXPECT_FALSE(ListShown(combo));
  EXPECT_EQ(Text(combo), "beta");
  h.KeyDown(VK_MENU);
  h.Key(VK_DOWN);
  h.KeyUp(VK_MENU);
  EXPECT_TRUE(ListShown(combo));
  h.Key(VK_ESCAPE);
  EXPECT_FALSE(ListShown(combo));
  EXPECT_EQ(Commands(), (std::vector<Command>{{1044, CBN_SETFOCUS},
                                              {1044, CBN_EDITUPDATE}, {1044, CBN_EDITCHANGE},    // a
                                              {1044, CBN_EDITUPDATE}, {1044, CBN_EDITCHANGE},    // b
                                              {1044, CBN_EDITUPDATE}, {1044, CBN_EDITCHANGE},    // 汉
                                              {1044, CBN_SELCHANGE},                             // Down
                                              {1044, CBN_DROPDOWN}, {1044, CBN_SELCHANGE},       // F4, Down
                                              {1044, CBN_CLOSEUP},                               // Enter
                                              {1044, CBN_DROPDOWN}, {1044, CBN_CLOSEUP}}));      // Alt+Down, Escape
}

TEST_F(Combo, DropListFieldHeightDroppedHeightAndColoursOfTheParent) {
  std::vector<std::pair<UINT, HWND>> asked;
  h.Run([&] {
    host.hook = [&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (m != WM_CTLCOLOREDIT && m != WM_CTLCOLORLISTBOX) return std::nullopt;
      asked.emplace_back(m, reinterpret_cast<HWND>(l));
      SetBkColor(reinterpret_cast<HDC>(w), RGB(255, 255, 0));
      // The control paints with this brush after the hook has returned, so it must outlive the
      // call; being static, one brush serves every call. SetBkColor covers the cells behind the
      // text and the brush the rest.
      static HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
      return reinterpret_cast<LRESULT>(yellow);
    };
  });
  HWND combo = MakeCombo(CBS_DROPDOWNLIST, 100);
  const COMBOBOXINFO info = Info(combo);
  EXPECT_EQ(info.hwndItem, combo);  // no edit child
  auto height = [&] {
    return h.Call([&] {
      RECT r;
      GetWindowRect(combo, &r);
      return r.bottom - r.top;
    });
  };
  // Index -1 addresses the field instead of a list item. The window is 6 pixels taller than the
  // field's item height, so the 16 set next gives 22.
  EXPECT_EQ(height(), Send(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)) + 6);
  EXPECT_EQ(Send(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 16), 0);
  EXPECT_EQ(height(), 22);
  // A height given later counts the list in, and the field keeps its own.
  h.Run([&] { SetWindowPos(combo, nullptr, 0, 0, 150, 22 + 160, SWP_NOMOVE | SWP_NOZORDER); });
  EXPECT_EQ(height(), 22);
  const RECT dropped = h.Call([&] {
    RECT r{};
    SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  });
  EXPECT_EQ(dropped.bottom - dropped.top, 22 + 160);
  // The kind stays what it was made as.
  h.Run([&] { SetWindowLongA(combo, GWL_STYLE, (GetWindowLongA(combo, GWL_STYLE) & ~CBS_DROPDOWNLIST) | CBS_DROPDOWN); });
  EXPECT_EQ(Info(combo).hwndItem, combo);
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(h.WindowPixel(combo, 10, 11), RGB(255, 255, 0));  // the field on the parent's brush
  h.Click(combo, POINT{20, 10});
  ASSERT_TRUE(ListShown(combo));
  ASSERT_TRUE(h.WaitIdle());
  const auto questions = h.Call([&] { return asked; });
  // Matching the handle as well as the message shows that the list itself asked for its colours,
  // not the field.
  EXPECT_NE(std::find(questions.begin(), questions.end(), std::make_pair(WM_CTLCOLORLISTBOX, info.hwndList)),
            questions.end());
  // A letter chooses the next item that starts with it.
  h.Key(VK_ESCAPE);
  h.Type("g");
  EXPECT_EQ(Send(combo, CB_GETCURSEL), 2);
}

TEST_F(Combo, ListScrollsWithItsScrollBarAndChoosesFromTheShownRows) {
  std::vector<const char*> items;
  static const char* names[] = {"i0", "i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9"};
  for (const char* n : names) items.push_back(n);
  HWND combo = MakeCombo(CBS_DROPDOWNLIST, 0, items);
  const int itemHeight = static_cast<int>(Send(combo, CB_GETITEMHEIGHT, 0));
  // Four rows of the list.
  h.Run([&] { SetWindowPos(combo, nullptr, 0, 0, 150, itemHeight + 6 + 4 * itemHeight + 2, SWP_NOMOVE | SWP_NOZORDER); });
  h.Click(combo, POINT{20, 10});
  const COMBOBOXINFO info = Info(combo);
  const RECT client = h.Call([&] {
    RECT r;
    GetClientRect(info.hwndList, &r);
    return r;
  });
  // The size set above is the field (item height + 6) plus four rows and 2 pixels of list border.
  // With an item height of 12 that is 18 + 50 = 68, and the list's client area is 48.
  EXPECT_EQ(client.bottom, 4 * itemHeight);
  // The scroll bar's down arrow at the right of the list, twice.
  const POINT down{client.right - 8, client.bottom - 4};
  h.Click(info.hwndList, down);
  EXPECT_TRUE(ListShown(combo));
  h.Click(info.hwndList, down);
  // Each arrow click scrolls by one row, so after two the top row is index 2, and a click in the
  // middle of that row selects i2.
  h.Click(info.hwndList, POINT{20, itemHeight / 2});  // the first row shown
  EXPECT_FALSE(ListShown(combo));
  EXPECT_EQ(Send(combo, CB_GETCURSEL), 2);
}

}  // namespace
