// Window classes, creation and destruction, window data, geometry, z-order, visibility,
// activation, focus and capture.

#include <algorithm>
#include <cstring>

#include "platform/kernel/Charset.h"
#include "platform/kernel/Crt.h"
#include "platform/kernel/Thread.h"
#include "platform/user/DisplayBackend.h"
#include "platform/user/Internal.h"

using namespace platform::user;

namespace platform::user {

// Folds a to z to upper case and copies GBK double-byte characters whole. A trail byte may have
// the value of an ASCII letter, so folding byte by byte would turn one character into another.
// Null gives an empty string.
std::string FoldAscii(const char* text) {
  std::string out;
  if (!text) return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    // A lead byte counts as a pair only when another byte follows. One that stands last before the
    // terminator is copied alone, so the loop cannot step over the zero.
    if (platform::IsGbkLeadByte(*p) && p[1]) {
      out += static_cast<char>(*p);
      out += static_cast<char>(*++p);
      continue;
    }
    out += static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
  }
  return out;
}

// Reads the procedure under the lock but calls it after the lock is released. A procedure may send
// to a window of another thread and wait, and that thread may need the lock to answer. A handle
// that is no longer known gives 0.
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProcA(hwnd, message, wParam, lParam);
}

// Computes how far the non-client area reaches in from each side. A window with WS_THICKFRAME and
// WS_CAPTION gets 4 left, right and bottom and 4 + 22 = 26 at the top; WS_EX_CLIENTEDGE adds 2 to
// each side.
RECT NcInsets(DWORD style, DWORD exStyle, bool withScrollBars) {
  RECT r{0, 0, 0, 0};
  int frame = 0;
  // One frame style counts, the widest first. WS_CAPTION contains WS_DLGFRAME, so a window with a
  // caption but no sizing frame lands in the second case and gets 3.
  if (style & WS_THICKFRAME)
    frame = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    frame = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    frame = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) frame += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) frame += GetSystemMetrics(SM_CXBORDER);
  r.left = r.top = r.right = r.bottom = frame;
  // WS_CAPTION is made of two bits, one of them WS_BORDER; without the comparison a window with a
  // plain border would be given a caption.
  if ((style & WS_CAPTION) == WS_CAPTION)
    r.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  // AdjustWindowRectEx and the maximise code pass false here, so their sizes leave no room for
  // scroll bars.
  if (withScrollBars) {
    if (style & WS_VSCROLL) r.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
  }
  return r;
}

// Lets the window's procedure decide the client area through WM_NCCALCSIZE and stores the answer
// relative to the window's corner. The message is sent without the lock, so the window is looked
// up again afterwards and may be gone by then.
void RecalcClient(HWND hwnd) {
  NCCALCSIZE_PARAMS params{};
  WINDOWPOS pos{};
  RECT window;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return;
    window = w->rect;
    // For WM_NCCALCSIZE the first rectangle carries the window going in and the client area coming
    // back; the second is the old window rectangle, here the same one, and the third the old
    // client area.
    params.rgrc[0] = window;
    params.rgrc[1] = window;
    params.rgrc[2] = RECT{window.left + w->client.left, window.top + w->client.top,
                          window.left + w->client.right, window.top + w->client.bottom};
    pos = WINDOWPOS{hwnd, nullptr, window.left, window.top, w->Width(), w->Height(), 0};
  }
  params.lppos = &pos;
  SendMessageA(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return;
  RECT c = params.rgrc[0];
  // The answer is in the coordinates of the window's rect: with the window at left 100, an answer
  // of 104 becomes a client left of 4.
  OffsetRect(&c, -w->rect.left, -w->rect.top);
  // Left and top are limited first because they are the lower bounds for right and bottom.
  // Whatever the procedure answered, the client area ends up inside the window and at worst empty,
  // never inverted.
  c.left = std::clamp<LONG>(c.left, 0, w->Width());
  c.top = std::clamp<LONG>(c.top, 0, w->Height());
  c.right = std::clamp<LONG>(c.right, c.left, w->Width());
  c.bottom = std::clamp<LONG>(c.bottom, c.top, w->Height());
  w->client = c;
}

// Gives a top-level window a surface as large as its whole rectangle and leaves one of the right
// size alone. Child windows return at once, since their pixels live in the surface of their
// top-level window. The caller holds the lock.
void SyncSurfaceLocked(Window* w) {
  if (w->parent) return;
  // Far beyond any screen: a surface is never larger (a runaway size must not exhaust memory).
  constexpr int kMaxSide = 16384;
  // ClampSize lets a window side reach 32767, so this lower limit does take effect for very large
  // windows.
  const int width = std::clamp(w->Width(), 0, kMaxSide);
  const int height = std::clamp(w->Height(), 0, kMaxSide);
  if (!w->surface)
    w->surface = std::make_shared<gdi::Surface>(width, height);
  else if (w->surface->Width() != width || w->surface->Height() != height)
    w->surface->Resize(width, height);
}

// Reports the change under the top-level window's handle, because that window holds the surface a
// child draws into. The caller holds the lock.
void SurfaceChangedLocked(Window* w) {
  Window* top = WindowManager::TopLevelOf(w);
  if (top) WM().Backend().SurfaceChanged(top->handle);
}

