// The client program. It runs in its installation folder, which it takes as its own:
//
//   cd <installation folder> && ./hall
//   ./hall --screenshot FILE     (or HALL_SCREENSHOT=FILE) logs in with the demo hall's
//                                demonstration account (DemoLogIn.h), saves the screen as
//                                PNG once the log-in is over and the windows have
//                                settled, then ends
//   ./hall --first-paint FILE    writes the moment the log-in dialog stands painted into
//                                FILE (tools/common/FirstPaint.h), for the benchmarks
//
// Everything else is the application object's: start-up, the message loop, the stop.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "DemoLogIn.h"
#include "Screenshot.h"
#include "lobby/app/CLobbyClientApp.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/CLoginDlg.h"
#include "platform/kernel/Path.h"
#include "platform/user/User.h"
#include "tools/common/FirstPaint.h"

namespace {

CLobbyClientApp theApp;

// A relative file name stays where the caller meant it: the current folder is already
// the program's.
std::string Absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char here[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof here, here);
  return platform::NativePath(here) + "/" + path;
}

// The log-in has come to rest: refused or never started (the dialog shows, perhaps with a
// box that tells why), or the hall has let the player in and shows its window. While an
// attempt runs, or between the hall's acceptance and its window, the screen is not what
// the player ends up seeing.
bool LogInOver() {
  CLoginDlg* login = theApp.GetLoginDlg();
  if (!login || !login->GetSafeHwnd()) return true;
  // A box of the dialog is up (it disables its owner while it runs).
  if (IsWindowVisible(login->GetSafeHwnd()) && !IsWindowEnabled(login->GetSafeHwnd())) return true;
  if (login->IsConnecting()) return false;
  if (IsWindowVisible(login->GetSafeHwnd())) return true;
  CLobbyClientDlg* main = theApp.GetMainDlg();
  return main && main->GetSafeHwnd() && IsWindowVisible(main->GetSafeHwnd());
}

}  // namespace

int main(int argc, char** argv) {
  std::string screenshot, firstPaint;
  if (const char* fromEnvironment = std::getenv("HALL_SCREENSHOT")) screenshot = fromEnvironment;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--screenshot" && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (arg == "--first-paint" && i + 1 < argc) {
      firstPaint = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--screenshot FILE] [--first-paint FILE]\n", argv[0]);
      return 2;
    }
  }
  if (!firstPaint.empty()) tools::StampFirstPaint(Absolute(firstPaint));
  // The picture the desktop shows for the program's windows (task bar, window switcher).
  platform::SetProgramIconFile("Res/UI/Icon.png");
  hall::DemoLogIn::PutBackInterrupted();
  std::optional<hall::DemoLogIn> demo;
  if (!screenshot.empty()) {
    demo.emplace();
    hall::ArmScreenshot(Absolute(screenshot), &LogInOver);
  }
  const int code = AfxWinMain(nullptr, nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
  demo.reset();
  return hall::ScreenshotResult() ? hall::ScreenshotResult() : code;
}
