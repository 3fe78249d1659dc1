#include "Screenshot.h"

#include <cstdio>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Time.h"
#include "platform/user/User.h"

namespace hall {

namespace {

constexpr UINT kPeriodMs = 50;
// Quiet this long (nothing to paint, no input, nothing posted or sent) counts as settled.
constexpr DWORD kQuietMs = 600;
// A screen that never settles (an animation) is taken after this long.
constexpr DWORD kLimitMs = 15000;

std::string g_path;
DWORD g_start = 0;
DWORD g_quietSince = 0;
int g_result = 0;

bool AnyVisibleWindow() {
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

bool SaveScreen() {
  HDC screen = GetDC(nullptr);
  const auto target = platform::gdi::GetDCSurface(screen);
  const bool ok = target.surface && platform::gdi::SaveSurfacePng(*target.surface, g_path.c_str(), false);
  ReleaseDC(nullptr, screen);
  return ok;
}

void CALLBACK Watch(HWND, UINT, UINT_PTR timer, DWORD now) {
  const bool busy = (GetQueueStatus(QS_ALLINPUT & ~QS_TIMER) & 0xFFFF) != 0;
  if (busy || !AnyVisibleWindow()) g_quietSince = now;
  if (now - g_quietSince < kQuietMs && now - g_start < kLimitMs) return;
  KillTimer(nullptr, timer);
  if (!SaveScreen()) {
    std::fprintf(stderr, "hall: cannot write the screenshot %s\n", g_path.c_str());
    g_result = 1;
  }
  PostQuitMessage(g_result);
}

}  // namespace

void ArmScreenshot(const std::string& path) {
  g_path = path;
  g_start = g_quietSince = GetTickCount();
  SetTimer(nullptr, 0, kPeriodMs, &Watch);
}

int ScreenshotResult() { return g_result; }

}  // namespace hall
