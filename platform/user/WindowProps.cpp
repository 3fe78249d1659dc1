// Window data: the window procedure, window longs, text, properties and control ids.

#include <cstring>

#include "platform/kernel/Dbcs.h"
#include "platform/user/Internal.h"

using namespace platform::user;

namespace platform::user {

// Gives a key in which only a to z are raised, so names compare without regard to ASCII case. A
// null text gives an empty key.
std::string FoldAscii(const char* text) {
  std::string out;
  if (!text) return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    // The second byte of a double-byte character can have the value of a small letter and must
    // stay as it is. Where 0x83 is a lead byte, 0x83 0x61 is copied whole instead of becoming 0x83
    // 0x41. A lead byte right before the terminator is handled as a single byte, so the loop does
    // not step past the end.
    if (IsDBCSLeadByte(*p) && p[1]) {
      out += static_cast<char>(*p);
      out += static_cast<char>(*++p);
      continue;
    }
    out += static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
  }
  return out;
}

// The procedure is read under the lock but called after its release, so it may send messages or
// destroy the window. An unknown window gives 0, and a window without a procedure gets the default
// one.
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

}  // namespace platform::user

// ---------------------------------------------------------------------------- window data

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      // A parent is reported before an owner; with neither, the result is 0.
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle : (w->owner ? w->owner->handle : nullptr));
    case GWLP_ID: return w->id;
    // The cast through LONG keeps the sign: a style with the top bit set, such as WS_POPUP, comes
    // back negative where LONG_PTR is 64 bits wide.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
    default:
      // Indexes from 0 up are byte offsets into the extra data. A pointer-sized value is read if
      // it fits, else a 4-byte one: with 12 extra bytes and 8-byte pointers, index 4 reads 8 bytes
      // and index 8 reads 4. The copy avoids reading through a misaligned pointer.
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

// Most indexes are stored and answered under one lock. The two style indexes only note the old and
// new values there and go on below, because their messages must be sent unlocked.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  DWORD oldStyle = 0, newStyle = 0;
  LONG_PTR old;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return 0;
    // The lock is recursive, so this nested call works and reads the old value in the same locked
    // step as the write.
    old = GetWindowLongPtrA(hwnd, index);
    switch (index) {
      case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); return old;
      case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return old;
      case GWLP_HWNDPARENT:
        // Only a window without a parent gets a new owner, and the owner is raised to its top
        // level. A null or unknown handle clears it.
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
        // Picks the width as GetWindowLongPtrA does, so a value is read back at the size it was
        // written.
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
  // The procedure gets a pointer to this struct and may change styleNew in WM_STYLECHANGING; what
  // it leaves there is what gets stored.
  STYLESTRUCT ss{oldStyle, newStyle};
  SendMessageA(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  {
    auto guard = WM().Lock();
    // Looked up again, since the procedure may have destroyed the window while the lock was free.
    Window* w = WM().Find(hwnd);
    if (!w) return old;
    if (index == GWL_STYLE) {
      w->style = ss.styleNew;
    } else {
      w->exStyle = ss.styleNew;
      // Layered settings do not outlive the style, so setting it again starts from the defaults.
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

// Calls the given procedure directly, without looking up the window, so a subclass can pass
// messages on to the one it replaced.
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, message, wParam, lParam);
}

BOOL SetWindowTextA(HWND hwnd, const char* text) {
  if (!IsWindow(hwnd)) return FALSE;
  // The text goes through the window procedure, which may handle or refuse it; null is sent as an
  // empty string.
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Leaves a valid empty string if the procedure writes nothing.
  buffer[0] = 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) { return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// Replaces an existing entry of the same name. The old handle is neither returned nor freed, so a
// caller that needs it must fetch it first.
BOOL SetPropA(HWND hwnd, const char* name, HANDLE data) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w || !name) return FALSE;
  w->props[FoldAscii(ClassKey(name).c_str())] = data;
  return TRUE;
}

HANDLE GetPropA(HWND hwnd, const char* name) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(FoldAscii(ClassKey(name).c_str()));
  // A property stored as null looks the same as a missing one.
  return it == w->props.end() ? nullptr : it->second;
}

// Hands the stored value back, as the table frees nothing that it refers to.
HANDLE RemovePropA(HWND hwnd, const char* name) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(FoldAscii(ClassKey(name).c_str()));
  if (it == w->props.end()) return nullptr;
  HANDLE data = it->second;
  w->props.erase(it);
  return data;
}

// Looks at direct children only; if ids repeat, the first in child order wins.
HWND GetDlgItem(HWND dialog, int id) {
  auto guard = WM().Lock();
  Window* d = WM().Find(dialog);
  if (!d) return nullptr;
  for (Window* c : d->children)
    if (static_cast<int>(c->id) == id) return c->handle;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  // A top-level window reports 0 even when its id field is set.
  return w && w->parent ? static_cast<int>(w->id) : 0;
}
