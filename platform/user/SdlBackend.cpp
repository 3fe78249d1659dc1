#include "platform/user/SdlBackend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/extensions/shape.h>
#include <dlfcn.h>

#include <algorithm>

#include "platform/kernel/Charset.h"
#include "platform/kernel/Dbcs.h"
#include "platform/kernel/Thread.h"
#include "platform/user/Internal.h"

namespace platform::user {

// What a top-level window should look like on the display (read under the manager's lock).
struct SdlBackend::Wanted {
  HWND hwnd = nullptr;
  RECT rect{};
  bool visible = false;
  bool minimized = false;  // shown as the desktop's minimised window, restored from there
  bool needsShape = false;
  bool owned = false;
  gdi::SurfacePtr surface;
  std::optional<gdi::Region> region;
  LayeredState layered;
  bool isLayered = false;
};

namespace {

int VirtualKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
  switch (key) {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
  }
}

int ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return VK_MBUTTON;
    default: return VK_LBUTTON;
  }
}

SDL_SystemCursor SystemCursorOf(HCURSOR cursor) {
  const auto id = reinterpret_cast<std::uintptr_t>(cursor) - 0x20000;
  switch (id) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648: return SDL_SYSTEM_CURSOR_NO;
    case 32649: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// The shape of a window in window coordinates: its region, minus colour-key pixels and
// fully transparent ones of layered windows.
gdi::Region ShapeOf(const gdi::Surface& surface, int width, int height, const std::optional<gdi::Region>& region,
                    const LayeredState& layered, bool isLayered) {
  gdi::Region shape = region ? *region : gdi::Region(RECT{0, 0, width, height});
  if (!isLayered || (!layered.perPixelAlpha && !layered.useColorKey)) return shape;
  const std::uint32_t key = (static_cast<std::uint32_t>(GetRValue(layered.colorKey)) << 16) |
                            (GetGValue(layered.colorKey) << 8) | GetBValue(layered.colorKey);
  std::vector<RECT> runs;
  gdi::SurfaceLock lock(surface);
  const int h = std::min(height, surface.Height()), w = std::min(width, surface.Width());
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* in = surface.Row(y);
    int x = 0;
    while (x < w) {
      auto on = [&](int i) {
        const std::uint32_t p = in[i];
        if (layered.perPixelAlpha && (p >> 24) == 0) return false;
        if (layered.useColorKey && (p & 0xFFFFFF) == key) return false;
        return true;
      };
      while (x < w && !on(x)) ++x;
      const int start = x;
      while (x < w && on(x)) ++x;
      if (x > start) runs.push_back(RECT{start, y, x, y + 1});
    }
  }
  return gdi::Region::Combine(shape, gdi::Region::FromRects(runs.data(), runs.size()), gdi::Region::Op::And);
}

// The X shape extension, loaded at run time like SDL loads its X libraries; without it
// (another video driver, no libXext) windows stay rectangular.
struct XShapeCalls {
  using CombineRectangles = void (*)(Display*, ::Window, int, int, int, XRectangle*, int, int, int);
  using CombineMask = void (*)(Display*, ::Window, int, int, int, Pixmap, int);
  using Flush = int (*)(Display*);
  CombineRectangles combineRectangles = nullptr;
  CombineMask combineMask = nullptr;
  Flush flush = nullptr;
};

