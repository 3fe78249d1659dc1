// Update regions and WM_PAINT, window and paint DCs over the retained surfaces, window
// regions and layered windows.

#include <unordered_map>

#include "platform/user/DisplayBackend.h"
#include "platform/user/Internal.h"

using namespace platform::user;

namespace {

// DCs handed out for windows, so that releasing one tells the display about new pixels.
std::unordered_map<HDC, HWND>& WindowDCs() {
  // Allocated once and not destroyed, so it stays usable while static objects are torn down at
  // exit. Access it with the window manager's lock held.
  static auto* dcs = new std::unordered_map<HDC, HWND>;
  return *dcs;
}

// The composed screen lives only while a DC of it does: the program asks for one mostly to
// measure text, and a screen-sized buffer kept for that is memory nobody looks at.
std::weak_ptr<gdi::Surface>& ScreenSurface() {
  static auto* screen = new std::weak_ptr<gdi::Surface>;
  return *screen;
}

RECT ClientBox(const Window* w) {
  return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// True when the client area does not fill the whole window, which is when there is something for
// WM_NCPAINT to draw.
bool HasFrame(const Window* w) {
  return w->client.left != 0 || w->client.top != 0 || w->client.right != w->Width() ||
         w->client.bottom != w->Height();
}

// A DC over the window's top-level surface; client or whole window, clipped to what of
// the window is visible and, when given, to extra (in client coordinates).
HDC MakeWindowDC(HWND hwnd, bool clientOnly, const gdi::Region* extra) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return nullptr;
  Window* top = WindowManager::TopLevelOf(w);
  // A top-level window without a surface gets an empty one, so a DC can be made before it has any
  // pixels.
  if (!top->surface) top->surface = std::make_shared<gdi::Surface>(0, 0);
  const POINT off = WindowManager::OffsetInTopLevel(w);
  // The DC's origin on the shared surface. A child 30,40 into the top-level window with a client
  // inset of 2 gets 32,42 for a client DC and 30,40 for a window DC.
  POINT origin = off;
  if (clientOnly) {
    origin.x += w->client.left;
    origin.y += w->client.top;
  }
  gdi::Region clip = WM().VisibleRegion(w, clientOnly, (w->style & WS_CLIPCHILDREN) != 0);
  // The extra region arrives in client coordinates and is moved to those of the top-level surface
  // before the two are intersected.
  if (extra) clip = gdi::Region::Combine(clip, extra->Offsetted(off.x + w->client.left, off.y + w->client.top),
                                         gdi::Region::Op::And);
  HRGN region = gdi::CreateRegionHandle(clip);
  HDC dc = gdi::CreateSurfaceDC(top->surface, origin, region);
  // The temporary handle is this function's own and is deleted whether or not a DC was made.
  DeleteObject(region);
  if (dc) WindowDCs()[dc] = hwnd;
  return dc;
}

}  // namespace

