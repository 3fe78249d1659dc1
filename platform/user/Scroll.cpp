// Scrolling a window's client area inside its retained surface (see Scroll.h).

#include "platform/user/Scroll.h"

#include <vector>

#include "platform/user/Internal.h"

using namespace platform::user;

namespace {

// A null rect means the whole client box; a given one is trimmed to it, so parts outside the
// client area drop out.
gdi::Region ClippedTo(const RECT* rect, const RECT& box) {
  gdi::Region whole(box);
  return rect ? whole.Intersected(*rect) : whole;
}

}  // namespace

// Regions are worked out in client coordinates under the lock, then pixels, children and
// invalidation follow in separate steps. The lock is released in between, so each later step that
// needs the Window looks hwnd up again and skips its work if it is gone.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   RECT* updateRect, UINT flags) {
  gdi::Region invalid;
  gdi::Region good;
  gdi::SurfacePtr surface;
  POINT origin{};
  std::vector<HWND> children;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return ERROR;
    const RECT box{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    const gdi::Region moving = ClippedTo(scroll, box);
    const gdi::Region kept = ClippedTo(clip, box);
    const gdi::Region movingInClip = gdi::Region::Combine(moving, kept, gdi::Region::Op::And);
    const POINT off = WindowManager::OffsetInTopLevel(w);
    origin = POINT{off.x + w->client.left, off.y + w->client.top};
    // What of the client area is on the screen: only visible pixels can be brought along.
    gdi::Region visible;
    // Stays empty when the window is not visible: nothing is then copied, and the whole moved area
    // ends up invalid.
    if (WindowManager::VisibleChain(w)) visible = WM().VisibleRegion(w, true, true).Offsetted(-origin.x, -origin.y);
    const gdi::Region landed = gdi::Region::Combine(moving.Offsetted(dx, dy), kept, gdi::Region::Op::And);
    const gdi::Region sourceSeen = gdi::Region::Combine(moving, visible, gdi::Region::Op::And).Offsetted(dx, dy);
    // A pixel counts as good only if its destination is visible and inside the clip and its source
    // was visible too. Example: a fully visible 100 by 100 client with dy = -10 and no rects gives
    // good rows 0 to 90, so rows 90 to 100 become invalid.
    good = gdi::Region::Combine(gdi::Region::Combine(landed, visible, gdi::Region::Op::And), sourceSeen,
                                gdi::Region::Op::And);
    invalid = gdi::Region::Combine(gdi::Region::Combine(movingInClip, landed, gdi::Region::Op::Or), good,
                                   gdi::Region::Op::Diff);
    // Pending invalid parts travel with the pixels they belong to.
    const gdi::Region pendingMoved =
        gdi::Region::Combine(gdi::Region::Combine(w->update, moving, gdi::Region::Op::And).Offsetted(dx, dy), kept,
                             gdi::Region::Op::And);
    // The old place is cleared before the shifted part is added: with dy = -10, pending rows 50 to
    // 60 become 40 to 50.
    w->update = gdi::Region::Combine(gdi::Region::Combine(w->update, movingInClip, gdi::Region::Op::Diff),
                                     pendingMoved, gdi::Region::Op::Or);
    if (!good.IsEmpty() && (dx || dy)) surface = WindowManager::TopLevelOf(w)->surface;
    if (flags & SW_SCROLLCHILDREN) {
      // Handles are kept, not pointers, because the children are moved after the lock is released.
      for (Window* c : w->children)
        if (moving.Intersects(c->rect)) children.push_back(c->handle);
    }
  }
  if (surface) {
    // Drawing never happens under the window manager's lock.
    HRGN clipRegion = gdi::CreateRegionHandle(good.Offsetted(origin.x, origin.y));
    HDC dc = gdi::CreateSurfaceDC(surface, origin, clipRegion);
    DeleteObject(clipRegion);
    if (dc) {
      const RECT b = good.Bounds();
      // The blit covers the bounding box of good; the clip region protects the pixels in that box
      // that are not part of it.
      BitBlt(dc, b.left, b.top, b.right - b.left, b.bottom - b.top, dc, b.left - dx, b.top - dy, SRCCOPY);
      gdi::ReleaseSurfaceDC(dc);
    }
    auto guard = WM().Lock();
    if (Window* w = WM().Find(hwnd)) SurfaceChangedLocked(WindowManager::TopLevelOf(w));
  }
  for (HWND c : children) {
    RECT r;
    GetWindowRect(c, &r);
    POINT p{r.left, r.top};
    ScreenToClient(hwnd, &p);
    SetWindowPos(c, nullptr, p.x + dx, p.y + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Without SW_INVALIDATE the new invalid area is only reported to the caller, who must see to its
  // repainting.
  if (flags & SW_INVALIDATE) {
    auto guard = WM().Lock();
    if (Window* w = WM().Find(hwnd)) InvalidateLocked(w, invalid, (flags & SW_ERASE) != 0, kChildrenDefault, false);
  }
  if (update) gdi::SetRegionOfHandle(update, invalid);
  if (updateRect) *updateRect = invalid.Bounds();
  return invalid.Complexity();
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip) {
  const UINT flags = SW_INVALIDATE | SW_ERASE | (rect ? 0 : SW_SCROLLCHILDREN);
  // A scroll that leaves nothing invalid still counts as success.
  return ScrollWindowEx(hwnd, dx, dy, rect, clip, nullptr, nullptr, flags) != ERROR;
}
