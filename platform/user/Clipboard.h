#pragma once
// The clipboard and the movable memory blocks it holds (GlobalAlloc and friends).
//
// The clipboard holds one block per format; the blocks given to SetClipboardData belong to
// the clipboard from then on and are freed when it is emptied. Text is shared with the
// desktop's clipboard while a desktop display runs: CF_TEXT set by this program reaches
// the other programs (as UTF-8) when the clipboard is closed, and text another program put
// there since replaces this program's contents when the clipboard is opened on the display's
// thread (or CF_TEXT is asked for there). On the headless display, or from other threads,
// the clipboard is the process's own.
//
// Threads: any. One thread at a time has the clipboard open (OpenClipboard fails while
// another thread holds it); the data calls need it open on the calling thread.

#include "platform/user/User.h"

using HGLOBAL = HANDLE;

inline constexpr UINT CF_TEXT = 1;  // NUL-terminated GBK text

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Blocks are always movable here: GlobalLock gives the address, a handle is never an
// address. A stale or made-up handle fails (null, 0 or FALSE).
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);  // FALSE once the lock count is 0 again
SIZE_T GlobalSize(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);  // null on success, the handle when it is not a block

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees every block and makes the opener's window the clipboard owner.
BOOL EmptyClipboard();
// Only while open and only after EmptyClipboard by the same opening. Returns the block.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard keeps the block; the caller locks it, copies, unlocks.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();
