#include "platform/user/SdlBackend.h"

// Before the X headers, whose macros (None) would clash with these names.
#include "platform/gdi/Icon.h"
#include "platform/gdi/ImageCodec.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/Charset.h"
#include "platform/kernel/Dbcs.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "platform/user/Caret.h"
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
  bool perPixelAlpha = false;
  std::string text;
  HICON icon = nullptr;
  HWND owner = nullptr;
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

// The X shape and shared-memory extensions, loaded at run time like SDL loads its X
// libraries; without them
// (another video driver, no libXext) windows stay rectangular and SDL's framebuffer presents.
struct XShapeCalls {
  using CombineRectangles = void (*)(Display*, ::Window, int, int, int, XRectangle*, int, int, int);
  using CombineMask = void (*)(Display*, ::Window, int, int, int, Pixmap, int);
  using Flush = int (*)(Display*);
  using OpenDisplay = Display* (*)(const char*);
  using CloseDisplay = int (*)(Display*);
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetSelectionOwner = ::Window (*)(Display*, Atom);
  using MatchVisualInfo = Status (*)(Display*, int, int, int, XVisualInfo*);
  using ShmQueryExtension = Bool (*)(Display*);
  using ShmCreateImage = XImage* (*)(Display*, Visual*, unsigned, int, char*, XShmSegmentInfo*, unsigned, unsigned);
  using ShmAttach = Bool (*)(Display*, XShmSegmentInfo*);
  using ShmPutImage = Bool (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool);
  using CreateGC = GC (*)(Display*, Drawable, unsigned long, XGCValues*);
  using FreeGC = int (*)(Display*, GC);
  using Sync = int (*)(Display*, Bool);
  using GetWindowAttributes = Status (*)(Display*, ::Window, XWindowAttributes*);
  using EventsQueued = int (*)(Display*, int);
  CombineRectangles combineRectangles = nullptr;
  CombineMask combineMask = nullptr;
  Flush flush = nullptr;
  OpenDisplay openDisplay = nullptr;
  CloseDisplay closeDisplay = nullptr;
  InternAtom internAtom = nullptr;
  GetSelectionOwner getSelectionOwner = nullptr;
  MatchVisualInfo matchVisualInfo = nullptr;
  ShmQueryExtension shmQueryExtension = nullptr;
  ShmCreateImage shmCreateImage = nullptr;
  ShmAttach shmAttach = nullptr;
  ShmAttach shmDetach = nullptr;
  ShmPutImage shmPutImage = nullptr;
  CreateGC createGC = nullptr;
  FreeGC freeGC = nullptr;
  Sync sync = nullptr;
  GetWindowAttributes getWindowAttributes = nullptr;
  EventsQueued eventsQueued = nullptr;
  bool SharedImages() const {
    return shmQueryExtension && shmCreateImage && shmAttach && shmDetach && shmPutImage && createGC && freeGC && sync &&
           getWindowAttributes && flush && eventsQueued;
  }
};

