// Window classes, and the creation and destruction of windows.

#include <algorithm>
#include <cstring>

#include "platform/kernel/Thread.h"
#include "platform/user/DisplayBackend.h"
#include "platform/user/Internal.h"

using namespace platform::user;

namespace platform::user {

// An atom passed in place of a name has its number in the pointer itself and becomes "#" plus that
// number in decimal, so 32770 gives "#32770". ClassFrom builds the stored name in the same way,
// and lookups match only while both do. A null pointer would also count as an atom and give "#0",
// so callers reject null first.
std::string ClassKey(const char* name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return name;
}

}  // namespace platform::user

namespace {

std::shared_ptr<WindowClass> ClassFrom(const WNDCLASSEXA& wc) {
  auto cls = std::make_shared<WindowClass>();
  if (IS_INTRESOURCE(wc.lpszClassName))
    cls->name = "#" + std::to_string(reinterpret_cast<ULONG_PTR>(wc.lpszClassName));
  else
    cls->name = wc.lpszClassName;
  cls->style = wc.style;
  cls->proc = wc.lpfnWndProc;
  // Negative counts become 0 here, because the vector sizes taken from them later would turn a
  // negative number into a huge one.
  cls->clsExtra = std::max(0, wc.cbClsExtra);
  cls->wndExtra = std::max(0, wc.cbWndExtra);
  cls->instance = wc.hInstance;
  cls->icon = wc.hIcon;
  cls->iconSmall = wc.hIconSm;
  cls->cursor = wc.hCursor;
  cls->background = wc.hbrBackground;
  // These bytes start at zero and belong to the class, so all windows of the class share them
  // through Get/SetClassLongPtrA.
  cls->extra.assign(cls->clsExtra, 0);
  return cls;
}

// Advanced under the manager's lock, and only after AddClass has accepted the class, so a refused
// registration uses up no number.
ATOM g_nextAtom = 0xC100;

// Sends WM_DESTROY to the parent first, then down the tree, while every window still exists. The
// caller must not hold the lock, since handlers run arbitrary code. They may also destroy windows
// or change the child list, which is why handles are copied and not pointers.
void SendDestroyTree(HWND hwnd) {
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    auto guard = WM().Lock();
    if (Window* w = WM().Find(hwnd))
      for (Window* c : w->children) children.push_back(c->handle);
  }
  for (HWND c : children) {
    {
      auto guard = WM().Lock();
      Window* w = WM().Find(c);
      // A handler that ran for the parent or an earlier sibling may have removed this child
      // already.
      if (!w) continue;
      // Makes a DestroyWindow call on this child from inside a handler return FALSE instead of
      // starting a second teardown.
      w->destroying = true;
    }
    SendDestroyTree(c);
  }
}

// Works in the opposite order to SendDestroyTree: children are freed before their parent, so a
// window's WM_NCDESTROY comes after those of its children. Used alone, it removes a window that
// never received WM_CREATE.
void FreeTree(HWND hwnd) {
  std::vector<HWND> children;
  {
    auto guard = WM().Lock();
    if (Window* w = WM().Find(hwnd))
      for (Window* c : w->children) children.push_back(c->handle);
  }
  for (HWND c : children) FreeTree(c);
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  auto guard = WM().Lock();
  // Looked up again because the WM_NCDESTROY handler ran without the lock.
  if (Window* w = WM().Find(hwnd)) {
    if (w->windowRegionHandle) DeleteObject(w->windowRegionHandle);
    // The top-level window is found before Remove, while the parent links still exist. A child
    // reports its top-level window as changed, and a top-level window reports itself.
    Window* top = WindowManager::TopLevelOf(w);
    if (top && top != w) SurfaceChangedLocked(top);
    if (!w->parent) WM().Backend().SurfaceChanged(hwnd);
    WM().Remove(w);
  }
}

}  // namespace

// ---------------------------------------------------------------------------- classes

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || !wc->lpszClassName) return 0;
  auto cls = ClassFrom(*wc);
  auto guard = WM().Lock();
  if (!WM().AddClass(cls)) return 0;
  return g_nextAtom++;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) return 0;
  // The older structure has no small icon, so that field is null and both calls share one
  // registration path.
  WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra,
                 wc->hInstance, wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName,
                 wc->lpszClassName, nullptr};
  return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(const char* className, HINSTANCE instance) {
  if (!className) return FALSE;
  auto guard = WM().Lock();
  return WM().RemoveClass(ClassKey(className).c_str(), instance) ? TRUE : FALSE;
}

