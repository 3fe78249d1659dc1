// The window tree: parents, owners, siblings, search and enumeration.

#include <algorithm>

#include "platform/kernel/Crt.h"
#include "platform/kernel/Thread.h"
#include "platform/user/DisplayBackend.h"
#include "platform/user/Internal.h"

using namespace platform::user;

// TRUE only when both handles resolve. IsDescendant takes the ancestor first; SetParent passes its
// pair the other way round to look for loops.
BOOL IsChild(HWND parent, HWND hwnd) {
  auto guard = WM().Lock();
  Window* p = WM().Find(parent);
  Window* w = WM().Find(hwnd);
  return p && w && WindowManager::IsDescendant(p, w) ? TRUE : FALSE;
}

// The parent wins over the owner. An owner is reported only for a window without a parent that has
// WS_POPUP; an owned window lacking that style gives null.
HWND GetParent(HWND hwnd) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return nullptr;
  if (w->parent) return w->parent->handle;
  if ((w->style & WS_POPUP) && w->owner) return w->owner->handle;
  return nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  Window* p = newParent ? WM().Find(newParent) : nullptr;
  // Every check comes before the first change, so a refused call leaves the tree as it was. Taking
  // itself or one of its descendants as parent would close a loop, and walks such as
  // CollectDescendants would never end.
  if (!w || (newParent && !p) || p == w || (p && WindowManager::IsDescendant(w, p))) return nullptr;
  // Read before the links change. A window without a parent reports the desktop's handle, so null
  // from this function means refusal.
  HWND old = w->parent ? w->parent->handle : GetDesktopWindow();
  if (w->parent) {
    InvalidateParentArea(w->parent, w->rect);
    std::erase(w->parent->children, w);
  } else {
    // The window has to leave its old list before it enters a new one. With a null newParent, a
    // top-level window is removed here and placed again at the top below.
    std::erase(WM().TopLevelList(), w);
    WM().Backend().SurfaceChanged(hwnd);
  }
  w->parent = p;
  if (p) {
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
      // Climbs parents first, then owners until a window has none: for a button in a dialog that a
      // main window owns, the result is the main window.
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
      // With siblings A, B, C, the next of B is C and the next of C is null. The end test comes
      // first because stepping past end is undefined.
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

// An unknown handle returns 0 and leaves processId unwritten.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return 0;
  if (processId) *processId = GetCurrentProcessId();
  return w->thread;
}

namespace {

bool Matches(const Window* w, const char* className, const char* windowName) {
  if (className && lstrcmpiA(w->cls->name.c_str(), ClassKey(className).c_str()) != 0) return false;
  if (windowName && lstrcmpiA(w->text.c_str(), windowName) != 0) return false;
  return true;
}

// Depth first, each window ahead of its own children: P with children A and B, where A holds A1,
// gives A, A1, B. P itself is left out. The caller holds the lock.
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
  // childAfter itself is skipped: with A, B, C and childAfter A, the search covers B and C. If
  // childAfter is not in the list, started stays false and the result is null.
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

namespace {

// The enumeration callbacks run outside the lock, over windows that still exist; FALSE
// once a callback stops the enumeration.
BOOL CallEach(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM param) {
  // The handles are a snapshot, so each is checked again just before its call; an earlier callback
  // may have destroyed its window. An empty list gives TRUE.
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, param)) return FALSE;
  return TRUE;
}

}  // namespace

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list;
  {
    auto guard = WM().Lock();
    for (Window* w : WM().TopLevels()) list.push_back(w->handle);
  }
  return CallEach(list, proc, param);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list;
  {
    auto guard = WM().Lock();
    Window* p = WM().Find(parent);
    // FALSE here means no such parent, the same answer a stopped enumeration gives.
    if (!p) return FALSE;
    CollectDescendants(p, list);
  }
  return CallEach(list, proc, param);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list;
  {
    auto guard = WM().Lock();
    for (Window* w : WM().TopLevels())
      if (w->thread == threadId) list.push_back(w->handle);
  }
  return CallEach(list, proc, param);
}
