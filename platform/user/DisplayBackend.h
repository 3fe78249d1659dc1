#pragma once
// Where top-level windows are shown and where input comes from.
//
// "headless" keeps a virtual screen in memory (tests inject input and read pixels);
// "sdl" shows every visible top-level window as a borderless SDL2 window at its screen
// position and turns SDL input into window messages. Both read the windows' retained
// surfaces; neither owns any window state.
//
// Threads: SurfaceChanged may be called from any thread. Pump runs only on the backend's
// UI thread (the thread that created the first top-level window), from its message waits.

#include <memory>
#include <string>

#include "platform/user/UserTypes.h"

namespace platform::user {

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  virtual const char* Name() const = 0;
  virtual SIZE ScreenSize() const = 0;

  // The thread that owns the display; 0 until the first top-level window is made.
  DWORD UiThread() const { return uiThread_; }
  void AdoptUiThread(DWORD thread) {
    if (uiThread_ == 0) uiThread_ = thread;
  }
  // How long a message wait on the UI thread may block before Pump must run again
  // (-1: no limit, the backend has no events of its own).
  virtual int PumpIntervalMs() const { return -1; }
  // UI thread: take display events, bring the shown windows up to date.
  virtual void Pump() {}

  // A top-level window's pixels, position, size, visibility or z-order changed.
  virtual void SurfaceChanged(HWND topLevel) {}
  virtual void CursorChanged(HCURSOR cursor) {}
  virtual void CursorMoved(POINT screen) {}

 private:
  DWORD uiThread_ = 0;
};

std::unique_ptr<DisplayBackend> CreateHeadlessBackend(int width, int height);
// Null when SDL video cannot start (no display).
std::unique_ptr<DisplayBackend> CreateSdlBackend();

}  // namespace platform::user
