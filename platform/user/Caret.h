#pragma once
// The caret: one per thread, owned by a window of that thread (CreateCaret), hidden until
// ShowCaret has balanced every HideCaret (a new caret starts hidden once), blinking every
// GetCaretBlinkTime milliseconds while shown.
//
// Drawing: the owner draws the caret itself as the last step of its painting
// (platform::user::PaintCaret). The system keeps only the caret's state and invalidates the
// caret's rectangle whenever it appears, disappears, moves or blinks, so the owner repaints
// it. With retained window surfaces no pixel is ever inverted behind a window's back, and a
// repaint can never leave a stale caret.
//
// Threads: each call acts on the calling thread's caret; hwnd arguments must belong to it.

#include "platform/user/User.h"

// A caret of width x height client pixels (0: the window border width or height, one
// pixel). The bitmap is ignored: every caret is solid. Replaces this thread's caret.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
// hwnd null: the caret wherever it is; otherwise only when hwnd owns it.
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
// Client coordinates of the owner.
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
UINT GetCaretBlinkTime();
// INFINITE: carets do not blink (from their next move or show on); screenshots that are
// compared across runs want that.
BOOL SetCaretBlinkTime(UINT milliseconds);

namespace platform::user {

// Inside hwnd's painting (dc in client coordinates): draws the caret in the DC's text
// colour when hwnd owns it, it is shown and in the lit half of its blink. True when drawn.
bool PaintCaret(HWND hwnd, HDC dc);
// The calling thread's caret: its owner and its rect in screen coordinates; false when the
// thread has none.
bool CaretOnScreen(HWND* owner, RECT* screen);

}  // namespace platform::user
