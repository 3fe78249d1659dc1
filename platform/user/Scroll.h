#pragma once
// Scrolling a window's client area: its pixels move inside the retained surface and what
// the move uncovers (or could not bring along, because it was not visible) becomes part
// of the update region. Threads: the owner thread of the window.

#include "platform/user/User.h"

inline constexpr UINT SW_SCROLLCHILDREN = 0x0001;
inline constexpr UINT SW_INVALIDATE = 0x0002;
inline constexpr UINT SW_ERASE = 0x0004;

// scroll: the part that moves (null: the client area); clip: pixels outside it are never
// changed (null: the client area). update and updateRect, when given, receive the area
// the scroll left invalid. Returns NULLREGION, SIMPLEREGION, COMPLEXREGION or ERROR.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   RECT* updateRect, UINT flags);
// The classic form: the uncovered area is invalidated (and erased); with a null rect the
// children move along.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip);
