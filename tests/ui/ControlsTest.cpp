// The basic controls: statics that act as buttons, the button kinds' cells and states,
// alpha-checked clicks, digit strings, links and group titles, drawn into a bitmap and
// read back pixel by pixel.

#include <gtest/gtest.h>

#include "UiTest.h"
#include "ui/controls/UIBtn.h"
#include "ui/controls/UIStatic.h"
#include "ui/res/ResMgr.h"

namespace uitest {
namespace {

// Opaque cells: red, green, blue, grey (0xAARRGGBB).
const std::vector<unsigned> kFourCells = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080};

std::string Button(const std::string& name, int type, const std::string& extra) {
  return name + " = [CUIBtn]\n{\n\tSize = \n\t{\n\t\tx = 40\n\t\ty = 20\n\t}\n\tCtrlID = 1\n\tBtnType = " +
         std::to_string(type) + "\n" + extra + "}\n";
}

class Controls : public HostTest<300, 200> {
 protected:
  COLORREF PixelOf(CUIWnd* control, int x, int y) {
    return h.Call([&] { return Rendered(control, 300, 200).At(x, y); });
  }
};

TEST_F(Controls, AStaticWithoutIdentifierIsInertAndWithOneActsAsAButton) {
  auto* plain = static_cast<CUIStatic*>(Make(*host, "文字 = [CUIStatic]\n{\n\tSize = \n\t{\n\t\tx = 50\n\t\ty = 20\n\t}\n}\n"));
  h.Click(host->hwnd(), POINT{10, 10});
  EXPECT_EQ(plain->GetState(), ui::kNormal);
  EXPECT_TRUE(host->commands.empty());
  h.Run([&] { plain->SetCtrlID(30); });
  h.MoveTo(host->hwnd(), POINT{30, 12});
  EXPECT_EQ(plain->GetState(), ui::kHover);
  h.Click(host->hwnd(), POINT{30, 12});  // away from the first click: not a double click
  ASSERT_EQ(host->commands.size(), 1u);
  EXPECT_EQ(host->commands[0].id, 30);
}

TEST_F(Controls, AReleaseOnTheRightOrBottomEdgeStillClicks) {
  auto* button = Make(*host, Button("边", 0, ""));
  h.Run([&] {
    host->mgr().OnLButtonDown(0, 39, 19);
    host->mgr().OnLButtonUp(0, 40, 20);  // the edge: outside for hit tests, inside for a release
  });
  ASSERT_EQ(host->commands.size(), 1u);
  CUIWnd* hit = nullptr;
  EXPECT_FALSE(h.Call([&] { return button->HitTest(40, 20, &hit); }));
}

TEST_F(Controls, CellsFollowTheKindAndTheState) {
  const std::string strip = Gbk(CellImage("four.png", 40, 20, kFourCells));
  // Kind 0 without UseDisable has three cells and shows the normal one when disabled.
  auto* three = static_cast<CUIBtn*>(Make(*host, Button("三", 0, "\tUseDisable = false\n\tEnable = false\n\tMainImage = \"" + strip + "\"\n")));
  // Drawn from a strip three cells wide, the cells are 53 pixels: cell 0 is red, then green.
  EXPECT_EQ(PixelOf(three, 5, 5), RGB(255, 0, 0));
  h.Run([&] { three->SetUseDisable(true); });
  EXPECT_EQ(PixelOf(three, 5, 5), RGB(128, 128, 128)) << "with the fourth cell the disabled look shows";
  // Kind 2: enabled and disabled cells stretched over the button, grey text when disabled.
  const std::string two = Gbk(CellImage("two.png", 10, 10, {0xFF00FF00, 0xFF0000FF}));
  auto* stretched = static_cast<CUIBtn*>(Make(*host, Button("伸", 2, "\tEnable = false\n\tMainImage = \"" + two + "\"\n")));
  EXPECT_EQ(PixelOf(stretched, 35, 18), RGB(0, 0, 255));
  // Kind 4 shows the hover cell only while hovered, not while pressed, and toggles.
  const std::string box = Gbk(CellImage("box.png", 10, 10, {0xFFFF0000, 0xFF00FF00}));
  auto* check = static_cast<CUIBtn*>(Make(*host, Button("勾", 4, "\tPos = \n\t{\n\t\tx = 100\n\t\ty = 100\n\t}\n\tCheckImage = \"" + box +
                                                                        "\"\n\tUnCheckImage = \"" + box + "\"\n")));
  h.MoveTo(host->hwnd(), POINT{105, 110});
  EXPECT_EQ(PixelOf(check, 102, 107), RGB(0, 255, 0));
  h.Press();
  EXPECT_EQ(PixelOf(check, 102, 107), RGB(255, 0, 0));
  h.Release();
  EXPECT_TRUE(check->IsChecked());
  h.Click(host->hwnd(), POINT{125, 110});
  EXPECT_FALSE(check->IsChecked());
}

TEST_F(Controls, AlphaCheckedClicksOnTransparentPixelsFallThrough) {
  // Each cell is opaque in its left half only.
  CImage image;
  const std::string file = dir.File("half.png");
  {
    image.Create(160, -20, 32, CImage::createAlphaChannel);
    for (int y = 0; y < 20; ++y) {
      auto* row = static_cast<std::uint32_t*>(image.GetPixelAddress(0, y));
      for (int x = 0; x < 160; ++x) row[x] = (x % 40) < 20 ? 0xFFFF0000 : 0x00000000;
    }
    auto surface = platform::gdi::GetBitmapSurface(static_cast<HBITMAP>(image));
    ASSERT_TRUE(platform::gdi::SaveSurfacePng(*surface, file.c_str(), true));
  }
  Make(*host, "下面 = [CUIBtn]\n{\n\tSize = \n\t{\n\t\tx = 40\n\t\ty = 20\n\t}\n\tCtrlID = 2\n}\n");
  auto* top = Make(*host, Button("上面", 0, "\tAlphaCheck = True\n\tMainImage = \"" + Gbk(file) + "\"\n"));
  // Later children lose hit tests: take the button to the front.
  h.Run([&] {
    host->mgr().GetRoot()->RemoveChild(top);
    host->mgr().GetRoot()->AddChild(top, true);
  });
  h.Click(host->hwnd(), POINT{5, 5});
  h.Click(host->hwnd(), POINT{30, 5});
  ASSERT_EQ(host->commands.size(), 2u);
  EXPECT_EQ(host->commands[0].id, 1 + 4) << "an opaque pixel of the current cell";
  EXPECT_EQ(host->commands[1].id, 2 + 4) << "a transparent one lets the click through";
}

TEST_F(Controls, DigitStringsLeaveOtherCharactersEmpty) {
  std::vector<unsigned> digits;
  for (int d = 0; d < 10; ++d) digits.push_back(0xFF000000 | static_cast<unsigned>(d * 20) << 16);
  const std::string strip = Gbk(CellImage("digits.png", 4, 6, digits));
  auto* number = Make(*host, "数 = [CUINumber]\n{\n\tSize = \n\t{\n\t\tx = 100\n\t\ty = 20\n\t}\n\tText = \"12:3\"\n\tImage = \"" + strip + "\"\n}\n");
  EXPECT_EQ(PixelOf(number, 1, 1), RGB(20, 0, 0));
  EXPECT_EQ(PixelOf(number, 5, 1), RGB(40, 0, 0));
  EXPECT_EQ(PixelOf(number, 9, 1), kHostBackground) << "the colon's cell stays empty";
  EXPECT_EQ(PixelOf(number, 13, 1), RGB(60, 0, 0));
}

TEST_F(Controls, ALink2InHoverIsBlueAndAGroupTitleFitsItsGroup) {
  auto* link = static_cast<CUIStatic*>(Make(*host, "链 = [CUILink2]\n{\n\tSize = \n\t{\n\t\tx = 100\n\t\ty = 20\n\t}\n\tCtrlID = 1\n\tText = \"XX\"\n\tColor = 0x00FF00\n\tFormat = 0x20\n}\n"));
  h.MoveTo(host->hwnd(), POINT{5, 5});
  ASSERT_EQ(link->GetState(), ui::kHover);
  const COLORREF underline = h.Call([&] {
    Rendered r(link, 300, 200);
    // The underline of the measured text: the last row of the text's height.
    for (int y = 19; y >= 0; --y)
      if (r.At(1, y) != kHostBackground) return r.At(1, y);
    return COLORREF(0);
  });
  EXPECT_EQ(underline, RGB(0, 0, 255)) << "FocusColor 0xFF0000 is a COLORREF: blue";
  // A title wider than its group is cut at the group's width less 10.
  auto* group = Make(*host, "组 = [CUIGroup]\n{\n\tPos = \n\t{\n\t\tx = 0\n\t\ty = 50\n\t}\n\tSize = \n\t{\n\t\tx = 60\n\t\ty = 60\n\t}\n"
                                 "\tText = \"一个很长很长的分组标题\"\n\tColor = 0x0000FF\n}\n");
  const int rightmost = h.Call([&] {
    Rendered r(group, 300, 200);
    int last = -1;
    for (int x = 0; x < 300; ++x)
      for (int y = 50; y < 65; ++y)
        if (r.At(x, y) == RGB(255, 0, 0)) last = x;
    return last;
  });
  EXPECT_GE(rightmost, 16);
  EXPECT_LT(rightmost, 16 + 50);
}

}  // namespace
}  // namespace uitest
