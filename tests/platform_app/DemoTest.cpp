// The demonstration's dialog of standard controls: the headless walkthrough (typing,
// selecting, scrolling, a popup menu, a modal box, a tooltip, a sound) with its
// screenshots, and the same dialog under Xvfb with the sdl display, pixel for pixel.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/CImage.h"
#include "support/ChildProcess.h"
#include "support/Pixels.h"
#include "support/TempDir.h"

namespace {

using testing_support::Child;
using testing_support::OnPath;

// The dialog's frame at (40, 40), inside its caption and border.
constexpr RECT kDialogInside{48, 66, 548, 408};

TEST(ControlsDemo, WalkthroughOnTheHeadlessDisplay) {
  testing_support::TempDir dir;
  // Leak checks of sanitizer builds leave out what SDL keeps for its lifetime (lsan.supp).
  const std::string suppressions = "LSAN_OPTIONS=suppressions=" + std::string(HALL_LSAN_SUPPRESSIONS);
  Child demo = Child::Start({HALL_DEMO, "--controls-script", dir.Native()},
                            {"HALL_DISPLAY=headless", "SDL_AUDIODRIVER=dummy", suppressions});
  ASSERT_GT(demo.Pid(), 0);
  ASSERT_EQ(demo.Wait(), 0) << "the walkthrough names the step that failed on standard error";
  CImage shots[5];
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(SUCCEEDED(shots[i].Load(dir.File(std::to_string(i + 1) + ".png").c_str()))) << i + 1;
  // Typing, selections and the scroll bar changed the dialog between the first two shots;
  // the popup menu, the modal box and the tooltip each added a window to the screen.
  EXPECT_GT(testing_support::DifferentPixels(shots[0], shots[1], kDialogInside), 500);
  EXPECT_GT(testing_support::DifferentPixels(shots[1], shots[2], RECT{0, 0, 1280, 1024}), 100);
  EXPECT_GT(testing_support::DifferentPixels(shots[1], shots[3], RECT{0, 0, 1280, 1024}), 1000);
  EXPECT_GT(testing_support::DifferentPixels(shots[1], shots[4], RECT{0, 0, 1280, 1024}), 100);
}

TEST(ControlsDemo, LooksTheSameUnderXvfbWithTheSdlDisplay) {
  if (!OnPath("Xvfb") || !OnPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
  testing_support::TempDir dir;
  Child headless = Child::Start({HALL_DEMO, "--controls", "--screenshot", dir.File("headless.png")},
                                {"HALL_DISPLAY=headless", "HALL_SCREEN=1280x1024"});
  ASSERT_EQ(headless.Wait(), 0);

  std::string error;
  ASSERT_TRUE(testing_support::ScreenshotUnderXvfb({HALL_DEMO, "--controls"}, dir.File("ready"), dir.File("sdl.png"),
                                                   &error))
      << error;

  CImage a, b;
  ASSERT_TRUE(SUCCEEDED(a.Load(dir.File("headless.png").c_str())));
  ASSERT_TRUE(SUCCEEDED(b.Load(dir.File("sdl.png").c_str())));
  EXPECT_EQ(testing_support::DifferentPixels(a, b, kDialogInside), 0);
}

}  // namespace
