// The platform layer's demonstration: two skinned-looking windows with images and Chinese
// text, clicks and a modal box, the same on the headless and the sdl display.
//
//   hall_demo                      shows the windows until the main window is closed
//   hall_demo --screenshot FILE    shows them, lets them settle, saves the screen as PNG
//   hall_demo --ready-file FILE    writes FILE once the windows are shown, then runs on
//   hall_demo --first-paint FILE   writes the moment of the first paint into FILE
//                                  (tools/common/FirstPaint.h), then runs on
//   hall_demo --script FOLDER      headless walkthrough through the test harness: FOLDER/1.png
//                                  before the click, 2.png with the modal box, 3.png after OK
//   hall_demo --controls ...       the dialog of standard controls instead (with --screenshot or
//                                  --ready-file as above)
//   hall_demo --controls-script FOLDER
//                                  headless walkthrough of the controls: typing, selecting,
//                                  scrolling, a popup menu, a modal box, a tooltip, a sound;
//                                  FOLDER/1.png to 5.png along the way; exit code 0 when every
//                                  step did what it should

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "ControlsDemo.h"
#include "DemoWindows.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Time.h"
#include "platform/user/Harness.h"
#include "tools/common/FirstPaint.h"
#include "tools/common/ScreenFiles.h"

namespace {

// Handles messages until nothing happened for quietMs, or for at most 10 s (a window that
// keeps animating must not keep a screenshot from being taken).
void Settle(int quietMs) {
  int quiet = 0;
  const DWORD start = GetTickCount();
  while (quiet < quietMs && GetTickCount() - start < 10000) {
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

// Runs fn later from the UI thread's loop, so a nested loop may run there while the
// walkthrough drives it from this thread.
class LaterRunner {
 public:
  explicit LaterRunner(platform::user::Harness& h) : h_(h) {
    h.Run([&] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "HallDemoLater";
      RegisterClassA(&wc);
      hwnd_ = CreateWindowExA(0, "HallDemoLater", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    });
  }
  ~LaterRunner() {
    h_.Run([&] { DestroyWindow(hwnd_); });
  }
  void Post(std::function<void()>* fn) {
    PostMessageA(hwnd_, WM_USER, 0, reinterpret_cast<LPARAM>(fn));
    h_.WaitIdle();
  }

 private:
  static LRESULT Proc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER) {
      (*reinterpret_cast<std::function<void()>*>(l))();
      return 0;
    }
    return DefWindowProcA(hwnd, m, w, l);
  }
  platform::user::Harness& h_;
  HWND hwnd_ = nullptr;
};

std::string WindowText(HWND hwnd) {
  char text[256] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

int ControlsScript(const std::string& folder) {
  platform::user::Harness h;
  // The walkthrough shows the real boxes (the harness would only record them).
  platform::SetMessageBoxHandler(platform::app::ShowMessageBoxWindow);
  HWND dialog = h.Call([] { return demo::ShowControlsDemo(); });
  if (!dialog) return 2;
  // The dialog's own loop, as an application runs it: PreTranslateMessage, dialog keys.
  LaterRunner later(h);
  std::function<void()> loop = [dialog] {
    MSG msg;
    while (AfxPumpMessage(&msg)) {
    }
    // The dialog's end asks to quit; any other quit is the harness's and goes on to it.
    if (IsWindow(dialog)) PostQuitMessage(static_cast<int>(msg.wParam));
  };
  later.Post(&loop);
  auto item = [&](int id) { return GetDlgItem(dialog, id); };
  auto click = [&](int id) {
    RECT r;
    GetClientRect(item(id), &r);
    h.Click(item(id), POINT{r.right / 2, r.bottom / 2});
  };
  auto status = [&] { return h.Call([] { return demo::ControlsStatus(); }); };
  auto shot = [&](const char* name) { return h.SaveScreenshot(folder + "/" + name); };
  if (!shot("1.png")) return 3;

  click(demo::kAccount);
  h.KeyDown(VK_CONTROL);
  h.Key('A');
  h.KeyUp(VK_CONTROL);
  h.Type("新玩家");
  if (WindowText(item(demo::kAccount)) != "新玩家") return 10;
  click(demo::kPassword);
  h.Type("abc123");
  if (WindowText(item(demo::kPassword)) != "abc123") return 11;
  click(demo::kAmount);
  h.Type("12a3");
  if (WindowText(item(demo::kAmount)) != "123") return 12;

  click(demo::kServers);
  if (!h.Call([&] { return SendMessageA(item(demo::kServers), CB_GETDROPPEDSTATE, 0, 0); })) return 13;
  h.Key(VK_DOWN);
  h.Key(VK_RETURN);
  if (status() != "线路：电信") return 14;

  RECT row{LVIR_BOUNDS, 0, 0, 0};
  h.Call([&] { return SendMessageA(item(demo::kPlayers), LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row)); });
  h.Click(item(demo::kPlayers), POINT{row.left + 20, (row.top + row.bottom) / 2});
  if (status() != "选中：玩家03") return 15;
  h.Wheel(-2);
  if (h.Call([&] { return SendMessageA(item(demo::kPlayers), LVM_GETTOPINDEX, 0, 0); }) <= 0) return 16;

  RECT bar;
  GetClientRect(item(demo::kVolume), &bar);
  h.Click(item(demo::kVolume), POINT{bar.right - bar.bottom - 8, bar.bottom / 2});
  if (status() != "音量：40") return 17;
  if (h.Call([&] { return SendMessageA(item(demo::kProgress), PBM_GETPOS, 0, 0); }) != 40) return 18;
  click(demo::kRemember);
  if (status() != "记住密码：是") return 19;
  if (!shot("2.png")) return 3;

  click(demo::kMenuButton);
  if (!FindWindowA(kMenuWindowClass, nullptr) || !shot("3.png")) return 20;
  h.Key(VK_DOWN);
  h.Key(VK_RETURN);
  if (FindWindowA(kMenuWindowClass, nullptr) || status() != "菜单：关于") return 21;

  click(demo::kBoxButton);
  HWND box = FindWindowA(kDialogClass, "提示");
  if (!box || !IsWindowVisible(box) || !shot("4.png")) return 22;
  h.Key(VK_RETURN);
  if (IsWindow(box) || status() != "提示框：确定") return 23;

  // The tooltip shows while the pointer rests on a button.
  RECT sound;
  GetClientRect(item(demo::kSoundButton), &sound);
  h.MoveTo(item(demo::kSoundButton), POINT{sound.right / 2, sound.bottom / 2});
  h.MoveTo(item(demo::kSoundButton), POINT{sound.right / 2 + 1, sound.bottom / 2});
  h.AdvanceClock(1000);
  HWND tip = FindWindowA(TOOLTIPS_CLASSA, nullptr);
  if (!tip || !IsWindowVisible(tip) || !shot("5.png")) return 24;

  click(demo::kSoundButton);
  const std::string played = status();
  if (played != "声音：正在播放" && played != "声音设备打开失败") return 25;
  click(IDCANCEL);
  return IsWindow(dialog) ? 26 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string screenshot, ready, script, controlsScript, firstPaint;
  bool controls = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 < argc && arg == "--screenshot") screenshot = argv[++i];
    else if (i + 1 < argc && arg == "--ready-file") ready = argv[++i];
    else if (i + 1 < argc && arg == "--first-paint") firstPaint = argv[++i];
    else if (i + 1 < argc && arg == "--script") script = argv[++i];
    else if (i + 1 < argc && arg == "--controls-script") controlsScript = argv[++i];
    else if (arg == "--controls") controls = true;
    else {
      std::fprintf(stderr,
                   "usage: %s [--controls] [--screenshot FILE] [--ready-file FILE] [--first-paint FILE] [--script FOLDER]"
                   " [--controls-script FOLDER]\n",
                   argv[0]);
      return 2;
    }
  }
  if (!script.empty()) return Script(script);
  if (!controlsScript.empty()) {
    const int result = ControlsScript(controlsScript);
    if (result) std::fprintf(stderr, "controls walkthrough failed at step %d\n", result);
    return result;
  }
  if (!firstPaint.empty()) tools::StampFirstPaint(firstPaint);
  if (controls) {
    platform::app::InstallWindowMessageBoxes();
    if (!demo::ShowControlsDemo()) return 1;
  } else {
    demo::CreateDemoWindows();
  }
  Settle(300);
  if (!screenshot.empty()) return tools::SaveScreen(screenshot) ? 0 : 1;
  if (!ready.empty() && !tools::WriteReady(ready)) return 1;
  // The framework's loop: windows see their messages in PreTranslateMessage first.
  MSG msg;
  while (AfxPumpMessage(&msg)) {
  }
  return 0;
}
