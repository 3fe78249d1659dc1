// Raw mouse and keyboard input turned into window messages: routing to the window under
// the pointer (or the capture, or the focus), WM_NCHITTEST, WM_SETCURSOR, click
// activation, double-click synthesis, mouse-leave tracking, key state, cursors and
// TranslateMessage.
//
// Raw events are queued to the thread of the window they will most likely reach; that
// thread finishes the routing when it takes the event, because hit testing asks window
// procedures (WM_NCHITTEST), which run only on their own thread.

#include <cstring>

#include "platform/kernel/Time.h"
#include "platform/user/DisplayBackend.h"
#include "platform/user/Internal.h"

using namespace platform::user;

namespace {

// A private mark in a key message's lParam, saying that the typed text arrives as separate Char
// events. CookOne sets it and TranslateMessage reads it and strips it from what it posts.
constexpr LPARAM kTextSeparateBit = LPARAM{1} << 25;

bool KeyDown(const BYTE* keys, int vk) { return (keys[vk] & 0x80) != 0; }

WORD MouseKeyFlags(const BYTE* keys) {
  WORD mk = 0;
  if (KeyDown(keys, VK_LBUTTON)) mk |= MK_LBUTTON;
  if (KeyDown(keys, VK_RBUTTON)) mk |= MK_RBUTTON;
  if (KeyDown(keys, VK_MBUTTON)) mk |= MK_MBUTTON;
  if (KeyDown(keys, VK_SHIFT)) mk |= MK_SHIFT;
  if (KeyDown(keys, VK_CONTROL)) mk |= MK_CONTROL;
  return static_cast<WORD>(mk);
}

// Bit 0x80 means held down and bit 0x01 is the toggle. Auto-repeat finds the key already down and
// leaves the toggle alone. Codes outside 1 to 255 are ignored, which keeps the index inside the
// table.
void SetKey(BYTE* keys, int vk, bool down) {
  if (vk <= 0 || vk > 255) return;
  if (down && !KeyDown(keys, vk)) keys[vk] ^= 0x01;  // toggle state flips on each press
  keys[vk] = static_cast<BYTE>(down ? (keys[vk] | 0x80) : (keys[vk] & ~0x80));
  // The side-specific keys drive the generic ones.
  auto generic = [&](int g, int l, int r) {
    if (vk == l || vk == r || vk == g) {
      // The generic key stays down while either side is held: with both Shift keys down, releasing
      // the left one leaves VK_SHIFT down until the right one is released.
      const bool any = KeyDown(keys, l) || KeyDown(keys, r) || (vk == g && down);
      keys[g] = static_cast<BYTE>(any ? (keys[g] | 0x80) : (keys[g] & ~0x80));
    }
  };
  generic(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
  generic(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
  generic(VK_MENU, VK_LMENU, VK_RMENU);
}

// Relies on the down, up and double-click messages of a button being consecutive. A right double
// click is 0x204 + 2 = 0x206; outside the client area 0x160 is subtracted, giving 0xA6,
// WM_NCRBUTTONDBLCLK.
UINT ButtonMessage(int button, bool down, bool dbl, bool client) {
  UINT base;
  switch (button) {
    case VK_RBUTTON: base = WM_RBUTTONDOWN; break;
    case VK_MBUTTON: base = WM_MBUTTONDOWN; break;
    default: base = WM_LBUTTONDOWN; break;
  }
  const UINT m = base + (down ? (dbl ? 2 : 0) : 1);
  return client ? m : m - (WM_LBUTTONDOWN - WM_NCLBUTTONDOWN);
}

// The message queue of the window that should see a key event now.
Window* KeyTargetLocked() {
  // Without a focus window the active window gets the keys; the result is null if neither exists.
  // The caller holds the lock.
  if (Window* f = WM().Find(WM().focus)) return f;
  return WM().Find(WM().active);
}

bool PassesFilter(const MSG& m, HWND filter, UINT min, UINT max) {
  // Two zeros mean no range at all, as in GetMessage; otherwise both ends are included.
  if (!(min == 0 && max == 0) && (m.message < min || m.message > max)) return false;
  if (!filter) return true;
  if (m.hwnd == filter) return true;
  // A window filter also lets through messages for the window's descendants.
  Window* f = WM().Find(filter);
  Window* w = WM().Find(m.hwnd);
  return f && w && WindowManager::IsDescendant(f, w);
}

// Owner thread of q, lock not held. Turns the front raw event into zero or more cooked
// messages. False when there is no raw input left.
bool CookOne(MessageQueue* q) {
  InputEvent e;
  {
    // The event is copied and stays at the front for now, because the mouse-leave branch below
    // needs it there for a second pass.
    auto guard = WM().Lock();
    if (q->input.empty()) return false;
    e = q->input.front();
  }
  auto pop = [&] {
    auto guard = WM().Lock();
    // Checked again because window procedures called in between may have taken messages and
    // emptied the queue.
    if (!q->input.empty()) q->input.pop_front();
  };
  auto cook = [&](const MSG& m) {
    auto guard = WM().Lock();
    q->cooked.push_back(m);
  };

  if (e.kind == InputEvent::Kind::Key || e.kind == InputEvent::Kind::Char) {
    HWND target;
    bool alt;
    bool wasDown = false;
    {
      auto guard = WM().Lock();
      Window* w = KeyTargetLocked();
      // The key state of this queue is left untouched here; the receiving thread updates its own
      // when it cooks the event.
      if (w && w->queue != q) {
        // Focus moved to another thread's window meanwhile.
        w->queue->input.push_back(e);
        w->queue->Wake(QS_KEY);
        q->input.pop_front();
        return true;
      }
      target = w ? w->handle : nullptr;
      if (e.kind == InputEvent::Kind::Key) {
        // Read before SetKey changes it, or a first press would look like a repeat.
        wasDown = KeyDown(q->keyState, e.vk);
        SetKey(q->keyState, e.vk, e.down);
      }
      alt = KeyDown(q->keyState, VK_MENU);
    }
    pop();
    // With no window to receive it, the key has still changed the key state.
    if (!target) return true;
    MSG m{target, 0, 0, 0, e.time, e.pt};
    if (e.kind == InputEvent::Kind::Key) {
      // Alt held with another key makes a system key, and F10 (VK_F1 + 9) is one even alone.
      const bool sys = (alt && e.vk != VK_MENU && e.vk != VK_LMENU && e.vk != VK_RMENU) || e.vk == VK_F1 + 9;
      m.message = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
      m.wParam = static_cast<WPARAM>(e.vk);
      // The low word is a repeat count of 1, bit 29 is Alt, bit 30 the previous state and bit 31
      // the release. Without Alt, a first press gives 0x00000001, a repeat 0x40000001 and a
      // release 0xC0000001.
      LPARAM lp = 1;
      if (alt) lp |= LPARAM{1} << 29;
      if (!e.down) lp |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
      else if (wasDown) lp |= LPARAM{1} << 30;
      if (e.textSeparate) lp |= kTextSeparateBit;
      m.lParam = static_cast<LPARAM>(static_cast<DWORD>(lp));
    } else {
      // A value above 0xFF holds two bytes and goes out whole as WM_IME_CHAR.
      m.message = e.chr > 0xFF ? WM_IME_CHAR : WM_CHAR;
      m.wParam = e.chr;
      m.lParam = 1;
    }
    cook(m);
    return true;
  }

  if (e.kind == InputEvent::Kind::MouseWheel) {
    HWND target;
    {
      auto guard = WM().Lock();
      // The wheel follows the keyboard focus, not the pointer, and its message keeps screen
      // coordinates.
      Window* w = KeyTargetLocked();
      target = w && w->queue == q ? w->handle : nullptr;
    }
    pop();
    if (target)
      cook(MSG{target, WM_MOUSEWHEEL, MAKEWPARAM(e.mk, e.wheel), MAKELPARAM(e.pt.x, e.pt.y), e.time, e.pt});
    return true;
  }

  // Mouse move or button.
  HWND target = nullptr;
  LRESULT hit = HTNOWHERE;
  bool captured = false;
  {
    auto guard = WM().Lock();
    // A capturing window gets the event wherever the pointer is. It is not hit-tested, and the
    // point counts as client area even if it lies outside.
    if (Window* c = WM().Find(WM().capture)) {
      if (c->queue != q) {
        c->queue->input.push_back(e);
        c->queue->Wake(QS_MOUSE);
        q->input.pop_front();
        return true;
      }
      target = c->handle;
      captured = true;
      hit = HTCLIENT;
    } else if (Window* w = WindowAtLocked(e.pt, true)) {
      if (w->queue != q) {
        w->queue->input.push_back(e);
        w->queue->Wake(QS_MOUSE);
        q->input.pop_front();
        return true;
      }
      target = w->handle;
    }
  }
  if (!captured && target) {
    // Sent with the lock released, because the window procedure runs arbitrary code that may call
    // back into the window manager.
    hit = SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(e.pt.x, e.pt.y));
    // A transparent answer hands the point to the window below: here, the parent.
    while (hit == HTTRANSPARENT && target) {
      // Only a WS_CHILD window passes the point on. For other windows GetParent can return the
      // owner, which does not contain them. At the top of the chain the target becomes null and
      // the event is dropped further down.
      target = GetParent(target) && (GetWindowLongA(target, GWL_STYLE) & WS_CHILD) ? GetParent(target) : nullptr;
      if (target) hit = SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(e.pt.x, e.pt.y));
    }
    if (hit == HTNOWHERE) target = nullptr;
  }
  // Mouse-leave tracking: the tracked window loses the pointer when it moves to another
  // window (a child included) or between the client and non-client areas.
  {
    HWND leaveHwnd = nullptr;
    UINT leaveMsg = 0;
    QueueRef leaveQueue;
    {
      auto guard = WM().Lock();
      const MouseTracking t = WM().tracking;
      if (t.hwnd) {
        const bool trackedNc = (t.flags & TME_NONCLIENT) != 0;
        const bool overNc = hit != HTCLIENT;
        if (t.hwnd != target || trackedNc != overNc) {
          leaveHwnd = t.hwnd;
          leaveMsg = trackedNc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE;
          // Cleared before the leave is produced, so it is reported once and the second pass over
          // the same event skips this branch.
          WM().tracking = {};
          if (Window* lw = WM().Find(leaveHwnd)) leaveQueue = QueueRef(lw->queue);
        }
      }
    }
    if (leaveHwnd && leaveQueue) {
      // The raw event is deliberately not popped: this call yields only the leave, and the next
      // call cooks the event itself.
      if (leaveQueue.get() == q) {
        // The leave comes before the message that the pointer's new place produces.
        cook(MSG{leaveHwnd, leaveMsg, 0, 0, e.time, e.pt});
        return true;
      }
      // The tracked window belongs to another thread, so its leave goes through the posted
      // messages and this event carries on.
      PostMessageA(leaveHwnd, leaveMsg, 0, 0);
    }
  }
  if (!target) {
    pop();
    return true;
  }
  const bool down = e.kind == InputEvent::Kind::MouseButton && e.down;
  // WM_SETCURSOR and WM_MOUSEACTIVATE carry this client-area, single-click form, whatever message
  // is finally produced.
  const UINT rawMsg = e.kind == InputEvent::Kind::MouseMove ? WM_MOUSEMOVE : ButtonMessage(e.button, e.down, false, true);
  HWND top = GetAncestor(target, GA_ROOT);
  if (!IsWindowEnabled(top)) {
    // A disabled window (the owner of a modal loop) takes no mouse input.
    pop();
    return true;
  }
  // When nobody chooses a cursor the current one stays.
  if (!captured && (e.kind == InputEvent::Kind::MouseMove || down))
    SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, rawMsg));
  // Activation precedes the button message, so the handler of the press already finds its window
  // active. An answer of 0 activates as MA_ACTIVATE does, and the two EAT answers swallow the
  // press.
  if (down && GetActiveWindow() != top) {
    const LRESULT ma = SendMessageA(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(hit, rawMsg));
    if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) SetActiveWindow(top);
    if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) {
      pop();
      return true;
    }
  }
  const bool client = hit == HTCLIENT;
  MSG m{target, 0, e.mk, 0, e.time, e.pt};
  {
    auto guard = WM().Lock();
    // Looked up afresh, since the messages sent above may have destroyed the window.
    Window* w = WM().Find(target);
    if (!w) {
      q->input.pop_front();
      return true;
    }
    // The buttons come from the flags saved at injection, not from the present state, so
    // GetKeyState agrees with the message being handled even if later input is already queued.
    SetKey(q->keyState, VK_LBUTTON, (e.mk & MK_LBUTTON) != 0);
    SetKey(q->keyState, VK_RBUTTON, (e.mk & MK_RBUTTON) != 0);
    SetKey(q->keyState, VK_MBUTTON, (e.mk & MK_MBUTTON) != 0);
    if (e.kind == InputEvent::Kind::MouseMove) {
      m.message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    } else {
      bool dbl = false;
      // CS_DBLCLKS matters only in the client area; a title bar or border gives double clicks for
      // every class.
      if (e.down && (!client || (w->cls->style & CS_DBLCLKS))) {
        LastClick& last = WM().lastClick;
        const int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // Window, button and hit area must match, and time and distance must be within limits.
        // Presses on one spot at 1000, 1400 and 1600 ms give single, double, single: the third is
        // within 500 ms of the second, but that one cleared the record.
        dbl = last.hwnd == target && last.button == e.button && last.hit == hit &&
              e.time - last.time <= GetDoubleClickTime() && std::abs(e.pt.x - last.pt.x) <= cx &&
              std::abs(e.pt.y - last.pt.y) <= cy;
        // A double click ends the sequence: the next press starts a new one.
        last = dbl ? LastClick{} : LastClick{target, e.button, hit, e.time, e.pt};
      } else if (e.down) {
        // This press cannot take part in a double click, so an older click must not pair with a
        // later one across it.
        WM().lastClick = {};
      }
      m.message = ButtonMessage(e.button, e.down, dbl, client);
    }
    if (client) {
      // Client messages are relative to the client origin: screen (130,70) with origin (100,50)
      // becomes (30,20). wParam keeps the button flags from e.mk.
      const POINT o = WindowManager::ClientScreenOrigin(w);
      m.lParam = MAKELPARAM(e.pt.x - o.x, e.pt.y - o.y);
    } else {
      // Non-client messages carry the hit code instead of the button flags, and the point stays in
      // screen coordinates.
      m.wParam = static_cast<WPARAM>(hit);
      m.lParam = MAKELPARAM(e.pt.x, e.pt.y);
    }
    // Both steps share one lock, so no other thread holding it finds the event missing from both
    // queues.
    if (!q->input.empty()) q->input.pop_front();
    q->cooked.push_back(m);
  }
  return true;
}

