#pragma once
// The window manager's record of one window.
//
// Threads: every field is guarded by the window manager's lock (WindowManager::Lock);
// window procedures are never called with that lock held.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"
#include "platform/user/UserTypes.h"
#include "platform/user/WindowClass.h"

namespace platform::user {

class MessageQueue;


struct ScrollBarState {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool tracking = false;
};

// Layered-window state (WS_EX_LAYERED).
struct LayeredState {
  bool updateMode = false;  // contents come from UpdateLayeredWindow, never from painting
  bool perPixelAlpha = false;
  bool useColorKey = false;
  COLORREF colorKey = 0;
  BYTE constantAlpha = 255;
  bool useConstantAlpha = false;
};

class Window {
 public:
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD thread = 0;
  MessageQueue* queue = nullptr;  // one reference held while the window lives
  DWORD style = 0;
  DWORD exStyle = 0;
  Window* parent = nullptr;  // child windows only
  Window* owner = nullptr;   // top-level windows only
  std::vector<Window*> children;  // z-order, front is topmost
  RECT rect{};                    // in the parent's client coordinates (screen for top-level)
  RECT client{};                  // client area relative to the window's top-left corner
  RECT normalRect{};              // the restored rectangle while minimised or maximised
  std::string text;               // GBK
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  std::vector<unsigned char> extra;
  std::map<std::string, HANDLE> props;  // keys folded to upper-case ASCII

  gdi::Region update;  // client coordinates
  bool erasePending = false;
  bool ncPaintPending = false;
  bool internalPaint = false;

  std::optional<gdi::Region> windowRegion;  // window coordinates
  HRGN windowRegionHandle = nullptr;        // owned by the system once set
  LayeredState layered;
  gdi::SurfacePtr surface;  // top-level windows: the whole window rectangle

  ScrollBarState vscroll;
  ScrollBarState hscroll;
  HICON iconBig = nullptr;
  HICON iconSmall = nullptr;
  HFONT font = nullptr;

  bool destroying = false;
  bool created = false;  // WM_CREATE answered

  bool IsChild() const { return (style & WS_CHILD) != 0 && parent != nullptr; }
  bool Visible() const { return (style & WS_VISIBLE) != 0; }
  bool Enabled() const { return (style & WS_DISABLED) == 0; }
  int Width() const { return rect.right - rect.left; }
  int Height() const { return rect.bottom - rect.top; }
};

}  // namespace platform::user
