// The client program. It runs in its installation folder, which it takes as its own:
//
//   cd <installation folder> && ./hall
//   ./hall --screenshot FILE     (or HALL_SCREENSHOT=FILE) saves the screen as PNG once
//                                the windows have settled, then ends
//
// Everything else is the application object's: start-up, the message loop, the stop.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Screenshot.h"
#include "lobby/app/CLobbyClientApp.h"
#include "platform/kernel/Path.h"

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

}  // namespace

int main(int argc, char** argv) {
  std::string screenshot;
  if (const char* fromEnvironment = std::getenv("HALL_SCREENSHOT")) screenshot = fromEnvironment;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--screenshot" && i + 1 < argc) {
      screenshot = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--screenshot FILE]\n", argv[0]);
      return 2;
    }
  }
  if (!screenshot.empty()) hall::ArmScreenshot(Absolute(screenshot));
  const int code = AfxWinMain(nullptr, nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
  return hall::ScreenshotResult() ? hall::ScreenshotResult() : code;
}
