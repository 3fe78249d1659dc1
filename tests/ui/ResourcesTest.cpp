// Images and fonts: the case-insensitive image cache, premultiplied alpha and ".bmp"
// files, transparency tests, and fonts by index from a font file with the default font
// for every index outside the table and for a file that is missing or broken.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "UiTest.h"
#include "platform/kernel/Path.h"
#include "ui/res/ResMgr.h"
#include "ui/util/DcState.h"

namespace uitest {
namespace {

// Writes small pictures and font scripts, loads them through the shared CResMgr or straight into a
// CTImage, and checks the results by pointer, by raw pixel byte and by drawn pixel. Equal pointers
// tell a cached image or the default font from a fresh object. Raw bytes show whether alpha was
// multiplied in, while drawing into a memory bitmap shows how the pixels blend. The manager is a
// singleton that outlives a single test, so the fonts one test loads are cleared before the base
// fixture is torn down.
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
  // "Skin.png" has 8 characters, so this swaps the file name at the end and leaves the directory's
  // letters alone.
  upper.replace(upper.size() - 8, 8, "SKIN.PNG");
  EXPECT_EQ(images().GetImage(MTS::_String(upper.c_str())), first) << "the same name in other letters";
  // A missing file is tried again on the next request, and logged once.
  const std::string later = Gbk(dir.File("later.png"));
  EXPECT_EQ(images().GetImage(MTS::_String(later.c_str())), nullptr);
  EXPECT_EQ(images().GetImage(MTS::_String(later.c_str())), nullptr);
  int lines = 0;
  // Each matching line adds 1. Both failed requests come before this count, so a total of 1 means
  // the second one logged nothing.
  for (const std::string& line : LogLines()) lines += line.find("later.png") != std::string::npos;
  EXPECT_EQ(lines, 1);
  // The file now appears under the name that failed twice, so a remembered failure would make the
  // next request return null.
  CellImage("later.png", 2, 2, {0xFFFFFFFF});
  EXPECT_NE(images().GetImage(MTS::_String(later.c_str())), nullptr);
  EXPECT_EQ(images().GetImage(MTS::_String()), nullptr);
}

TEST_F(Resources, PngsArePremultipliedAndBmpsKeepTheirColours) {
  // Blue 200, green 100, red 50, alpha 128.
  const std::string png = Gbk(CellImage("half.png", 1, 1, {0x803264C8}));
  CTImage image;
  ASSERT_TRUE(SUCCEEDED(image.Load(png.c_str())));
  // The bytes lie in memory as blue, green, red, alpha, the reverse of the 0xAARRGGBB value given
  // to CellImage.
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
    // The inner block closes the stream, so the bytes are flushed to disk before Load reads the
    // file.
    std::ofstream out(bmp, std::ios::binary);
    // A 14-byte file header and a 40-byte info header put the pixel at offset 54. One 32-bit pixel
    // of 4 bytes brings the file to 58.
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
    // The bitmap goes out of scope before the screen DC it was made from is released.
    ui::MemoryBitmap target(screen, 2, 2);
    kept.Draw(target.dc(), 0, 0);
    EXPECT_EQ(GetPixel(target.dc(), 0, 0), RGB(50, 100, 200)) << "drawn without blending";
  }
  ReleaseDC(nullptr, screen);
}

