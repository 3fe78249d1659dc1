#include "Screenshot.h"

#include <cstdio>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Time.h"
#include "platform/user/User.h"
#include "tools/common/FirstPaint.h"
#include "tools/common/ScreenFiles.h"

namespace hall {

namespace {

constexpr UINT kPeriodMs = 50;
// Quiet this long (nothing to paint, no input, nothing posted or sent) counts as settled.
constexpr DWORD kQuietMs = 600;
// A screen that never settles (an animation) is taken after this long.
constexpr DWORD kLimitMs = 15000;

std::string g_path;
std::function<bool()> g_ready;
DWORD g_start = 0;
DWORD g_quietSince = 0;
int g_result = 0;

void CALLBACK Watch(HWND, UINT, UINT_PTR timer, DWORD now) {
  const bool busy = (GetQueueStatus(QS_ALLINPUT & ~QS_TIMER) & 0xFFFF) != 0;
  if (busy || !tools::AnyVisibleWindow() || (g_ready && !g_ready())) g_quietSince = now;
  if (now - g_quietSince < kQuietMs && now - g_start < kLimitMs) return;
  KillTimer(nullptr, timer);
  if (!tools::SaveScreen(g_path)) {
    std::fprintf(stderr, "hall: cannot write the screenshot %s\n", g_path.c_str());
    g_result = 1;
  }
  PostQuitMessage(g_result);
}

}  // namespace

void ArmScreenshot(const std::string& path, std::function<bool()> ready) {
  g_path = path;
  g_ready = std::move(ready);
  g_start = g_quietSince = GetTickCount();
  SetTimer(nullptr, 0, kPeriodMs, &Watch);
}

int ScreenshotResult() { return g_result; }

}  // namespace hall
