// The skinned UI toolkit's demonstration: two dialogs built entirely from the installation
// folder's UI script, the same on the headless and the sdl display. The first shows the
// windowless controls (frame, title buttons with tips, buttons of every kind, texts and
// links, a picture, digits, a progress bar and a scrolling text animated by the updater
// list, a page strip, a balloon tooltip); the second the skinned standard controls (a
// list view with its header and scroll bars, edit fields, a combo box, the chat box with
// emoticons, the icon menu and a web page of the installation).
//
//   hall_ui_demo [--install FOLDER]        runs until both dialogs are closed
//   hall_ui_demo --screenshot FILE         a fixed moment of the animations with the icon
//                                          menu open, saved as PNG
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

#include "StandardDemo.h"
#include "UiDemo.h"
#include "platform/app/Afx.h"
#include "ui/controls/UIBtn.h"
#include "ui/res/ResMgr.h"
#include "tools/common/ScreenFiles.h"

namespace {

// Handles messages until nothing happened for quietMs (at most 10 s). Timers do not
// count: the skinned scroll bars' frames follow their windows on a timer all the time.
void Settle(int quietMs) {
  const DWORD start = GetTickCount();
  DWORD last = start;  // the last message that was not a timer's
  while (GetTickCount() - last < static_cast<DWORD>(quietMs) && GetTickCount() - start < 10000) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return;
      if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      if (msg.message != WM_TIMER) last = GetTickCount();
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

// The same picture every time: the animations advanced by a fixed run of ticks on a tick
// thread of their own, the balloon shown at its button, the web page in.
void FixedMoment(uidemo::DemoDialog& dialog, uidemo::StandardDemoDialog& standard) {
  Settle(300);
  for (int i = 0; i < 500 && !standard.PageShown(); ++i) Settle(20);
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
  uidemo::RegisterStandardDemo();
  uidemo::DemoDialog dialog;
  uidemo::StandardDemoDialog standard;
  // The demonstration ends with its last dialog.
  int open = 2;
  dialog.onClosed = standard.onClosed = [&open] {
    if (--open == 0) PostQuitMessage(0);
  };
  if (!dialog.Create(uidemo::kTemplateId) || !standard.Create(uidemo::kStandardTemplateId)) return 1;
  dialog.ShowWindow(SW_SHOW);
  standard.ShowWindow(SW_SHOW);
  if (!screenshot.empty()) {
    FixedMoment(dialog, standard);
    // The menu's own loop runs while it shows: the picture is taken from inside it.
    bool saved = false;
    standard.OpenMenu([&] {
      saved = tools::SaveScreen(screenshot);
      PostQuitMessage(0);
    });
    return saved ? 0 : 1;
  }
  std::unique_ptr<uidemo::Ticker> ticker;
  if (!ready.empty()) {
    // The fixed moment stays on the display: no ticks after it, and the menu open.
    FixedMoment(dialog, standard);
    bool written = false;
    standard.OpenMenu([&] { written = tools::WriteReady(ready); });
    if (!written) return 1;
  } else {
    ticker = std::make_unique<uidemo::Ticker>();
    dialog.StartAnimations(uidemo::Ticker::Now());
  }
  MSG msg;
  while (AfxPumpMessage(&msg)) {
  }
  return 0;
}
