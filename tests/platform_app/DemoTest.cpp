// The demonstration's dialog of standard controls: the headless walkthrough (typing,
// selecting, scrolling, a popup menu, a modal box, a tooltip, a sound) with its
// screenshots, and the same dialog under Xvfb with the sdl display, pixel for pixel.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/CImage.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

// A child process with extra environment variables; killed when it outlives the test.
struct Child {
  pid_t pid = -1;

  static Child Start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    Child c;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& e : extraEnv) env.push_back(e);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (posix_spawnp(&c.pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) c.pid = -1;
    return c;
  }
  int Wait() {
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
      pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return -1;
  }
  void Stop() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      Wait();
    }
  }
  ~Child() { Stop(); }
};

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "";
  size_t start = 0;
  while (start <= all.size()) {
    const size_t end = all.find(':', start);
    const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// How many pixels of r differ between two images.
int Differences(const CImage& a, const CImage& b, RECT r) {
  int different = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) ++different;
  return different;
}

// The dialog's frame at (40, 40), inside its caption and border.
constexpr RECT kDialogInside{48, 66, 548, 408};

TEST(ControlsDemo, WalkthroughOnTheHeadlessDisplay) {
  testing_support::TempDir dir;
  // Leak checks of sanitizer builds leave out what SDL keeps for its lifetime (lsan.supp).
  const std::string suppressions = "LSAN_OPTIONS=suppressions=" + std::string(HALL_LSAN_SUPPRESSIONS);
  Child demo = Child::Start({HALL_DEMO, "--controls-script", dir.Native()},
                            {"HALL_DISPLAY=headless", "SDL_AUDIODRIVER=dummy", suppressions});
  ASSERT_GT(demo.pid, 0);
  ASSERT_EQ(demo.Wait(), 0) << "the walkthrough names the step that failed on standard error";
  CImage shots[5];
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(SUCCEEDED(shots[i].Load(dir.File(std::to_string(i + 1) + ".png").c_str()))) << i + 1;
  // Typing, selections and the scroll bar changed the dialog between the first two shots;
  // the popup menu, the modal box and the tooltip each added a window to the screen.
  EXPECT_GT(Differences(shots[0], shots[1], kDialogInside), 500);
  EXPECT_GT(Differences(shots[1], shots[2], RECT{0, 0, 1280, 1024}), 100);
  EXPECT_GT(Differences(shots[1], shots[3], RECT{0, 0, 1280, 1024}), 1000);
  EXPECT_GT(Differences(shots[1], shots[4], RECT{0, 0, 1280, 1024}), 100);
}

TEST(ControlsDemo, LooksTheSameUnderXvfbWithTheSdlDisplay) {
  if (!OnPath("Xvfb") || !OnPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
  testing_support::TempDir dir;
  Child headless = Child::Start({HALL_DEMO, "--controls", "--screenshot", dir.File("headless.png")},
                                {"HALL_DISPLAY=headless", "HALL_SCREEN=1280x1024"});
  ASSERT_EQ(headless.Wait(), 0);

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Child xvfb = Child::Start(
      {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {});
  ::close(fds[1]);
  ASSERT_GT(xvfb.pid, 0);
  std::string number;
  char ch;
  while (::read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
  ::close(fds[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";

  const std::string ready = dir.File("ready");
  Child sdl =
      Child::Start({HALL_DEMO, "--controls", "--ready-file", ready}, {"DISPLAY=:" + number, "HALL_DISPLAY=sdl"});
  ASSERT_GT(sdl.pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(std::filesystem::exists(ready));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the X server shows what was presented
  Child shot = Child::Start({"import", "-display", ":" + number, "-window", "root", dir.File("sdl.png")}, {});
  ASSERT_EQ(shot.Wait(), 0);
  sdl.Stop();
  xvfb.Stop();

  CImage a, b;
  ASSERT_TRUE(SUCCEEDED(a.Load(dir.File("headless.png").c_str())));
  ASSERT_TRUE(SUCCEEDED(b.Load(dir.File("sdl.png").c_str())));
  EXPECT_EQ(Differences(a, b, kDialogInside), 0);
}

}  // namespace
