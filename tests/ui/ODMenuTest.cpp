// The owner-drawn icon menu: the version and theme answers, measuring in both looks,
// separators, where texts, accelerators, highlights and images are drawn, item images
// from bitmap and tool bar resources (three per command in the XP look), menus loaded
// from a menu resource, and a menu tracked on the display.

#include "StandardTestSupport.h"

#include "platform/shell/Shell.h"
#include "ui/standard/ODMenu.h"
#include "ui/util/DcState.h"

namespace {

using stdtest::StandardTest;

class ODMenuTest : public StandardTest {
 protected:
  void TearDown() override {
    ODMenu::SetMenuDrawModes(ODMenu::kXpLook, ODMenu::kClassicLook);
    StandardTest::TearDown();
  }
  // Item index of the menu drawn alone into a bitmap of 200 x height on white.
  struct Drawn {
    std::vector<COLORREF> pixels;
    int width;
    COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // The first and last columns right of from whose pixels differ from the background
    // (the ink of a text).
    std::pair<int, int> Ink(COLORREF background, int from = 22) const {
      int first = width, last = -1;
      for (int y = 0; y < static_cast<int>(pixels.size()) / width; ++y)
        for (int x = from; x < width; ++x)
          if (At(x, y) != background) first = std::min(first, x), last = std::max(last, x);
      return {first, last};
    }
  };
  Drawn Draw(ODMenu& menu, int index, UINT state, int height) {
    return h.Call([&] {
      Drawn out{std::vector<COLORREF>(200u * static_cast<unsigned>(height)), 200};
      HDC screen = GetDC(nullptr);
      ui::MemoryBitmap canvas(screen, 200, height);
      ReleaseDC(nullptr, screen);
      RECT all{0, 0, 200, height};
      FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      const ODMenuData* item = menu.GetItem(index);
      DRAWITEMSTRUCT dis{ODT_MENU, 0, item->id, 0, state, reinterpret_cast<HWND>(menu.m_hMenu), canvas.dc(), all,
                         reinterpret_cast<ULONG_PTR>(item)};
      menu.DrawItem(&dis);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < 200; ++x) out.pixels[static_cast<std::size_t>(y * 200 + x)] = GetPixel(canvas.dc(), x, y);
      return out;
    });
  }
  MEASUREITEMSTRUCT Measure(ODMenu& menu, int index) {
    return h.Call([&] {
      MEASUREITEMSTRUCT mis{ODT_MENU, 0, menu.GetItem(index)->id, 0, 0, reinterpret_cast<ULONG_PTR>(menu.GetItem(index))};
      menu.MeasureItem(&mis);
      return mis;
    });
  }
  // Item images: a 256-colour bitmap resource of two 16 x 15 images (a blue, then a green
  // centre on grey 192) and the tool bar of the same number.
  void ImageResources() {
    dir.Write("tools.bmp", [] {
      // 8 bits per pixel: palette 0 grey 192, 1 blue, 2 green.
      std::string bmp = "BM";
      auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) bmp += static_cast<char>(v >> (8 * i) & 0xFF);
      };
      const int w = 32, hgt = 15, stride = w;
      put(54 + 12 + stride * hgt, 4), put(0, 4), put(54 + 12, 4), put(40, 4), put(w, 4), put(hgt, 4), put(1, 2);
      put(8, 2), put(0, 4), put(stride * hgt, 4), put(2835, 4), put(2835, 4), put(3, 4), put(0, 4);
      put(0xC0C0C0, 4), put(0x0000FF, 4), put(0x00FF00, 4);
      for (int y = hgt - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
          const bool centre = x % 16 >= 4 && x % 16 < 12 && y >= 4 && y < 11;
          put(!centre ? 0 : x < 16 ? 1 : 2, 1);
        }
      return bmp;
    }());
    static std::string path;
    path = Gbk(dir.File("tools.bmp"));
    const platform::BitmapResource bitmaps[] = {{300, path.c_str()}};
    platform::SetBitmapResources(bitmaps);
    static const BYTE toolbar[] = {1, 0, 16, 0, 15, 0, 3, 0, 0xD1, 0x07, 0, 0, 0xD2, 0x07};  // 2001, separator, 2002
    const platform::DataResource data[] = {{241, 300, toolbar}};
    platform::SetDataResources(data);
  }
};