const XShapeCalls& Shapes() {
  static const XShapeCalls calls = [] {
    XShapeCalls c;
    if (void* ext = dlopen("libXext.so.6", RTLD_LAZY | RTLD_LOCAL)) {
      c.combineRectangles = reinterpret_cast<XShapeCalls::CombineRectangles>(dlsym(ext, "XShapeCombineRectangles"));
      c.combineMask = reinterpret_cast<XShapeCalls::CombineMask>(dlsym(ext, "XShapeCombineMask"));
    }
    if (void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
      c.flush = reinterpret_cast<XShapeCalls::Flush>(dlsym(x11, "XFlush"));
    return c;
  }();
  return calls;
}

// Sets (or with null clears) the window's shape; false when the display cannot.
bool ApplyShape(SDL_Window* window, const gdi::Region* shape) {
  const XShapeCalls& x = Shapes();
  if (!x.combineRectangles || !x.combineMask) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  if (shape) {
    std::vector<XRectangle> rects;
    rects.reserve(shape->Rects().size());
    for (const RECT& r : shape->Rects())
      rects.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                                 static_cast<unsigned short>(r.right - r.left),
                                 static_cast<unsigned short>(r.bottom - r.top)});
    x.combineRectangles(info.info.x11.display, info.info.x11.window, ShapeBounding, 0, 0, rects.data(),
                        static_cast<int>(rects.size()), ShapeSet, YXBanded);
  } else {
    x.combineMask(info.info.x11.display, info.info.x11.window, ShapeBounding, 0, 0, None, ShapeSet);
  }
  if (x.flush) x.flush(info.info.x11.display);
  return true;
}

}  // namespace

std::unique_ptr<DisplayBackend> CreateSdlBackend() { return SdlBackend::Create(); }

std::unique_ptr<SdlBackend> SdlBackend::Create() {
  // The process keeps its own signal handling; the first click on a window is delivered.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  std::unique_ptr<SdlBackend> backend(new SdlBackend);
  backend->screen_ = SIZE{mode.w, mode.h};
  SDL_StartTextInput();
  return backend;
}

SdlBackend::~SdlBackend() {
  // Windows are left to SDL_Quit: the destructor may run on a thread that must not call SDL.
}

void SdlBackend::SurfaceChanged(HWND topLevel) {
  std::lock_guard<std::mutex> guard(lock_);
  dirty_.insert(topLevel);
}

void SdlBackend::CursorChanged(HCURSOR cursor) {
  std::lock_guard<std::mutex> guard(lock_);
  cursor_ = cursor;
  cursorChanged_ = true;
}

void SdlBackend::CursorMoved(POINT screen) {
  std::lock_guard<std::mutex> guard(lock_);
  warp_ = true;
  warpTo_ = screen;
}

HWND SdlBackend::WindowOfId(std::uint32_t id) const {
  for (const auto& [hwnd, shown] : shown_)
    if (shown.id == id) return hwnd;
  return nullptr;
}

void SdlBackend::Pump() {
  if (UiThread() != GetCurrentThreadId()) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  Reconcile();
  HCURSOR cursor = nullptr;
  bool cursorChanged, warp;
  POINT warpTo;
  {
    std::lock_guard<std::mutex> guard(lock_);
    cursorChanged = cursorChanged_;
    cursor = cursor_;
    cursorChanged_ = false;
    warp = warp_;
    warpTo = warpTo_;
    warp_ = false;
  }
  if (cursorChanged) {
    const SDL_SystemCursor which = SystemCursorOf(cursor);
    SDL_Cursor*& c = cursors_[which];
    if (!c) c = SDL_CreateSystemCursor(which);
    if (c) SDL_SetCursor(c);
  }
  if (warp) SDL_WarpMouseGlobal(warpTo.x, warpTo.y);
}

