// The skinned UI toolkit's demonstration: a dialog built entirely from the installation
// folder's UI script (frame, title buttons with tips, buttons of every kind, texts and
// links, a picture, digits, a progress bar and a scrolling text animated by the updater
// list, a page strip, a balloon tooltip), the same on the headless and the sdl display.
//
//   hall_ui_demo [--install FOLDER]        runs until the dialog is closed
//   hall_ui_demo --screenshot FILE         a fixed moment of the animations, saved as PNG
//   hall_ui_demo --ready-file FILE         the same moment on the display, FILE written
//                                          when it shows, then runs until ended
//
// The installation folder (by default the build's) becomes the current folder, as the
// program runs from its own folder.

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "UiDemo.h"
#include "platform/app/Afx.h"
#include "ui/controls/UIBtn.h"
#include "ui/res/ResMgr.h"

namespace {

// Handles messages until nothing happened for quietMs (at most 10 s).
void Settle(int quietMs) {
  int quiet = 0;
  const DWORD start = GetTickCount();
  while (quiet < quietMs && GetTickCount() - start < 10000) {
    MSG msg;
    bool any = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return;
      if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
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

// The same picture every time: the animations advanced by a fixed run of ticks on a tick
// thread of their own, the balloon shown at its button.
void FixedMoment(uidemo::DemoDialog& dialog) {
  Settle(300);
  dialog.StartAnimations(1.0f);
  std::thread ticks([] {
    for (int i = 0; i <= 64; ++i) CResMgr::GetInstance().GetUpdateManager().Tick(1.0f + 0.025f * static_cast<float>(i));
  });
  ticks.join();
  if (CUIWnd* button = dialog.GetUIMgr().GetRoot()->FindByName(MTS::_String("显示提示")))
    dialog.OnUICommand(uidemo::kShowTip, button);
  Settle(900);
}

}  // namespace

int main(int argc, char** argv) {
  std::string install = HALL_INSTALL_DIR, screenshot, ready;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 < argc && arg == "--install") install = argv[++i];
    else if (i + 1 < argc && arg == "--screenshot") screenshot = argv[++i];
    else if (i + 1 < argc && arg == "--ready-file") ready = argv[++i];
    else {
      std::fprintf(stderr, "usage: %s [--install FOLDER] [--screenshot FILE] [--ready-file FILE]\n", argv[0]);
      return 2;
    }
  }
  // Files given on the command line stay where the caller meant them.
  char here[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof here, here);
  auto fromCaller = [&](const std::string& path) {
    return path.empty() || path[0] == '/' ? path : platform::NativePath(here) + "/" + path;
  };
  screenshot = fromCaller(screenshot);
  ready = fromCaller(ready);
  if (!SetCurrentDirectoryA(platform::WindowsPath(install).c_str())) {
    std::fprintf(stderr, "hall_ui_demo: no installation folder at %s\n", install.c_str());
    return 1;
  }
  platform::app::InstallWindowMessageBoxes();
  if (!uidemo::LoadInstallation()) return 1;
  uidemo::RegisterTemplate();
  uidemo::DemoDialog dialog;
  // The demonstration ends with its dialog.
  dialog.onClosed = [] { PostQuitMessage(0); };
  if (!dialog.Create(uidemo::kTemplateId)) return 1;
  dialog.ShowWindow(SW_SHOW);
  if (!screenshot.empty()) {
    FixedMoment(dialog);
    return SaveScreen(screenshot) ? 0 : 1;
  }
  std::unique_ptr<uidemo::Ticker> ticker;
  if (!ready.empty()) {
    // The fixed moment stays on the display: no ticks after it.
    FixedMoment(dialog);
    if (!WriteReady(ready)) return 1;
  } else {
    ticker = std::make_unique<uidemo::Ticker>();
    dialog.StartAnimations(uidemo::Ticker::Now());
  }
  MSG msg;
  while (AfxPumpMessage(&msg)) {
  }
  return 0;
}