TEST_F(ODMenuTest, VersionThemeAndLighterColours) {
  EXPECT_EQ(ODMenu::GetWinVersion(), 1);  // an NT system later than XP: the classic look
  EXPECT_EQ(ODMenu::ActiveDrawMode(), ODMenu::kClassicLook);
  EXPECT_TRUE(ODMenu::IsClassicThemePath("C:\\WINDOWS\\Resources\\Themes\\windows classic.theme"));
  EXPECT_TRUE(ODMenu::IsClassicThemePath("Windows Classic.theme"));
  EXPECT_FALSE(ODMenu::IsClassicThemePath("C:\\Themes\\Luna.theme"));
  EXPECT_FALSE(ODMenu::IsClassicThemePath("Classic.theme"));
  EXPECT_FALSE(ODMenu::IsClassicThemePath(nullptr));
  EXPECT_FALSE(ODMenu::IsClassicTheme());  // no such registry key here
  const struct {
    COLORREF in;
    double factor;
    COLORREF out;
  } cases[] = {
      {RGB(0, 100, 255), 0.5, RGB(127, 177, 255)},
      {RGB(51, 153, 255), 0.7, RGB(193, 224, 255)},
      {RGB(10, 20, 30), 0, RGB(10, 20, 30)},
      {RGB(10, 20, 30), 1.5, RGB(10, 20, 30)},
      {RGB(10, 20, 30), 1, RGB(255, 255, 255)},
  };
  for (const auto& c : cases) EXPECT_EQ(ODMenu::LightenColor(c.in, c.factor), c.out) << c.factor;
}

