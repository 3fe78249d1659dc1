// Popup menus: choosing by click and by keyboard, dismissing, disabled items, owner-drawn
// items measured and drawn through the CMenu object, TPM_RETURNCMD.

#include <atomic>

#include "AppFixture.h"

namespace {

using apptest::AppTest;

class MenuOwner : public CWnd {
 public:
  std::vector<UINT> commands;

 protected:
  void OnMenu(UINT id) { commands.push_back(id); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuOwner, CWnd)
ON_COMMAND_RANGE(1000, 1010, &MenuOwner::OnMenu)
END_MESSAGE_MAP()

// An owner-drawn menu: every item 100 x 24, red while selected, grey otherwise.
class PaintedMenu : public CMenu {
 public:
  int measured = 0;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
    ++measured;
    mis->itemWidth = 100;
    mis->itemHeight = 24;
  }
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    CDC* dc = CDC::FromHandle(dis->hDC);
    dc->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(200, 0, 0) : RGB(90, 90, 90));
  }
};

class MenuTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    h.Run([&] {
      owner.CreateEx(0, nullptr, "菜单", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, nullptr, nullptr);
      menu.CreatePopupMenu();
      menu.AppendMenu(MF_STRING, 1000, "关于");
      menu.AppendMenu(MF_SEPARATOR);
      menu.AppendMenu(MF_STRING | MF_GRAYED, 1001, "禁用");
      menu.AppendMenu(MF_STRING, 1002, "退出(&X)");
    });
  }
  void TearDown() override {
    h.Run([&] {
      menu.DestroyMenu();
      owner.DestroyWindow();
    });
    AppTest::TearDown();
  }
  // Opens menu at (200, 150) from the UI thread's loop; the result lands in result.
  void Open(CMenu& m, UINT flags = TPM_LEFTBUTTON) {
    result = -100;
    Post([&m, flags, this] { result = m.TrackPopupMenu(flags, 200, 150, &owner); });
  }
  HWND MenuWindow() { return FindTop(kMenuWindowClass, ""); }
  std::vector<UINT> Commands() {
    h.WaitIdle();
    return h.Call([&] { return owner.commands; });
  }
  // The centre of item i of the text menu above (three borders, 20-pixel items, an
  // 8-pixel separator) in the menu window's client coordinates.
  static POINT Item(int i) {
    static const int tops[] = {3, 23, 31, 51};
    return POINT{30, tops[i] + 4};
  }

  MenuOwner owner;
  CMenu menu;
  std::atomic<int> result{-100};
};

TEST_F(MenuTest, AClickChoosesAnItemAndTheOwnerGetsItsCommand) {
  Open(menu);
  HWND popup = MenuWindow();
  ASSERT_TRUE(popup);
  RECT r;
  GetWindowRect(popup, &r);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 150);
  // A disabled item and the separator choose nothing; the menu stays open.
  h.Click(popup, Item(2));
  h.Click(popup, Item(1));
  EXPECT_TRUE(IsWindow(popup));
  h.Click(popup, Item(3));
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_EQ(result, TRUE);
  EXPECT_EQ(Commands(), (std::vector<UINT>{1002}));
}

