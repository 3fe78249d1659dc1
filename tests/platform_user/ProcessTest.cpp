// Other processes: the registered message delivered to a thread of a peer process, and the
// demonstration program on the headless and the sdl display (under Xvfb).

#include <gtest/gtest.h>


#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/CImage.h"
#include "platform/user/User.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using testing_support::Child;
using testing_support::OnPath;

TEST(Processes, RegisteredMessageReachesAThreadOfAnotherProcess) {
  const UINT message = RegisterWindowMessageA("Lobby-And-Game-Register-Name");
  Child helper = Child::Start({HALL_PEER_HELPER}, {"HALL_DISPLAY=headless"}, true);
  ASSERT_GT(helper.Pid(), 0);
  unsigned thread = 0, number = 0;
  ASSERT_EQ(std::sscanf(helper.ReadLine().c_str(), "%u %u", &thread, &number), 2);
  EXPECT_EQ(number, message);  // the same number in both processes
  // Only registered messages cross: a private message number is refused.
  EXPECT_FALSE(PostThreadMessageA(thread, WM_USER + 1, 0, 0));
  EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0, message, 0, 0));  // no such thread
  EXPECT_TRUE(PostThreadMessageA(thread, message, 11, 22));
  EXPECT_EQ(helper.Wait(), 42);
}

TEST(Processes, DemoWalkthroughOnTheHeadlessDisplay) {
  testing_support::TempDir dir;
  Child demo = Child::Start({HALL_DEMO, "--script", dir.Native()}, {"HALL_DISPLAY=headless"});
  ASSERT_GT(demo.Pid(), 0);
  ASSERT_EQ(demo.Wait(), 0);
  CImage before, box, after;
  ASSERT_TRUE(SUCCEEDED(before.Load(dir.File("1.png").c_str())));
  ASSERT_TRUE(SUCCEEDED(box.Load(dir.File("2.png").c_str())));
  ASSERT_TRUE(SUCCEEDED(after.Load(dir.File("3.png").c_str())));
  // The modal box sits centred on the main window while it is open, with its OK button.
  const int boxLeft = (40 + 520 - 300) / 2, boxTop = (40 + 360 - 140) / 2;
  const COLORREF okButton = box.GetPixel(boxLeft + 115, boxTop + 100);
  EXPECT_EQ(okButton, RGB(230, 120, 30));
  EXPECT_NE(before.GetPixel(boxLeft + 115, boxTop + 100), okButton);
  EXPECT_EQ(after.GetPixel(boxLeft + 115, boxTop + 100), before.GetPixel(boxLeft + 115, boxTop + 100));
}

TEST(Processes, DemoLooksTheSameUnderXvfbWithTheSdlDisplay) {
  if (!OnPath("Xvfb") || !OnPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
  testing_support::TempDir dir;
  Child headless = Child::Start({HALL_DEMO, "--screenshot", dir.File("headless.png")},
                                {"HALL_DISPLAY=headless", "HALL_SCREEN=1280x1024"});
  ASSERT_EQ(headless.Wait(), 0);

  std::string error;
  ASSERT_TRUE(testing_support::ScreenshotUnderXvfb({HALL_DEMO}, dir.File("ready"), dir.File("sdl.png"), &error))
      << error;

  CImage a, b;
  ASSERT_TRUE(SUCCEEDED(a.Load(dir.File("headless.png").c_str())));
  ASSERT_TRUE(SUCCEEDED(b.Load(dir.File("sdl.png").c_str())));
  // Inside the rounded main window and the opaque card of the layered tip the two displays
  // show the very same pixels (outside, one shows the desktop colour, the other the root).
  int compared = 0, different = 0;
  auto compare = [&](RECT r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        ++compared;
        if (a.GetPixel(x, y) != b.GetPixel(x, y)) ++different;
      }
  };
  compare(RECT{48, 48, 512, 352});
  compare(RECT{586, 66, 834, 174});
  EXPECT_GT(compared, 100000);
  EXPECT_EQ(different, 0);
}

}  // namespace

namespace {

TEST(Processes, AMinimisedWindowComesBackWhenTheDesktopRestoresIt) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  std::string error;
  // Leak checks of sanitizer builds leave out what the desktop session keeps (lsan.supp).
  const std::string suppressions = "LSAN_OPTIONS=suppressions=" + std::string(HALL_LSAN_SUPPRESSIONS);
  EXPECT_EQ(testing_support::RunUnderXvfb({HALL_MINIMIZE_HELPER}, {suppressions}, &error), 0)
      << error << " (the exit code names the step that failed)";
}

}  // namespace