// A skin image large enough for pixel pages of its own gets its pixels when first needed,
// whichever way that is, premultiplied once; several threads may be first at once. A file
// gone or changed by then leaves the image blank.
TEST_F(Resources, ALargeImageGetsItsPixelsWhenFirstNeeded) {
  // 256 x 160 at 32 bits is 160 KiB. Left half: blue 200, green 100, red 50, alpha 128;
  // right half opaque blue.
  const std::string file = Gbk(CellImage("panel.png", 128, 160, {0x803264C8, 0xFF0000FF}));
  HDC screen = GetDC(nullptr);
  // Each call draws the whole image into a new bitmap and reads one pixel. The expected colours
  // need a black background: blue premultiplied to 100 stays 100 only when nothing shines through.
  const auto drawn = [&](const CTImage& image, int x, int y) {
    ui::MemoryBitmap target(screen, 256, 160);
    image.Draw(target.dc(), 0, 0);
    return GetPixel(target.dc(), x, y);
  };
  // Runs after each kind of first access, so it also catches a second premultiplication, which
  // would turn the blue byte from 100 into 50.
  const auto expectPanel = [&](CTImage& image) {
    const auto* half = static_cast<const std::uint8_t*>(image.GetPixelAddress(3, 7));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(std::vector<int>(half, half + 4), (std::vector<int>{100, 50, 25, 128}));
    const auto* blue = static_cast<const std::uint8_t*>(image.GetPixelAddress(250, 150));
    EXPECT_EQ(std::vector<int>(blue, blue + 4), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(drawn(image, 3, 7), RGB(25, 50, 100));
    EXPECT_EQ(drawn(image, 250, 150), RGB(0, 0, 255));
  };
  enum class First { Pixels, Drawing, ItsDC, ItsBitmap, Transparency, Threads };
  for (First first : {First::Pixels, First::Drawing, First::ItsDC, First::ItsBitmap, First::Transparency, First::Threads}) {
    SCOPED_TRACE(static_cast<int>(first));
    // A new image each round, because one whose pixels were already fetched could no longer test a
    // first access.
    CTImage image;
    ASSERT_TRUE(SUCCEEDED(image.Load(file.c_str())));
    EXPECT_EQ(image.GetWidth(), 256);
    EXPECT_TRUE(image.IsPremultiplied());
    switch (first) {
      // Nothing to do here: expectPanel starts with GetPixelAddress, which makes that the first
      // access.
      case First::Pixels:
        break;
      case First::Drawing:
        EXPECT_EQ(drawn(image, 250, 0), RGB(0, 0, 255));
        break;
      case First::ItsDC:
        EXPECT_EQ(GetPixel(image.GetDC(), 250, 0), RGB(0, 0, 255));
        image.ReleaseDC();
        break;
      case First::ItsBitmap: {
        HDC dc = CreateCompatibleDC(screen);
        // The bitmap is read without blending, so the premultiplied values appear directly. The
        // old object goes back before the DC is deleted, leaving the image's bitmap free for the
        // drawing that follows.
        HGDIOBJ old = SelectObject(dc, static_cast<HBITMAP>(image));
        EXPECT_EQ(GetPixel(dc, 3, 7), RGB(25, 50, 100));
        SelectObject(dc, old);
        DeleteDC(dc);
        break;
      }
      case First::Transparency:
        // Alpha 128 is only half transparent and does not count as transparent.
        EXPECT_FALSE(image.IsTransparentAt(3, 7));
        break;
      case First::Threads: {
        // Sized before the threads start, so each writes its own element without a lock and the
        // vector never reallocates.
        std::vector<COLORREF> seen(4);
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
          threads.emplace_back([&, i] {
            // Each thread has its own DC and target bitmap, which leaves the image as the one
            // drawing object they share.
            HDC own = CreateCompatibleDC(nullptr);
            void* bits = nullptr;
            BITMAPINFO info{};
            // The negative height makes the rows run from top to bottom.
            info.bmiHeader = {sizeof(BITMAPINFOHEADER), 256, -160, 1, 32, BI_RGB};
            HBITMAP target = CreateDIBSection(own, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            HGDIOBJ old = SelectObject(own, target);
            image.Draw(own, 0, 0);
            seen[static_cast<std::size_t>(i)] = GetPixel(own, 3, 7);
            SelectObject(own, old);
            DeleteObject(target);
            DeleteDC(own);
          });
        // All threads must finish before their results are compared and the image is used again.
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(seen, std::vector<COLORREF>(4, RGB(25, 50, 100)));
        break;
      }
    }
    expectPanel(image);
  }
  // Gone, or another picture by the first need: blank (transparent), not a crash.
  const std::string gone = Gbk(CellImage("gone.png", 128, 160, {0xFF102030, 0xFF102030}));
  const std::string changed = Gbk(CellImage("changed.png", 128, 160, {0xFF102030, 0xFF102030}));
  CTImage goneImage, changedImage;
  // Both loads succeed while the files are intact. Nothing may ask for pixels until the files have
  // been altered below, or the images would already hold them.
  ASSERT_TRUE(SUCCEEDED(goneImage.Load(gone.c_str())));
  ASSERT_TRUE(SUCCEEDED(changedImage.Load(changed.c_str())));
  std::remove(platform::NativePath(gone.c_str()).c_str());
  // Two cells of 100 pixels make the picture 200 wide under the same name, where the loaded image
  // expects 256.
  CellImage("changed.png", 100, 160, {0xFF102030, 0xFF102030});
  for (CTImage* image : {&goneImage, &changedImage}) {
    EXPECT_FALSE(image->IsNull());
    EXPECT_TRUE(image->IsTransparentAt(10, 10));
    // The original picture would give RGB(16, 32, 48), so black shows that nothing was painted.
    EXPECT_EQ(drawn(*image, 10, 10), RGB(0, 0, 0));
  }
  ReleaseDC(nullptr, screen);
}

TEST_F(Resources, FontsComeByIndexWithTheDefaultOutsideTheTable) {
  // Entry i has size 9 + i and colour (255, 0, i), so a font fetched by index can be recognised:
  // index 4 must have size 13.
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
  // With five entries the valid indexes are 0 to 4, so 5 is the first one past the end.
  EXPECT_EQ(fonts.GetFont(5), fonts.GetDefaultFont());
  EXPECT_EQ(fonts.GetFont(-1), fonts.GetDefaultFont());
  EXPECT_EQ(fonts.GetDefaultFont()->GetFaceName(), "宋体");
  EXPECT_EQ(fonts.GetDefaultFont()->GetPointSize(), 12);
  EXPECT_NE(fonts.GetFont(1)->GetHFont(), nullptr);
}

TEST_F(Resources, AMissingOrBrokenFontFileLeavesTheDefaultWithoutABox) {
  CFontManager& fonts = CResMgr::GetInstance().GetFontManager();
  EXPECT_FALSE(CResMgr::GetInstance().LoadFont(MTS::_String(Gbk(dir.File("none.ini")).c_str())));
  // The script promises three fonts but breaks off inside the first, with an absurd size and no
  // closing braces.
  dir.Write("cut.ini", "字体 = [VFListType]\n{\n\tCount = 3\n\tObjectType = UIFontInfo\n\t字0 = [UIFontInfo]\n\t{\n\t\tSize = 100000\n");
  CResMgr::GetInstance().LoadFont(MTS::_String(Gbk(dir.File("cut.ini")).c_str()));
  // LoadFont's result is left open, and so is the number of fonts read. Whatever was kept must not
  // exceed size 200.
  for (int i = 0; i < fonts.GetCount(); ++i) EXPECT_LE(fonts.GetFont(i)->GetPointSize(), 200);
  EXPECT_EQ(fonts.GetFont(7), fonts.GetDefaultFont());
  EXPECT_TRUE(h.Boxes().empty());
}

TEST_F(Resources, TheInstallationsFontFileLoads) {
  const std::string file = Gbk(std::string(HALL_INSTALL_DIR) + "/UIFont.ini");
  ASSERT_TRUE(CResMgr::GetInstance().LoadFont(MTS::_String(file.c_str())));
  CFontManager& fonts = CResMgr::GetInstance().GetFontManager();
  // These values come from the installed UIFont.ini, so editing its count or its font 1 can fail
  // this test.
  EXPECT_GE(fonts.GetCount(), 8);
  EXPECT_TRUE(fonts.GetFont(1)->IsBold());
  EXPECT_EQ(fonts.GetFont(1)->GetColor(), RGB(255, 255, 255));
}

}  // namespace
}  // namespace uitest
