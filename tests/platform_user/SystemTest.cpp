// System colours, metrics and parameters, and the display settings seam.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/user/Harness.h"

namespace {

using platform::user::Harness;

// Checks fixed values that callers can lay out against: the screen size comes from the harness
// options, the other numbers from constants, so they hold whatever display the test runs on.
TEST(System, MetricsColoursAndParametersComeFromTheFixedTable) {
  Harness h(Harness::Options{1024, 768});
  struct Case {
    int index;
    int value;
  };
  // The last entry works out to 706. Its 40 is the same strip that the work area below leaves out,
  // since 768 - 728 = 40.
  const Case metrics[] = {{SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768}, {SM_CXVSCROLL, 17}, {SM_CYHSCROLL, 17},
                          {SM_CXBORDER, 1},    {SM_CXEDGE, 2},     {SM_CXDOUBLECLK, 4}, {SM_CYFULLSCREEN, 768 - 40 - 22}};
  for (const Case& c : metrics) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << "metric " << c.index;
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.right, 1024);
  EXPECT_EQ(work.bottom, 728);
  NONCLIENTMETRICSA ncm{};
  // The caller states the structure's size before the call, because Win32 tells the versions of
  // this structure apart by it.
  ncm.cbSize = sizeof ncm;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
  // 9 * 96 / 72 = 12, and the minus sign asks for character height rather than cell height.
  EXPECT_EQ(ncm.lfMenuFont.lfHeight, -12);  // 9 points at 96 dpi
  EXPECT_STREQ(ncm.lfMenuFont.lfFaceName, "宋体");
  EXPECT_EQ(ncm.iScrollWidth, 17);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
  // Two calls must give the same handle: a system brush is shared, so callers neither own nor
  // delete it.
  EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), GetSysColorBrush(COLOR_WINDOW));
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1024);
  ReleaseDC(nullptr, screen);
}

TEST(System, DisplaySettingsReportTheScreenAt32BitsAndTakeInjectedModes) {
  Harness h(Harness::Options{1024, 768});
  DEVMODEA now{};
  now.dmSize = sizeof now;
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &now));
  EXPECT_EQ(now.dmBitsPerPel, 32u);
  EXPECT_EQ(now.dmPelsWidth, 1024u);
  EXPECT_EQ(now.dmPelsHeight, 768u);

  // Both entries start as the current mode, so modes[1] stays 1024 by 768 at 32 bits while
  // modes[0] becomes 800 by 768 at 16.
  DEVMODEA modes[2] = {now, now};
  modes[0].dmBitsPerPel = 16;
  modes[0].dmPelsWidth = 800;
  platform::SetDisplayModesForTests(modes, 2);
  DEVMODEA m{};
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, 0, &m));
  EXPECT_EQ(m.dmBitsPerPel, 16u);
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, 1, &m));
  EXPECT_EQ(m.dmBitsPerPel, 32u);
  // Indexes run from 0, so with two modes index 2 is past the end, and the FALSE is what stops a
  // caller's enumeration loop.
  EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 2, &m));

  EXPECT_EQ(ChangeDisplaySettingsA(&modes[1], CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  // Being in the injected list is not enough: the 16-bit mode is enumerated above and still
  // refused here.
  EXPECT_EQ(ChangeDisplaySettingsA(&modes[0], CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  // The forced result wins over the mode's own merit, as the same modes[1] succeeded two calls
  // earlier.
  platform::SetDisplayChangeResultForTests(true, DISP_CHANGE_FAILED);
  EXPECT_EQ(ChangeDisplaySettingsA(&modes[1], CDS_FULLSCREEN), DISP_CHANGE_FAILED);
  DEVMODEA asked[4];
  // Refused and failed requests are recorded too, in call order, so asked[1] is the 16-bit one.
  ASSERT_EQ(platform::DisplayChangeRequestsForTests(asked, 4), 3);
  EXPECT_EQ(asked[1].dmBitsPerPel, 16u);
  // The forced result and the mode list are set through free functions, not through the harness
  // object, so the test puts both back itself.
  platform::SetDisplayChangeResultForTests(false, 0);
  platform::SetDisplayModesForTests(nullptr, 0);
}

}  // namespace
