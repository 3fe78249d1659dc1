// The real program in its screenshot mode against the demo hall: it logs in by itself
// through the remembered-account file and the automatic log-in setting, takes its
// screenshot once the log-in is over, and leaves both files as it found them.

#include <gtest/gtest.h>

#include <filesystem>

#include "HallFixture.h"
#include "LoginFixture.h"
#include "support/ChildProcess.h"

namespace logintest {
namespace {

TEST(ScreenshotMode, LogsInByItselfAndLeavesTheSettingsAsItFoundThem) {
  apptest::PrepareInstallation();
  halltest::Hall hall;
  const std::string config = LoginServersConfig({hall.LoginPort()});
  WriteFile("config.ini", config);
  std::filesystem::remove(login::kAccountFile);
  std::filesystem::remove("shot.png");
  testing_support::Child program = testing_support::Child::Start(
      {HALL_INSTALL_DIR "/hall", "--screenshot", "shot.png"}, {"HALL_DISPLAY=headless", "HALL_SOUND=fake"});
  ASSERT_TRUE(program.Started());
  EXPECT_EQ(program.Wait(), 0);
  EXPECT_TRUE(hall.Logged("REQ 4/0 log-in account=demo result=7"));
  EXPECT_TRUE(hall.Logged("REQ 5/0 enter-hall account=demo result=24"));
  EXPECT_EQ(hall.Violations(), 0u);
  EXPECT_TRUE(std::filesystem::exists("shot.png"));
  EXPECT_EQ(ReadFile("config.ini"), config);
  EXPECT_FALSE(std::filesystem::exists(login::kAccountFile));
}

}  // namespace
}  // namespace logintest
