// Images and fonts: the case-insensitive image cache, premultiplied alpha and ".bmp"
// files, transparency tests, and fonts by index from a font file with the default font
// for every index outside the table and for a file that is missing or broken.

#include <gtest/gtest.h>

#include <fstream>

#include "UiTest.h"
#include "platform/kernel/Path.h"
#include "ui/res/ResMgr.h"
#include "ui/util/DcState.h"

namespace uitest {
namespace {

class Resources : public UiTest {
 protected:
  void TearDown() override {
    CResMgr::GetInstance().GetFontManager().Clear();
    UiTest::TearDown();
  }
  CTImageRes& images() { return CResMgr::GetInstance().GetImageRes(); }
};

TEST_F(Resources, TheImageCacheIgnoresLetterCaseAndRetriesMissingFiles) {
  const std::string file = Gbk(CellImage("Skin.png", 4, 4, {0xFF102030}));
  CTImage* first = images().GetImage(MTS::_String(file.c_str()));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(images().GetImage(MTS::_String(file.c_str())), first);
  std::string upper = file;
  upper.replace(upper.size() - 8, 8, "SKIN.PNG");
  EXPECT_EQ(images().GetImage(MTS::_String(upper.c_str())), first) << "the same name in other letters";
  // A missing file is tried again on the next request, and logged once.
  const std::string later = Gbk(dir.File("later.png"));
  EXPECT_EQ(images().GetImage(MTS::_String(later.c_str())), nullptr);
  EXPECT_EQ(images().GetImage(MTS::_String(later.c_str())), nullptr);
  int lines = 0;
  for (const std::string& line : LogLines()) lines += line.find("later.png") != std::string::npos;
  EXPECT_EQ(lines, 1);
  CellImage("later.png", 2, 2, {0xFFFFFFFF});
  EXPECT_NE(images().GetImage(MTS::_String(later.c_str())), nullptr);
  EXPECT_EQ(images().GetImage(MTS::_String()), nullptr);
}

TEST_F(Resources, PngsArePremultipliedAndBmpsKeepTheirColours) {
  // Blue 200, green 100, red 50, alpha 128.
  const std::string png = Gbk(CellImage("half.png", 1, 1, {0x803264C8}));
  CTImage image;
  ASSERT_TRUE(SUCCEEDED(image.Load(png.c_str())));
  const auto* p = static_cast<const std::uint8_t*>(image.GetPixelAddress(0, 0));
  EXPECT_EQ(p[0], 100);  // 200 * 128 / 255
  EXPECT_EQ(p[1], 50);  // 100 * 128 / 255
  EXPECT_EQ(p[2], 25);  // 50 * 128 / 255
  EXPECT_EQ(p[3], 128);
  EXPECT_TRUE(image.IsPremultiplied());
  EXPECT_TRUE(image.IsTransparentAt(-1, 0)) << "outside an image with alpha counts as transparent";
  // A 32-bit BMP: no premultiplication and copied when drawn.
  const std::string bmp = dir.File("keep.bmp");
  {
    std::ofstream out(bmp, std::ios::binary);
    const unsigned char header[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                    1, 0, 32, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0,
                                    0, 0, 0, 0, 200, 100, 50, 128};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
  }
  CTImage kept;
  ASSERT_TRUE(SUCCEEDED(kept.Load(Gbk(bmp).c_str())));
  const auto* q = static_cast<const std::uint8_t*>(kept.GetPixelAddress(0, 0));
  EXPECT_EQ(q[0], 200);
  EXPECT_EQ(q[2], 50);
  EXPECT_FALSE(kept.IsPremultiplied());
  EXPECT_FALSE(kept.IsTransparentAt(-1, 0)) << "without alpha nothing is transparent";
  HDC screen = GetDC(nullptr);
  {
    ui::MemoryBitmap target(screen, 2, 2);
    kept.Draw(target.dc(), 0, 0);
    EXPECT_EQ(GetPixel(target.dc(), 0, 0), RGB(50, 100, 200)) << "drawn without blending";
  }
  ReleaseDC(nullptr, screen);
}

TEST_F(Resources, FontsComeByIndexWithTheDefaultOutsideTheTable) {
  std::string entries;
  for (int i = 0; i < 5; ++i)
    entries += "\t字" + std::to_string(i) + " = [UIFontInfo]\n\t{\n\t\tFontName = \"宋体\"\n\t\tSize = " +
               std::to_string(9 + i) + "\n\t\tColor = \n\t\t{\n\t\t\tx = 255\n\t\t\ty = 0\n\t\t\tz = " +
               std::to_string(i) + "\n\t\t}\n\t}\n";
  dir.Write("fonts.ini", "#include \"" + platform::WindowsPath(std::string(HALL_INSTALL_DIR) + "/UI/Toolkit.h") +
                             "\"\n\n字体 = [VFListType]\n{\n\tCount = 5\n\tObjectType = UIFontInfo\n\tEnumName = \"\"\n" +
                             entries + "}\n");
  CFontManager& fonts = CResMgr::GetInstance().GetFontManager();
  ASSERT_TRUE(CResMgr::GetInstance().LoadFont(MTS::_String(Gbk(dir.File("fonts.ini")).c_str())));
  ASSERT_EQ(fonts.GetCount(), 5);
  EXPECT_EQ(fonts.GetFont(4)->GetPointSize(), 13);
  EXPECT_EQ(fonts.GetFont(0)->GetColor(), 0x0000FFu) << "red in the COLORREF's low byte";
  EXPECT_EQ(fonts.GetFont(5), fonts.GetDefaultFont());
  EXPECT_EQ(fonts.GetFont(-1), fonts.GetDefaultFont());
  EXPECT_EQ(fonts.GetDefaultFont()->GetFaceName(), "宋体");
  EXPECT_EQ(fonts.GetDefaultFont()->GetPointSize(), 12);
  EXPECT_NE(fonts.GetFont(1)->GetHFont(), nullptr);
}

TEST_F(Resources, AMissingOrBrokenFontFileLeavesTheDefaultWithoutABox) {
  CFontManager& fonts = CResMgr::GetInstance().GetFontManager();
  EXPECT_FALSE(CResMgr::GetInstance().LoadFont(MTS::_String(Gbk(dir.File("none.ini")).c_str())));
  dir.Write("cut.ini", "字体 = [VFListType]\n{\n\tCount = 3\n\tObjectType = UIFontInfo\n\t字0 = [UIFontInfo]\n\t{\n\t\tSize = 100000\n");
  CResMgr::GetInstance().LoadFont(MTS::_String(Gbk(dir.File("cut.ini")).c_str()));
  for (int i = 0; i < fonts.GetCount(); ++i) EXPECT_LE(fonts.GetFont(i)->GetPointSize(), 200);
  EXPECT_EQ(fonts.GetFont(7), fonts.GetDefaultFont());
  EXPECT_TRUE(h.Boxes().empty());
}

TEST_F(Resources, TheInstallationsFontFileLoads) {
  const std::string file = Gbk(std::string(HALL_INSTALL_DIR) + "/UIFont.ini");
  ASSERT_TRUE(CResMgr::GetInstance().LoadFont(MTS::_String(file.c_str())));
  CFontManager& fonts = CResMgr::GetInstance().GetFontManager();
  EXPECT_GE(fonts.GetCount(), 8);
  EXPECT_TRUE(fonts.GetFont(1)->IsBold());
  EXPECT_EQ(fonts.GetFont(1)->GetColor(), RGB(255, 255, 255));
}

}  // namespace
}  // namespace uitest
