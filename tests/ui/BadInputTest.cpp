// UI scripts and images are files a user can edit: keys of the wrong type, values out of
// range, nodes a script does not hold and images that do not decode give the defaults,
// clamped values or nothing, never a crash or a box.

#include <gtest/gtest.h>

#include "UiTest.h"
#include "framework/TypeFile.h"
#include "framework/VFTypeManager.h"
#include "ui/controls/UIBtn.h"
#include "ui/controls/UIMoveText.h"
#include "ui/controls/UIPage.h"
#include "ui/res/ResMgr.h"

namespace uitest {
namespace {

class BadInput : public HostTest<300, 200> {};

TEST_F(BadInput, KeysOfTheWrongTypeGiveTheirDefaultsAndAreLogged) {
  // A user's type definitions in which the button's keys have other types.
  VField::ResetTypeSystem();
  VField::VFTypeManager::GetInstance();
  ASSERT_TRUE(VField::CompileTypeDefinition(MTS::_String(
      "class CUIBtn { VFStringType Pos; VFStringType CtrlID; VFIntType Text; VFVector2iType Color; VFVector2iType Size; };")));
  auto* button = static_cast<CUIBtn*>(Make(*host, "错 = [CUIBtn]\n{\n\tPos = \"10, 10\"\n\tCtrlID = \"三\"\n\tText = 5\n"
                                                  "\tSize = \n\t{\n\t\tx = 40\n\t\ty = 20\n\t}\n}\n"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetLeft(), 0);
  EXPECT_EQ(button->GetWidth(), 40);
  EXPECT_EQ(button->GetCtrlID(), -1);
  EXPECT_TRUE(button->GetText().IsEmpty());
  int named = 0;
  for (const std::string& line : LogLines()) named += line.find("CtrlID") != std::string::npos;
  EXPECT_EQ(named, 1);
  EXPECT_TRUE(h.Boxes().empty());
}

TEST_F(BadInput, ValuesOutOfRangeAreClampedOrIgnored) {
  auto* button = static_cast<CUIBtn*>(Make(*host, "大 = [CUIBtn]\n{\n\tPos = \n\t{\n\t\tx = -99999999\n\t\ty = 5\n\t}\n"
                                                  "\tSize = \n\t{\n\t\tx = -50\n\t\ty = 99999999\n\t}\n\tCtrlID = 2147483647\n"
                                                  "\tColor = 0xFF123456\n\tFontIndex = 60000\n\tBtnType = 99\n\tText = \"字\"\n}\n"));
  EXPECT_EQ(button->GetLeft(), -32768);
  EXPECT_EQ(button->GetWidth(), 0);
  EXPECT_EQ(button->GetHeight(), 32767);
  EXPECT_GT(button->GetCtrlID(), 0) << "no overflow past the largest identifier";
  h.Run([&] { Rendered(button, 300, 200); });  // draws nothing for an unknown kind, and does not fail
  auto* strip = static_cast<CUIPage*>(Make(*host, "页 = [CUIPage]\n{\n\tSize = \n\t{\n\t\tx = 100\n\t\ty = 20\n\t}\n"
                                                  "\tTotalPage = 4000000000\n\tBtnSize = \n\t{\n\t\tx = 2000000000\n\t\ty = 20\n\t}\n}\n"));
  EXPECT_LE(strip->GetTotalPage(), 1 << 20);
  h.Run([&] {
    strip->SetCurPage(strip->GetTotalPage() - 1);
    Rendered(strip, 300, 200);
    EXPECT_EQ(strip->HitCell(50, 10), strip->GetTotalPage() - 1) << "the last page sits in the middle";
  });
  auto* text = static_cast<CUIMoveText*>(Make(*host, "动 = [CUIMoveText]\n{\n\tSize = \n\t{\n\t\tx = 100\n\t\ty = 20\n\t}\n"
                                                     "\tText = \"滚动\"\n\tSpeed = 1e60\n}\n"));
  h.Run([&] { text->Start(1.0f); });
  text->Update(2.0f);
  EXPECT_FLOAT_EQ(text->GetOffset(), -20) << "a speed beyond floats keeps its default of 20";
  h.Run([&] { text->Stop(); });
}

TEST_F(BadInput, MissingNodesAndBrokenImagesGiveNothing) {
  h.Run([&] {
    EXPECT_EQ(host->mgr().CreateFromNode(host->hwnd(), nullptr, nullptr, -1), nullptr);
    const ui::ScriptNode missing = ui::ScriptNode::AtPath(MTS::_String("UIRes[没有的窗口UI]"));
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_TRUE(missing.Elements().empty());
    CUIBtn button;
    button.Load(host->hwnd(), nullptr, nullptr);
    EXPECT_EQ(button.GetCtrlID(), -1);
    EXPECT_EQ(button.GetName(), "uiwindow");
  });
  // The signature and a header cut short.
  const char cut[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x10\0";
  dir.Write("cut.png", std::string(cut, sizeof cut - 1));
  dir.Write("noise.png", "this is no picture");
  for (const char* name : {"cut.png", "noise.png"}) {
    const std::string file = Gbk(dir.File(name));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CResMgr::GetInstance().GetImage(MTS::_String(file.c_str())), nullptr);
  }
  EXPECT_EQ(LogLines().size(), 2u) << "each image that does not load is named once";
  EXPECT_TRUE(h.Boxes().empty());
}

}  // namespace
}  // namespace uitest