void SdlBackend::HandleEvent(const SDL_Event& event) {
  InputEvent e;
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const std::uint32_t id = event.type == SDL_MOUSEMOTION ? event.motion.windowID : event.button.windowID;
      const int x = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
      const int y = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
      HWND hwnd = WindowOfId(id);
      if (!hwnd) return;
      const Shown& s = shown_[hwnd];
      e.pt = POINT{s.pos.x + x, s.pos.y + y};  // our idea of where the window is
      if (event.type == SDL_MOUSEMOTION) {
        e.kind = InputEvent::Kind::MouseMove;
      } else {
        e.kind = InputEvent::Kind::MouseButton;
        e.button = ButtonOf(event.button.button);
        e.down = event.type == SDL_MOUSEBUTTONDOWN;
        buttonsDown_ = std::max(0, buttonsDown_ + (e.down ? 1 : -1));
        SDL_CaptureMouse(buttonsDown_ > 0 ? SDL_TRUE : SDL_FALSE);
      }
      InjectInput(e);
      return;
    }
    case SDL_MOUSEWHEEL:
      e.kind = InputEvent::Kind::MouseWheel;
      GetCursorPos(&e.pt);
      e.wheel = event.wheel.y * WHEEL_DELTA;
      if (e.wheel) InjectInput(e);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      e.kind = InputEvent::Kind::Key;
      e.vk = VirtualKeyOf(event.key.keysym.sym);
      if (!e.vk) return;
      e.down = event.type == SDL_KEYDOWN;
      e.textSeparate = true;  // printable characters come as SDL_TEXTINPUT
      InjectInput(e);
      return;
    }
    case SDL_TEXTINPUT: {
      const std::string gbk = platform::Utf8ToGbk(event.text.text);
      for (size_t i = 0; i < gbk.size(); ++i) {
        InputEvent c;
        c.kind = InputEvent::Kind::Char;
        const auto lead = static_cast<unsigned char>(gbk[i]);
        if (IsDBCSLeadByte(lead) && i + 1 < gbk.size())
          c.chr = static_cast<WORD>((lead << 8) | static_cast<unsigned char>(gbk[++i]));
        else
          c.chr = lead;
        InjectInput(c);
      }
      return;
    }
    case SDL_WINDOWEVENT: {
      HWND hwnd = WindowOfId(event.window.windowID);
      if (!hwnd) return;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
        case SDL_WINDOWEVENT_EXPOSED: SurfaceChanged(hwnd); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED: {
          // The desktop minimised or restored the window (taskbar, keys): the window
          // follows through its own system command, as a click on its title button would.
          Shown& s = shown_[hwnd];
          const bool minimized = event.window.event == SDL_WINDOWEVENT_MINIMIZED;
          if (s.minimized == minimized) break;
          s.minimized = minimized;
          if (!IsIconic(hwnd) != !minimized) PostMessageA(hwnd, WM_SYSCOMMAND, minimized ? SC_MINIMIZE : SC_RESTORE, 0);
          break;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId() && GetActiveWindow() != hwnd &&
              IsWindowEnabled(hwnd))
            SetActiveWindow(hwnd);
          break;
        case SDL_WINDOWEVENT_MOVED: {
          Shown& s = shown_[hwnd];
          if (s.pos.x != event.window.data1 || s.pos.y != event.window.data2) {
            // Moved by the desktop's window manager: follow it.
            s.pos = POINT{event.window.data1, event.window.data2};
            if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
              SetWindowPos(hwnd, nullptr, s.pos.x, s.pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
          }
          break;
        }
        default: break;
      }
      return;
    }
    default: return;
  }
}

void SdlBackend::Drop(Shown& shown) {
  if (shown.texture) SDL_DestroyTexture(shown.texture);
  if (shown.renderer) SDL_DestroyRenderer(shown.renderer);
  if (shown.window) SDL_DestroyWindow(shown.window);
  shown = Shown{};
}