// Moves w to its new place among its siblings, front first. The top-level list is kept in two
// bands, topmost windows before all ordinary ones. Erasing a window that is not in the list does
// nothing, so a window just created or given a new parent can be placed the same way. The caller
// holds the lock.
void PlaceInZOrderLocked(Window* w, HWND insertAfter) {
  auto& list = w->parent ? w->parent->children : WM().TopLevelList();
  std::erase(list, w);
  if (!w->parent) {
    // The style bit has to change before topmost is worked out below, so that the window goes into
    // the band it now belongs to.
    if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
  }
  const bool topmost = !w->parent && (w->exStyle & WS_EX_TOPMOST);
  // The foremost place w may take. In a list of two topmost windows T1, T2 followed by A, B, an
  // ordinary window goes in at index 2, before A, and a topmost one at index 0.
  auto bandStart = [&]() {
    auto it = list.begin();
    if (!w->parent && !topmost)
      while (it != list.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
    return it;
  };
  // The rearmost place: for a topmost window the end of the topmost run, for others the end of the
  // list.
  auto bandEnd = [&]() {
    auto it = list.begin();
    if (!w->parent && topmost)
      while (it != list.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
    else
      it = list.end();
    return it;
  };
  // A topmost window sent to the bottom keeps its bit here and stops behind the last topmost
  // window.
  if (insertAfter == HWND_BOTTOM) {
    list.insert(bandEnd(), w);
  } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    list.insert(bandStart(), w);
  } else {
    // Any other value is the handle of a sibling, and w goes directly behind it. A handle that is
    // not in this list, null among them, puts w at the front of its band.
    auto it = std::find_if(list.begin(), list.end(), [&](Window* s) { return s->handle == insertAfter; });
    if (it == list.end())
      list.insert(bandStart(), w);
    else
      list.insert(it + 1, w);
  }
  if (w->parent) return;
  // Owned windows stay above their owners.
  std::vector<Window*> owned;
  // Collects w, the windows it owns, the windows those own and so on. The vector grows while it is
  // walked, hence the index, and the find keeps a window from being added twice, which also ends a
  // ring of owners.
  std::vector<Window*> chain{w};
  for (size_t i = 0; i < chain.size(); ++i)
    for (Window* other : list)
      if (other->owner == chain[i] && std::find(chain.begin(), chain.end(), other) == chain.end())
        chain.push_back(other);
  // Starts at 1 because w itself is placed already. An owner stands in the chain before what it
  // owns, so its place is settled first. If O was moved to the front and owns D, the list O, D, X
  // becomes D, O, X.
  for (size_t i = 1; i < chain.size(); ++i) {
    Window* o = chain[i];
    auto pos = std::find(list.begin(), list.end(), o);
    auto ownerPos = std::find(list.begin(), list.end(), o->owner);
    if (pos > ownerPos) {
      list.erase(pos);
      // The erase invalidated the iterators, so the owner is looked up again before the insertion
      // in front of it.
      ownerPos = std::find(list.begin(), list.end(), o->owner);
      list.insert(ownerPos, o);
    }
  }
}

}  // namespace platform::user

namespace {

// Turns the caller's structure into the record windows share. A name given as an integer atom is
// stored as text, 32770 as "#32770", the same form ClassKey makes for lookups. The menu name is
// not kept.
std::shared_ptr<WindowClass> ClassFrom(const WNDCLASSEXA& wc) {
  auto cls = std::make_shared<WindowClass>();
  if (IS_INTRESOURCE(wc.lpszClassName))
    cls->name = "#" + std::to_string(reinterpret_cast<ULONG_PTR>(wc.lpszClassName));
  else
    cls->name = wc.lpszClassName;
  cls->style = wc.style;
  cls->proc = wc.lpfnWndProc;
  // A negative count becomes 0; otherwise assign below would take it as a huge unsigned size.
  cls->clsExtra = std::max(0, wc.cbClsExtra);
  cls->wndExtra = std::max(0, wc.cbWndExtra);
  cls->instance = wc.hInstance;
  cls->icon = wc.hIcon;
  cls->iconSmall = wc.hIconSm;
  cls->cursor = wc.hCursor;
  cls->background = wc.hbrBackground;
  cls->extra.assign(cls->clsExtra, 0);
  return cls;
}

// Read and raised under the window manager's lock in RegisterClassExA, so two threads registering
// at once get different values.
ATOM g_nextAtom = 0xC100;

// Sizes and places stay in a range where no sum overflows (Windows limits them as well).
int ClampSize(int v) { return std::clamp(v, 0, 32767); }
// With the size limit above, the farthest right or bottom edge is 1,000,000 + 32,767, well inside
// a 32-bit integer.
int ClampPosition(int v) { return std::clamp(v, -1'000'000, 1'000'000); }

// Must build the same text for integer atoms as ClassFrom does, or such classes would not be
// found. Null counts as an integer name and would give "#0", so callers test for null first.
std::string ClassKey(const char* name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return name;
}

// Sends WM_DESTROY to the window and then down through its children. The child handles are copied
// under the lock because procedures run in between and may create or destroy windows.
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
      if (!w) continue;
      // With this mark a DestroyWindow call for the child, made from its own WM_DESTROY, returns
      // FALSE instead of starting a second destruction.
      w->destroying = true;
    }
    SendDestroyTree(c);
  }
}

// The second half of a destruction, from the leaves up: each window gets WM_NCDESTROY after its
// children are gone and while its handle still works, and then its record is removed.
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
  if (Window* w = WM().Find(hwnd)) {
    if (w->windowRegionHandle) DeleteObject(w->windowRegionHandle);
    Window* top = WindowManager::TopLevelOf(w);
    if (top && top != w) SurfaceChangedLocked(top);
    if (!w->parent) WM().Backend().SurfaceChanged(hwnd);
    // Comes last, because the region, the parent chain and the surface notice above still need the
    // record.
    WM().Remove(w);
  }
}

// Invalidates what a child covered in its parent (its old place after a move or hide).
void InvalidateParentArea(Window* parent, const RECT& rectInParentClient) {
  if (!parent) return;
  InvalidateLocked(parent, gdi::Region(rectInParentClient), true, false, false);
  // Siblings that the old place overlapped show through as well.
  for (Window* s : parent->children) {
    RECT overlap;
    if (!s->Visible() || !IntersectRect(&overlap, &s->rect, &rectInParentClient)) continue;
    // Moves the overlap from the parent's client coordinates into the sibling's: with the sibling
    // at left 50 and its client area 2 further in, an overlap starting at 60 starts at 60 - 50 - 2
    // = 8.
    OffsetRect(&overlap, -s->rect.left - s->client.left, -s->rect.top - s->client.top);
    InvalidateLocked(s, gdi::Region(overlap), true, true, true);
  }
}

}  // namespace

