// The platform layer's demonstration: two skinned-looking windows with images and Chinese
// text, clicks and a modal box, the same on the headless and the sdl display.
//
//   hall_demo                      shows the windows until the main window is closed
//   hall_demo --screenshot FILE    shows them, lets them settle, saves the screen as PNG
//   hall_demo --ready-file FILE    writes FILE once the windows are shown, then runs on
//   hall_demo --script FOLDER      headless walkthrough through the test harness: FOLDER/1.png
//                                  before the click, 2.png with the modal box, 3.png after OK

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "DemoWindows.h"
#include "platform/kernel/Sync.h"
#include "platform/user/Harness.h"

namespace {

// Handles messages until nothing happened for quietMs.
void Settle(int quietMs) {
  int quiet = 0;
  while (quiet < quietMs) {
    MSG msg;
    bool any = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      any = true;
    }
    if (!any && MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT) == WAIT_TIMEOUT)
      quiet += 20;
    else
      quiet = 0;
  }
}

bool SaveScreen(const std::string& path) {
  HDC screen = GetDC(nullptr);
  const auto target = platform::gdi::GetDCSurface(screen);
  const bool ok = target.surface && platform::gdi::SaveSurfacePng(*target.surface, path.c_str(), false);
  ReleaseDC(nullptr, screen);
  return ok;
}

bool WriteReady(const std::string& path) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary);
    out << "ready\n";
    if (!out) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int Script(const std::string& folder) {
  platform::user::Harness h;
  h.Run([] { demo::CreateDemoWindows(); });
  h.WaitIdle();
  HWND main = h.FindByClass("HallDemoMain");
  if (!main || !h.SaveScreenshot(folder + "/1.png")) return 2;
  h.Click(main, POINT{(demo::kButton.left + demo::kButton.right) / 2, (demo::kButton.top + demo::kButton.bottom) / 2});
  HWND box = h.FindByClass("HallDemoBox");
  if (!box || !IsWindowVisible(box) || !h.SaveScreenshot(folder + "/2.png")) return 3;
  h.Click(box, POINT{(demo::kBoxOk.left + demo::kBoxOk.right) / 2, (demo::kBoxOk.top + demo::kBoxOk.bottom) / 2});
  if (IsWindow(box) || !h.SaveScreenshot(folder + "/3.png")) return 4;
  const int confirmed = h.Call([] { return demo::ConfirmCount(); });
  h.Run([&] { DestroyWindow(main); });
  return confirmed == 1 ? 0 : 5;
}

}  // namespace

int main(int argc, char** argv) {
  std::string screenshot, ready, script;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 < argc && arg == "--screenshot") screenshot = argv[++i];
    else if (i + 1 < argc && arg == "--ready-file") ready = argv[++i];
    else if (i + 1 < argc && arg == "--script") script = argv[++i];
    else {
      std::fprintf(stderr, "usage: %s [--screenshot FILE] [--ready-file FILE] [--script FOLDER]\n", argv[0]);
      return 2;
    }
  }
  if (!script.empty()) return Script(script);
  demo::CreateDemoWindows();
  Settle(300);
  if (!screenshot.empty()) return SaveScreen(screenshot) ? 0 : 1;
  if (!ready.empty() && !WriteReady(ready)) return 1;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