const XShapeCalls& Shapes() {
  static const XShapeCalls calls = [] {
    XShapeCalls c;
    if (void* ext = dlopen("libXext.so.6", RTLD_LAZY | RTLD_LOCAL)) {
      c.combineRectangles = reinterpret_cast<XShapeCalls::CombineRectangles>(dlsym(ext, "XShapeCombineRectangles"));
      c.combineMask = reinterpret_cast<XShapeCalls::CombineMask>(dlsym(ext, "XShapeCombineMask"));
      c.shmQueryExtension = reinterpret_cast<XShapeCalls::ShmQueryExtension>(dlsym(ext, "XShmQueryExtension"));
      c.shmCreateImage = reinterpret_cast<XShapeCalls::ShmCreateImage>(dlsym(ext, "XShmCreateImage"));
      c.shmAttach = reinterpret_cast<XShapeCalls::ShmAttach>(dlsym(ext, "XShmAttach"));
      c.shmDetach = reinterpret_cast<XShapeCalls::ShmAttach>(dlsym(ext, "XShmDetach"));
      c.shmPutImage = reinterpret_cast<XShapeCalls::ShmPutImage>(dlsym(ext, "XShmPutImage"));
    }
    if (void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL)) {
      c.flush = reinterpret_cast<XShapeCalls::Flush>(dlsym(x11, "XFlush"));
      c.openDisplay = reinterpret_cast<XShapeCalls::OpenDisplay>(dlsym(x11, "XOpenDisplay"));
      c.closeDisplay = reinterpret_cast<XShapeCalls::CloseDisplay>(dlsym(x11, "XCloseDisplay"));
      c.internAtom = reinterpret_cast<XShapeCalls::InternAtom>(dlsym(x11, "XInternAtom"));
      c.getSelectionOwner = reinterpret_cast<XShapeCalls::GetSelectionOwner>(dlsym(x11, "XGetSelectionOwner"));
      c.matchVisualInfo = reinterpret_cast<XShapeCalls::MatchVisualInfo>(dlsym(x11, "XMatchVisualInfo"));
      c.createGC = reinterpret_cast<XShapeCalls::CreateGC>(dlsym(x11, "XCreateGC"));
      c.freeGC = reinterpret_cast<XShapeCalls::FreeGC>(dlsym(x11, "XFreeGC"));
      c.sync = reinterpret_cast<XShapeCalls::Sync>(dlsym(x11, "XSync"));
      c.getWindowAttributes = reinterpret_cast<XShapeCalls::GetWindowAttributes>(dlsym(x11, "XGetWindowAttributes"));
      c.eventsQueued = reinterpret_cast<XShapeCalls::EventsQueued>(dlsym(x11, "XEventsQueued"));
    }
    return c;
  }();
  return calls;
}

// Sets (or with null clears) the window's shape; false when the display cannot.
bool ApplyShape(SDL_Window* window, const gdi::Region* shape);

}  // namespace

// A window's own shared-memory image on the X server. SDL's framebuffer does the same but
// waits for the X server after every frame (a round trip, and a wake-up of this process
// by the answer); this one only sends. Writing the image while the server may still read
// an earlier frame from it is harmless: the server then shows newer pixels, and the last
// frame, after which nothing writes, is shown as it is.
class SdlBackend::XFrame {
 public:
  // Null when the display has no shared images (another video driver, a remote server,
  // a visual other than 32 bits per pixel with the colour order of the surfaces).
  static std::unique_ptr<XFrame> Make(SDL_Window* window, int width, int height) {
    const XShapeCalls& x = Shapes();
    if (!x.SharedImages() || width <= 0 || height <= 0) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    Display* display = info.info.x11.display;
    // Shared memory reaches only a server on this machine.
    const char* name = std::getenv("DISPLAY");
    if (!name || !(name[0] == ':' || std::strncmp(name, "unix:", 5) == 0) || !x.shmQueryExtension(display))
      return nullptr;
    XWindowAttributes attributes{};
    if (!x.getWindowAttributes(display, info.info.x11.window, &attributes)) return nullptr;
    std::unique_ptr<XFrame> frame(new XFrame);
    frame->display_ = display;
    frame->window_ = info.info.x11.window;
    frame->image_ = x.shmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                                     nullptr, &frame->shm_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XImage* image = frame->image_;
    if (!image || image->bits_per_pixel != 32 || image->byte_order != LSBFirst || image->red_mask != 0xFF0000 ||
        image->green_mask != 0xFF00 || image->blue_mask != 0xFF)
      return nullptr;
    frame->shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (frame->shm_.shmid < 0) return nullptr;
    frame->shm_.shmaddr = image->data = static_cast<char*>(shmat(frame->shm_.shmid, nullptr, 0));
    if (frame->shm_.shmaddr == reinterpret_cast<char*>(-1)) {
      frame->shm_.shmaddr = image->data = nullptr;
      shmctl(frame->shm_.shmid, IPC_RMID, nullptr);
      return nullptr;
    }
    frame->shm_.readOnly = False;
    frame->attached_ = x.shmAttach(display, &frame->shm_);
    x.sync(display, False);
    // Gone with the last of the two that use it.
    shmctl(frame->shm_.shmid, IPC_RMID, nullptr);
    if (!frame->attached_) return nullptr;
    frame->gc_ = x.createGC(display, frame->window_, 0, nullptr);
    if (!frame->gc_) return nullptr;
    frame->width_ = width;
    frame->height_ = height;
    return frame;
  }