// ---------------------------------------------------------------------------- classes

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || !wc->lpszClassName) return 0;
  auto cls = ClassFrom(*wc);
  auto guard = WM().Lock();
  // A class that AddClass refuses yields 0 and leaves the atom counter where it was.
  if (!WM().AddClass(cls)) return 0;
  return g_nextAtom++;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) return 0;
  // The values follow the member order of WNDCLASSEXA; the trailing null is the small icon, which
  // the older structure lacks. A missing class name is caught by RegisterClassExA.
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
  // The class record holds no menu name. The class name handed back is the caller's own pointer,
  // so it lasts only as long as the caller's string.
  wc->lpszMenuName = nullptr;
  wc->lpszClassName = className;
  wc->hIconSm = cls->iconSmall;
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, const char* className, WNDCLASSA* wc) {
  WNDCLASSEXA ex{};
  // The answer is gathered in a local structure, so the caller's is left untouched when the class
  // is not found.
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
  // size counts the terminator: a name of 10 bytes with a size of 8 gives 7 bytes and the zero,
  // and returns 7. A size of 1 gives an empty string.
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
      // Offsets from 0 up address the class's extra bytes, and the whole value has to fit. With 8
      // extra bytes and 8-byte values offset 0 works and offset 1 gives 0. The copy by memcpy
      // allows offsets that are not aligned.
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
  // Takes the lock a second time on the same thread, so this code depends on the lock being
  // recursive.
  const ULONG_PTR old = GetClassLongPtrA(hwnd, index);
  switch (index) {
    case GCLP_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(value); break;
    case GCLP_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HICON: c.icon = reinterpret_cast<HICON>(value); break;
    // Changes what later windows start with. Existing ones keep their procedure, since
    // CreateWindowExA copied it into the window.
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
  // Creation runs in a fixed order: the record is added hidden, then come WM_NCCREATE,
  // WM_NCCALCSIZE (RecalcClient), WM_CREATE, WM_SIZE and WM_MOVE, and showing is last. Each
  // message is sent without the lock, so the procedure may destroy the window at any of these
  // steps.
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
    // A child needs a living parent. For other windows parent may be null, but a handle that no
    // longer exists makes the creation fail.
    if ((style & WS_CHILD) && !parentWindow) return nullptr;
    if (parent && !messageOnly && !parentWindow) return nullptr;
    auto w = std::make_unique<Window>();
    w->cls = cls;
    w->proc = cls->proc;
    w->thread = GetCurrentThreadId();
    w->queue = queue;
    // Taken after the checks above, so the early returns leave no reference behind.
    queue->AddRef();
    // The window starts hidden even when WS_VISIBLE was asked for. With the bit already set,
    // ShowWindow at the end would see a visible window and skip WM_SHOWWINDOW and the activation;
    // the CREATESTRUCT still carries the requested style.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->instance = instance;
    w->extra.assign(cls->wndExtra, 0);
    if (style & WS_CHILD) {
      w->parent = parentWindow;
      // For a child the menu argument is its control id, which GetDlgItem compares.
      w->id = reinterpret_cast<LONG_PTR>(menu);
    } else if (parentWindow) {
      // Ownership is kept between top-level windows: when a button is passed as parent, the new
      // window belongs to the window the button sits in.
      w->owner = WindowManager::TopLevelOf(parentWindow);
    }
    if (!(style & WS_CHILD)) {
      // CW_USEDEFAULT places overlapped windows in a cascade with a default size.
      static int cascade = 0;
      if (x == CW_USEDEFAULT) {
        // Steps through 26, 52 and so on up to 208 and then starts again at 26. When x is the
        // default, the y passed in is ignored.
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
    // A first value covering the whole window; RecalcClient replaces it once WM_NCCREATE has been
    // answered.
    w->client = RECT{0, 0, w->Width(), w->Height()};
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
  // The structure lists height before width and y before x, so the order here is not a slip.
  CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                   className, exStyle};
  // A refused WM_NCCREATE frees the window directly, with WM_NCDESTROY but no WM_DESTROY. A -1
  // from WM_CREATE further down takes the full DestroyWindow path, so the procedure sees both
  // messages.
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
    // The procedure may have destroyed its own window while handling WM_CREATE.
    if (!w) return nullptr;
    w->created = true;
    client = w->client;
    origin = POINT{w->rect.left + w->client.left, w->rect.top + w->client.top};
  }
  // Sent by hand because the first rectangle was stored directly and not set through SetWindowPos.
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
  // Handlers ran during showing as well, so the handle is returned only if the window still
  // exists.
  return IsWindow(hwnd) ? hwnd : nullptr;
}

// Marks the window, destroys what it owns, hides it, gives up capture, activation and focus, and
// only then sends the destruction messages and removes the records. Handlers run between these
// steps, so the state is read again under the lock instead of being carried over.
BOOL DestroyWindow(HWND hwnd) {
  std::vector<HWND> owned;
  bool wasVisible;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    // A second call from inside WM_DESTROY finds the mark and returns FALSE, which keeps the
    // destruction from starting over.
    if (!w || w->destroying) return FALSE;
    if (w->thread != GetCurrentThreadId()) return FALSE;
    w->destroying = true;
    wasVisible = w->Visible();
    if (!w->parent)
      for (Window* other : WM().AllWindows())
        if (other->owner == w) owned.push_back(other->handle);
  }
  for (HWND o : owned) DestroyWindow(o);
  // Hiding comes first, so that SetWindowPos repaints what a child covered in its parent and
  // passes on the activation while the window still has its record.
  if (wasVisible)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND focus, capture, active;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    // A handler that ran above may already have removed the window, which counts as success.
    if (!w) return TRUE;
    Window* f = WM().Find(WM().focus);
    // Focus and capture are given up only when they lie in this window or below it; those of other
    // windows stay as they are.
    focus = (f && (f == w || WindowManager::IsDescendant(w, f))) ? WM().focus : nullptr;
    Window* c = WM().Find(WM().capture);
    capture = (c && (c == w || WindowManager::IsDescendant(w, c))) ? WM().capture : nullptr;
    active = WM().active == hwnd ? hwnd : nullptr;
  }
  if (capture) ReleaseCapture();
  if (active) ActivateOther(hwnd);
  // ActivateOther may have moved the focus to the next window by now. The comparison makes sure
  // that only the focus found above is cleared, not the new one.
  if (focus && GetFocus() == focus) SetFocus(nullptr);
  SendDestroyTree(hwnd);
  FreeTree(hwnd);
  return TRUE;
}

// ---------------------------------------------------------------------------- queries

