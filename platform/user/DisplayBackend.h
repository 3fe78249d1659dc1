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
#include <optional>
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
  // An auto-reset event set whenever Pump has work (display events, a changed window), so
  // a waiting UI thread sleeps until then instead of waking every PumpIntervalMs; null
  // when the backend has none (yet).
  virtual HANDLE WakeEvent() const { return nullptr; }

  // A top-level window's pixels, position, size, visibility or z-order changed.
  virtual void SurfaceChanged(HWND topLevel) {}
  virtual void CursorChanged(HCURSOR cursor) {}
  virtual void CursorMoved(POINT screen) {}

  // The desktop's clipboard, for text (GBK here, CR LF line ends). DesktopText is asked on
  // the UI thread when the program reads the clipboard: text another program put there,
  // or nothing (no desktop, nothing there, or what this program put there itself).
  // PutDesktopText offers what the program copied to the other programs.
  virtual std::optional<std::string> DesktopText() { return std::nullopt; }
  virtual void PutDesktopText(const std::string& gbk) {}

 private:
  DWORD uiThread_ = 0;
};

std::unique_ptr<DisplayBackend> CreateHeadlessBackend(int width, int height);
// Null when SDL video cannot start (no display).
std::unique_ptr<DisplayBackend> CreateSdlBackend();

}  // namespace platform::user
