#pragma once
// The sdl display: every visible top-level window is a borderless SDL2 window at its
// screen position showing the window's retained surface. Pixels reach the display through
// the window's own framebuffer (the X server's shared-memory image), never through a
// renderer, so no GL library is loaded; only the rects drawn since the last presentation
// are copied and presented. Window regions and layered windows become shaped windows (the
// X shape extension: a pixel is shown or not), a constant layered alpha becomes the
// window's opacity; per-pixel alpha goes through a 32-bit visual when a compositor runs,
// else it is shown as its premultiplied colour inside the shape of its non-transparent
// pixels. Top-level windows carry their text as the desktop title, their icon (or the
// program's) and one class name. Text on the desktop's clipboard is shared, the input
// method's candidate window follows the caret. SDL mouse, key and text input (UTF-8,
// converted to GBK) become raw input of the window manager.
//
// Threads: SDL is called only on the UI thread, from Pump (every few milliseconds while
// that thread waits for messages) and from the clipboard calls there. Other threads only
// mark windows dirty.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/gdi/Region.h"
#include "platform/user/DisplayBackend.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Cursor;
union SDL_Event;

namespace platform::user {

class SdlBackend final : public DisplayBackend {
 public:
  // Null when SDL video does not start (no display).
  static std::unique_ptr<SdlBackend> Create();
  ~SdlBackend() override;

  const char* Name() const override { return "sdl"; }
  SIZE ScreenSize() const override { return screen_; }
  int PumpIntervalMs() const override { return 8; }
  void Pump() override;
  HANDLE WakeEvent() const override { return watching_.load() ? wake_ : nullptr; }
  void SurfaceChanged(HWND topLevel) override;
  void CursorChanged(HCURSOR cursor) override;
  void CursorMoved(POINT screen) override;
  std::optional<std::string> DesktopText() override;
  void PutDesktopText(const std::string& gbk) override;

  // What reached the display so far (for tests and benchmarks; any thread).
  struct Counters {
    std::uint64_t presents = 0;  // framebuffer updates
    std::uint64_t pixels = 0;    // pixels copied and presented by them
  };
  Counters Presented() const { return Counters{presents_.load(), pixels_.load()}; }
  // The input method's text rect last given to SDL, in the focused window's coordinates
  // (UI thread).
  std::optional<RECT> TextInputRect() const { return textRect_; }
  // True when per-pixel alpha is shown through a 32-bit visual (a compositor runs).
  bool TranslucentWindows() const { return argbVisual_ != 0; }

 private:
  class XFrame;
  struct Shown {
    SDL_Window* window = nullptr;
    std::unique_ptr<XFrame> frame;  // null: SDL's framebuffer presents
    int width = 0;
    int height = 0;
    POINT pos{};
    bool shaped = false;  // an X shape is set
    gdi::Region shape;
    bool visible = false;
    bool minimized = false;  // the desktop shows it minimised
    bool argb = false;       // made with the 32-bit visual
    std::uint32_t id = 0;
    std::string title;  // GBK, as last given to the desktop
    HICON icon = nullptr;
    bool iconSet = false;
    HWND transientFor = nullptr;
    bool sdlFrame = false;  // the shared image could not be made: SDL's framebuffer
  };
  struct Wanted;

  SdlBackend() = default;
  void HandleEvent(const SDL_Event& event);
  void Reconcile();
  void Present(Shown& shown, const Wanted& wanted, bool whole);
  void Decorate(Shown& shown, const Wanted& wanted);
  void FollowCaret();
  void Drop(Shown& shown);
  HWND WindowOfId(std::uint32_t id) const;
  void Wake();
  void WatchDisplay(SDL_Window* any);
  void WriteStats();
  void GiveBackMemory();


  SIZE screen_{0, 0};
  unsigned long argbVisual_ = 0;  // an X visual id, 0 without a compositor
  std::unordered_map<HWND, Shown> shown_;
  std::vector<HWND> order_;  // z-order last shown, topmost first
  std::mutex lock_;          // guards dirty_ and the cursor requests
  std::unordered_set<HWND> dirty_;
  std::unordered_set<HWND> exposed_;  // UI thread: the display lost their pixels
  unsigned quietPumps_ = 0;
  HCURSOR cursor_ = nullptr;
  bool cursorChanged_ = false;
  bool warp_ = false;
  POINT warpTo_{};
  std::unordered_map<int, SDL_Cursor*> cursors_;
  int buttonsDown_ = 0;
  std::atomic<std::uint64_t> presents_{0};
  std::atomic<std::uint64_t> pixels_{0};
  std::optional<RECT> textRect_;
  RECT caretSeen_{};
  HWND caretOwnerSeen_ = nullptr;
  std::string putUtf8_;  // what this program last put on the desktop's clipboard
  // HALL_PRESENT_STATS names a file that gets the counters twice a second while they
  // change ("presents pixels"), for the benchmarks that watch a running program.
  std::string statsFile_;
  // Windows made, shown or resized leave the heap with freed buffers the allocator keeps:
  // they go back to the system once things have settled, and now and then anyway.
  bool reshaped_ = false;
  std::uint64_t reshapedAt_ = 0;
  std::uint64_t trimmedAt_ = 0;
  std::uint64_t statsWritten_ = ~0ull;
  std::uint64_t statsAt_ = 0;  // GetTickCount64 of the last write

  // The display connection's watcher: it sets wake_ when the X server has sent something,
  // then waits for the UI thread to have taken it (Pump) before it looks again.
  HANDLE wake_ = nullptr;
  std::atomic<bool> watching_{false};
  std::thread watcher_;
  int stopPipe_[2] = {-1, -1};
  std::mutex pumpLock_;
  std::condition_variable pumped_;
  std::uint64_t pumps_ = 0;   // guarded by pumpLock_, as is pumping_
  bool pumping_ = false;
  bool sdlWaited_ = false;  // SDL's framebuffer talked to the X server (and read from it)
  std::atomic<bool> xInput_{false};  // the server sent something since the last look
  std::uint64_t lookedAt_ = 0;
};

}  // namespace platform::user
