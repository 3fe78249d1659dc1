/*
 * Tests mode listing, mode search and mode switching against a list of modes injected into the
 * platform layer instead of the real screen's. The fixture reads the current mode once and derives
 * the injected ones from it, so the expectations hold at whatever size and frequency the screen
 * runs. Switch results are simulated too, and the requests that reach the platform are recorded
 * for comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/VFDisplayModes.h"
#include "platform/user/User.h"
#include "support/MessageBoxRecorder.h"

namespace {

class DisplayModesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // EnumDisplaySettingsA needs dmSize filled in before the call.
    current_.dmSize = sizeof current_;
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current_));
  }
  // The injected modes and result are platform-wide, so they are withdrawn here even when an
  // assertion ended the test early.
  void TearDown() override {
    platform::SetDisplayModesForTests(nullptr, 0);
    platform::SetDisplayChangeResultForTests(false, 0);
  }

  // Modes of the current size and depth at the given frequencies.
  void Inject(const std::vector<DWORD>& frequencies) {
    modes_.clear();
    for (DWORD frequency : frequencies) {
      DEVMODEA mode = current_;
      mode.dmDisplayFrequency = frequency;
      modes_.push_back(mode);
    }
    // A 16-bit mode always goes last. It makes the list one longer than the frequencies and gives
    // ChangeMode a mode that differs from the current one.
    DEVMODEA other = current_;
    other.dmBitsPerPel = 16;
    modes_.push_back(other);
    platform::SetDisplayModesForTests(modes_.data(), static_cast<int>(modes_.size()));
  }
  std::vector<DEVMODEA> Requests() {
    std::vector<DEVMODEA> out(8);
    // The call fills the buffer first; its return value then cuts the vector to the requests
    // recorded.
    out.resize(static_cast<std::size_t>(platform::DisplayChangeRequestsForTests(out.data(), 8)));
    return out;
  }

  DEVMODEA current_{};
  std::vector<DEVMODEA> modes_;
};

TEST_F(DisplayModesTest, FindModePrefersTheCurrentFrequencyThenTheLastLowerOne) {
  ASSERT_EQ(current_.dmBitsPerPel, 32u);  // the platform reports the screen at 32 bits
  const DWORD now = current_.dmDisplayFrequency;
  struct Case {
    std::vector<DWORD> frequencies;
    // Expected index of the current mode, -1 if the list lacks it.
    int current;
    // Expected FindMode result; 0xFFFF means no mode fits.
    std::uint16_t found;
  };
  const Case cases[] = {
      {{now - 10, now, now + 15}, 1, 1},
      {{now + 15, now}, 1, 1},
      {{now - 20, now - 10, now + 15}, -1, 0xFFFF},  // no current mode: wanted frequency 0
  };
  for (const Case& c : cases) {
    Inject(c.frequencies);
    VFDisplayModes modes;
    EXPECT_TRUE(modes.EnumModes());
    EXPECT_EQ(modes.GetModes().GetCount(), c.frequencies.size() + 1);
    EXPECT_EQ(modes.GetCurrentModeIndex(), c.current);
    EXPECT_EQ(modes.FindMode(32, current_.dmPelsWidth, current_.dmPelsHeight), c.found);
    EXPECT_EQ(modes.FindMode(24, current_.dmPelsWidth, current_.dmPelsHeight), 0xFFFF);
  }

  // With a current mode, lower frequencies of another size stand in; the last lower one wins.
  modes_.clear();
  // These take indexes 0 to 2 and the current mode index 3. Both 0 and 1 lie below the current
  // frequency, so the later one, 1, is expected. The subtraction is unsigned, so the current
  // frequency must be at least 20.
  for (DWORD frequency : {now - 20, now - 10, now + 15}) {
    DEVMODEA mode = current_;
    mode.dmPelsWidth = 1024;
    mode.dmPelsHeight = 768;
    mode.dmDisplayFrequency = frequency;
    modes_.push_back(mode);
  }
  modes_.push_back(current_);
  platform::SetDisplayModesForTests(modes_.data(), static_cast<int>(modes_.size()));
  VFDisplayModes lower;
  lower.EnumModes();
  EXPECT_EQ(lower.GetCurrentModeIndex(), 3);
  EXPECT_EQ(lower.FindMode(32, 1024, 768), 1);
}

TEST_F(DisplayModesTest, ChangeModeSwitchesExplainsFailuresAndRestoresAtTheEnd) {
  testing_support::MessageBoxRecorder boxes;
  // One frequency gives two modes: index 0 is the current one, index 1 the 16-bit one.
  Inject({current_.dmDisplayFrequency});
  {
    VFDisplayModes modes;
    modes.EnumModes();
    // Indexes outside the list are turned down before any request reaches the platform.
    EXPECT_EQ(modes.ChangeMode(-1), -1);
    EXPECT_EQ(modes.ChangeMode(5), -1);
    EXPECT_TRUE(Requests().empty());

    platform::SetDisplayChangeResultForTests(true, DISP_CHANGE_BADMODE);
    EXPECT_EQ(modes.ChangeMode(1), DISP_CHANGE_BADMODE);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "不支持图形模式!");
    EXPECT_EQ(boxes.Boxes()[0].caption, "");
    platform::SetDisplayChangeResultForTests(true, 7);
    EXPECT_EQ(modes.ChangeMode(1), 7);
    EXPECT_EQ(boxes.Count(), 1u);  // an unknown result shows nothing
    EXPECT_EQ(modes.GetSwitchedModeIndex(), -1);

    platform::SetDisplayChangeResultForTests(true, DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(modes.ChangeMode(1), 0);
    EXPECT_EQ(modes.GetSwitchedModeIndex(), 1);
  }
  // Read after the block because the destructor sends the last request. The four are the two
  // failed attempts, the successful switch and the restoration.
  const std::vector<DEVMODEA> requests = Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[2].dmBitsPerPel, 16u);  // the switch
  EXPECT_EQ(requests[3].dmBitsPerPel, 32u);  // back to the mode found at start
}

}  // namespace
