#pragma once
// The test harness of the window system, for the tests of the platform layer and of the
// toolkit, the shell, the rooms and the services.
//
// A Harness starts a fresh headless screen (every earlier window is dropped) and a UI
// thread that runs a message loop. Tests run code on the UI thread (Run, Call), inject
// mouse and keyboard input at client or screen points and wait until the UI thread is idle
// (it waits for messages and none is pending), read back the pixels of windows and of the
// composed screen, save screenshots, read window regions, answer message boxes, drive the
// clock of timers and tick counts, and see which programs and addresses the shell opened.
//
// Threads: a Harness is used from the test's thread; Run and Call may also be used from
// the UI thread itself (they then run at once). Only one Harness exists at a time.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/user/User.h"

namespace platform::user {

struct InputEvent;

class Harness {
 public:
  struct Options {
    int screenWidth = 1280;
    int screenHeight = 1024;
  };

  struct Box {
    HWND owner;
    std::string text;     // GBK
    std::string caption;  // GBK
    UINT type;
  };

  struct StartedProcess {
    std::string application;
    std::string commandLine;
    std::string folder;
  };

  Harness() : Harness(Options{}) {}
  explicit Harness(Options options);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // ---- the UI thread ----
  DWORD UiThreadId() const { return uiThreadId_; }
  // Runs fn on the UI thread and returns when it has returned. It is served wherever the
  // UI thread takes messages, modal loops included.
  void Run(const std::function<void()>& fn);
  template <typename F>
  auto Call(F&& f) -> decltype(f()) {
    using R = decltype(f());
    if constexpr (std::is_void_v<R>) {
      Run(std::forward<F>(f));
    } else {
      R result{};
      Run([&] { result = f(); });
      return result;
    }
  }
  // True when the UI thread waits for messages with nothing pending (false after timeoutMs).
  bool WaitIdle(int timeoutMs = 5000);

  // ---- finding windows (visible or not; top-level windows first, in z-order) ----
  HWND FindByClass(const char* className) const;
  HWND FindByText(const char* text) const;
  HWND FindById(HWND parent, int id) const;  // any descendant

  // ---- input; every call waits until the UI thread is idle again ----
  void MoveTo(POINT screen);
  void MoveTo(HWND hwnd, POINT client);
  void Press(int button = VK_LBUTTON);
  void Release(int button = VK_LBUTTON);
  void ClickAt(POINT screen, int button = VK_LBUTTON);
  void Click(HWND hwnd, POINT client, int button = VK_LBUTTON);
  void DoubleClick(HWND hwnd, POINT client);
  void Wheel(int notches);
  void KeyDown(int vk);
  void KeyUp(int vk);
  void Key(int vk);
  // GBK text as the display delivers it: WM_CHAR per byte character, WM_IME_CHAR per
  // double-byte character, to the focus window.
  void Type(const std::string& gbk);

  // ---- pixels (0x00BBGGRR, as GetPixel) ----
  COLORREF ScreenPixel(int x, int y);
  // A pixel of a window's client area as its retained surface holds it.
  COLORREF WindowPixel(HWND hwnd, int x, int y);
  // A native path; the composed screen, atomically written.
  bool SaveScreenshot(const std::string& nativePath);
  // The window region in window coordinates (empty: the window has none).
  std::vector<RECT> WindowRegion(HWND hwnd);

  // ---- message boxes (MessageBoxA from any thread) ----
  // Answers for the next boxes in order; without one a box answers its default button.
  void AnswerBox(int button);
  std::vector<Box> Boxes() const;

  // ---- the clock of timers and tick counts ----
  // From the first call on, time stands still except through these.
  void SetClock(std::int64_t nanoseconds);
  void AdvanceClock(int milliseconds);
  std::int64_t Clock() const { return clock_.load(); }

  // ---- programs and addresses the shell was asked to open ----
  std::vector<StartedProcess> StartedProcesses() const;
  std::vector<std::string> OpenedAddresses() const;
  void SetLaunchResult(bool started);

 private:
  class Recorder;
  void Inject(const InputEvent& e);
  void InstallClock();

  DWORD uiThreadId_ = 0;
  std::thread ui_;
  HWND runner_ = nullptr;
  std::atomic<std::int64_t> clock_{0};
  bool clockInstalled_ = false;
  mutable std::mutex lock_;
  std::vector<Box> boxes_;
  std::vector<int> answers_;
  std::shared_ptr<Recorder> recorder_;
};

}  // namespace platform::user
