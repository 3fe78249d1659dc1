// Geometry and z-order: window and client rectangles, coordinates, hit tests, moves, sizes,
// showing, minimising and maximising.

#include <algorithm>

#include "platform/user/DisplayBackend.h"
#include "platform/user/Internal.h"

using namespace platform::user;

namespace platform::user {

// Returns the thickness of the frame on each side. Only the first matching border style counts,
// and the edge styles add to it. With a sizing frame of 4 and a caption of 19, the result is 4 on
// the left, right and bottom and 23 on top.
RECT NcInsets(DWORD style, DWORD exStyle, bool withScrollBars) {
  RECT r{0, 0, 0, 0};
  int frame = 0;
  if (style & WS_THICKFRAME)
    frame = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    frame = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    frame = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) frame += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) frame += GetSystemMetrics(SM_CXBORDER);
  r.left = r.top = r.right = r.bottom = frame;
  // WS_CAPTION is made of two bits, one of them WS_BORDER, so the full value is compared. A plain
  // bit test would give a caption to a window that has only a border.
  if ((style & WS_CAPTION) == WS_CAPTION)
    r.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  if (withScrollBars) {
    if (style & WS_VSCROLL) r.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
  }
  return r;
}

// Asks the window procedure for the client area in three steps: copy the geometry under the lock,
// send WM_NCCALCSIZE without it, then look the window up again and store the answer. Callers must
// not hold the lock.
void RecalcClient(HWND hwnd) {
  NCCALCSIZE_PARAMS params{};
  WINDOWPOS pos{};
  RECT window;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return;
    window = w->rect;
    // The first rectangle goes in as the window and comes back as the client area. The other two
    // give the old window and the old client area, all in the coordinates of the window's own
    // rect.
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
  // Makes the answer relative to the window's corner: for a window at 100,100, an answer of
  // 104,123 to 296,196 is stored as 4,23 to 196,96.
  OffsetRect(&c, -w->rect.left, -w->rect.top);
  // The left and top edges are limited first because they are the lower bounds for right and
  // bottom. Whatever the procedure answers, the client area stays inside the window and never
  // turns inside out.
  c.left = std::clamp<LONG>(c.left, 0, w->Width());
  c.top = std::clamp<LONG>(c.top, 0, w->Height());
  c.right = std::clamp<LONG>(c.right, c.left, w->Width());
  c.bottom = std::clamp<LONG>(c.bottom, c.top, w->Height());
  w->client = c;
}

static RECT ClientOf(HWND hwnd) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  return w ? w->client : RECT{0, 0, 0, 0};
}

void SyncSurfaceLocked(Window* w) {
  // Only top-level windows have a surface, so children return here. The caller holds the lock.
  if (w->parent) return;
  // Far beyond any screen: a surface is never larger (a runaway size must not exhaust memory).
  constexpr int kMaxSide = 16384;
  const int width = std::clamp(w->Width(), 0, kMaxSide);
  const int height = std::clamp(w->Height(), 0, kMaxSide);
  // Created on first use. A later change of size resizes the same object, so others who share the
  // pointer keep a valid surface.
  if (!w->surface) {
    w->surface = std::make_shared<gdi::Surface>(width, height);
    w->surface->TrackDamage(true);  // the display presents only what was drawn
  }
  else if (w->surface->Width() != width || w->surface->Height() != height)
    w->surface->Resize(width, height);
}

void SurfaceChangedLocked(Window* w) {
  Window* top = WindowManager::TopLevelOf(w);
  if (top) WM().Backend().SurfaceChanged(top->handle);
}

