#pragma once
// The window manager: the handle table of windows, window classes, the z-order of
// top-level windows, the per-thread message queues, and the input state (focus,
// activation, capture, cursor, mouse tracking, key state).
//
// Threads: any. One recursive lock guards all of it (Lock()); window procedures, waits and
// drawing never run while it is held, so a procedure may call back into any function.
// Window pointers are valid only while the lock is held; handles outlive nothing (a
// handle value is never reused), so a stale handle simply finds no window.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/Region.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Window.h"

namespace platform::user {

class DisplayBackend;

// Mouse tracking requested with TrackMouseEvent.
struct MouseTracking {
  HWND hwnd = nullptr;
  DWORD flags = 0;  // TME_LEAVE, TME_NONCLIENT
};

// The press that a second press may turn into a double click.
struct LastClick {
  HWND hwnd = nullptr;
  int button = 0;
  LRESULT hit = 0;
  DWORD time = 0;
  POINT pt{};
};

class WindowManager {
 public:
  static WindowManager& Get();

  std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock<std::recursive_mutex>(lock_); }

  // ---- windows (lock held) ----
  Window* Find(HWND hwnd) const;
  HWND Add(std::unique_ptr<Window> window);
  // Unlinks a window from its parent or the top-level list and frees it.
  void Remove(Window* window);
  std::vector<Window*> TopLevels() const { return topLevels_; }
  std::vector<Window*>& TopLevelList() { return topLevels_; }
  std::vector<Window*> AllWindows() const;

  // ---- classes (lock held) ----
  std::shared_ptr<WindowClass> FindClass(const char* name, HINSTANCE instance) const;
  bool AddClass(std::shared_ptr<WindowClass> cls);
  bool RemoveClass(const char* name, HINSTANCE instance);

  // ---- queues ----
  // The calling thread's queue, made on first use (no lock needed).
  MessageQueue* CurrentQueue();
  // A live queue of a thread of this process with one reference, or an empty holder.
  QueueRef QueueOf(DWORD threadId);
  // Called when a thread ends: its windows are dropped without messages, its pending
  // sent messages answered with 0.
  void ThreadEnded(MessageQueue* queue);
  // Wakes every queue so waits re-examine timers (the test clock moved).
  void WakeAll(DWORD bits);
  std::vector<QueueRef> Queues();

  // ---- geometry (lock held) ----
  static POINT ScreenOrigin(const Window* w);  // window's top-left corner on the screen
  static POINT ClientScreenOrigin(const Window* w);
  static Window* TopLevelOf(Window* w);
  static POINT OffsetInTopLevel(const Window* w);  // window top-left inside the top surface
  // Visible on screen: this window and every ancestor visible, the top level not minimised.
  static bool VisibleChain(const Window* w);
  static bool IsDescendant(const Window* ancestor, const Window* w);
  // The region of the top-level surface that drawing on the window may touch: its window
  // (or client) rectangle cut by every ancestor's client area, by siblings above it when
  // it has WS_CLIPSIBLINGS, by its children when clipChildren, and by window regions.
  gdi::Region VisibleRegion(const Window* w, bool clientOnly, bool clipChildren) const;

  // ---- state (lock held) ----
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HCURSOR cursor = nullptr;
  POINT cursorPos{};
  MouseTracking tracking;
  LastClick lastClick;
  BYTE asyncKeys[256] = {};  // bit 7 down, bit 0 toggled
  bool appActive = false;

  DisplayBackend& Backend();
  // The display when one is chosen already (the clipboard must not choose it), else null.
  DisplayBackend* BackendIfChosen();
  // Chooses the backend before the first window exists; later calls are ignored.
  // name: "headless" or "sdl"; empty: from HALL_DISPLAY and DISPLAY.
  void SelectBackend(const std::string& name, int width, int height);
  // Tests: drop every window of every thread and start a fresh headless screen.
  void ResetForTests(int width, int height);

 private:
  WindowManager();

  mutable std::recursive_mutex lock_;
  std::unordered_map<HWND, std::unique_ptr<Window>> windows_;
  std::vector<Window*> topLevels_;  // front is topmost; the topmost band comes first
  std::vector<std::shared_ptr<WindowClass>> classes_;
  std::unordered_map<DWORD, MessageQueue*> queues_;
  std::uintptr_t nextHandle_ = 0x10000;
  std::unique_ptr<DisplayBackend> backend_;
};

// Sends to a window procedure without taking the lock (used by all API code).
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::user
