#pragma once
// Helpers shared by the window-manager sources. Not part of the layer's interface.
//
// Functions named ...Locked expect the window manager's lock to be held and never call a
// window procedure; the others take the lock themselves and may call procedures.

#include <algorithm>
#include <string>

#include "platform/gdi/Region.h"
#include "platform/user/User.h"
#include "platform/user/WindowManager.h"

namespace platform::user {

inline WindowManager& WM() { return WindowManager::Get(); }

// Non-client insets (left, top, right, bottom widths) of a window of these styles.
RECT NcInsets(DWORD style, DWORD exStyle, bool withScrollBars);
// Asks the window for its client area (WM_NCCALCSIZE) and stores it.
void RecalcClient(HWND hwnd);
// Makes sure a top-level window's surface has the window's size.
void SyncSurfaceLocked(Window* w);
// Adds to the update region (client coordinates of w). children: kChildrenDefault (they
// follow unless the window has WS_CLIPCHILDREN), kChildrenAll or kChildrenNone.
inline constexpr int kChildrenDefault = 0;
inline constexpr int kChildrenAll = 1;
inline constexpr int kChildrenNone = 2;
void InvalidateLocked(Window* w, const gdi::Region& region, bool erase, int children, bool frame);
void InvalidateWholeLocked(Window* w, bool erase);
// A top-level window's pixels changed: tell the display.
void SurfaceChangedLocked(Window* w);
// Activates another window after hwnd stopped being eligible (hidden, destroyed, disabled).
void ActivateOther(HWND going);
// The top-level z-order list position for a new or raised window.
void PlaceInZOrderLocked(Window* w, HWND insertAfter);

// Paint: sends WM_NCPAINT when due, then WM_PAINT when the update region is not empty.
void PaintNow(HWND hwnd, bool children);

// Handles every message other threads have sent to this thread. True when one ran.
bool ServeSentMessages(MessageQueue* queue);

// Waits until the queue has one of mask's bits (or a handle is signalled, or the time is
// up). Returns the kernel wait result: WAIT_OBJECT_0 + count for the queue.
// soon: the caller expects a bit within microseconds (the reply to a message it sent, the
// next of a run of sent messages): it watches the bits for a short while before it sleeps,
// which spares both threads a wake-up through the scheduler.
DWORD WaitForQueue(MessageQueue* queue, DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD mask,
                   bool soon = false);

// Non-client default handling (NonClient.cpp).
LRESULT DefNcHitTest(HWND hwnd, POINT screen);
void DefNcPaint(HWND hwnd);
void RedrawScrollBars(HWND hwnd);
// Modal loops started by DefWindowProcA.
void RunMoveLoop(HWND hwnd, bool byMouse);
void RunScrollTrack(HWND hwnd, int bar, POINT screen);

// The composed screen (Compositor.cpp): every visible top-level window in z-order.
void ComposeScreen(gdi::Surface& screen);
// Geometry-only hit test: the deepest visible window at a screen point.
Window* WindowAtLocked(POINT screen, bool skipDisabledChildren);

// Input (InputRouter.cpp): the next message made of the queue's raw input, if any.
bool TakeInputMessage(MessageQueue* queue, MSG* msg, HWND filter, UINT min, UINT max, bool remove);
// Raw input from a display or the test harness (any thread).
void InjectInput(const InputEvent& event);

// Folds ASCII letters to upper case (GBK double-byte characters untouched).
std::string FoldAscii(const char* text);

// Sizes and places stay in a range where no sum overflows (Windows limits them as well).
inline int ClampSize(int v) { return std::clamp(v, 0, 32767); }
inline int ClampPosition(int v) { return std::clamp(v, -1'000'000, 1'000'000); }
// The class table's key of a class name or of an atom given as a name ("#<atom>").
std::string ClassKey(const char* name);
// Invalidates what a child covered in its parent (its old place after a move or hide).
void InvalidateParentArea(Window* parent, const RECT& rectInParentClient);

}  // namespace platform::user

namespace gdi = platform::gdi;