// The front of the list is the top of the z-order, and among top-level windows the topmost ones
// form a band at the front. With T1 and T2 topmost, placing a plain C at HWND_TOP in T1, T2, A, B
// gives T1, T2, C, A, B. Children have no bands. The caller holds the lock.
void PlaceInZOrderLocked(Window* w, HWND insertAfter) {
  auto& list = w->parent ? w->parent->children : WM().TopLevelList();
  // Removed first so that the window is never listed twice and is not counted when the band limits
  // are found. For a new window this does nothing.
  std::erase(list, w);
  if (!w->parent) {
    // The style bit must change before the band is chosen below, since it decides which band the
    // window joins.
    if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
  }
  const bool topmost = !w->parent && (w->exStyle & WS_EX_TOPMOST);
  // The highest place the window may take: the very front, or just behind the last topmost window
  // for a plain top-level one.
  auto bandStart = [&]() {
    auto it = list.begin();
    if (!w->parent && !topmost)
      while (it != list.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
    return it;
  };
  // The lowest place the window may take: the end of the list, or the end of the topmost band for
  // a topmost window.
  auto bandEnd = [&]() {
    auto it = list.begin();
    if (!w->parent && topmost)
      while (it != list.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
    else
      it = list.end();
    return it;
  };
  if (insertAfter == HWND_BOTTOM) {
    list.insert(bandEnd(), w);
  } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    list.insert(bandStart(), w);
  } else {
    auto it = std::find_if(list.begin(), list.end(), [&](Window* s) { return s->handle == insertAfter; });
    // A handle that is not in this list, such as a window with another parent, puts the window at
    // the top of its band.
    if (it == list.end())
      list.insert(bandStart(), w);
    else
      list.insert(it + 1, w);
  }
  if (w->parent) return;
  // Owned windows stay above their owners.
  std::vector<Window*> owned;
  std::vector<Window*> chain{w};
  // Gathers the window and everything it owns, directly or through other owned windows. The list
  // grows during the loop, hence the index, and the search for duplicates also ends the loop if
  // owners form a ring.
  for (size_t i = 0; i < chain.size(); ++i)
    for (Window* other : list)
      if (other->owner == chain[i] && std::find(chain.begin(), chain.end(), other) == chain.end())
        chain.push_back(other);
  // Owners come before their owned windows in the chain, so each owner has its final place when
  // its turn is used. With D owned by O, the order O, X, D becomes D, O, X.
  for (size_t i = 1; i < chain.size(); ++i) {
    Window* o = chain[i];
    auto pos = std::find(list.begin(), list.end(), o);
    auto ownerPos = std::find(list.begin(), list.end(), o->owner);
    if (pos > ownerPos) {
      list.erase(pos);
      // The erase made the earlier iterator invalid, so the owner is searched for again.
      ownerPos = std::find(list.begin(), list.end(), o->owner);
      list.insert(ownerPos, o);
    }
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
    // Converts from the parent's client coordinates to the sibling's own. With a sibling at 50 and
    // a client offset of 2, an overlap starting at 60 becomes 8.
    OffsetRect(&overlap, -s->rect.left - s->client.left, -s->rect.top - s->client.top);
    InvalidateLocked(s, gdi::Region(overlap), true, true, true);
  }
}

}  // namespace platform::user

// ---------------------------------------------------------------------------- geometry

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  auto guard = WM().Lock();
  if (hwnd == GetDesktopWindow()) {
    const SIZE s = WM().Backend().ScreenSize();
    *rect = RECT{0, 0, s.cx, s.cy};
    return TRUE;
  }
  Window* w = WM().Find(hwnd);
  if (!w) return FALSE;
  // A child's rect is relative to its parent's client area, so the screen position has to be
  // worked out through its parents.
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
  // Minimising leaves the stored client area in place, so the empty answer is given here.
  if (w->style & WS_MINIMIZE)
    *rect = RECT{0, 0, 0, 0};
  else
    *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

namespace {

// Treats null and the desktop as the screen itself, with origin 0,0, which lets MapWindowPoints
// convert to and from the screen. The caller holds the lock, and an unknown handle gives false.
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
  // Null is refused here, because ClientOrigin would accept it as the screen.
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
  // One shift serves all points: from a client origin of 100,50 to one of 30,20 it is 70,30. It is
  // returned packed as two 16-bit halves, so 0 can mean failure or two windows with the same
  // origin.
  const int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(dx, dy);
}