// Maps a key to its character on a US layout, 0 for none. Ctrl+A gives 1 and Ctrl+Z 26; with Ctrl,
// the only other key that yields a character is Enter, as a line feed. Shift and Caps Lock cancel
// each other for letters and Caps Lock affects nothing else.
char CharForKey(int vk, bool shift, bool caps, bool ctrl) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return static_cast<char>(vk - 'A' + 1);
    return static_cast<char>((shift != caps) ? vk : vk + 32);
  }
  if (ctrl) {
    if (vk == VK_RETURN) return '\n';
    return 0;
  }
  // The string is indexed by the digit, so Shift+2 picks '@' at index 2.
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<char>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<char>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return 8;
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    default: return 0;
  }
}

}  // namespace

namespace platform::user {

// Looks through the finished messages first and cooks one raw event at a time until something
// matches or no raw input is left. Messages that fail the filter remain queued in order for a
// later call. It must run on the queue's own thread, without the lock, because cooking calls
// window procedures.
bool TakeInputMessage(MessageQueue* q, MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  for (;;) {
    {
      auto guard = WM().Lock();
      for (auto it = q->cooked.begin(); it != q->cooked.end(); ++it) {
        // Messages whose window has been destroyed since they were cooked are passed over.
        if (it->hwnd && !WM().Find(it->hwnd)) continue;
        if (!PassesFilter(*it, filter, min, max)) continue;
        *msg = *it;
        if (remove) q->cooked.erase(it);
        return true;
      }
    }
    if (!CookOne(q)) return false;
  }
}

// May be called from any thread. The cursor position and the asynchronous key state change at
// once, even if no window takes the event; the per-thread key state follows when the event is
// cooked. The queue chosen here is a first guess that CookOne corrects if focus, capture or
// windows have changed.
void InjectInput(const InputEvent& source) {
  InputEvent e = source;
  QueueRef target;
  DWORD wake = QS_KEY;
  {
    auto guard = WM().Lock();
    // A time of 0 means the caller gave none.
    if (e.time == 0) e.time = GetTickCount();
    const SIZE screen = WM().Backend().ScreenSize();
    if (e.kind == InputEvent::Kind::MouseMove || e.kind == InputEvent::Kind::MouseButton ||
        e.kind == InputEvent::Kind::MouseWheel) {
      if (e.kind != InputEvent::Kind::MouseWheel) {
        // On a 1280 pixel wide screen x ends up between 0 and 1279.
        e.pt.x = std::clamp<LONG>(e.pt.x, 0, screen.cx - 1);
        e.pt.y = std::clamp<LONG>(e.pt.y, 0, screen.cy - 1);
        WM().cursorPos = e.pt;
      }
      // Done before the flags are computed, so a press includes its own button in mk and a release
      // no longer does.
      if (e.kind == InputEvent::Kind::MouseButton) SetKey(WM().asyncKeys, e.button, e.down);
      e.mk = MouseKeyFlags(WM().asyncKeys);
      Window* w = nullptr;
      if (e.kind == InputEvent::Kind::MouseWheel)
        w = KeyTargetLocked();
      else if (!(w = WM().Find(WM().capture)))
        w = WindowAtLocked(e.pt, true);
      if (!w) w = WM().Find(WM().tracking.hwnd);  // it still has to hear that the pointer left
      if (w) target = QueueRef(w->queue);
      wake = e.kind == InputEvent::Kind::MouseButton ? QS_MOUSEBUTTON : QS_MOUSEMOVE;
    } else {
      if (e.kind == InputEvent::Kind::Key) SetKey(WM().asyncKeys, e.vk, e.down);
      // Key events have no point of their own and take the cursor's, which becomes the pt of their
      // message.
      e.pt = WM().cursorPos;
      if (Window* w = KeyTargetLocked()) target = QueueRef(w->queue);
    }
    if (!target || !target->alive) return;
    auto& input = target->input;
    // Only a move directly behind another move replaces it. Move, move, press, move leaves three
    // events, so the press still happens at the right place in the sequence.
    if (e.kind == InputEvent::Kind::MouseMove && !input.empty() && input.back().kind == InputEvent::Kind::MouseMove)
      input.back() = e;  // moves are coalesced
    else
      input.push_back(e);
  }
  target->Wake(wake);
}

}  // namespace platform::user

