// The steps of start-up that stand alone: the colour-depth check with its switch and its
// warning, the updater's self-update swap, and PATH extended by the program's folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lobby/app/StartupSteps.h"
#include "platform/user/User.h"
#include "support/Files.h"
#include "support/MessageBoxRecorder.h"
#include "support/ScopedEnv.h"

namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

class ColourDepthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen at 16 bits, and the same size at 32.
    DEVMODEA current{};
    current.dmSize = sizeof current;
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current));
    DEVMODEA low = current;
    low.dmBitsPerPel = 16;
    modes_[0] = low;
    modes_[1] = current;
    platform::SetDisplayModesForTests(modes_, 2);
  }
  void TearDown() override {
    platform::SetDisplayModesForTests(nullptr, 0);
    platform::SetDisplayChangeResultForTests(false, 0);
  }
  static int Requests() { return platform::DisplayChangeRequestsForTests(nullptr, 0); }

  DEVMODEA modes_[2]{};
  testing_support::MessageBoxRecorder boxes_;
};

TEST_F(ColourDepthTest, ThirtyTwoBitsNeedNothing) {
  VFDisplayModes modes;
  EXPECT_TRUE(lobby::EnsureColourDepth(modes, 32));
  EXPECT_EQ(modes.GetModes().GetCount(), 0u);  // not even listed
  EXPECT_EQ(Requests(), 0);
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(ColourDepthTest, FewerBitsSwitchToThirtyTwoOrWarnWhenTheSwitchFails) {
  {
    VFDisplayModes modes;
    EXPECT_TRUE(lobby::EnsureColourDepth(modes, 16));
    EXPECT_EQ(modes.GetSwitchedModeIndex(), 1);
    EXPECT_EQ(boxes_.Count(), 0u);
  }  // the switcher puts the mode found at start back
  EXPECT_EQ(Requests(), 2);

  platform::SetDisplayChangeResultForTests(true, DISP_CHANGE_FAILED);
  VFDisplayModes modes;
  EXPECT_FALSE(lobby::EnsureColourDepth(modes, 16));
  const auto shown = boxes_.Boxes();
  ASSERT_EQ(shown.size(), 2u);  // the switcher's explanation, then the warning
  EXPECT_EQ(shown[1].text, "您的显示器颜色位数低于32位，游戏将无法正常运行，请更改显示器设置后重新运行程序。");
  EXPECT_EQ(shown[1].caption, "警告");
  EXPECT_EQ(shown[1].type, MB_ICONWARNING);
  EXPECT_EQ(shown[1].owner, nullptr);
}

TEST(SelfUpdate, TheUpdatersNewVersionReplacesItAndGoesInAnyCase) {
  namespace fs = std::filesystem;
  struct Case {
    bool temp, exe;
    std::string after;  // Lobby.exe afterwards; "" when it does not exist
  };
  const Case cases[] = {{true, true, "new"}, {true, false, "new"}, {false, true, "old"}, {false, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.temp) + std::to_string(c.exe));
    fs::remove("Lobby.temp");
    fs::remove("Lobby.exe");
    if (c.temp) WriteFile("Lobby.temp", "new");
    if (c.exe) WriteFile("Lobby.exe", "old");
    lobby::SwapSelfUpdate();
    EXPECT_FALSE(fs::exists("Lobby.temp"));
    EXPECT_EQ(fs::exists("Lobby.exe") ? ReadFile("Lobby.exe") : "", c.after);
  }
  // A copy that fails (a folder named Lobby.exe) still removes Lobby.temp.
  fs::remove("Lobby.exe");
  fs::create_directory("Lobby.exe");
  WriteFile("Lobby.temp", "new");
  lobby::SwapSelfUpdate();
  EXPECT_FALSE(fs::exists("Lobby.temp"));
  fs::remove("Lobby.exe");
}

TEST(Path, TheCurrentFolderIsAppendedWithTheSystemsSeparator) {
  const std::string here = std::filesystem::current_path().string();
  {
    testing_support::ScopedEnv path("PATH", "/usr/bin:/bin");
    lobby::AppendCurrentFolderToPath();
    EXPECT_EQ(std::string(std::getenv("PATH")), "/usr/bin:/bin:" + here);
  }
  {
    testing_support::ScopedEnv path("PATH", nullptr);
    lobby::AppendCurrentFolderToPath();
    EXPECT_EQ(std::string(std::getenv("PATH")), here);
  }
}

}  // namespace