namespace {

// Tests the rectangle, then the window region if there is one, in coordinates from the window's
// corner. The right and bottom edges are outside. Visibility is left to the caller.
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
  for (Window* top : WM().TopLevels()) {
    // Goes from window to window in z-order, and the first one not skipped takes the point. The
    // flag for disabled windows covers children only, so a disabled top-level window can still be
    // the result.
    if (!top->Visible() || (top->style & WS_MINIMIZE) || !InsideWindowShape(top, screen)) continue;
    if (top->exStyle & WS_EX_TRANSPARENT) continue;
    if (top->layered.updateMode || top->layered.useColorKey) {
      // Fully transparent pixels of layered windows let the mouse through.
      const POINT o = WindowManager::ScreenOrigin(top);
      // Reads what the window has drawn at this point. Without a surface the pixel counts as 0,
      // which is fully transparent.
      const std::uint32_t px = top->surface ? top->surface->PixelAt(screen.x - o.x, screen.y - o.y) : 0;
      if (top->layered.updateMode && top->layered.perPixelAlpha && (px >> 24) == 0) continue;
      // A COLORREF keeps red in its lowest byte while the surface keeps it in the third, so the
      // key is rearranged: RGB(255, 0, 128) becomes 0xFF0080.
      const std::uint32_t key = (static_cast<std::uint32_t>(GetRValue(top->layered.colorKey)) << 16) |
                                (static_cast<std::uint32_t>(GetGValue(top->layered.colorKey)) << 8) |
                                GetBValue(top->layered.colorKey);
      if (top->layered.useColorKey && (px & 0xFFFFFF) == key) continue;
    }
    Window* w = top;
    // Goes down one level per round. A point on the frame of the current window ends the search
    // with that window, and so does a client point that no child takes.
    for (;;) {
      const POINT co = WindowManager::ClientScreenOrigin(w);
      const RECT client{co.x, co.y, co.x + w->client.right - w->client.left, co.y + w->client.bottom - w->client.top};
      if (!PtInRect(&client, screen)) break;
      Window* hit = nullptr;
      for (Window* c : w->children) {
        // A skipped child does not end the search, so a sibling beneath it or the parent can
        // receive the point.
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

// Looks at direct children only and counts hidden and disabled ones too, unlike WindowFromPoint. A
// point outside the client area gives null, and one that no child covers gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT client) {
  auto guard = WM().Lock();
  Window* p = WM().Find(parent);
  if (!p) return nullptr;
  if (client.x < 0 || client.y < 0 || client.x >= p->client.right - p->client.left ||
      client.y >= p->client.bottom - p->client.top)
    return nullptr;
  for (Window* c : p->children) {
    RECT r = c->rect;
    if (PtInRect(&r, client)) return c->handle;
  }
  return parent;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  // Reverses the client calculation: with insets of 4 and 23 on top, a client area of 0,0 to
  // 200,100 needs a window of -4,-23 to 204,104. Scroll bars are left out, and the menu argument
  // adds nothing.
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

// Changes position, size, z-order and visibility in one path, which MoveWindow, ShowWindow and
// DestroyWindow also use. The state is changed under the lock, but messages, activation and focus
// changes happen outside it, so the window is looked up again after every message.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WINDOWPOS pos{};
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return FALSE;
    // Fills in the current values so that the WM_WINDOWPOSCHANGING handler sees real coordinates
    // even for parts that stay as they are.
    if (flags & SWP_NOMOVE) {
      x = w->rect.left;
      y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
      cx = w->Width();
      cy = w->Height();
    }
    // Showing a visible window or hiding a hidden one is dropped here, so the steps below for
    // shown and hidden windows run only on a real change.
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
    // The handler may have rewritten the structure, so the limits are applied again. From here on,
    // the structure decides what is done, not the arguments.
    pos.x = ClampPosition(pos.x);
    pos.y = ClampPosition(pos.y);
    RECT now{pos.x, pos.y, pos.x + ClampSize(pos.cx), pos.y + ClampSize(pos.cy)};
    sizeChanged = now.right - now.left != old.right - old.left || now.bottom - now.top != old.bottom - old.top;
    moved = now.left != old.left || now.top != old.top;
    w->rect = now;
    // Remembers the place to restore to. ShowWindow sets the maximised or minimised bit before it
    // calls this function, which keeps the enlarged rectangle out of it.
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
    // The surface must have its new size before anything is invalidated on it.
    SyncSurfaceLocked(w);
    const bool redraw = !(pos.flags & SWP_NOREDRAW);
    // Only a child that was visible has covered part of its parent, and the area to repaint is its
    // old rectangle.
    if (w->parent && redraw && wasVisible && (moved || sizeChanged || hidden || !(pos.flags & SWP_NOZORDER)))
      InvalidateParentArea(w->parent, old);
    // Moving a top-level window alone needs no painting, as its surface moves with it. A child
    // draws on the surface of its top-level window and must be painted at its new place.
    if (redraw && w->Visible() && (shown || sizeChanged || frame || (w->parent && moved)))
      InvalidateWholeLocked(w, true);
    if (w->parent && w->Visible() && !(pos.flags & SWP_NOZORDER) && redraw) InvalidateWholeLocked(w, true);
    // Decided here while the state is consistent, but carried out after the lock is released and
    // the client area is known.
    activate = !w->parent && !(pos.flags & SWP_NOACTIVATE) && w->Visible() && w->Enabled() &&
               (shown || !(pos.flags & SWP_NOZORDER)) && WM().active != hwnd;
    SurfaceChangedLocked(w);
  }
  // The window is asked for its client area whenever a size is given, also an unchanged one
  // (a window whose frame depends on its place, such as a skinned scroll bar host, answers
  // anew on a same-size move), and when its frame changed.
  bool clientSizeChanged = false;
  if (sizeChanged || frame || !(pos.flags & SWP_NOSIZE)) {
    const RECT before = ClientOf(hwnd);
    RecalcClient(hwnd);
    const RECT after = ClientOf(hwnd);
    clientSizeChanged = after.right - after.left != before.right - before.left ||
                        after.bottom - after.top != before.bottom - before.top;
    const bool clientMoved = after.left != before.left || after.top != before.top;
    // The invalidation above covered the client area as it was; the new one is known only
    // now (a window that grows, or is shown and enlarged in one call, must paint all of it).
    if (!(pos.flags & SWP_NOREDRAW) && (sizeChanged || frame || clientSizeChanged || clientMoved)) {
      auto guard = WM().Lock();
      Window* w = WM().Find(hwnd);
      if (w && w->Visible()) {
        InvalidateWholeLocked(w, true);
        SurfaceChangedLocked(w);
      }
    }
  }
  if (hidden) {
    HWND capture = GetCapture();
    if (capture == hwnd || IsChild(hwnd, capture)) ReleaseCapture();
    HWND focus = GetFocus();
    if (focus == hwnd || IsChild(hwnd, focus)) {
      // When the hidden window is also the active one, focus is left to ActivateOther below.
      if (GetActiveWindow() != hwnd) SetFocus(nullptr);
    }
    if (GetActiveWindow() == hwnd) ActivateOther(hwnd);
  }
  if (activate) SetActiveWindow(hwnd);
  // Tells the handler what really changed. A MoveWindow call to a new place with the same size
  // arrives with SWP_NOSIZE set, unless the client area came out different.
  pos.flags = flags | (sizeChanged || clientSizeChanged ? 0 : SWP_NOSIZE) | (moved ? 0 : SWP_NOMOVE);
  SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
  // Without SWP_NOACTIVATE this also activates a visible, enabled top-level window.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Returns whether the window was visible before, not whether the call worked. The state is read
// once at the start, so the decisions below rest on how the window was before any message.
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
  // Showing a child neither activates it nor changes its place among its siblings.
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
        // Only a window in its normal state has its normal place in rect. Saving it from a
        // maximised window would make a later restore return to the maximised size.
        if (!minimized && !maximized) w->normalRect = w->rect;
      }
      // Position and size stay the same. The style bit alone marks the window as minimised, and
      // the client size and hit test functions check it.
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      if (GetActiveWindow() == hwnd) ActivateOther(hwnd);
      return wasVisible ? TRUE : FALSE;
    }
    case SW_SHOWMAXIMIZED: {
      if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
      RECT work;
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
      DWORD style, exStyle;
      {
        // Read after WM_SHOWWINDOW, whose handler may have changed the styles or destroyed the
        // window.
        auto guard = WM().Lock();
        Window* w = WM().Find(hwnd);
        if (!w) return FALSE;
        style = w->style;
        exStyle = w->exStyle;
      }
      const RECT in = NcInsets(style, exStyle, false);
      MINMAXINFO mmi{};
      mmi.ptMaxSize = POINT{work.right - work.left + in.left + in.right, work.bottom - work.top + in.top + in.bottom};
      // Moves the frame just outside the work area. The top moves by the left inset, which is the
      // frame alone, so the caption stays in view: with insets of 4 and 23 on top and a work area
      // at 0,0, the window goes to -4,-4.
      mmi.ptMaxPosition = POINT{work.left - in.left, work.top - in.left};
      // A window with no caption, sizing frame or border has nothing to push outside and covers
      // the work area exactly.
      if ((style & WS_CAPTION) != WS_CAPTION && !(style & (WS_THICKFRAME | WS_BORDER))) {
        mmi.ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
        mmi.ptMaxPosition = POINT{work.left, work.top};
      }
      mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
      mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
      // The handler may replace the proposed size and position, and the call below uses what it
      // leaves there.
      SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
      {
        auto guard = WM().Lock();
        Window* w = WM().Find(hwnd);
        if (!w) return FALSE;
        // Must come before SetWindowPos, which overwrites rect with the maximised one.
        if (!minimized && !maximized) w->normalRect = w->rect;
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
      }
      SetWindowPos(hwnd, HWND_TOP, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x, mmi.ptMaxSize.y,
                   SWP_SHOWWINDOW | SWP_FRAMECHANGED | activateFlag);
      return wasVisible ? TRUE : FALSE;
    }
    default: {
      // Only these three commands leave the minimised or maximised state. SW_SHOW, for example,
      // shows a maximised window as it is.
      const bool restore = (command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT) &&
                           (minimized || maximized);
      const bool noActivate = command == SW_SHOWNA || command == SW_SHOWNOACTIVATE || child;
      if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
      if (restore) {
        {
          auto guard = WM().Lock();
          Window* w = WM().Find(hwnd);
          if (!w) return FALSE;
          // Cleared before the move so that SetWindowPos records the restored rectangle as the
          // normal one again.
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
  // Hidden takes precedence, so a hidden maximised window reports SW_HIDE.
  placement->showCmd = !w->Visible() ? SW_HIDE
                       : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // The remembered place, which differs from the current rectangle while the window is maximised.
  placement->rcNormalPosition = w->normalRect;
  return TRUE;
}
