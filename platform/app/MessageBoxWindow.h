#pragma once
// System message boxes as real windows: a modal dialog (class "#32770", the caption as its
// window text) with an icon, the message word-wrapped, and the buttons of the type
// ("确定", "取消", "是", "否", "中止", "重试", "忽略", each with its IDOK ... id). The
// MB_DEFBUTTONn button has the focus and answers Enter; Escape and the close command
// answer IDCANCEL when there is a Cancel button, IDOK for a box with OK alone, and
// nothing otherwise.
//
// With an owner of the calling thread, its top-level window is disabled while the box is
// open (when it was enabled) and the box is centred on it; without one (or with another
// thread's window) the box has no owner and is centred on the screen.
//
// Threads: any; the box runs its own modal loop on the calling thread.

#include "platform/kernel/WinTypes.h"

namespace platform::app {

int ShowMessageBoxWindow(HWND owner, const char* text, const char* caption, UINT type);
// Makes ShowMessageBoxWindow the handler of MessageBoxA, unless a handler (a test's
// recorder) is installed already.
void InstallWindowMessageBoxes();

}  // namespace platform::app