TEST_F(ODMenuTest, ItemsMeasureByLookAndSeparatorsTakeNoCommand) {
  ODMenu& menu = Own<ODMenu>();
  h.Run([&] {
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendItemA(MF_STRING, 1002, "关于");
    menu.AppendItemA(MF_STRING | MF_GRAYED | MF_CHECKED, 0, "不算数");  // command 0: a separator
    menu.AppendItemA(MF_STRING, 1000, "退出");
    EXPECT_EQ(menu.GetItem(1)->flags, MF_SEPARATOR | MF_OWNERDRAW);
    EXPECT_TRUE(menu.GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(menu.GetItem(0)->flags, MF_STRING | MF_OWNERDRAW);
    EXPECT_EQ(menu.GetItem(0)->text, u"关于");
  });
  // Classic: the larger of icon height + 4 and SM_CYMENU (20 here); XP: 15 + 7.
  EXPECT_EQ(Measure(menu, 0).itemHeight, 20u);
  EXPECT_EQ(Measure(menu, 1).itemHeight, 10u);
  EXPECT_EQ(Measure(menu, 1).itemWidth, 0u);
  // Code 1 measures with the DC's own font (the system font), not the menu font.
  const SIZE systemText = h.Call([] {
    HDC dc = GetDC(GetDesktopWindow());
    SIZE s{};
    GetTextExtentPoint32W(dc, u"关于", 2, &s);
    ReleaseDC(GetDesktopWindow(), dc);
    return s;
  });
  EXPECT_EQ(Measure(menu, 0).itemWidth, static_cast<UINT>(systemText.cx + 2 * 16 + 1));
  ODMenu::SetMenuDrawModes(ODMenu::kXpLook, ODMenu::kXpLook);
  EXPECT_EQ(Measure(menu, 0).itemHeight, 22u);
  EXPECT_EQ(Measure(menu, 0).itemWidth, static_cast<UINT>(systemText.cx + 16 + 7 + 8));
  EXPECT_EQ(Measure(menu, 1).itemHeight, 11u);
  h.Run([&] { menu.DestroyMenu(); });
}

TEST_F(ODMenuTest, ClassicLookPlacesTextAcceleratorAndHighlight) {
  ODMenu& menu = Own<ODMenu>();
  h.Run([&] {
    menu.CreatePopupMenu();
    menu.AppendItemA(MF_STRING, 1000, "退出");
    menu.AppendItemA(MF_STRING, 1003, "刷新\tF5");
    menu.AppendItemA(MF_STRING | MF_GRAYED, 1004, "停止");
    menu.AppendItemA(MF_STRING, 1005, "选中");
  });
  const COLORREF menuColour = GetSysColor(COLOR_MENU);
  // The text starts 16 + 9 right of the item's left edge (a glyph's first column may be
  // blank).
  const Drawn quit = Draw(menu, 0, 0, 20);
  EXPECT_EQ(quit.At(5, 10), menuColour);
  EXPECT_GE(quit.Ink(menuColour).first, 25);
  EXPECT_LE(quit.Ink(menuColour).first, 27);
  const Drawn refresh = Draw(menu, 1, 0, 20);
  const auto [left, right] = refresh.Ink(menuColour);
  EXPECT_GE(left, 25);
  EXPECT_LE(right, 200 - 16 - 1);  // the accelerator ends 16 pixels before the right edge
  EXPECT_GE(right, 200 - 16 - 3);
  // Selected without an image: the highlight covers the whole item.
  const Drawn selected = Draw(menu, 3, ODS_SELECTED, 20);
  EXPECT_EQ(selected.At(2, 10), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_GE(selected.Ink(GetSysColor(COLOR_HIGHLIGHT)).first, 25);
  // Disabled: grey text with an engraved highlight one pixel down and right.
  const Drawn disabled = Draw(menu, 2, ODS_GRAYED, 20);
  int darker = 0, lighter = 0, black = 0;
  for (COLORREF c : disabled.pixels) {
    darker += GetGValue(c) < GetGValue(menuColour) - 40;
    lighter += GetGValue(c) > GetGValue(menuColour);
    black += GetGValue(c) < GetGValue(GetSysColor(COLOR_GRAYTEXT)) - 10;
  }
  EXPECT_GT(darker, 10);
  EXPECT_GT(lighter, 10);
  EXPECT_EQ(black, 0);
  // A checked item without image gets a box with a tick.
  const Drawn checked = Draw(menu, 0, ODS_CHECKED, 20);
  EXPECT_EQ(checked.At(2, 10), ODMenu::LightenColor(menuColour, 0.6));
  EXPECT_EQ(checked.At(1 + 4, 6 + 2), GetSysColor(COLOR_MENUTEXT));  // the tick's first stroke
  EXPECT_EQ(checked.At(1 + 3, 6 + 2), ODMenu::LightenColor(menuColour, 0.6));
  h.Run([&] { menu.DestroyMenu(); });
}

TEST_F(ODMenuTest, ItemImagesComeFromToolBarBitmapsOncePerCommand) {
  ImageResources();
  ODMenu& menu = Own<ODMenu>();
  h.Run([&] {
    menu.CreatePopupMenu();
    menu.AppendItemA(MF_STRING, 2002, "设置", 300);  // the second button's image: green
    menu.AppendItemA(MF_STRING, 2001, "帮助", 301);  // no such bitmap: no image
    menu.AppendItemA(MF_STRING, 2002, "设置");       // the command's image again
  });
  h.Run([&] {
    EXPECT_GE(menu.GetItem(0)->sharedImage, 0);
    EXPECT_EQ(menu.GetItem(1)->sharedImage, -1);
    EXPECT_EQ(menu.GetItem(2)->sharedImage, menu.GetItem(0)->sharedImage);
    EXPECT_EQ(ODMenu::SharedImageCommands().size(), 1u);
  });
  const Drawn classic = Draw(menu, 0, 0, 20);
  // The image at (2, 2 + dy): its grey background became the system's face colour, which
  // is transparent, so the menu colour shows; its centre is green.
  const int dy = (20 - 15 - 4) / 2;
  EXPECT_EQ(classic.At(2 + 8, 2 + dy + 7), RGB(0, 255, 0));
  EXPECT_EQ(classic.At(2 + 1, 2 + dy + 1), GetSysColor(COLOR_MENU));
  // Selected: the highlight starts right of the image column.
  const Drawn selected = Draw(menu, 0, ODS_SELECTED, 20);
  EXPECT_EQ(selected.At(16 + 5, 10), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_NE(selected.At(16 + 4, 10), GetSysColor(COLOR_HIGHLIGHT));
  // In the XP look a command gets three images: normal, light and shadow.
  ODMenu::SetMenuDrawModes(ODMenu::kXpLook, ODMenu::kXpLook);
  ODMenu& xp = Own<ODMenu>();
  h.Run([&] {
    xp.CreatePopupMenu();
    xp.AppendItemA(MF_STRING, 2001, "帮助", 300);
    EXPECT_EQ(ODMenu::SharedImageCommands().size(), 4u);
  });
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const Drawn plain = Draw(xp, 0, 0, 22), hot = Draw(xp, 0, ODS_SELECTED, 22);
  EXPECT_EQ(plain.At(2, 11), GetSysColor(COLOR_BTNFACE));  // the image column
  EXPECT_EQ(plain.At(100, 11), GetSysColor(COLOR_WINDOW));
  const COLORREF blue = RGB(0, 0, 255);
  EXPECT_EQ(plain.At(4 + 8, 4 + 7), ODMenu::LightenColor(blue, 0.3));  // the light image
  EXPECT_EQ(hot.At(100, 11), ODMenu::LightenColor(highlight, 0.85));
  EXPECT_EQ(hot.At(0, 0), highlight);
  EXPECT_EQ(hot.At(3 + 8, 3 + 7), blue);  // up and left of the shadow
  h.Run([&] {
    xp.DestroyMenu();
    menu.DestroyMenu();
  });
}

TEST_F(ODMenuTest, MenusLoadFromMenuResourcesWithAlignedAccelerators) {
  // 刷新\tF5 (1003) and a long text with its own accelerator under the popup 视图.
  std::vector<BYTE> bytes = {0, 0, 0, 0};
  auto word = [&](unsigned w) { bytes.push_back(static_cast<BYTE>(w & 0xFF)), bytes.push_back(static_cast<BYTE>(w >> 8)); };
  auto text = [&](const std::u16string& s) {
    for (char16_t c : s) word(c);
    word(0);
  };
  word(MF_POPUP | 0x80), text(u"视图");
  word(0), word(1003), text(u"刷新\tF5");
  word(0x80), word(1004), text(u"全部重新载入\tCtrl+R");
  const platform::DataResource data[] = {{4, 500, bytes}};
  platform::SetDataResources(data);
  ODMenu& bar = Own<ODMenu>();
  h.Run([&] {
    ASSERT_TRUE(bar.LoadMenu(500u));
    EXPECT_FALSE(bar.LoadMenu(501u));
    ASSERT_TRUE(bar.LoadMenu(500u));
    EXPECT_FALSE(bar.GetMenuState(0, MF_BYPOSITION) & MF_OWNERDRAW);  // the top level is a plain bar
    auto* view = dynamic_cast<ODMenu*>(CMenu::FromHandlePermanent(::GetSubMenu(bar, 0)));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetItemCount(), 2);
    EXPECT_TRUE(view->GetMenuState(0, MF_BYPOSITION) & MF_OWNERDRAW);
    const std::u16string a = view->GetItem(0)->text, b = view->GetItem(1)->text;
    EXPECT_EQ(a.substr(0, 2), u"刷新");
    EXPECT_GT(a.find(u'\t'), 2u);  // padded with blanks
    EXPECT_EQ(a.substr(a.find(u'\t')), u"\tF5");
    EXPECT_GT(b.find(u'\t'), 6u);
  });
  const std::vector<BYTE> broken = {0, 0, 0, 0, 0, 0, 0xEB};
  const platform::DataResource bad[] = {{4, 502, broken}};
  platform::SetDataResources(bad);
  h.Run([&] {
    EXPECT_FALSE(bar.LoadMenu(502u));
    EXPECT_FALSE(::IsMenu(bar));
  });
}

// The menu on the display: measured and drawn through its owner, chosen by a click.
class MenuOwner : public CWnd {
 public:
  std::vector<UINT> commands;
  ODMenu* menu = nullptr;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  // Opens the menu from the UI thread's loop, so the test can drive it meanwhile.
  void OnTimer(UINT_PTR id) {
    KillTimer(id);
    menu->TrackPopupMenu(TPM_LEFTBUTTON, 620, 120, this);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuOwner, CWnd)
ON_WM_TIMER()
ON_WM_MEASUREITEM()
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

TEST_F(ODMenuTest, TrackedMenuDrawsItsItemsThroughTheOwner) {
  MenuOwner owner;
  ODMenu& menu = Own<ODMenu>();
  h.Run([&] {
    owner.CreateEx(0, nullptr, "主窗口", WS_POPUP | WS_VISIBLE, 600, 100, 300, 200, nullptr, nullptr);
    menu.CreatePopupMenu();
    menu.AppendItemA(MF_STRING, 1002, "关于");
    menu.AppendItemA(MF_STRING, 1000, "退出");
    owner.menu = &menu;
    owner.SetTimer(1, 0);
  });
  HWND popup = nullptr;
  for (int i = 0; i < 100 && !popup; ++i) {
    h.WaitIdle();
    popup = h.FindByClass(kMenuWindowClass);
  }
  ASSERT_NE(popup, nullptr);
  RECT client{};
  h.Run([&] { GetClientRect(popup, &client); });
  EXPECT_EQ(client.bottom - client.top, 2 * 20 + 6);  // two items of 20 in the menu's border
  EXPECT_EQ(h.WindowPixel(popup, 10, 3 + 10), GetSysColor(COLOR_MENU));
  h.MoveTo(popup, POINT{60, 3 + 20 + 10});
  EXPECT_EQ(h.WindowPixel(popup, 30, 3 + 20 + 2), GetSysColor(COLOR_HIGHLIGHT));
  h.Click(popup, POINT{60, 3 + 20 + 10});
  h.WaitIdle();
  EXPECT_EQ(h.Call([&] { return owner.commands; }), std::vector<UINT>{1000});
  h.Run([&] {
    owner.DestroyWindow();
    menu.DestroyMenu();
  });
}

}  // namespace
