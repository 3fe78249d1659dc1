#pragma once
// Whether a program shows a window, and the moment its first window stands painted on the
// screen, for the benchmarks that time the start of the programs
// (tests/bench/lobbyapp_login.cpp): once a top-level window is visible and nothing of it is left to paint, the steady clock's count (in
// nanoseconds; every process of the machine reads the same clock) is written to a file,
// which then appears whole. Armed before the windows are made; it runs as a 1 ms timer of
// the thread that arms it, so it fires once that thread's paint messages have been
// handled (timers come after paints).
//
// Threads: the UI thread.

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/user/User.h"

namespace tools {

// True when a top-level window is visible.
inline bool AnyVisibleWindow() {
  bool any = false;
  EnumWindows(
      [](HWND hwnd, LPARAM found) -> BOOL {
        if (!IsWindowVisible(hwnd)) return TRUE;
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&any));
  return any;
}

inline void StampFirstPaint(const std::string& path) {
  static std::string target;
  target = path;
  SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR timer, DWORD) {
    if (!AnyVisibleWindow() || (HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT)) return;
    KillTimer(nullptr, timer);
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    const std::string temporary = target + ".tmp";
    if (std::FILE* out = std::fopen(temporary.c_str(), "w")) {
      std::fprintf(out, "%lld\n", now);
      std::fclose(out);
      std::rename(temporary.c_str(), target.c_str());
    }
  });
}

}  // namespace tools