  ~XFrame() {
    const XShapeCalls& x = Shapes();
    if (attached_) {
      x.shmDetach(display_, &shm_);
      x.sync(display_, False);  // the server no longer reads the memory
    }
    if (gc_) x.freeGC(display_, gc_);
    if (image_) {
      image_->data = nullptr;  // not Xlib's to free
      XDestroyImage(image_);
    }
    if (shm_.shmaddr) shmdt(shm_.shmaddr);
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint8_t* Pixels() const { return reinterpret_cast<std::uint8_t*>(image_->data); }
  int Pitch() const { return image_->bytes_per_line; }

  // Sends the rects; true when sending read events from the server into Xlib's queue,
  // where the display's watcher cannot see them.
  bool Put(const std::vector<SDL_Rect>& rects) {
    const XShapeCalls& x = Shapes();
    for (const SDL_Rect& r : rects)
      x.shmPutImage(display_, window_, gc_, image_, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                    static_cast<unsigned>(r.h), False);
    x.flush(display_);
    return x.eventsQueued(display_, QueuedAlready) > 0;
  }

 private:
  XFrame() = default;
  Display* display_ = nullptr;
  ::Window window_ = 0;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  bool attached_ = false;
  int width_ = 0;
  int height_ = 0;
};

namespace {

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

// A 32-bit visual for windows with per-pixel alpha, offered only while a compositor runs on
// the default screen (without one the X server would show the alpha byte as nothing, and
// the window's shape is the better picture). 0: none.
unsigned long TranslucentVisual() {
  const XShapeCalls& x = Shapes();
  if (!x.openDisplay || !x.closeDisplay || !x.internAtom || !x.getSelectionOwner || !x.matchVisualInfo) return 0;
  Display* display = x.openDisplay(nullptr);
  if (!display) return 0;
  unsigned long visual = 0;
  const int screen = DefaultScreen(display);
  const std::string manager = "_NET_WM_CM_S" + std::to_string(screen);
  if (x.getSelectionOwner(display, x.internAtom(display, manager.c_str(), False)) != None) {
    XVisualInfo info{};
    if (x.matchVisualInfo(display, screen, 32, TrueColor, &info)) visual = info.visualid;
  }
  x.closeDisplay(display);
  return visual;
}

// The program's icon (SetProgramIconFile), as straight 0xAARRGGBB pixels, as decoded.
struct ProgramIcon {
  std::mutex lock;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

ProgramIcon& TheProgramIcon() {
  static ProgramIcon* icon = new ProgramIcon;  // lives to process exit
  return *icon;
}

// An SDL surface holding a copy of 0xAARRGGBB pixels (straight alpha), or null.
SDL_Surface* IconSurface(int width, int height, const std::vector<std::uint32_t>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                pixels.data() + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width) * 4);
  return surface;
}

// A window's icon with its pictures (the stock icons have none: null).
SDL_Surface* IconSurfaceOf(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return nullptr;
  SDL_Surface* out = nullptr;
  const gdi::SurfacePtr colour = gdi::GetBitmapSurface(info.hbmColor);
  const gdi::SurfacePtr mask = gdi::GetBitmapSurface(info.hbmMask);
  if (colour && mask) {
    const int w = colour->Width(), h = colour->Height();
    std::vector<std::uint32_t> c = colour->Snapshot(), m = mask->Snapshot();
    if (m.size() == c.size()) {
      // The mask's white pixels are the transparent ones.
      for (std::size_t i = 0; i < c.size(); ++i) c[i] = (m[i] & 0xFFFFFF) ? 0 : (c[i] | 0xFF000000u);
      out = IconSurface(w, h, c);
    }
  }
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return out;
}

// Clipboard text crosses with CR LF inside, LF on the desktop.
std::string ToDesktopLines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

std::string FromDesktopLines(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

std::unique_ptr<DisplayBackend> CreateSdlBackend() { return SdlBackend::Create(); }

std::unique_ptr<SdlBackend> SdlBackend::Create() {
  // The process keeps its own signal handling; the first click on a window is delivered.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Windows are presented through their framebuffer, which SDL would back with an
  // accelerated renderer (and so load GL and its drivers) unless told otherwise.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // One class name for every window of the program (its own name), so the desktop groups
  // them. A hint, not the environment: the game programs it starts keep their own.
  const char* name = program_invocation_short_name && *program_invocation_short_name ? program_invocation_short_name
                                                                                        : "hall";
  SDL_SetHint(SDL_HINT_APP_NAME, name);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  std::unique_ptr<SdlBackend> backend(new SdlBackend);
  backend->screen_ = SIZE{mode.w, mode.h};
  backend->wake_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (const char* stats = std::getenv("HALL_PRESENT_STATS")) backend->statsFile_ = stats;
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) backend->argbVisual_ = TranslucentVisual();
  SDL_StartTextInput();
  return backend;
}

SdlBackend::~SdlBackend() {
  // Windows are left to SDL_Quit: the destructor may run on a thread that must not call SDL.
  if (watcher_.joinable()) {
    const char stop = 1;
    (void)!write(stopPipe_[1], &stop, 1);
    {
      std::lock_guard<std::mutex> guard(pumpLock_);
      ++pumps_;
    }
    pumped_.notify_all();
    watcher_.join();
  }
  for (int fd : stopPipe_)
    if (fd >= 0) close(fd);
  if (wake_) CloseHandle(wake_);
}

void SdlBackend::Wake() {
  if (wake_) SetEvent(wake_);
}

void SdlBackend::WatchDisplay(SDL_Window* any) {
  if (watcher_.joinable() || !wake_) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(any, &info) || info.subsystem != SDL_SYSWM_X11) return;
  const int display = ConnectionNumber(info.info.x11.display);
  if (pipe2(stopPipe_, O_CLOEXEC) != 0) return;
  watcher_ = std::thread([this, display] {
    std::uint64_t seen = 0;
    for (;;) {
      pollfd fds[2] = {{display, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
      if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
      if (fds[1].revents) return;
      if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      std::unique_lock<std::mutex> guard(pumpLock_);
      seen = pumps_;
      // While the UI thread pumps, what came is mostly the answer it waits for itself
      // (presenting waits for the X server), and it takes all the rest before it ends.
      if (!pumping_) {
        xInput_ = true;
        Wake();
        if (fds[0].revents & (POLLHUP | POLLERR)) return;
      }
      if (pumping_) xInput_ = true;  // read there, or at the next look
      // The bytes stay readable until the UI thread's Pump has read them.
      pumped_.wait_for(guard, std::chrono::milliseconds(100), [&] { return pumps_ != seen; });
    }
  });
  watching_ = true;
}

void SdlBackend::GiveBackMemory() {
  constexpr std::uint64_t kSettledMs = 2000, kAnywayMs = 60000;
  const std::uint64_t now = GetTickCount64();
  if (!(reshaped_ && now - reshapedAt_ >= kSettledMs) && now - trimmedAt_ < kAnywayMs) return;
  malloc_trim(0);
  reshaped_ = false;
  trimmedAt_ = now;
}

void SdlBackend::WriteStats() {
  const std::uint64_t now = GetTickCount64();
  const Counters c = Presented();
  if (c.pixels == statsWritten_ || now - statsAt_ < 500) return;
  statsWritten_ = c.pixels;
  statsAt_ = now;
  const std::string temporary = statsFile_ + ".tmp";
  if (FILE* f = std::fopen(temporary.c_str(), "w")) {
    std::fprintf(f, "%llu %llu\n", static_cast<unsigned long long>(c.presents), static_cast<unsigned long long>(c.pixels));
    std::fclose(f);
    std::rename(temporary.c_str(), statsFile_.c_str());
  }
}

void SdlBackend::SurfaceChanged(HWND topLevel) {
  bool first;
  {
    std::lock_guard<std::mutex> guard(lock_);
    first = dirty_.empty();
    dirty_.insert(topLevel);
  }
  if (first) Wake();
}

void SdlBackend::CursorChanged(HCURSOR cursor) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    cursor_ = cursor;
    cursorChanged_ = true;
  }
  Wake();
}