BOOL GetClassInfoExA(HINSTANCE instance, const char* className, WNDCLASSEXA* wc) {
  if (!className || !wc) return FALSE;
  auto guard = WM().Lock();
  auto cls = WM().FindClass(ClassKey(className).c_str(), instance);
  if (!cls) return FALSE;
  wc->style = cls->style;
  wc->lpfnWndProc = cls->proc;
  wc->cbClsExtra = cls->clsExtra;
  wc->cbWndExtra = cls->wndExtra;
  wc->hInstance = cls->instance;
  wc->hIcon = cls->icon;
  wc->hCursor = cls->cursor;
  wc->hbrBackground = cls->background;
  wc->lpszMenuName = nullptr;
  // Hands back the caller's own pointer, not the stored name, so it stays valid as long as the
  // caller's string does.
  wc->lpszClassName = className;
  wc->hIconSm = cls->iconSmall;
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, const char* className, WNDCLASSA* wc) {
  WNDCLASSEXA ex{};
  if (!wc || !GetClassInfoExA(instance, className, &ex)) return FALSE;
  *wc = WNDCLASSA{ex.style, ex.lpfnWndProc, ex.cbClsExtra, ex.cbWndExtra, ex.hInstance, ex.hIcon,
                  ex.hCursor, ex.hbrBackground, nullptr, className};
  return TRUE;
}

int GetClassNameA(HWND hwnd, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return 0;
  // One byte is kept for the terminator: "Button" with a size of 4 yields "But" and returns 3.
  const int n = std::min<int>(size - 1, static_cast<int>(w->cls->name.size()));
  std::memcpy(buffer, w->cls->name.data(), n);
  buffer[n] = 0;
  return n;
}

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return 0;
  const WindowClass& c = *w->cls;
  switch (index) {
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.wndExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c.clsExtra);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE: return c.style;
    default:
      // The whole value must fit in the extra bytes. With 16 bytes and 8-byte values, index 8
      // passes and index 9 does not. The copy uses memcpy because the offset need not be aligned.
      if (index >= 0 && index + static_cast<int>(sizeof(ULONG_PTR)) <= c.clsExtra) {
        ULONG_PTR v;
        std::memcpy(&v, c.extra.data() + index, sizeof v);
        return v;
      }
      return 0;
  }
}

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return 0;
  WindowClass& c = *w->cls;
  // Read before the write below. This takes the lock a second time on the same thread, so the lock
  // has to be recursive.
  const ULONG_PTR old = GetClassLongPtrA(hwnd, index);
  switch (index) {
    case GCLP_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(value); break;
    case GCLP_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HICON: c.icon = reinterpret_cast<HICON>(value); break;
    // Existing windows hold their own copy of the procedure, taken at creation, so this affects
    // windows created later.
    case GCLP_WNDPROC: c.proc = reinterpret_cast<WNDPROC>(value); break;
    case GCL_STYLE: c.style = static_cast<UINT>(value); break;
    default:
      if (index >= 0 && index + static_cast<int>(sizeof(ULONG_PTR)) <= c.clsExtra)
        std::memcpy(c.extra.data() + index, &value, sizeof value);
      else
        return 0;
  }
  return old;
}