namespace platform::user {

// The caller holds the lock, and region is in the client coordinates of w. Marks the window and,
// depending on children, its visible descendants, and wakes the owning queue for WM_PAINT.
void InvalidateLocked(Window* w, const gdi::Region& region, bool erase, int children, bool frame) {
  const gdi::Region part = region.Intersected(ClientBox(w));
  bool wake = false;
  // A window fed by UpdateLayeredWindow takes its pixels from there, so it collects no update
  // region.
  if (!part.IsEmpty() && !w->layered.updateMode) {
    w->update = gdi::Region::Combine(w->update, part, gdi::Region::Op::Or);
    // The flag is only raised here: a later call without erase does not cancel an erase still
    // pending.
    if (erase) w->erasePending = true;
    wake = true;
  }
  if (frame && HasFrame(w)) {
    w->ncPaintPending = true;
    wake = true;
  }
  if (wake && w->queue) w->queue->Wake(QS_PAINT);
  // By default the walk stops at a WS_CLIPCHILDREN window, whose own painting leaves its
  // children's pixels alone.
  if (children == kChildrenNone || (children == kChildrenDefault && (w->style & WS_CLIPCHILDREN))) return;
  for (Window* c : w->children) {
    if (!c->Visible()) continue;
    // First into the child's window coordinates, then below into its client coordinates. A point
    // at 50,60 with the child at 40,50 and a client inset of 2 becomes 10,10 and then 8,8.
    const gdi::Region inChild = region.Offsetted(-c->rect.left, -c->rect.top);
    // Tested against the child's whole box, so a child touched only on its frame is still reached.
    if (!inChild.Intersects(RECT{0, 0, c->Width(), c->Height()})) continue;
    InvalidateLocked(c, inChild.Offsetted(-c->client.left, -c->client.top), erase, children, true);
  }
}

// Covers client area, frame and visible descendants, going past WS_CLIPCHILDREN as well.
void InvalidateWholeLocked(Window* w, bool erase) {
  InvalidateLocked(w, gdi::Region(ClientBox(w)), erase, kChildrenAll, true);
}

void PaintNow(HWND hwnd, bool children) {
  bool nc = false, paint = false;
  // Handles are collected instead of pointers because the handlers called below may destroy
  // windows; each nested call looks its window up again.
  std::vector<HWND> kids;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w || !WindowManager::VisibleChain(w)) return;
    nc = w->ncPaintPending;
    // Cleared before the message is sent, so a request made by the handler itself survives. The
    // update region is left for BeginPaint to take.
    w->ncPaintPending = false;
    paint = (!w->update.IsEmpty() || w->internalPaint) && !w->layered.updateMode;
    if (children && !(w->style & WS_CLIPCHILDREN))
      for (Window* c : w->children) kids.push_back(c->handle);
    else if (children)
      for (Window* c : w->children)
        if (!c->update.IsEmpty() || c->ncPaintPending) kids.push_back(c->handle);
  }
  // Sent with the lock released, and in this order: frame, client area, then children, so that
  // children end up on top of what their parent painted.
  if (nc) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
  if (paint) SendMessageA(hwnd, WM_PAINT, 0, 0);
  for (HWND c : kids) PaintNow(c, true);
}

}  // namespace platform::user

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  auto guard = WM().Lock();
  if (!hwnd) {
    // Without a window the whole screen is meant, so each top-level window is invalidated
    // completely and the rectangle is ignored.
    for (Window* w : WM().TopLevels()) InvalidateWholeLocked(w, true);
    return TRUE;
  }
  Window* w = WM().Find(hwnd);
  if (!w) return FALSE;
  InvalidateLocked(w, rect ? gdi::Region(*rect) : gdi::Region(ClientBox(w)), erase != FALSE, kChildrenDefault,
                   false);
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  if (!region) return InvalidateRect(hwnd, nullptr, erase);
  auto value = gdi::GetRegionOfHandle(region);
  if (!value) return FALSE;
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return FALSE;
  InvalidateLocked(w, *value, erase != FALSE, kChildrenDefault, false);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return FALSE;
  if (!rect) {
    // A null rectangle also drops a requested internal paint; validating a part leaves that
    // request standing.
    w->update = gdi::Region();
    w->erasePending = false;
    w->internalPaint = false;
  } else {
    w->update = gdi::Region::Combine(w->update, gdi::Region(*rect), gdi::Region::Op::Diff);
    // With nothing left to paint there is nothing left to erase, and a stale flag would affect the
    // next unrelated update.
    if (w->update.IsEmpty()) w->erasePending = false;
  }
  return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  if (!region) return ValidateRect(hwnd, nullptr);
  auto value = gdi::GetRegionOfHandle(region);
  if (!value) return FALSE;
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return FALSE;
  // Takes the region out of what is pending; an internal paint request is kept.
  w->update = gdi::Region::Combine(w->update, *value, gdi::Region::Op::Diff);
  if (w->update.IsEmpty()) w->erasePending = false;
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  // Paints before returning, by direct messages and not through the queue.
  PaintNow(hwnd, true);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  if (!hwnd) return InvalidateRect(nullptr, nullptr, TRUE);
  gdi::Region area;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return FALSE;
    // A region takes precedence over the rectangle; with neither, the whole client area is meant.
    if (region) {
      auto value = gdi::GetRegionOfHandle(region);
      if (!value) return FALSE;
      area = *value;
    } else {
      area = rect ? gdi::Region(*rect) : gdi::Region(ClientBox(w));
    }
    const int children = (flags & RDW_ALLCHILDREN) ? kChildrenAll
                         : (flags & RDW_NOCHILDREN) ? kChildrenNone
                                                    : kChildrenDefault;
    // Invalidation comes before validation, so if both are asked for, the area ends up valid.
    if (flags & RDW_INVALIDATE) InvalidateLocked(w, area, (flags & RDW_ERASE) != 0, children, (flags & RDW_FRAME) != 0);
    if (flags & RDW_INTERNALPAINT) {
      // Requests a WM_PAINT even though the update region may be empty.
      w->internalPaint = true;
      if (w->queue) w->queue->Wake(QS_PAINT);
    }
    if (flags & RDW_VALIDATE) {
      w->update = gdi::Region::Combine(w->update, area, gdi::Region::Op::Diff);
      if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
    }
    // Applied after the invalidation, so these flags also cancel what this same call has just set.
    if (flags & RDW_NOERASE) w->erasePending = false;
    if (flags & RDW_NOFRAME) w->ncPaintPending = false;
  }
  // Runs after the guard's scope because it sends messages.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintNow(hwnd, !(flags & RDW_NOCHILDREN));
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return FALSE;
  // Gives the bounding box, which can be larger than the region itself; an empty region returns
  // FALSE.
  if (rect) *rect = w->update.Bounds();
  return w->update.IsEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w || !gdi::SetRegionOfHandle(region, w->update)) return ERROR;
  return w->update.Complexity();
}

