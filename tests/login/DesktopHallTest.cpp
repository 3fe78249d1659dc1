// The real program on a real X server: it logs in by itself (its screenshot mode) against
// the demo hall and shows the hall through the desktop display, and no GL library is
// mapped into it at any moment of the run.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "HallFixture.h"
#include "LoginFixture.h"
#include "support/ChildProcess.h"

namespace logintest {
namespace {

// The libraries a process has mapped now.
void AddMapped(pid_t pid, std::set<std::string>& libraries) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const auto slash = line.find('/');
    if (slash != std::string::npos) libraries.insert(line.substr(slash));
  }
}

TEST(DesktopHall, ShowsTheHallWithoutAnyGlLibrary) {
  if (!testing_support::OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  std::string display;
  testing_support::Child xvfb = testing_support::StartXvfb(&display);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  apptest::PrepareInstallation();
  halltest::Hall hall;
  WriteFile("config.ini", LoginServersConfig({hall.LoginPort()}));
  std::filesystem::remove(login::kAccountFile);
  std::filesystem::remove("desktop.png");
  // The desktop session SDL opens (D-Bus) keeps what it allocated until the process ends.
  WriteFile("desktop_lsan.supp", "leak:libdbus-1\nleak:libSDL2\n");
  testing_support::Child program = testing_support::Child::Start(
      {HALL_INSTALL_DIR "/hall", "--screenshot", "desktop.png"},
      {"DISPLAY=:" + display, "HALL_DISPLAY=sdl", "HALL_SOUND=fake",
       "LSAN_OPTIONS=suppressions=" + (std::filesystem::current_path() / "desktop_lsan.supp").string()});
  ASSERT_TRUE(program.Started());
  // Libraries once loaded stay mapped; looking until the program has ended sees them all.
  std::set<std::string> mapped;
  bool shown = false;  // a window of the program's class stood on the X server
  const std::string search = "DISPLAY=:" + display + " xdotool search --class '^hall$' > /dev/null 2>&1";
  for (int i = 0;; ++i) {
    siginfo_t info{};
    if (waitid(P_PID, program.Pid(), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0) break;
    AddMapped(program.Pid(), mapped);
    if (!shown && i % 10 == 0 && testing_support::OnPath("xdotool")) shown = std::system(search.c_str()) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(program.Wait(), 0);
  EXPECT_TRUE(hall.Logged("REQ 5/0 enter-hall account=demo result=24"));
  EXPECT_TRUE(std::filesystem::exists("desktop.png"));
  EXPECT_FALSE(mapped.empty());
  if (testing_support::OnPath("xdotool")) {
    EXPECT_TRUE(shown) << "no window on the X server";
  }
  for (const std::string& library : mapped) {
    for (const char* gl : {"libGL.so", "libGLX", "libEGL", "libGLdispatch", "_dri.so", "libLLVM"})
      EXPECT_EQ(library.find(gl), std::string::npos) << library;
  }
}

}  // namespace
}  // namespace logintest