// Returns TRUE for any key-down message, even when the key has no character. The character is
// posted, so it arrives after the key message now being handled.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  const char ch = CharForKey(static_cast<int>(msg->wParam), shift, caps, ctrl);
  if (!ch) return TRUE;
  // Only printable text is held back for marked keys. Enter, Tab, Backspace, Escape and Ctrl
  // combinations are still posted from here.
  const bool printable = static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F;
  if ((msg->lParam & kTextSeparateBit) && printable && !ctrl) return TRUE;  // the text comes on its own
  PostMessageA(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
               static_cast<WPARAM>(static_cast<unsigned char>(ch)), msg->lParam & ~kTextSeparateBit);
  return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track || track->cbSize < sizeof(TRACKMOUSEEVENT)) return FALSE;
  HWND postLeave = nullptr;
  UINT leaveMsg = 0;
  {
    auto guard = WM().Lock();
    MouseTracking& t = WM().tracking;
    if (track->dwFlags & TME_QUERY) {
      track->dwFlags = t.hwnd ? t.flags : 0;
      track->hwndTrack = t.hwnd;
      track->dwHoverTime = 0;
      return TRUE;
    }
    Window* w = WM().Find(track->hwndTrack);
    if (!w) return FALSE;
    const DWORD wanted = track->dwFlags & (TME_LEAVE | TME_NONCLIENT);
    // Cancelling affects the tracking only if it belongs to the named window; another window's
    // tracking is left alone.
    if (track->dwFlags & TME_CANCEL) {
      if (t.hwnd == track->hwndTrack) t = {};
      return TRUE;
    }
    // Only leave tracking is kept, so a request for hovering alone succeeds without effect.
    if (!(wanted & TME_LEAVE)) return TRUE;
    // Already outside: the leave is posted at once.
    Window* under = WindowAtLocked(WM().cursorPos, true);
    const POINT co = WindowManager::ClientScreenOrigin(w);
    const RECT client{co.x, co.y, co.x + w->client.right - w->client.left, co.y + w->client.bottom - w->client.top};
    const bool inClient = PtInRect(&client, WM().cursorPos) != FALSE;
    // The pointer must be over this very window and in the requested part: inside the client area
    // for plain tracking, outside it for TME_NONCLIENT.
    const bool over = under == w && (inClient != ((wanted & TME_NONCLIENT) != 0));
    if (!over) {
      postLeave = w->handle;
      leaveMsg = (wanted & TME_NONCLIENT) ? WM_NCMOUSELEAVE : WM_MOUSELEAVE;
      if (t.hwnd == w->handle) t = {};
    } else {
      t = MouseTracking{w->handle, wanted};
    }
  }
  if (postLeave) PostMessageA(postLeave, leaveMsg, 0, 0);
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old;
  {
    auto guard = WM().Lock();
    old = WM().cursor;
    WM().cursor = cursor;
  }
  // The backend is told after the lock is released, and only of a real change, so repeated
  // WM_SETCURSOR handling costs it nothing.
  if (old != cursor) WM().Backend().CursorChanged(cursor);
  return old;
}