TEST_F(MenuTest, KeysMoveTheHighlightChooseAndDismiss) {
  Open(menu);
  ASSERT_TRUE(MenuWindow());
  h.Key(VK_DOWN);    // 关于
  h.Key(VK_DOWN);    // 禁用 (the separator is skipped)
  h.Key(VK_RETURN);  // a disabled item: nothing
  EXPECT_TRUE(MenuWindow());
  h.Key(VK_UP);
  h.Key(VK_RETURN);
  EXPECT_FALSE(MenuWindow());
  EXPECT_EQ(Commands(), (std::vector<UINT>{1000}));

  // The letter after '&' chooses its item.
  Open(menu);
  h.Type("x");
  EXPECT_FALSE(MenuWindow());
  EXPECT_EQ(Commands(), (std::vector<UINT>{1000, 1002}));

  // Escape and a press outside the menu dismiss it without a command.
  Open(menu);
  h.Key(VK_ESCAPE);
  EXPECT_FALSE(MenuWindow());
  EXPECT_EQ(result, FALSE);
  Open(menu);
  h.ClickAt(POINT{60, 60});
  EXPECT_FALSE(MenuWindow());
  EXPECT_EQ(result, FALSE);
  EXPECT_EQ(Commands().size(), 2u);
}

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheirMenuObject) {
  PaintedMenu painted;
  h.Run([&] {
    painted.CreatePopupMenu();
    painted.AppendMenu(MF_OWNERDRAW, 1002, nullptr);
    painted.AppendMenu(MF_OWNERDRAW, 1000, nullptr);
  });
  Open(painted, TPM_LEFTBUTTON | TPM_RETURNCMD);
  HWND popup = MenuWindow();
  ASSERT_TRUE(popup);
  EXPECT_EQ(h.Call([&] { return painted.measured; }), 2);
  RECT client;
  GetClientRect(popup, &client);
  EXPECT_EQ(client.right, 106);
  EXPECT_EQ(client.bottom, 54);
  EXPECT_EQ(h.WindowPixel(popup, 50, 15), RGB(90, 90, 90));
  h.MoveTo(popup, POINT{50, 40});
  EXPECT_EQ(h.WindowPixel(popup, 50, 40), RGB(200, 0, 0));
  EXPECT_EQ(h.WindowPixel(popup, 50, 15), RGB(90, 90, 90));
  h.Click(popup, POINT{50, 40});
  EXPECT_EQ(result, 1000);  // returned, not sent as a command
  EXPECT_TRUE(Commands().empty());
  h.Run([&] { painted.DestroyMenu(); });
}

TEST_F(MenuTest, MenusKeepTheirItems) {
  h.Run([&] {
    EXPECT_EQ(menu.GetMenuItemCount(), 4u);
    EXPECT_EQ(menu.GetMenuItemID(3), 1002u);
    CString text;
    menu.GetMenuString(1000, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "关于");
    EXPECT_EQ(menu.EnableMenuItem(1001, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(menu.GetMenuState(1001, MF_BYCOMMAND) & MF_GRAYED, 0u);
    menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, 1003, "新");
    EXPECT_EQ(menu.GetMenuItemID(0), 1003u);
    EXPECT_TRUE(menu.DeleteMenu(1003, MF_BYCOMMAND));
    EXPECT_EQ(menu.GetMenuItemCount(), 4u);
    EXPECT_EQ(CMenu::FromHandlePermanent(menu), &menu);
    EXPECT_EQ(::GetMenuItemCount(reinterpret_cast<HMENU>(0x1234)), -1);
  });
}

TEST_F(MenuTest, WideItemsKeepTheirGbkText) {
  h.Run([&] {
    ASSERT_TRUE(AppendMenuW(menu, MF_STRING, 1004, u"帮助\tF1"));
    char text[32] = {};
    GetMenuStringA(menu, 1004, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "帮助\tF1");
    ASSERT_TRUE(ModifyMenuW(menu, 4, MF_BYPOSITION | MF_STRING, 1005, u"设置"));
    EXPECT_EQ(menu.GetMenuItemID(4), 1005u);
    GetMenuStringA(menu, 1005, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "设置");
    // Owner-drawn items keep the value as their item data.
    static const WCHAR marker[] = u"x";
    ASSERT_TRUE(AppendMenuW(menu, MF_OWNERDRAW, 1006, marker));
    EXPECT_EQ(menu.GetMenuItemCount(), 6u);
    EXPECT_FALSE(AppendMenuW(reinterpret_cast<HMENU>(0x1234), MF_STRING, 1, u"x"));
  });
}

}  // namespace
