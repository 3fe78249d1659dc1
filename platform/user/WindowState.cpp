// Window state: existence, visibility, enabled state, activation, focus and capture.

#include "platform/user/Internal.h"

using namespace platform::user;

BOOL IsWindow(HWND hwnd) {
  auto guard = WM().Lock();
  return WM().Find(hwnd) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return FALSE;
  // Unlike VisibleChain, this does not look at the minimised state, so a minimised window can
  // still count as visible.
  for (Window* c = w; c; c = c->parent)
    if (!c->Visible()) return FALSE;
  return TRUE;
}

// Tests the window's own flag only; a disabled parent does not change the answer.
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
    // Already in the wanted state, so no message is sent. The result is the earlier state, not
    // success: disabling a disabled window gives TRUE.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
    Window* f = WM().Find(WM().focus);
    focusInside = !enable && f && (f == w || WindowManager::IsDescendant(w, f));
  }
  // Called after the lock is released, because SetFocus sends WM_KILLFOCUS.
  if (focusInside) SetFocus(nullptr);
  // A disabled window keeps the activation, as the owner of a modal loop does.
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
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

// ---------------------------------------------------------------------------- activation

namespace platform::user {

// Picks a successor under the lock and activates it after release. A visible, enabled owner that
// is not minimised comes first, so closing a dialog returns to its owner; otherwise the frontmost
// fitting top level is taken.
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
    // Another window already has the activation, so nothing has to be taken away.
    if (old != going) return;
    WM().active = nullptr;
  }
  SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
  SendMessageA(old, WM_ACTIVATE, WA_INACTIVE, 0);
  // Asked again here, since the procedures just called may have moved the focus.
  HWND focus = GetFocus();
  if (focus && (focus == old || IsChild(old, focus))) SetFocus(nullptr);
}

}  // namespace platform::user

HWND SetActiveWindow(HWND hwnd) {
  HWND old;
  HWND focus;
  bool minimized;
  bool firstActivation = false;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return nullptr;
    // Only top levels are activated, so a child's handle stands for its root from here on.
    w = WindowManager::TopLevelOf(w);
    hwnd = w->handle;
    old = WM().active;
    if (old == hwnd) return old;
    // Set before any message goes out, so a handler that activates the same window again returns
    // at once.
    WM().active = hwnd;
    focus = WM().focus;
    minimized = (w->style & WS_MINIMIZE) != 0;
    if (!WM().appActive) {
      WM().appActive = true;
      firstActivation = true;
    }
  }
  if (old && IsWindow(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    // The focus is cleared only if it was inside the old window and the handlers above have not
    // moved it.
    if (focus && (focus == old || IsChild(old, focus)) && GetFocus() == focus) {
      {
        auto guard = WM().Lock();
        WM().focus = nullptr;
      }
      SendMessageA(focus, WM_KILLFOCUS, 0, 0);
    }
  }
  if (firstActivation) SendMessageA(hwnd, WM_ACTIVATEAPP, TRUE, 0);
  // Brings the window to the front; SWP_NOACTIVATE asks for that without another activation.
  if (IsWindowVisible(hwnd))
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
  // The high word tells the procedure that the window is minimised.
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

HWND SetFocus(HWND hwnd) {
  HWND old;
  // Null only takes the focus away; the active window stays as it is.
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
  if (GetActiveWindow() != top) SetActiveWindow(top);
  {
    auto guard = WM().Lock();
    // Activation ran window procedures, which may have destroyed the target.
    if (!WM().Find(hwnd)) return nullptr;
    old = WM().focus;
    if (old == hwnd) return old;
    WM().focus = hwnd;
  }
  if (old && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // A WM_KILLFOCUS handler may have moved the focus on; then this window is not told that it
  // gained it.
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
  // Sent after the new capture is in place, and skipped when the same window captures again.
  if (old && old != hwnd) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    auto guard = WM().Lock();
    old = WM().capture;
    // Cleared before the message, so a handler that asks for the capture sees none, and one that
    // releases again sends nothing more.
    WM().capture = nullptr;
  }
  if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  auto guard = WM().Lock();
  return WM().capture;
}