HCURSOR GetCursor() {
  auto guard = WM().Lock();
  return WM().cursor;
}

HCURSOR LoadCursorA(HINSTANCE instance, const char* name) {
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  const auto id = static_cast<ULONG_PTR>(reinterpret_cast<std::uintptr_t>(name));
  switch (id) {
    case 32512: case 32513: case 32514: case 32515: case 32642: case 32643:
    case 32644: case 32645: case 32646: case 32648: case 32649:
      // Cursor 32512 (0x7F00) gives 0x27F00 each time, so handles can be compared. LoadIconA adds
      // 0x30000 instead, which keeps icon and cursor handles apart.
      return reinterpret_cast<HCURSOR>(0x20000 + id);  // a stable handle per system cursor
    default:
      return nullptr;
  }
}

HICON LoadIconA(HINSTANCE instance, const char* name) {
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  const auto id = static_cast<ULONG_PTR>(reinterpret_cast<std::uintptr_t>(name));
  if (id < 32512 || id > 32518) return nullptr;
  return reinterpret_cast<HICON>(0x30000 + id);
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  auto guard = WM().Lock();
  *point = WM().cursorPos;
  return TRUE;
}

// Goes the way of real input, so the window at the new place gets its hit test and move message,
// and a tracked window its leave.
BOOL SetCursorPos(int x, int y) {
  InputEvent e;
  e.kind = InputEvent::Kind::MouseMove;
  e.pt = POINT{x, y};
  InjectInput(e);
  WM().Backend().CursorMoved(POINT{x, y});
  return TRUE;
}

// Reports the keys as of the input this thread has cooked so far. Caps Lock and Num Lock come from
// the shared state, because their toggles may have gone to another thread's queue. A held key sets
// 0x8000, which makes the short negative, so callers test for < 0.
short GetKeyState(int vk) {
  if (vk <= 0 || vk > 255) return 0;
  MessageQueue* q = WM().CurrentQueue();
  auto guard = WM().Lock();
  const BYTE k = vk == VK_CAPITAL || vk == VK_NUMLOCK ? WM().asyncKeys[vk] : q->keyState[vk];
  return static_cast<short>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

// Reflects injected input at once, even before any thread has taken the event; the toggle bit is
// not reported.
short GetAsyncKeyState(int vk) {
  if (vk <= 0 || vk > 255) return 0;
  auto guard = WM().Lock();
  return static_cast<short>((WM().asyncKeys[vk] & 0x80) ? 0x8000 : 0);
}

UINT GetDoubleClickTime() { return 500; }

BOOL MessageBeep(UINT) { return TRUE; }
