#pragma once
// The sdl display: every visible top-level window is a borderless SDL2 window at its
// screen position showing the window's retained surface. Window regions and layered
// windows become shaped windows (the X shape extension: a pixel is shown or not), a
// constant layered alpha becomes the window's opacity; per-pixel alpha is shown as its
// premultiplied colour inside the shape of its non-transparent pixels. SDL mouse, key
// and text input (UTF-8, converted to GBK) become raw input of the window manager.
//
// Threads: SDL is called only on the UI thread, from Pump (every few milliseconds while
// that thread waits for messages). Other threads only mark windows dirty.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/gdi/Region.h"
#include "platform/user/DisplayBackend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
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
  void SurfaceChanged(HWND topLevel) override;
  void CursorChanged(HCURSOR cursor) override;
  void CursorMoved(POINT screen) override;

 private:
  struct Shown {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    POINT pos{};
    bool shaped = false;  // an X shape is set
    gdi::Region shape;
    bool visible = false;
    bool minimized = false;  // the desktop shows it minimised
    std::uint32_t id = 0;
  };
  struct Wanted;

  SdlBackend() = default;
  void HandleEvent(const SDL_Event& event);
  void Reconcile();
  void Present(HWND hwnd, Shown& shown, const Wanted& wanted);
  void Drop(Shown& shown);
  HWND WindowOfId(std::uint32_t id) const;

  SIZE screen_{0, 0};
  std::unordered_map<HWND, Shown> shown_;
  std::vector<HWND> order_;  // z-order last shown, topmost first
  std::mutex lock_;          // guards dirty_ and the cursor requests
  std::unordered_set<HWND> dirty_;
  HCURSOR cursor_ = nullptr;
  bool cursorChanged_ = false;
  bool warp_ = false;
  POINT warpTo_{};
  std::unordered_map<int, SDL_Cursor*> cursors_;
  int buttonsDown_ = 0;
};

}  // namespace platform::user