BOOL IsWindow(HWND hwnd) {
  auto guard = WM().Lock();
  return WM().Find(hwnd) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return FALSE;
  // The window's own bit is not enough: one hidden ancestor makes it invisible.
  for (Window* c = w; c; c = c->parent)
    if (!c->Visible()) return FALSE;
  return TRUE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  return w && w->Enabled() ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  bool focusInside = false;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return FALSE;
    wasDisabled = !w->Enabled();
    // Nothing to do when the state already fits: an enabled window gives false on the left, and
    // enable = 1 gives false on the right. The negation also makes any non-zero enable count the
    // same. WM_ENABLE is not sent then.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
    Window* f = WM().Find(WM().focus);
    focusInside = !enable && f && (f == w || WindowManager::IsDescendant(w, f));
  }
  // Keyboard input must not stay with a disabled window or with a child inside it. This waits
  // until the lock is free because SetFocus sends messages.
  if (focusInside) SetFocus(nullptr);
  // A disabled window keeps the activation, as the owner of a modal loop does.
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  auto guard = WM().Lock();
  Window* p = WM().Find(parent);
  Window* w = WM().Find(hwnd);
  return p && w && WindowManager::IsDescendant(p, w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return nullptr;
  if (w->parent) return w->parent->handle;
  // An owner is reported for WS_POPUP windows only; an owned window without that style gives null
  // here, although GWLP_HWNDPARENT does name its owner.
  if ((w->style & WS_POPUP) && w->owner) return w->owner->handle;
  return nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  Window* p = newParent ? WM().Find(newParent) : nullptr;
  // Besides unknown handles, the window itself and its own descendants are refused as the new
  // parent, since a ring of parents would make each walk up the chain endless.
  if (!w || (newParent && !p) || p == w || (p && WindowManager::IsDescendant(w, p))) return nullptr;
  HWND old = w->parent ? w->parent->handle : GetDesktopWindow();
  if (w->parent) {
    // Has to run while w->rect still refers to the old parent, so that the uncovered area there is
    // repainted.
    InvalidateParentArea(w->parent, w->rect);
    std::erase(w->parent->children, w);
  } else {
    std::erase(WM().TopLevelList(), w);
    WM().Backend().SurfaceChanged(hwnd);
  }
  // The rectangle is not converted: a window at 100, 100 on the screen lands at 100, 100 in the
  // new parent's client area.
  w->parent = p;
  if (p) {
    // A window moved in goes to the front, unlike one newly created, which goes to the back. It
    // gives up its surface and owner, which only top-level windows have.
    p->children.insert(p->children.begin(), w);
    w->surface.reset();
    w->owner = nullptr;
  } else {
    PlaceInZOrderLocked(w, HWND_TOP);
    SyncSurfaceLocked(w);
  }
  InvalidateWholeLocked(w, true);
  return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent->handle : GetDesktopWindow();
    case GA_ROOT: return WindowManager::TopLevelOf(w)->handle;
    case GA_ROOTOWNER: {
      // Climbs the parents first and then the owners, so for a control in an owned dialog the
      // answer is the main window behind it.
      Window* r = WindowManager::TopLevelOf(w);
      while (r->owner) r = r->owner;
      return r->handle;
    }
    default: return nullptr;
  }
}

HWND GetWindow(HWND hwnd, UINT command) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return nullptr;
  const auto& siblings = w->parent ? w->parent->children : WM().TopLevelList();
  auto it = std::find(siblings.begin(), siblings.end(), w);
  switch (command) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front()->handle;
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back()->handle;
    case GW_HWNDNEXT:
      // A message-only window is not entered in the top-level list when created, so the search may
      // end without finding w; next and previous are then null.
      if (it == siblings.end() || it + 1 == siblings.end()) return nullptr;
      return (*(it + 1))->handle;
    case GW_HWNDPREV:
      if (it == siblings.end() || it == siblings.begin()) return nullptr;
      return (*(it - 1))->handle;
    case GW_OWNER: return w->owner ? w->owner->handle : nullptr;
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->handle;
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd) {
    auto guard = WM().Lock();
    auto tops = WM().TopLevels();
    return tops.empty() ? nullptr : tops.front()->handle;
  }
  return GetWindow(hwnd, GW_CHILD);
}

// Window handles are multiples of four; the desktop's is not, so it never meets one.
HWND GetDesktopWindow() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10002)); }

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return 0;
  if (processId) *processId = GetCurrentProcessId();
  return w->thread;
}

namespace {

// A null criterion matches everything. Case is ignored, and the class goes through ClassKey, so an
// integer atom can be searched for too.
bool Matches(const Window* w, const char* className, const char* windowName) {
  if (className && lstrcmpiA(w->cls->name.c_str(), ClassKey(className).c_str()) != 0) return false;
  if (windowName && lstrcmpiA(w->text.c_str(), windowName) != 0) return false;
  return true;
}

// Lists each window before its own children, siblings from front to back. The caller holds the
// lock.
void CollectDescendants(Window* w, std::vector<HWND>& out) {
  for (Window* c : w->children) {
    out.push_back(c->handle);
    CollectDescendants(c, out);
  }
}

}  // namespace

HWND FindWindowA(const char* className, const char* windowName) {
  return FindWindowExA(nullptr, nullptr, className, windowName);
}

HWND FindWindowExA(HWND parent, HWND childAfter, const char* className, const char* windowName) {
  auto guard = WM().Lock();
  std::vector<Window*> list;
  if (parent) {
    Window* p = WM().Find(parent);
    if (!p) return nullptr;
    list = p->children;
  } else {
    list = WM().TopLevels();
  }
  // With childAfter the search begins behind that window, so passing in the last result walks
  // through all matches. If childAfter is not in the list, the search never starts and the result
  // is null.
  bool started = childAfter == nullptr;
  for (Window* w : list) {
    if (!started) {
      started = w->handle == childAfter;
      continue;
    }
    if (Matches(w, className, windowName)) return w->handle;
  }
  return nullptr;
}

// Works on a copy of the handles and calls back without the lock, so the callback may create and
// destroy windows. Those destroyed meanwhile are skipped, those created meanwhile are not seen,
// and a callback returning 0 ends the walk with FALSE.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list;
  {
    auto guard = WM().Lock();
    for (Window* w : WM().TopLevels()) list.push_back(w->handle);
  }
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, param)) return FALSE;
  return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list;
  {
    auto guard = WM().Lock();
    Window* p = WM().Find(parent);
    if (!p) return FALSE;
    // Covers all levels below the parent, not just its direct children.
    CollectDescendants(p, list);
  }
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, param)) return FALSE;
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list;
  {
    auto guard = WM().Lock();
    for (Window* w : WM().TopLevels())
      if (w->thread == threadId) list.push_back(w->handle);
  }
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, param)) return FALSE;
  return TRUE;
}

