// Other processes: the registered message delivered to a thread of a peer process, and the
// demonstration program on the headless and the sdl display (under Xvfb).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/CImage.h"
#include "platform/user/User.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

// A child process started with posix_spawn; stdout optionally into a pipe.
struct Child {
  pid_t pid = -1;
  int out = -1;

  static Child Start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, bool pipeOut) {
    Child c;
    int fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipeOut && ::pipe2(fds, O_CLOEXEC) == 0) {
      posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& e : extraEnv) env.push_back(e);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (posix_spawnp(&c.pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (fds[1] >= 0) ::close(fds[1]);
    c.out = fds[0];
    return c;
  }

  std::string ReadLine() const {
    std::string line;
    char ch;
    while (out >= 0 && ::read(out, &ch, 1) == 1 && ch != '\n') line += ch;
    return line;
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

  ~Child() {
    Stop();
    if (out >= 0) ::close(out);
  }
};

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string all = path;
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

TEST(Processes, RegisteredMessageReachesAThreadOfAnotherProcess) {
  const UINT message = RegisterWindowMessageA("Lobby-And-Game-Register-Name");
  Child helper = Child::Start({HALL_PEER_HELPER}, {"HALL_DISPLAY=headless"}, true);
  ASSERT_GT(helper.pid, 0);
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
  Child demo = Child::Start({HALL_DEMO, "--script", dir.Native()}, {"HALL_DISPLAY=headless"}, false);
  ASSERT_GT(demo.pid, 0);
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
                                {"HALL_DISPLAY=headless", "HALL_SCREEN=1280x1024"}, false);
  ASSERT_EQ(headless.Wait(), 0);

  // Xvfb picks a free display number itself and writes it to the pipe (-displayfd).
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Child xvfb = Child::Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"},
                            {}, false);
  ::close(fds[1]);
  ASSERT_GT(xvfb.pid, 0);
  std::string number;
  char ch;
  while (::read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
  ::close(fds[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  const std::string display = "DISPLAY=:" + number;

  const std::string ready = dir.File("ready");
  Child sdl = Child::Start({HALL_DEMO, "--ready-file", ready}, {display, "HALL_DISPLAY=sdl"}, false);
  ASSERT_GT(sdl.pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(std::filesystem::exists(ready));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the X server shows what was presented
  Child shot = Child::Start({"import", "-display", ":" + number, "-window", "root", dir.File("sdl.png")}, {}, false);
  ASSERT_EQ(shot.Wait(), 0);
  sdl.Stop();
  xvfb.Stop();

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