// The frame is painted first, then the pending update is taken and becomes the clip of the DC.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  if (!paint) return nullptr;
  *paint = PAINTSTRUCT{};
  bool nc = false;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return nullptr;
    nc = w->ncPaintPending;
    w->ncPaintPending = false;
  }
  // The lock is free while the handler runs, so the window is looked up again afterwards and may
  // be gone.
  if (nc) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
  gdi::Region update;
  bool erase;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return nullptr;
    // The window may have shrunk since it was invalidated, so the region is cut to the present
    // client area.
    update = w->update.Intersected(ClientBox(w));
    erase = w->erasePending;
    // Emptied before the program paints, so an invalidation made while painting leads to another
    // WM_PAINT.
    w->update = gdi::Region();
    w->erasePending = false;
    w->internalPaint = false;
  }
  HDC dc = MakeWindowDC(hwnd, true, &update);
  if (!dc) return nullptr;
  paint->hdc = dc;
  paint->rcPaint = update.Bounds();
  paint->fErase = TRUE;
  // A nonzero answer means the handler erased the background, so fErase tells the program it need
  // not.
  if (erase) paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint || !paint->hdc) return FALSE;
  // BeginPaint has already emptied the update region; what remains is to release the DC, which
  // also reports the new pixels.
  ReleaseDC(hwnd, paint->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd || hwnd == GetDesktopWindow()) {
    // The screen: what is composed when the DC is first drawn from (most callers want
    // only its fonts and metrics, and a composition copies every window).
    auto guard = WM().Lock();
    const SIZE size = WM().Backend().ScreenSize();
    // Screen DCs alive at the same time share one surface; it is created again once the last
    // holder is gone.
    gdi::SurfacePtr screen = ScreenSurface().lock();
    if (!screen) {
      screen = std::make_shared<gdi::Surface>(size.cx, size.cy);
      ScreenSurface() = screen;
    }
    if (screen->Width() != size.cx || screen->Height() != size.cy) screen->Resize(size.cx, size.cy);
    // Not entered in WindowDCs, so releasing a screen DC reports no window as changed.
    return gdi::CreateSurfaceDC(screen, POINT{0, 0}, nullptr, [](gdi::Surface& s) { ComposeScreen(s); });
  }
  return MakeWindowDC(hwnd, true, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) return GetDC(nullptr);
  return MakeWindowDC(hwnd, false, nullptr);
}