// ---------------------------------------------------------------------------- window data

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle : (w->owner ? w->owner->handle : nullptr));
    case GWLP_ID: return w->id;
    // The step through LONG keeps the sign: WS_POPUP is the top bit of 32, so a popup's style
    // comes back as a negative number.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
    default:
      // Tries a full LONG_PTR in the extra bytes first and falls back to four bytes near the end.
      // With 12 extra bytes and 8-byte pointers, offset 8 does not fit the first test (16 > 12)
      // but fits the second (12).
      if (index >= 0 && index + static_cast<int>(sizeof(LONG_PTR)) <= static_cast<int>(w->extra.size())) {
        LONG_PTR v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
      }
      if (index >= 0 && index + 4 <= static_cast<int>(w->extra.size())) {
        LONG v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
      }
      return 0;
  }
}

// Most values are stored under the lock and returned from inside the switch. Only the two styles
// go on below it, because the window is told before and after they change.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  DWORD oldStyle = 0, newStyle = 0;
  LONG_PTR old;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return 0;
    old = GetWindowLongPtrA(hwnd, index);
    switch (index) {
      case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); return old;
      case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return old;
      case GWLP_HWNDPARENT:
        // Sets the owner of a top-level window, not its parent. For a child nothing changes and
        // the old value is returned; SetParent is the call that moves a child.
        if (!w->parent) {
          Window* o = WM().Find(reinterpret_cast<HWND>(value));
          w->owner = o ? WindowManager::TopLevelOf(o) : nullptr;
        }
        return old;
      case GWLP_ID: w->id = value; return old;
      case GWLP_USERDATA: w->userData = value; return old;
      case GWL_STYLE:
        oldStyle = w->style;
        newStyle = static_cast<DWORD>(value);
        break;
      case GWL_EXSTYLE:
        oldStyle = w->exStyle;
        newStyle = static_cast<DWORD>(value);
        break;
      default:
        // The two sizes must be chosen as in GetWindowLongPtrA, or a value would be read back with
        // a different width than it was written.
        if (index >= 0 && index + static_cast<int>(sizeof(LONG_PTR)) <= static_cast<int>(w->extra.size())) {
          std::memcpy(w->extra.data() + index, &value, sizeof value);
          return old;
        }
        if (index >= 0 && index + 4 <= static_cast<int>(w->extra.size())) {
          const LONG v = static_cast<LONG>(value);
          std::memcpy(w->extra.data() + index, &v, sizeof v);
          return old;
        }
        return 0;
    }
  }
  STYLESTRUCT ss{oldStyle, newStyle};
  // The procedure may alter styleNew in this message, which is why the code below stores
  // ss.styleNew and not newStyle.
  SendMessageA(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return old;
    if (index == GWL_STYLE) {
      // Only the bits change here. The client area is not worked out again, so a new border or
      // caption needs a SetWindowPos with SWP_FRAMECHANGED to take effect.
      w->style = ss.styleNew;
    } else {
      w->exStyle = ss.styleNew;
      // Dropping the layered bit forgets colour key, alpha and update mode, so a window that gets
      // the bit back starts from the defaults.
      if (!(w->exStyle & WS_EX_LAYERED)) w->layered = LayeredState{};
      SurfaceChangedLocked(w);
    }
  }
  SendMessageA(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  return old;
}

LONG GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrA(hwnd, index)); }

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, message, wParam, lParam);
}

BOOL SetWindowTextA(HWND hwnd, const char* text) {
  if (!IsWindow(hwnd)) return FALSE;
  // The text goes through the window's procedure, so a control can react to it or keep it in its
  // own way. Null is sent as an empty string.
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Ends the buffer beforehand, so the caller has a valid empty string even when the window does
  // not answer WM_GETTEXT.
  buffer[0] = 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) { return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetPropA(HWND hwnd, const char* name, HANDLE data) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w || !name) return FALSE;
  // An existing property of that name is overwritten. GetPropA and RemovePropA build the key the
  // same way; a change here has to be made in all three.
  w->props[FoldAscii(ClassKey(name).c_str())] = data;
  return TRUE;
}

HANDLE GetPropA(HWND hwnd, const char* name) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(FoldAscii(ClassKey(name).c_str()));
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND hwnd, const char* name) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(FoldAscii(ClassKey(name).c_str()));
  if (it == w->props.end()) return nullptr;
  // Read out before the erase, which invalidates the iterator.
  HANDLE data = it->second;
  w->props.erase(it);
  return data;
}

HWND GetDlgItem(HWND dialog, int id) {
  auto guard = WM().Lock();
  Window* d = WM().Find(dialog);
  if (!d) return nullptr;
  // Looks at direct children only, from front to back, so among children sharing an id the
  // foremost one wins.
  for (Window* c : d->children)
    if (static_cast<int>(c->id) == id) return c->handle;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  return w && w->parent ? static_cast<int>(w->id) : 0;
}

// ---------------------------------------------------------------------------- geometry

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  auto guard = WM().Lock();
  // The desktop has no window record, so its handle is answered from the screen size before the
  // lookup.
  if (hwnd == GetDesktopWindow()) {
    const SIZE s = WM().Backend().ScreenSize();
    *rect = RECT{0, 0, s.cx, s.cy};
    return TRUE;
  }
  Window* w = WM().Find(hwnd);
  if (!w) return FALSE;
  // rect is relative to the parent for a child, so the position has to be summed up the parent
  // chain.
  const POINT o = WindowManager::ScreenOrigin(w);
  *rect = RECT{o.x, o.y, o.x + w->Width(), o.y + w->Height()};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  auto guard = WM().Lock();
  if (hwnd == GetDesktopWindow()) return GetWindowRect(hwnd, rect);
  Window* w = WM().Find(hwnd);
  if (!w) return FALSE;
  // A minimised window reports an empty client area although its record keeps the old one.
  if (w->style & WS_MINIMIZE)
    *rect = RECT{0, 0, 0, 0};
  else
    *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

namespace {

// Null and the desktop both stand for the screen, whose origin is 0, 0. The caller holds the lock.
bool ClientOrigin(HWND hwnd, POINT* origin) {
  if (!hwnd || hwnd == GetDesktopWindow()) {
    *origin = POINT{0, 0};
    return true;
  }
  Window* w = WM().Find(hwnd);
  if (!w) return false;
  *origin = WindowManager::ClientScreenOrigin(w);
  return true;
}

}  // namespace

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  if (!point) return FALSE;
  auto guard = WM().Lock();
  POINT o;
  // Null is refused here, while MapWindowPoints accepts it as the screen.
  if (!hwnd || !ClientOrigin(hwnd, &o)) return FALSE;
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  if (!point) return FALSE;
  auto guard = WM().Lock();
  POINT o;
  if (!hwnd || !ClientOrigin(hwnd, &o)) return FALSE;
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  auto guard = WM().Lock();
  POINT a, b;
  if (!ClientOrigin(from, &a) || !ClientOrigin(to, &b)) return 0;
  // With the first client area at 100, 50 and the second at 30, 20 the shift is 70, 30, so the
  // point 5, 5 becomes 75, 35. A result of 0 can mean a failure or simply no shift.
  const int dx = a.x - b.x, dy = a.y - b.y;
  // Without points the call still returns the shift.
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(dx, dy);
}

