#pragma once
// The window message of the toolkit: a click on a windowless control, sent synchronously
// to the control's host window. wParam: the CtrlID of the control that reports the click
// (the clicked control, or its nearest ancestor without Reflect); lParam: the clicked
// control (CUIWnd*). The result is not used.

#include "platform/user/UserTypes.h"

inline constexpr UINT WM_UICOMMAND = WM_USER + 0x44D;
static_assert(WM_UICOMMAND == 0x84D);