int ReleaseDC(HWND hwnd, HDC dc) {
  if (!dc) return 0;
  {
    auto guard = WM().Lock();
    auto it = WindowDCs().find(dc);
    if (it != WindowDCs().end()) {
      // The window comes from the map, not from the argument, and may have been destroyed since;
      // the entry is removed either way.
      if (Window* w = WM().Find(it->second)) SurfaceChangedLocked(w);
      WindowDCs().erase(it);
    }
  }
  // The entry is gone before the handle is freed, so a new DC with the same handle value cannot
  // meet the old one.
  return gdi::ReleaseSurfaceDC(dc) ? 1 : 0;
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  std::optional<gdi::Region> value;
  if (region) {
    value = gdi::GetRegionOfHandle(region);
    if (!value) return 0;
  }
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return 0;
  // The window owns the handle it was given, so the previous one is deleted, unless the same
  // handle is being set again.
  if (w->windowRegionHandle && w->windowRegionHandle != region) DeleteObject(w->windowRegionHandle);
  w->windowRegionHandle = region;
  // An empty optional means no region, and the window has its full rectangle again.
  w->windowRegion = value;
  if (redraw) {
    // A smaller shape uncovers parts of the parent, which then have to be painted.
    if (w->parent) InvalidateLocked(w->parent, gdi::Region(w->rect), true, kChildrenDefault, false);
    InvalidateWholeLocked(w, true);
  }
  SurfaceChangedLocked(w);
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w || !w->windowRegion || !gdi::SetRegionOfHandle(region, *w->windowRegion)) return ERROR;
  return w->windowRegion->Complexity();
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC, POINT* position, SIZE* size, HDC sourceDc, POINT* sourcePoint,
                         COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  }
  UINT swp = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
  if (!position) swp |= SWP_NOMOVE;
  if (!size) swp |= SWP_NOSIZE;
  // Size is applied before the copy below, which uses the window's new width and height.
  if (position || size)
    SetWindowPos(hwnd, nullptr, position ? position->x : 0, position ? position->y : 0, size ? size->cx : 0,
                 size ? size->cy : 0, swp);
  gdi::SurfacePtr surface;
  int width, height;
  {
    auto guard = WM().Lock();
    // Looked up again because SetWindowPos ran without the lock and may have called the window's
    // handlers.
    Window* w = WM().Find(hwnd);
    if (!w || !w->surface) return FALSE;
    LayeredState& l = w->layered;
    // From here on InvalidateLocked collects no update region for the window, until
    // SetLayeredWindowAttributes switches this off.
    l.updateMode = true;
    l.useColorKey = (flags & ULW_COLORKEY) != 0;
    l.colorKey = key;
    l.useConstantAlpha = (flags & ULW_ALPHA) != 0 && blend;
    l.constantAlpha = blend ? blend->SourceConstantAlpha : 255;
    l.perPixelAlpha = (flags & ULW_ALPHA) && blend && (blend->AlphaFormat & AC_SRC_ALPHA);
    // Comes last so that ULW_OPAQUE overrides the other flags.
    if (flags & ULW_OPAQUE) l.useColorKey = l.useConstantAlpha = l.perPixelAlpha = false;
    w->update = gdi::Region();
    // The shared pointer keeps the surface alive while the copy runs without the lock.
    surface = w->surface;
    width = w->Width();
    height = w->Height();
  }
  // Without a source the pixels stay, and just position, size and blending change.
  if (sourceDc) {
    HDC dc = gdi::CreateSurfaceDC(surface, POINT{0, 0}, nullptr);
    if (!dc) return FALSE;
    const POINT src = sourcePoint ? *sourcePoint : POINT{0, 0};
    BitBlt(dc, 0, 0, width, height, sourceDc, src.x, src.y, SRCCOPY);  // 32-bit copies keep alpha
    gdi::ReleaseSurfaceDC(dc);
  }
  auto guard = WM().Lock();
  if (Window* w = WM().Find(hwnd)) SurfaceChangedLocked(w);
  return TRUE;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  LayeredState& l = w->layered;
  const bool wasUpdateMode = l.updateMode;
  // Must be cleared before the invalidation below, which would otherwise skip the window.
  l.updateMode = false;
  l.perPixelAlpha = false;
  l.useColorKey = (flags & LWA_COLORKEY) != 0;
  l.colorKey = key;
  l.useConstantAlpha = (flags & LWA_ALPHA) != 0;
  l.constantAlpha = alpha;
  // The pixels came from UpdateLayeredWindow until now; the program has to paint them itself
  // again.
  if (wasUpdateMode) InvalidateWholeLocked(w, true);
  SurfaceChangedLocked(w);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  // In update mode the values were not set through SetLayeredWindowAttributes, so there is nothing
  // to report.
  if (!w || !(w->exStyle & WS_EX_LAYERED) || w->layered.updateMode) return FALSE;
  if (key) *key = w->layered.colorKey;
  if (alpha) *alpha = w->layered.constantAlpha;
  if (flags)
    *flags = (w->layered.useColorKey ? LWA_COLORKEY : 0) | (w->layered.useConstantAlpha ? LWA_ALPHA : 0);
  return TRUE;
}
