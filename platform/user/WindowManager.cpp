/*
 * Keeps the process-wide tables of windows, classes and message queues, and works out where
 * windows lie and which part of a top-level surface they may draw on. The handle table owns the
 * windows, while parent, owner, child and top-level links are plain pointers into it, so a window
 * is unlinked everywhere before it is freed. A thread gets its queue on its first CurrentQueue
 * call, other threads reach it through the queue table, and ThreadEnded takes it down when the
 * thread's local holder is destroyed. The display backend is chosen once, by name or on first use,
 * and sets the screen size and the starting cursor position.
 */
#include "platform/user/WindowManager.h"

#include <cstdlib>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Crt.h"
#include "platform/kernel/Thread.h"
#include "platform/user/DisplayBackend.h"
#include "platform/user/User.h"

namespace platform::user {

namespace {

// Ends with its thread: the thread's windows and queue go with it.
struct ThreadQueueHolder {
  // Stays null in a thread that never asks for a queue, and the destructor then does nothing.
  MessageQueue* queue = nullptr;
  ~ThreadQueueHolder() {
    if (queue) WindowManager::Get().ThreadEnded(queue);
  }
};

thread_local ThreadQueueHolder t_queue;

}  // namespace

WindowManager& WindowManager::Get() {
  // Never destroyed: threads may still post while static objects go away at exit.
  static WindowManager* manager = new WindowManager;
  return *manager;
}

WindowManager::WindowManager() {
  gdi::SetSystemColorSource(&GetSysColor);
}

// A null handle and a stale one both give null, so callers need a single check.
Window* WindowManager::Find(HWND hwnd) const {
  if (!hwnd) return nullptr;
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

// Only enters the window in the handle table; linking it to a parent or to topLevels_ is left to
// the caller.
HWND WindowManager::Add(std::unique_ptr<Window> window) {
  // Raised before use and never lowered: from 0x10000 the first window gets 0x10004, the next
  // 0x10008.
  nextHandle_ += 4;
  HWND hwnd = reinterpret_cast<HWND>(nextHandle_);
  window->handle = hwnd;
  windows_[hwnd] = std::move(window);
  return hwnd;
}

void WindowManager::Remove(Window* window) {
  if (window->parent) {
    auto& siblings = window->parent->children;
    std::erase(siblings, window);
  } else {
    std::erase(topLevels_, window);
  }
  // Children are not freed with their parent. Their back pointer is cut so that later walks up the
  // parent chain do not reach freed memory.
  for (Window* child : window->children) child->parent = nullptr;
  // A window keeps no list of those it owns, so the whole table is searched for them.
  for (auto& [handle, other] : windows_)
    if (other->owner == window) other->owner = nullptr;
  if (focus == window->handle) focus = nullptr;
  if (active == window->handle) active = nullptr;
  if (capture == window->handle) capture = nullptr;
  if (tracking.hwnd == window->handle) tracking = {};
  if (lastClick.hwnd == window->handle) lastClick = {};
  // Copied out first, because the window is already gone when its queue reference is dropped
  // below.
  MessageQueue* queue = window->queue;
  if (queue) {
    std::erase_if(queue->timers, [&](const Timer& t) { return t.hwnd == window->handle; });
  }
  windows_.erase(window->handle);  // frees the window
  // Gives back the window's own reference on the queue. This comes last, as it may be the one that
  // keeps the queue alive.
  if (queue) ReleaseObject(queue);
}

std::vector<Window*> WindowManager::AllWindows() const {
  std::vector<Window*> all;
  all.reserve(windows_.size());
  for (auto& [handle, window] : windows_) all.push_back(window.get());
  return all;
}

std::shared_ptr<WindowClass> WindowManager::FindClass(const char* name, HINSTANCE instance) const {
  if (!name) return nullptr;
  // A class of the instance wins over a global one of the same name.
  std::shared_ptr<WindowClass> global;
  for (const auto& cls : classes_) {
    if (lstrcmpiA(cls->name.c_str(), name) != 0) continue;
    if (cls->instance == instance) return cls;
    if (!global) global = cls;
  }
  return global;
}

// A duplicate is the same instance with the same name, ignoring case. Two instances may each
// register the same name.
bool WindowManager::AddClass(std::shared_ptr<WindowClass> cls) {
  for (const auto& existing : classes_)
    if (existing->instance == cls->instance && lstrcmpiA(existing->name.c_str(), cls->name.c_str()) == 0)
      return false;
  classes_.push_back(std::move(cls));
  return true;
}

// Needs an exact instance match, without the fallback to another instance that FindClass has.
bool WindowManager::RemoveClass(const char* name, HINSTANCE instance) {
  for (auto it = classes_.begin(); it != classes_.end(); ++it) {
    if ((*it)->instance == instance && lstrcmpiA((*it)->name.c_str(), name) == 0) {
      classes_.erase(it);  // windows keep their own reference
      return true;
    }
  }
  return false;
}

MessageQueue* WindowManager::CurrentQueue() {
  // Needs no lock, as the variable belongs to the calling thread alone.
  if (t_queue.queue) return t_queue.queue;
  auto* queue = new MessageQueue(GetCurrentThreadId());
  // Done before the queue enters queues_, so other threads never find it without its handle.
  queue->SetHandle(RegisterHandle(queue));  // the handle owns the first reference
  {
    auto guard = Lock();
    queues_[queue->ThreadId()] = queue;
  }
  t_queue.queue = queue;
  return queue;
}

// The reference is taken under the lock. ThreadEnded must take the same lock to unlist the queue
// before it closes the handle, so the queue cannot vanish between lookup and return.
QueueRef WindowManager::QueueOf(DWORD threadId) {
  auto guard = Lock();
  auto it = queues_.find(threadId);
  if (it == queues_.end() || !it->second->alive) return QueueRef();
  return QueueRef(it->second);
}

std::vector<QueueRef> WindowManager::Queues() {
  auto guard = Lock();
  std::vector<QueueRef> all;
  for (auto& [id, queue] : queues_)
    if (queue->alive) all.emplace_back(queue);
  return all;
}

void WindowManager::WakeAll(DWORD bits) {
  // Queues() has released its lock by now; the references in the list keep the queues alive during
  // the calls.
  for (QueueRef& queue : Queues()) queue->Wake(bits);
}

void WindowManager::ThreadEnded(MessageQueue* queue) {
  std::vector<QueueRef> senders;
  {
    auto guard = Lock();
    // Threads that still hold a reference can see from this flag that the queue is finished.
    queue->alive = false;
    queues_.erase(queue->ThreadId());
    // Windows of the thread go without messages: nothing of the thread can run any more.
    bool removed = true;
    // Remove erases from the map being walked, so the scan starts again after each removal.
    // Childless windows go first: with a parent and one child, the first pass frees the child and
    // the second the parent.
    while (removed) {
      removed = false;
      for (auto& [handle, window] : windows_) {
        if (window->queue == queue && window->children.empty()) {
          Remove(window.get());
          removed = true;
          break;
        }
      }
    }
    for (auto& sent : queue->sent) {
      sent->result = 0;
      sent->done = true;
      senders.push_back(sent->sender);
    }
    queue->sent.clear();
    queue->posted.clear();
    queue->input.clear();
    queue->timers.clear();
  }
  // Wakes the senders only after the lock is released and their messages are marked done, so that
  // they find the answer when they look.
  for (QueueRef& sender : senders) sender->Wake(kWakeReply);
  // Drops the handle's reference from CurrentQueue; a QueueRef held elsewhere can still keep the
  // object alive.
  CloseHandle(queue->Handle());
}

// A child's rect is relative to its parent's client area, and client is relative to its own
// window. With a parent at (100,100), its client area at (4,24) and a child at (10,10), the
// child's origin is (114,134).
POINT WindowManager::ScreenOrigin(const Window* w) {
  POINT p{w->rect.left, w->rect.top};
  for (const Window* a = w->parent; a; a = a->parent) {
    p.x += a->rect.left + a->client.left;
    p.y += a->rect.top + a->client.top;
  }
  return p;
}

POINT WindowManager::ClientScreenOrigin(const Window* w) {
  POINT p = ScreenOrigin(w);
  return POINT{p.x + w->client.left, p.y + w->client.top};
}

Window* WindowManager::TopLevelOf(Window* w) {
  while (w && w->parent) w = w->parent;
  return w;
}

// Leaves out the top level's own position, so a top level gives (0,0), and a child at (10,10) in a
// client area at (4,24) gives (14,34).
POINT WindowManager::OffsetInTopLevel(const Window* w) {
  POINT p{0, 0};
  for (const Window* c = w; c->parent; c = c->parent) {
    p.x += c->rect.left + c->parent->client.left;
    p.y += c->rect.top + c->parent->client.top;
  }
  return p;
}

bool WindowManager::VisibleChain(const Window* w) {
  for (const Window* c = w; c; c = c->parent) {
    if (!c->Visible()) return false;
    // Only the top level's minimised state counts here; a minimised child does not hide the chain.
    if (!c->parent && (c->style & WS_MINIMIZE)) return false;
  }
  return true;
}

// Starts at the parent, so a window is not its own descendant; a null w gives false.
bool WindowManager::IsDescendant(const Window* ancestor, const Window* w) {
  for (const Window* c = w ? w->parent : nullptr; c; c = c->parent)
    if (c == ancestor) return true;
  return false;
}

gdi::Region WindowManager::VisibleRegion(const Window* w, bool clientOnly, bool clipChildren) const {
  if (!VisibleChain(w)) return gdi::Region();
  const POINT off = OffsetInTopLevel(w);
  // All rectangles from here on are in the coordinates of the top-level surface, not the screen.
  RECT area{off.x, off.y, off.x + w->Width(), off.y + w->Height()};
  if (clientOnly)
    area = RECT{off.x + w->client.left, off.y + w->client.top, off.x + w->client.right,
                off.y + w->client.bottom};
  gdi::Region region(area);
  if (w->windowRegion) region = gdi::Region::Combine(region, w->windowRegion->Offsetted(off.x, off.y), gdi::Region::Op::And);
  // Ancestors: their client areas and window regions; siblings above that clip.
  const Window* c = w;
  while (c) {
    const Window* p = c->parent;
    if (c->style & WS_CLIPSIBLINGS) {
      const auto& siblings = p ? p->children : topLevels_;
      // Top-level windows do not cut each other, since the region lies within the surface of just
      // one.
      if (p) {
        for (const Window* s : siblings) {
          // The list runs from front to back, so only siblings ahead of this one cover it.
          if (s == c) break;
          if (!s->Visible()) continue;
          const POINT so = OffsetInTopLevel(s);
          region = gdi::Region::Combine(region, gdi::Region(RECT{so.x, so.y, so.x + s->Width(), so.y + s->Height()}),
                                        gdi::Region::Op::Diff);
        }
      }
    }
    if (!p) break;
    const POINT po = OffsetInTopLevel(p);
    // Applied at each level whatever the clip styles, so a child cannot draw outside any
    // ancestor's client area.
    region = region.Intersected(RECT{po.x + p->client.left, po.y + p->client.top, po.x + p->client.right,
                                     po.y + p->client.bottom});
    if (p->windowRegion)
      region = gdi::Region::Combine(region, p->windowRegion->Offsetted(po.x, po.y), gdi::Region::Op::And);
    c = p;
  }
  if (clipChildren) {
    for (const Window* child : w->children) {
      if (!child->Visible()) continue;
      const POINT co = OffsetInTopLevel(child);
      gdi::Region childArea(RECT{co.x, co.y, co.x + child->Width(), co.y + child->Height()});
      // Only the shaped part of a child is taken away, so the parent may still paint where the
      // child's region leaves it bare.
      if (child->windowRegion)
        childArea = gdi::Region::Combine(childArea, child->windowRegion->Offsetted(co.x, co.y), gdi::Region::Op::And);
      region = gdi::Region::Combine(region, childArea, gdi::Region::Op::Diff);
    }
  }
  return region;
}

DisplayBackend& WindowManager::Backend() {
  auto guard = Lock();
  if (!backend_) SelectBackend("", 0, 0);
  return *backend_;
}

DisplayBackend* WindowManager::BackendIfChosen() {
  auto guard = Lock();
  return backend_.get();
}

void WindowManager::SelectBackend(const std::string& name, int width, int height) {
  auto guard = Lock();
  // The first choice holds; ResetForTests must clear the backend before it can select again.
  if (backend_) return;
  std::string choice = name;
  // The name passed in wins, then HALL_DISPLAY, then DISPLAY, which only decides between the two
  // kinds.
  if (choice.empty()) {
    const char* env = std::getenv("HALL_DISPLAY");
    if (env && *env) choice = env;
  }
  if (choice.empty()) {
    const char* display = std::getenv("DISPLAY");
    choice = (display && *display) ? "sdl" : "headless";
  }
  if (choice == "sdl") backend_ = CreateSdlBackend();
  // Reached for each name other than "sdl", and also when the SDL backend could not be made.
  if (!backend_) {
    int w = width, h = height;
    // Both sizes must be positive, or neither is used: 800 by 0 falls back to HALL_SCREEN or 1280
    // by 1024.
    if (w <= 0 || h <= 0) {
      w = 1280;
      h = 1024;
      if (const char* size = std::getenv("HALL_SCREEN")) {
        int sw = 0, sh = 0;
        // "1600x1200" is taken; "1600" fills one field only, and "20000x1000" is over the limit,
        // so both keep the default.
        if (std::sscanf(size, "%dx%d", &sw, &sh) == 2 && sw > 0 && sh > 0 && sw <= 16384 && sh <= 16384) {
          w = sw;
          h = sh;
        }
      }
    }
    backend_ = CreateHeadlessBackend(w, h);
  }
  // The backend is asked for its size, because the requested one is not passed to the SDL backend.
  const SIZE screen = backend_->ScreenSize();
  gdi::SetScreenSize(screen.cx, screen.cy);
  cursorPos = POINT{screen.cx / 2, screen.cy / 2};
}

void WindowManager::ResetForTests(int width, int height) {
  std::vector<QueueRef> senders;
  {
    auto guard = Lock();
    for (auto& [handle, window] : windows_) {
      // The table is cleared without Remove, so each window's queue reference has to be given back
      // here.
      if (window->queue) ReleaseObject(window->queue);
      window->queue = nullptr;
    }
    windows_.clear();
    topLevels_.clear();
    focus = active = capture = nullptr;
    tracking = {};
    lastClick = {};
    std::memset(asyncKeys, 0, sizeof asyncKeys);
    cursor = nullptr;
    appActive = false;
    // The queues stay registered, since their threads may go on using them; only their contents
    // are emptied.
    for (auto& [id, queue] : queues_) {
      for (auto& sent : queue->sent) {
        sent->done = true;
        senders.push_back(sent->sender);
      }
      queue->sent.clear();
      queue->posted.clear();
      queue->input.clear();
      queue->timers.clear();
      queue->quit = false;
      std::memset(queue->keyState, 0, sizeof queue->keyState);
    }
    backend_.reset();
    SelectBackend("headless", width, height);
  }
  for (QueueRef& sender : senders) sender->Wake(kWakeReply);
}

}  // namespace platform::user
