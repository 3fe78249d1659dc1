// The caret: per-thread state, blinking by a timer on the owner window, and the owner's
// drawing of it (see Caret.h).

#include "platform/user/Caret.h"

#include <atomic>

#include "platform/kernel/Thread.h"

namespace {

// A timer id no window of the system uses for itself; the timer has a procedure, so its
// WM_TIMER never reaches the owner's window procedure.
constexpr UINT_PTR kBlinkTimer = 0xCA7E7;

std::atomic<UINT> blinkTime{530};

struct CaretState {
  HWND owner = nullptr;
  int width = 0;
  int height = 0;
  POINT pos{};
  int hidden = 0;  // HideCaret count; shown at 0
  bool lit = true;
};

// Windows own their carets on their own thread, so the state needs no lock.
thread_local CaretState caret;

bool Live() {
  if (caret.owner && !IsWindow(caret.owner)) caret = CaretState{};
  return caret.owner != nullptr;
}

RECT CaretRect() {
  return RECT{caret.pos.x, caret.pos.y, caret.pos.x + caret.width, caret.pos.y + caret.height};
}

void InvalidateCaret() {
  if (!caret.owner) return;
  const RECT r = CaretRect();
  InvalidateRect(caret.owner, &r, FALSE);
}

void BlinkProc(HWND hwnd, UINT, UINT_PTR, DWORD) {
  if (!Live() || hwnd != caret.owner) {
    KillTimer(hwnd, kBlinkTimer);
    return;
  }
  if (caret.hidden > 0) return;
  caret.lit = !caret.lit;
  InvalidateCaret();
}

// A caret that just moved or appeared is lit and starts a fresh blink period.
void Relight() {
  caret.lit = true;
  const UINT period = blinkTime.load();
  if (caret.hidden == 0 && period != INFINITE) SetTimer(caret.owner, kBlinkTimer, period, BlinkProc);
  if (period == INFINITE) KillTimer(caret.owner, kBlinkTimer);
}

}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!IsWindow(hwnd) || GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) return FALSE;
  DestroyCaret();
  caret.owner = hwnd;
  caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  caret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  caret.hidden = 1;
  caret.lit = true;
  return TRUE;
}

BOOL DestroyCaret() {
  if (!Live()) return FALSE;
  const bool visible = caret.hidden == 0;
  KillTimer(caret.owner, kBlinkTimer);
  if (visible) InvalidateCaret();
  caret = CaretState{};
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  if (!Live() || (hwnd && hwnd != caret.owner) || caret.hidden == 0) return FALSE;
  if (--caret.hidden == 0) {
    Relight();
    InvalidateCaret();
  }
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  if (!Live() || (hwnd && hwnd != caret.owner)) return FALSE;
  if (caret.hidden++ == 0) {
    KillTimer(caret.owner, kBlinkTimer);
    InvalidateCaret();
  }
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  if (!Live()) return FALSE;
  if (caret.pos.x == x && caret.pos.y == y) return TRUE;
  if (caret.hidden == 0) InvalidateCaret();
  caret.pos = POINT{x, y};
  if (caret.hidden == 0) {
    Relight();
    InvalidateCaret();
  }
  return TRUE;
}

BOOL GetCaretPos(POINT* point) {
  if (!point || !Live()) return FALSE;
  *point = caret.pos;
  return TRUE;
}

UINT GetCaretBlinkTime() { return blinkTime.load(); }

BOOL SetCaretBlinkTime(UINT milliseconds) {
  if (milliseconds == 0) return FALSE;
  blinkTime.store(milliseconds);
  return TRUE;
}

namespace platform::user {

bool PaintCaret(HWND hwnd, HDC dc) {
  if (!dc || !Live() || hwnd != caret.owner || caret.hidden > 0 || !caret.lit) return false;
  const RECT r = CaretRect();
  HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  return true;
}

bool CaretOnScreen(HWND* owner, RECT* screen) {
  if (!Live()) return false;
  POINT origin{0, 0};
  if (!ClientToScreen(caret.owner, &origin)) return false;
  *owner = caret.owner;
  *screen = CaretRect();
  OffsetRect(screen, origin.x, origin.y);
  return true;
}

}  // namespace platform::user
