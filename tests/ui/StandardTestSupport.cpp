/*
 * Sets up and clears away what a test of the skinned controls needs on top of the base fixture.
 * The base runs first in SetUp and last in TearDown, so its type system is there for as long as
 * the host is. Windows are made and destroyed on the UI thread through the harness, and scroll
 * messages that reach the host are appended to a public list.
 */
#include "StandardTestSupport.h"

#include "framework/TypeFile.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/CImage.h"
#include "platform/kernel/Path.h"

namespace stdtest {

std::string Pair(const char* key, int x, int y) {
  return std::string("\t") + key + " = \n\t{\n\t\tx = " + std::to_string(x) + "\n\t\ty = " + std::to_string(y) + "\n\t}\n";
}

BEGIN_MESSAGE_MAP(Host, CWnd)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

bool Host::Make(int x, int y, int width, int height) {
  return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height, nullptr, nullptr);
}

void Host::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  // The position arrives unsigned; going through short restores the sign of its 16 bits, so 65531
  // is recorded as -5. A null bar is recorded as a null handle.
  scrolls.push_back(Scroll{WM_HSCROLL, static_cast<int>(code), static_cast<int>(static_cast<short>(pos)),
                           bar ? bar->GetSafeHwnd() : nullptr});
}

void Host::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  scrolls.push_back(Scroll{WM_VSCROLL, static_cast<int>(code), static_cast<int>(static_cast<short>(pos)),
                           bar ? bar->GetSafeHwnd() : nullptr});
}

BOOL Host::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, uitest::kHostBackground);
  return TRUE;
}

void StandardTest::SetUp() {
  UiTest::SetUp();
  const std::string folder = std::string(HALL_INSTALL_DIR) + "/UI/";
  const std::string types =
      platform::WindowsPath(folder + "Controls.h") + ";" + platform::WindowsPath(folder + "Face.h");
  ASSERT_TRUE(VField::LoadTypeFiles(MTS::_String(types.c_str()), MTS::_String()));
  ASSERT_TRUE(h.Call([&] {
    InitCommonControls();
    platform::controls::InitRichEdit();
    return host.Make(100, 100, 500, 400);
  }));
}

void StandardTest::TearDown() {
  h.Run([&] {
    // The controls go before their host, while their parent window still exists, since destroying
    // the host would take its child windows with it.
    owned_.clear();
    host.DestroyWindow();
  });
  UiTest::TearDown();
}

std::string StandardTest::Png(const std::string& name, int width, int height,
                              const std::function<std::uint32_t(int x, int y)>& pixel) {
  CImage image;
  // The negative height makes the rows top-down, so row 0 is the top of the picture.
  image.Create(width, -height, 32, CImage::createAlphaChannel);
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<std::uint32_t*>(image.GetPixelAddress(0, y));
    for (int x = 0; x < width; ++x) row[x] = pixel(x, y);
  }
  const std::string path = dir.File(name);
  auto surface = platform::gdi::GetBitmapSurface(static_cast<HBITMAP>(image));
  EXPECT_TRUE(surface && platform::gdi::SaveSurfacePng(*surface, path.c_str(), true));
  return Gbk(path);
}

COLORREF StandardTest::Screen(int x, int y) {
  h.WaitIdle();
  return h.ScreenPixel(x, y);
}

}  // namespace stdtest