void SdlBackend::Reconcile() {
  std::vector<Wanted> wanted;
  {
    auto guard = WM().Lock();
    for (Window* w : WM().TopLevels()) {
      Wanted x;
      x.hwnd = w->handle;
      x.rect = w->rect;
      x.owned = w->owner != nullptr || (w->exStyle & WS_EX_TOOLWINDOW);
      // A window of its own becomes the desktop's minimised window (on the taskbar, from
      // which the user restores it); an owned one has no taskbar entry and is hidden.
      const bool minimized = (w->style & WS_MINIMIZE) != 0;
      x.minimized = minimized && !x.owned;
      x.visible = w->Visible() && !(minimized && x.owned) && w->Width() > 0 && w->Height() > 0;
      x.surface = w->surface;
      x.region = w->windowRegion;
      x.isLayered = (w->exStyle & WS_EX_LAYERED) != 0;
      x.layered = w->layered;
      x.needsShape = x.region.has_value() || (x.isLayered && (x.layered.useColorKey || x.layered.perPixelAlpha));
      wanted.push_back(std::move(x));
    }
  }
  std::unordered_set<HWND> alive;
  for (const Wanted& x : wanted) alive.insert(x.hwnd);
  for (auto it = shown_.begin(); it != shown_.end();) {
    if (!alive.count(it->first)) {
      Drop(it->second);
      it = shown_.erase(it);
    } else {
      ++it;
    }
  }
  std::unordered_set<HWND> dirty;
  {
    std::lock_guard<std::mutex> guard(lock_);
    dirty.swap(dirty_);
  }
  std::vector<HWND> order;
  for (const Wanted& x : wanted) {
    Shown& s = shown_[x.hwnd];
    if (!x.visible || !x.surface) {
      if (s.window && s.visible) {
        SDL_HideWindow(s.window);
        s.visible = false;
      }
      continue;
    }
    order.push_back(x.hwnd);
    const int width = x.rect.right - x.rect.left, height = x.rect.bottom - x.rect.top;
    if (!s.window) {
      Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
      if (x.owned) flags |= SDL_WINDOW_SKIP_TASKBAR;
      s.window = SDL_CreateWindow("", x.rect.left, x.rect.top, width, height, flags);
      if (!s.window) continue;
      s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
      s.id = SDL_GetWindowID(s.window);
      s.pos = POINT{x.rect.left, x.rect.top};
      s.width = width;
      s.height = height;
      dirty.insert(x.hwnd);
    }
    if (s.pos.x != x.rect.left || s.pos.y != x.rect.top) {
      s.pos = POINT{x.rect.left, x.rect.top};
      SDL_SetWindowPosition(s.window, s.pos.x, s.pos.y);
    }
    if (s.width != width || s.height != height || !s.texture) {
      if (s.width != width || s.height != height) SDL_SetWindowSize(s.window, width, height);
      s.width = width;
      s.height = height;
      if (s.texture) SDL_DestroyTexture(s.texture);
      s.texture = s.renderer ? SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                 width, height)
                             : nullptr;
      dirty.insert(x.hwnd);
    }
    if (dirty.count(x.hwnd)) Present(x.hwnd, s, x);
    if (!s.visible) {
      SDL_ShowWindow(s.window);
      s.visible = true;
      Present(x.hwnd, s, x);
    }
    if (x.minimized != s.minimized) {
      if (x.minimized)
        SDL_MinimizeWindow(s.window);
      else
        SDL_RestoreWindow(s.window);
      s.minimized = x.minimized;
    }
  }
  if (order != order_) {
    // Raise from the bottom up so the topmost ends on top.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
      if (shown_[*it].window) SDL_RaiseWindow(shown_[*it].window);
    order_ = order;
  }
}

void SdlBackend::Present(HWND, Shown& s, const Wanted& x) {
  if (!s.renderer || !s.texture || !x.surface) return;
  const gdi::Surface& surface = *x.surface;
  {
    gdi::SurfaceLock lock(surface);
    const int w = std::min(s.width, surface.Width()), h = std::min(s.height, surface.Height());
    if (w > 0 && h > 0) {
      SDL_Rect area{0, 0, w, h};
      SDL_UpdateTexture(s.texture, &area, surface.Row(0), surface.Stride());
    }
  }
  if (x.needsShape) {
    gdi::Region shape = ShapeOf(surface, s.width, s.height, x.region, x.layered, x.isLayered);
    if (!s.shaped || !(shape == s.shape)) {
      if (ApplyShape(s.window, &shape)) s.shaped = true;
      s.shape = std::move(shape);
    }
  } else if (s.shaped) {
    ApplyShape(s.window, nullptr);
    s.shaped = false;
  }
  if (x.isLayered && x.layered.useConstantAlpha && !x.layered.perPixelAlpha)
    SDL_SetWindowOpacity(s.window, x.layered.constantAlpha / 255.0f);
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
  SDL_RenderPresent(s.renderer);
}

}  // namespace platform::user
