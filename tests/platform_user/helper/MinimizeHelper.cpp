// A program for the minimise test on the sdl display: it minimises a window, has the
// desktop restore it (as a click on its taskbar entry does: the window event SDL reports
// then), and checks that the window comes back. Exit code 0 when it does; otherwise the
// number of the step that failed.

#include <SDL.h>

#include "platform/kernel/Time.h"
#include "platform/user/User.h"

namespace {

void Pump(int ms) {
  const DWORD start = GetTickCount();
  MSG msg;
  while (GetTickCount() - start < static_cast<DWORD>(ms)) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

}  // namespace

int main() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "MinimizeHelper";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, "MinimizeHelper", "minimise", WS_POPUP | WS_VISIBLE | WS_MINIMIZEBOX, 50, 50, 200,
                              120, nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return 1;
  Pump(200);
  ShowWindow(hwnd, SW_MINIMIZE);
  Pump(200);
  if (!IsIconic(hwnd)) return 2;
  // The one window of the program carries the first window id SDL hands out.
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
  if (!window) return 3;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_RESTORED;
  event.window.windowID = SDL_GetWindowID(window);
  if (SDL_PushEvent(&event) < 0) return 4;
  Pump(300);
  if (IsIconic(hwnd) || !IsWindowVisible(hwnd)) return 5;
  DestroyWindow(hwnd);
  return 0;
}