void SdlBackend::CursorMoved(POINT screen) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    warp_ = true;
    warpTo_ = screen;
  }
  Wake();
}

HWND SdlBackend::WindowOfId(std::uint32_t id) const {
  for (const auto& [hwnd, shown] : shown_)
    if (shown.id == id) return hwnd;
  return nullptr;
}

void SdlBackend::Pump() {
  if (UiThread() != GetCurrentThreadId()) return;
  if (watching_) {
    std::lock_guard<std::mutex> guard(pumpLock_);
    pumping_ = true;
  }
  // One look at the X connection, then what it brought (SDL_PollEvent would look again
  // for every event). With the watcher the look is needed only when the server has sent
  // something; now and then it is taken anyway.
  constexpr std::uint64_t kLookAnywayMs = 250;
  const std::uint64_t now = GetTickCount64();
  if (!watching_ || xInput_.exchange(false) || sdlWaited_ || now - lookedAt_ >= kLookAnywayMs) {
    SDL_PumpEvents();
    lookedAt_ = now;
    sdlWaited_ = false;
  }
  SDL_Event event;
  bool events = false;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    HandleEvent(event);
    events = true;
  }
  bool dirty;
  {
    std::lock_guard<std::mutex> guard(lock_);
    dirty = !dirty_.empty();
  }
  // Every change of a top-level window marks it dirty; the occasional walk without one
  // only catches what no notice reported, so an idle program stays nearly free.
  constexpr unsigned kWalkEvery = 32;
  if (dirty || events || !exposed_.empty() || ++quietPumps_ >= kWalkEvery) {
    quietPumps_ = 0;
    Reconcile();
  }
  FollowCaret();
  if (!statsFile_.empty()) WriteStats();
  GiveBackMemory();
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
  if (watching_) {
    // Presenting talks to the X server too, and Xlib may have queued events that arrived
    // meanwhile, where the watcher cannot see them: take them into SDL's queue, and come
    // back at once when there are any.
    if (sdlWaited_) {
      SDL_PumpEvents();
      sdlWaited_ = false;
    }
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) Wake();
    {
      std::lock_guard<std::mutex> guard(pumpLock_);
      pumping_ = false;
      ++pumps_;
    }
    pumped_.notify_all();
  }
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
        case SDL_WINDOWEVENT_EXPOSED: exposed_.insert(hwnd); break;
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
  shown.frame.reset();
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
      x.perPixelAlpha = x.isLayered && x.layered.perPixelAlpha;
      x.text = w->text;
      x.icon = w->iconSmall ? w->iconSmall : w->iconBig;
      x.owner = w->owner ? w->owner->handle : nullptr;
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
  std::unordered_set<HWND> whole;
  whole.swap(exposed_);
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
    const bool argb = x.perPixelAlpha && argbVisual_ != 0;
    if (s.window && s.argb != argb) {
      // The visual is chosen when a window is made: a window that gains or loses
      // per-pixel alpha is made anew.
      Drop(s);
    }
    if (!s.window) {
      Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
      if (x.owned) flags |= SDL_WINDOW_SKIP_TASKBAR;
      if (argb) SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(argbVisual_).c_str());
      s.window = SDL_CreateWindow("", x.rect.left, x.rect.top, width, height, flags);
      if (argb) SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, nullptr);
      if (!s.window) continue;
      s.argb = argb;
      WatchDisplay(s.window);
      s.id = SDL_GetWindowID(s.window);
      s.pos = POINT{x.rect.left, x.rect.top};
      s.width = width;
      s.height = height;
      whole.insert(x.hwnd);
    }
    Decorate(s, x);
    if (s.pos.x != x.rect.left || s.pos.y != x.rect.top) {
      s.pos = POINT{x.rect.left, x.rect.top};
      SDL_SetWindowPosition(s.window, s.pos.x, s.pos.y);
    }
    if (s.width != width || s.height != height) {
      // The framebuffer follows the size at the next presentation.
      SDL_SetWindowSize(s.window, width, height);
      s.frame.reset();
      s.width = width;
      s.height = height;
      whole.insert(x.hwnd);
    }
    if (!s.visible) {
      SDL_ShowWindow(s.window);
      s.visible = true;
      whole.insert(x.hwnd);
    }
    if (whole.count(x.hwnd)) {
      reshaped_ = true;
      reshapedAt_ = GetTickCount64();
    }
    if (whole.count(x.hwnd) || dirty.count(x.hwnd)) Present(s, x, whole.count(x.hwnd) != 0);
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