namespace {

// Right and bottom edges lie outside: a window 100 wide takes x from 0 to 99. The region is tested
// in window coordinates, so the screen origin is taken off first.
bool InsideWindowShape(const Window* w, POINT screen) {
  const POINT o = WindowManager::ScreenOrigin(w);
  const int x = screen.x - o.x, y = screen.y - o.y;
  if (x < 0 || y < 0 || x >= w->Width() || y >= w->Height()) return false;
  if (w->windowRegion && !w->windowRegion->Contains(x, y)) return false;
  return true;
}

}  // namespace

namespace platform::user {

// Geometry-only hit test: the deepest visible, enabled window at a screen point.
Window* WindowAtLocked(POINT screen, bool skipDisabledChildren) {
  // Top-level windows are tried from front to back and the first that accepts the point decides.
  // Whether it is disabled is not tested here; only children are passed over for that.
  for (Window* top : WM().TopLevels()) {
    if (!top->Visible() || (top->style & WS_MINIMIZE) || !InsideWindowShape(top, screen)) continue;
    if (top->exStyle & WS_EX_TRANSPARENT) continue;
    if (top->layered.updateMode || top->layered.useColorKey) {
      // Fully transparent pixels of layered windows let the mouse through.
      const POINT o = WindowManager::ScreenOrigin(top);
      // The pixel is read at the point's offset in the window, with alpha in its top byte. Without
      // a surface it counts as 0, which is fully transparent.
      const std::uint32_t px = top->surface ? top->surface->PixelAt(screen.x - o.x, screen.y - o.y) : 0;
      if (top->layered.updateMode && top->layered.perPixelAlpha && (px >> 24) == 0) continue;
      // A COLORREF has red in its low byte and a surface pixel has it in bits 16 to 23, so pure
      // red 0x0000FF has to become 0xFF0000 before the two are compared.
      const std::uint32_t key = (static_cast<std::uint32_t>(GetRValue(top->layered.colorKey)) << 16) |
                                (static_cast<std::uint32_t>(GetGValue(top->layered.colorKey)) << 8) |
                                GetBValue(top->layered.colorKey);
      if (top->layered.useColorKey && (px & 0xFFFFFF) == key) continue;
    }
    Window* w = top;
    for (;;) {
      // Goes down one level per round. A point outside the client area, on the border or caption,
      // stays with w, because children are confined to the client area.
      const POINT co = WindowManager::ClientScreenOrigin(w);
      const RECT client{co.x, co.y, co.x + w->client.right - w->client.left, co.y + w->client.bottom - w->client.top};
      if (!PtInRect(&client, screen)) break;
      Window* hit = nullptr;
      for (Window* c : w->children) {
        // A disabled child that is passed over leaves the point to a sibling behind it or, if
        // there is none, to the parent.
        if (!c->Visible() || (skipDisabledChildren && !c->Enabled())) continue;
        if (c->exStyle & WS_EX_TRANSPARENT) continue;
        if (InsideWindowShape(c, screen)) {
          hit = c;
          break;
        }
      }
      if (!hit) break;
      w = hit;
    }
    return w;
  }
  return nullptr;
}

}  // namespace platform::user

