// A second process for the registered-message test: it prints its thread id and the number
// of "Lobby-And-Game-Register-Name", then waits for that message (exit code 42 when it
// arrives with wParam 11 and lParam 22; 4 after ten seconds without it).

#include <cstdio>

#include "platform/kernel/Thread.h"
#include "platform/user/User.h"

int main() {
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists from here on
  const UINT message = RegisterWindowMessageA("Lobby-And-Game-Register-Name");
  std::printf("%u %u\n", static_cast<unsigned>(GetCurrentThreadId()), message);
  std::fflush(stdout);
  SetTimer(nullptr, 0, 10000, nullptr);
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == message) return msg.wParam == 11 && msg.lParam == 22 ? 42 : 3;
    if (msg.message == WM_TIMER) return 4;
  }
  return 5;
}