void SdlBackend::Present(Shown& s, const Wanted& x, bool whole) {
  if (!x.surface) return;
  const gdi::Surface& surface = *x.surface;
  // Taken also when all is presented, so the next frame starts from nothing.
  std::vector<RECT> damage = x.surface->TakeDamage();
  if (!s.frame && !s.sdlFrame) {
    s.frame = XFrame::Make(s.window, s.width, s.height);
    s.sdlFrame = !s.frame;
    whole = true;
  }
  // Where the pixels go: the shared image, or SDL's framebuffer.
  std::uint8_t* target = nullptr;
  int pitch = 0, tw = 0, th = 0;
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  if (s.frame) {
    target = s.frame->Pixels();
    pitch = s.frame->Pitch();
    tw = s.frame->Width();
    th = s.frame->Height();
  } else if (SDL_Surface* frame = SDL_GetWindowSurface(s.window)) {
    target = static_cast<std::uint8_t*>(frame->pixels);
    pitch = frame->pitch;
    tw = frame->w;
    th = frame->h;
    format = frame->format->format;
  }
  if (!target) return;
  std::vector<SDL_Rect> rects;
  {
    gdi::SurfaceLock lock(surface);
    const int w = std::min({s.width, surface.Width(), tw}), h = std::min({s.height, surface.Height(), th});
    if (whole) damage.assign(1, RECT{0, 0, w, h});
    const bool direct = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    const int bytesPerPixel = SDL_BYTESPERPIXEL(format);
    std::uint64_t pixels = 0;
    for (const RECT& d : damage) {
      const int left = std::max<int>(d.left, 0), top = std::max<int>(d.top, 0);
      const int right = std::min<int>(d.right, w), bottom = std::min<int>(d.bottom, h);
      if (right <= left || bottom <= top) continue;
      std::uint8_t* out = target + static_cast<std::ptrdiff_t>(top) * pitch + static_cast<std::ptrdiff_t>(left) * bytesPerPixel;
      if (direct) {
        for (int y = top; y < bottom; ++y, out += pitch)
          std::memcpy(out, surface.Row(y) + left, static_cast<std::size_t>(right - left) * 4);
      } else {
        SDL_ConvertPixels(right - left, bottom - top, SDL_PIXELFORMAT_ARGB8888, surface.Row(top) + left,
                          surface.Stride(), format, out, pitch);
      }
      rects.push_back(SDL_Rect{left, top, right - left, bottom - top});
      pixels += static_cast<std::uint64_t>(right - left) * (bottom - top);
    }
    if (!rects.empty()) {
      presents_.fetch_add(1);
      pixels_.fetch_add(pixels);
    }
  }
  if (x.needsShape && !s.argb) {
    gdi::Region shape = ShapeOf(surface, s.width, s.height, x.region, x.layered, x.isLayered);
    if (!s.shaped || !(shape == s.shape)) {
      if (ApplyShape(s.window, &shape)) s.shaped = true;
      s.shape = std::move(shape);
    }
  } else if (x.needsShape && x.region) {
    // With the 32-bit visual the alpha is shown as it is; a region still cuts.
    gdi::Region shape = *x.region;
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
  if (rects.empty()) return;
  if (s.frame) {
    if (s.frame->Put(rects)) {
      xInput_ = true;
      Wake();
    }
  } else {
    SDL_UpdateWindowSurfaceRects(s.window, rects.data(), static_cast<int>(rects.size()));
    sdlWaited_ = true;
  }
}

void SdlBackend::Decorate(Shown& s, const Wanted& x) {
  if (s.title != x.text || !s.iconSet) {
    SDL_SetWindowTitle(s.window, platform::GbkToUtf8(x.text).c_str());
    s.title = x.text;
  }
  if (s.icon != x.icon || !s.iconSet) {
    SDL_Surface* icon = IconSurfaceOf(x.icon);
    if (!icon) {
      ProgramIcon& program = TheProgramIcon();
      std::lock_guard<std::mutex> guard(program.lock);
      icon = IconSurface(program.width, program.height, program.pixels);
    }
    if (icon) {
      SDL_SetWindowIcon(s.window, icon);
      SDL_FreeSurface(icon);
    }
    s.icon = x.icon;
    s.iconSet = true;
  }
  // An owned window stands over its owner: the desktop keeps it on top and in its group.
  const HWND owner = x.owner && shown_.count(x.owner) && shown_[x.owner].window ? x.owner : nullptr;
  if (owner != s.transientFor) {
    if (owner) SDL_SetWindowModalFor(s.window, shown_[owner].window);
    s.transientFor = owner;
  }
}

void SdlBackend::FollowCaret() {
  HWND owner = nullptr;
  RECT caret{};
  if (!CaretOnScreen(&owner, &caret)) {
    caretOwnerSeen_ = nullptr;
    return;
  }
  if (owner == caretOwnerSeen_ && EqualRect(&caret, &caretSeen_)) return;
  HWND top = GetAncestor(owner, GA_ROOT);
  auto it = shown_.find(top);
  if (it == shown_.end() || !it->second.window) return;
  caretOwnerSeen_ = owner;
  caretSeen_ = caret;
  // The candidate window opens below this rect, in the focused window's coordinates.
  SDL_Rect r{caret.left - it->second.pos.x, caret.top - it->second.pos.y, std::max<int>(1, caret.right - caret.left),
             std::max<int>(1, caret.bottom - caret.top)};
  SDL_SetTextInputRect(&r);
  textRect_ = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
}

std::optional<std::string> SdlBackend::DesktopText() {
  if (UiThread() != GetCurrentThreadId() || !SDL_HasClipboardText()) return std::nullopt;
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return std::nullopt;
  std::string text = utf8;
  SDL_free(utf8);
  // What this program put there itself: its own clipboard holds it already, as it was.
  if (text.empty() || text == putUtf8_) return std::nullopt;
  return FromDesktopLines(platform::Utf8ToGbk(text));
}

void SdlBackend::PutDesktopText(const std::string& gbk) {
  if (UiThread() != GetCurrentThreadId()) return;
  putUtf8_ = platform::GbkToUtf8(ToDesktopLines(gbk));
  SDL_SetClipboardText(putUtf8_.c_str());
}

}  // namespace platform::user

bool platform::SetProgramIconFile(const char* path) {
  if (!path) return false;
  std::vector<std::uint8_t> bytes;
  if (!platform::gdi::ImageCodec::ReadFile(platform::NativePath(path), bytes)) return false;
  std::optional<platform::gdi::DecodedImage> image = platform::gdi::ImageCodec::Decode(bytes);
  if (!image) return false;
  if (!image->hasAlpha)
    for (std::uint32_t& p : image->pixels) p |= 0xFF000000u;
  auto& icon = platform::user::TheProgramIcon();
  std::lock_guard<std::mutex> guard(icon.lock);
  icon.width = image->width;
  icon.height = image->height;
  icon.pixels = std::move(image->pixels);
  return true;
}