HWND WindowFromPoint(POINT screen) {
  auto guard = WM().Lock();
  Window* w = WindowAtLocked(screen, true);
  return w ? w->handle : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT client) {
  auto guard = WM().Lock();
  Window* p = WM().Find(parent);
  if (!p) return nullptr;
  if (client.x < 0 || client.y < 0 || client.x >= p->client.right - p->client.left ||
      client.y >= p->client.bottom - p->client.top)
    return nullptr;
  // Only direct children are tested, by their rectangles, and hidden or disabled ones count too. A
  // point in the client area that meets no child gives the parent itself.
  for (Window* c : p->children) {
    RECT r = c->rect;
    if (PtInRect(&r, client)) return c->handle;
  }
  return parent;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  // A client area of 0, 0, 640, 480 with sizing frame and caption becomes -4, -26, 644, 484. The
  // menu argument has no influence.
  const RECT in = NcInsets(style, exStyle, false);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// MoveWindow, BringWindowToTop and ShowWindow all come down to this call. It completes the
// request, lets the procedure change it, applies it under the lock, recalculates the client area,
// moves capture, focus and activation, and reports the result with WM_WINDOWPOSCHANGED.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WINDOWPOS pos{};
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return FALSE;
    // Kept values are filled in from the window, so the procedure sees a complete rectangle and
    // the comparison below finds no change.
    if (flags & SWP_NOMOVE) {
      x = w->rect.left;
      y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
      cx = w->Width();
      cy = w->Height();
    }
    // Showing a visible window or hiding a hidden one is dropped, so that shown and hidden below
    // stand for a real change.
    if ((flags & SWP_SHOWWINDOW) && w->Visible()) flags &= ~SWP_SHOWWINDOW;
    if ((flags & SWP_HIDEWINDOW) && !w->Visible()) flags &= ~SWP_HIDEWINDOW;
    pos = WINDOWPOS{hwnd, insertAfter, ClampPosition(x), ClampPosition(y), ClampSize(cx), ClampSize(cy), flags};
  }
  if (!(flags & SWP_NOSENDCHANGING))
    SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  bool sizeChanged = false, moved = false, shown = false, hidden = false, frame = (flags & SWP_FRAMECHANGED) != 0;
  bool activate = false;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return FALSE;
    const RECT old = w->rect;
    const bool wasVisible = w->Visible();
    // Limited a second time, because the procedure may have written other numbers into pos.
    pos.x = ClampPosition(pos.x);
    pos.y = ClampPosition(pos.y);
    RECT now{pos.x, pos.y, pos.x + ClampSize(pos.cx), pos.y + ClampSize(pos.cy)};
    sizeChanged = now.right - now.left != old.right - old.left || now.bottom - now.top != old.bottom - old.top;
    moved = now.left != old.left || now.top != old.top;
    w->rect = now;
    // While minimised or maximised the restored rectangle is left alone. ShowWindow relies on this
    // and sets those style bits before it calls here.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = now;
    if (sizeChanged) {
      // Keep the client area inside the window until WM_NCCALCSIZE answers.
      w->client.right = std::min<LONG>(w->client.right, w->Width());
      w->client.bottom = std::min<LONG>(w->client.bottom, w->Height());
      w->client.left = std::min(w->client.left, w->client.right);
      w->client.top = std::min(w->client.top, w->client.bottom);
    }
    if (!(pos.flags & SWP_NOZORDER)) PlaceInZOrderLocked(w, pos.hwndInsertAfter);
    if (pos.flags & SWP_SHOWWINDOW) {
      w->style |= WS_VISIBLE;
      shown = true;
    }
    if (pos.flags & SWP_HIDEWINDOW) {
      w->style &= ~WS_VISIBLE;
      hidden = true;
    }
    SyncSurfaceLocked(w);
    const bool redraw = !(pos.flags & SWP_NOREDRAW);
    // The parent repaints the old rectangle, which the window no longer covers or covers in
    // another order. A window that was hidden had nothing there to uncover.
    if (w->parent && redraw && wasVisible && (moved || sizeChanged || hidden || !(pos.flags & SWP_NOZORDER)))
      InvalidateParentArea(w->parent, old);
    // A plain move repaints children only: they share the surface of their top-level window, while
    // a top-level window takes its own surface along.
    if (redraw && w->Visible() && (shown || sizeChanged || frame || (w->parent && moved)))
      InvalidateWholeLocked(w, true);
    if (w->parent && w->Visible() && !(pos.flags & SWP_NOZORDER) && redraw) InvalidateWholeLocked(w, true);
    // Decided under the lock and carried out after the client area is up to date. A call that
    // neither shows the window nor changes the z-order, such as MoveWindow, does not activate it.
    activate = !w->parent && !(pos.flags & SWP_NOACTIVATE) && w->Visible() && w->Enabled() &&
               (shown || !(pos.flags & SWP_NOZORDER)) && WM().active != hwnd;
    SurfaceChangedLocked(w);
  }
  // SWP_FRAMECHANGED asks for the calculation even at the same size, as after a change of border
  // style.
  if (sizeChanged || frame) {
    RecalcClient(hwnd);
    // The invalidation above covered the client area as it was; the new one is known only
    // now (a window that grows, or is shown and enlarged in one call, must paint all of it).
    if (!(pos.flags & SWP_NOREDRAW)) {
      auto guard = WM().Lock();
      Window* w = WM().Find(hwnd);
      if (w && w->Visible()) {
        InvalidateWholeLocked(w, true);
        SurfaceChangedLocked(w);
      }
    }
  }
  // A hidden window must not go on receiving mouse or keyboard input, nor may its children.
  if (hidden) {
    HWND capture = GetCapture();
    if (capture == hwnd || IsChild(hwnd, capture)) ReleaseCapture();
    HWND focus = GetFocus();
    if (focus == hwnd || IsChild(hwnd, focus)) {
      // If the window is the active one, ActivateOther below deals with the focus as well.
      if (GetActiveWindow() != hwnd) SetFocus(nullptr);
    }
    if (GetActiveWindow() == hwnd) ActivateOther(hwnd);
  }
  if (activate) SetActiveWindow(hwnd);
  // Tells the receiver what did not change: a request that named the same place and size gets
  // SWP_NOMOVE and SWP_NOSIZE added.
  pos.flags = flags | (sizeChanged ? 0 : SWP_NOSIZE) | (moved ? 0 : SWP_NOMOVE);
  SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Each command is reduced to style bits and one SetWindowPos call. The result is whether the
// window was visible before, not whether the call worked, so the first showing returns FALSE.
BOOL ShowWindow(HWND hwnd, int command) {
  bool wasVisible, minimized, maximized, child;
  RECT normal;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return FALSE;
    wasVisible = w->Visible();
    minimized = (w->style & WS_MINIMIZE) != 0;
    maximized = (w->style & WS_MAXIMIZE) != 0;
    child = w->parent != nullptr;
    normal = w->normalRect;
  }
  // Children take no activation and keep their place among their siblings when maximised.
  const UINT activateFlag = child ? SWP_NOACTIVATE | SWP_NOZORDER : 0;
  switch (command) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
      if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
      {
        auto guard = WM().Lock();
        Window* w = WM().Find(hwnd);
        if (!w) return FALSE;
        w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        // Saved only when coming from the normal state; a maximised window would otherwise store
        // its large rectangle as the one to restore.
        if (!minimized && !maximized) w->normalRect = w->rect;
      }
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      // The bit set above makes ActivateOther pass over minimised windows, so this one cannot be
      // chosen again.
      if (GetActiveWindow() == hwnd) ActivateOther(hwnd);
      return wasVisible ? TRUE : FALSE;
    }
    case SW_SHOWMAXIMIZED: {
      if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
      RECT work;
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
      DWORD style, exStyle;
      {
        auto guard = WM().Lock();
        Window* w = WM().Find(hwnd);
        if (!w) return FALSE;
        style = w->style;
        exStyle = w->exStyle;
      }
      const RECT in = NcInsets(style, exStyle, false);
      MINMAXINFO mmi{};
      mmi.ptMaxSize = POINT{work.right - work.left + in.left + in.right, work.bottom - work.top + in.top + in.bottom};
      mmi.ptMaxPosition = POINT{work.left - in.left, work.top - in.left};
      // A window without any border has no frame to push over the edge and covers exactly the work
      // area: 0, 0, 1920, 1040 on a 1920 x 1080 screen.
      if ((style & WS_CAPTION) != WS_CAPTION && !(style & (WS_THICKFRAME | WS_BORDER))) {
        mmi.ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
        mmi.ptMaxPosition = POINT{work.left, work.top};
      }
      mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
      mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
      // The procedure may change the proposal, and the place and size used below are read back
      // from it.
      SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
      {
        auto guard = WM().Lock();
        Window* w = WM().Find(hwnd);
        if (!w) return FALSE;
        if (!minimized && !maximized) w->normalRect = w->rect;
        // Must be set before SetWindowPos, which would otherwise record the maximised rectangle as
        // the normal one.
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
      }
      SetWindowPos(hwnd, HWND_TOP, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x, mmi.ptMaxSize.y,
                   SWP_SHOWWINDOW | SWP_FRAMECHANGED | activateFlag);
      return wasVisible ? TRUE : FALSE;
    }
    default: {
      // Only these three commands restore. SW_SHOW on a minimised window makes it visible but
      // leaves it minimised.
      const bool restore = (command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT) &&
                           (minimized || maximized);
      const bool noActivate = command == SW_SHOWNA || command == SW_SHOWNOACTIVATE || child;
      if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
      if (restore) {
        {
          auto guard = WM().Lock();
          Window* w = WM().Find(hwnd);
          if (!w) return FALSE;
          // Cleared first, so that SetWindowPos treats the window as a normal one again and keeps
          // normalRect in step.
          w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        }
        SetWindowPos(hwnd, HWND_TOP, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
                     SWP_SHOWWINDOW | SWP_FRAMECHANGED | (noActivate ? SWP_NOACTIVATE | SWP_NOZORDER : 0));
      } else {
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | (noActivate ? SWP_NOACTIVATE | SWP_NOZORDER : 0));
      }
      return wasVisible ? TRUE : FALSE;
    }
  }
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  if (!placement) return FALSE;
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return FALSE;
  placement->flags = 0;
  // Hidden is tested first, so a hidden maximised window reports SW_HIDE; the restored rectangle
  // is given in every state.
  placement->showCmd = !w->Visible() ? SW_HIDE
                       : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = w->normalRect;
  return TRUE;
}