// ---------------------------------------------------------------------------- creation

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param) {
  if (!className) return nullptr;
  MessageQueue* queue = WM().CurrentQueue();
  WM().Backend();  // the display is chosen before the first window
  const bool messageOnly = parent == HWND_MESSAGE;
  HWND hwnd;
  {
    auto guard = WM().Lock();
    auto cls = WM().FindClass(ClassKey(className).c_str(), instance);
    if (!cls) return nullptr;
    Window* parentWindow = messageOnly ? nullptr : WM().Find(parent);
    // A child needs a living parent. Other windows may pass null, but a handle that is given and
    // not found fails the call on the next line.
    if ((style & WS_CHILD) && !parentWindow) return nullptr;
    if (parent && !messageOnly && !parentWindow) return nullptr;
    auto w = std::make_unique<Window>();
    w->cls = cls;
    w->proc = cls->proc;
    w->thread = GetCurrentThreadId();
    w->queue = queue;
    // The window keeps a plain pointer to the queue, so it takes a reference of its own.
    queue->AddRef();
    // The window starts hidden even if the caller asked for WS_VISIBLE. ShowWindow at the end then
    // sees a real change from hidden to shown.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->instance = instance;
    w->extra.assign(cls->wndExtra, 0);
    if (style & WS_CHILD) {
      w->parent = parentWindow;
      // For a child, the menu argument carries its numeric id.
      w->id = reinterpret_cast<LONG_PTR>(menu);
    } else if (parentWindow) {
      // Ownership is raised to the top-level window: a dialog created with a button as parent is
      // owned by the button's frame.
      w->owner = WindowManager::TopLevelOf(parentWindow);
    }
    if (!(style & WS_CHILD)) {
      // CW_USEDEFAULT places overlapped windows in a cascade with a default size.
      static int cascade = 0;
      if (x == CW_USEDEFAULT) {
        // Runs 26, 52 and so on up to 208, then starts again at 26. The y argument is ignored when
        // x is the default.
        x = y = 26 + 26 * (cascade++ % 8);
      }
      if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
      }
    } else {
      if (x == CW_USEDEFAULT) x = y = 0;
      if (width == CW_USEDEFAULT) width = height = 0;
    }
    x = ClampPosition(x);
    y = ClampPosition(y);
    w->rect = RECT{x, y, x + ClampSize(width), y + ClampSize(height)};
    w->normalRect = w->rect;
    // Provisional: the client area covers the whole window until RecalcClient asks the procedure.
    w->client = RECT{0, 0, w->Width(), w->Height()};
    // Taken before the move, because the manager owns the window afterwards. Use it only inside
    // this lock.
    Window* raw = w.get();
    hwnd = WM().Add(std::move(w));
    if (raw->parent) {
      raw->parent->children.push_back(raw);  // new children go to the bottom (tab order)
    } else if (!messageOnly) {
      PlaceInZOrderLocked(raw, HWND_TOP);
      SyncSurfaceLocked(raw);
      WM().Backend().AdoptUiThread(raw->thread);
    } else {
      raw->style |= WS_DISABLED;  // message-only windows take no input and are never shown
    }
  }
  CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                   className, exStyle};
  // A refusal here frees the window without WM_DESTROY, since WM_CREATE was never sent. A refusal
  // of WM_CREATE goes through DestroyWindow and does send it.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    FreeTree(hwnd);
    return nullptr;
  }
  RecalcClient(hwnd);
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  RECT client{};
  POINT origin{};
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    // The WM_CREATE handler may have destroyed the window.
    if (!w) return nullptr;
    w->created = true;
    client = w->client;
    origin = POINT{w->rect.left + w->client.left, w->rect.top + w->client.top};
  }
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
  SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  if ((style & WS_VISIBLE) && !messageOnly) {
    if (style & WS_MAXIMIZE)
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    else if (style & WS_CHILD)
      ShowWindow(hwnd, SW_SHOWNA);
    else
      ShowWindow(hwnd, SW_SHOW);
  }
  // The size, move and show handlers can destroy the window too, so a dead handle is never
  // returned.
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  std::vector<HWND> owned;
  bool wasVisible;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    // The flag blocks re-entry, for example from a WM_DESTROY handler, and only the creating
    // thread may go on.
    if (!w || w->destroying) return FALSE;
    if (w->thread != GetCurrentThreadId()) return FALSE;
    w->destroying = true;
    wasVisible = w->Visible();
    if (!w->parent)
      for (Window* other : WM().AllWindows())
        if (other->owner == w) owned.push_back(other->handle);
  }
  // Owned windows go first, while their owner still exists. The handles were copied because each
  // call changes the window list.
  for (HWND o : owned) DestroyWindow(o);
  if (wasVisible)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND focus, capture, active;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    // Destroying the owned windows or hiding this one ran handlers that may have removed it, which
    // counts as success.
    if (!w) return TRUE;
    Window* f = WM().Find(WM().focus);
    focus = (f && (f == w || WindowManager::IsDescendant(w, f))) ? WM().focus : nullptr;
    Window* c = WM().Find(WM().capture);
    capture = (c && (c == w || WindowManager::IsDescendant(w, c))) ? WM().capture : nullptr;
    active = WM().active == hwnd ? hwnd : nullptr;
  }
  if (capture) ReleaseCapture();
  if (active) ActivateOther(hwnd);
  // Checked again because releasing capture or activating another window may already have moved
  // the focus.
  if (focus && GetFocus() == focus) SetFocus(nullptr);
  SendDestroyTree(hwnd);
  FreeTree(hwnd);
  return TRUE;
}