// ---------------------------------------------------------------------------- activation

namespace platform::user {

// Finds a successor when a window is hidden, minimised or destroyed: its owner if that can be
// used, else the frontmost visible, enabled window that is not minimised. Tool windows and those
// with WS_EX_NOACTIVATE are passed over in the search.
void ActivateOther(HWND going) {
  HWND next = nullptr;
  {
    auto guard = WM().Lock();
    Window* g = WM().Find(going);
    if (g && g->owner && g->owner->Visible() && !(g->owner->style & WS_MINIMIZE) && g->owner->Enabled())
      next = g->owner->handle;
    if (!next) {
      for (Window* w : WM().TopLevels()) {
        if (w->handle == going || !w->Visible() || (w->style & WS_MINIMIZE) || !w->Enabled()) continue;
        if (w->exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) continue;
        next = w->handle;
        break;
      }
    }
  }
  if (next) {
    SetActiveWindow(next);
    return;
  }
  // Nothing left to activate: the going window simply loses the activation.
  HWND old;
  {
    auto guard = WM().Lock();
    old = WM().active;
    // If another window has become active meanwhile, there is nothing to take away.
    if (old != going) return;
    WM().active = nullptr;
  }
  SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
  SendMessageA(old, WM_ACTIVATE, WA_INACTIVE, 0);
  HWND focus = GetFocus();
  if (focus && (focus == old || IsChild(old, focus))) SetFocus(nullptr);
}

}  // namespace platform::user

// Stores the new state first and then tells the old window and the new one, so a handler that asks
// for the active window gets the new answer. Returns the window that was active before.
HWND SetActiveWindow(HWND hwnd) {
  HWND old;
  HWND focus;
  bool minimized;
  bool firstActivation = false;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return nullptr;
    // Only top-level windows are activated; a child's handle stands for the window it sits in.
    w = WindowManager::TopLevelOf(w);
    hwnd = w->handle;
    old = WM().active;
    // Returning here keeps handlers that activate the same window again from sending the messages
    // in a circle.
    if (old == hwnd) return old;
    WM().active = hwnd;
    focus = WM().focus;
    minimized = (w->style & WS_MINIMIZE) != 0;
    // WM_ACTIVATEAPP is sent on the step from inactive to active, not on each change between the
    // program's own windows.
    if (!WM().appActive) {
      WM().appActive = true;
      firstActivation = true;
    }
  }
  if (old && IsWindow(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    // The handlers just called may have moved the focus. It is taken away only if it is still
    // where it was before and lies inside the old window.
    if (focus && (focus == old || IsChild(old, focus)) && GetFocus() == focus) {
      {
        auto guard = WM().Lock();
        WM().focus = nullptr;
      }
      SendMessageA(focus, WM_KILLFOCUS, 0, 0);
    }
  }
  if (firstActivation) SendMessageA(hwnd, WM_ACTIVATEAPP, TRUE, 0);
  // Brings the window to the front without asking for activation again, since that is already
  // under way. A hidden window keeps its place.
  if (IsWindowVisible(hwnd))
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
  SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, minimized ? 1 : 0), reinterpret_cast<LPARAM>(old));
  return old;
}

HWND GetActiveWindow() {
  auto guard = WM().Lock();
  return WM().active;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  SetActiveWindow(hwnd);
  return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

// Moves the focus and tells both sides, the loser first. Null takes the focus away from whoever
// has it, without changing the active window.
HWND SetFocus(HWND hwnd) {
  HWND old;
  if (!hwnd) {
    {
      auto guard = WM().Lock();
      old = WM().focus;
      WM().focus = nullptr;
    }
    if (old && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  HWND top = GetAncestor(hwnd, GA_ROOT);
  if (!top) return nullptr;
  // The focus belongs in the active window, so that is settled first. Its handlers may set the
  // focus themselves, which is why the old focus is read only afterwards.
  if (GetActiveWindow() != top) SetActiveWindow(top);
  {
    auto guard = WM().Lock();
    if (!WM().Find(hwnd)) return nullptr;
    old = WM().focus;
    if (old == hwnd) return old;
    WM().focus = hwnd;
  }
  if (old && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The handler of WM_KILLFOCUS may have passed the focus elsewhere; the window is told that it
  // has the focus only if it still does.
  if (GetFocus() == hwnd) SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  auto guard = WM().Lock();
  return WM().focus;
}

HWND SetCapture(HWND hwnd) {
  HWND old;
  {
    auto guard = WM().Lock();
    if (!WM().Find(hwnd)) return nullptr;
    old = WM().capture;
    WM().capture = hwnd;
  }
  // Setting the capture again to the same window sends nothing. The new owner is stored already,
  // so the loser's handler sees it in GetCapture.
  if (old && old != hwnd) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    auto guard = WM().Lock();
    old = WM().capture;
    // Cleared before the message goes out, so a handler that calls ReleaseCapture again finds
    // nothing to release and the messages end there.
    WM().capture = nullptr;
  }
  if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  auto guard = WM().Lock();
  return WM().capture;
}
