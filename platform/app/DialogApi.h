#pragma once
// The dialog manager: the dialog window class "#32770" and its default procedure, the
// dialog keyboard (Tab and Shift+Tab between WS_TABSTOP controls, Enter to the default
// button, Escape to IDCANCEL), dialog units.
//
// Threads: the dialog's thread.

#include "platform/controls/ControlTypes.h"
#include "platform/user/User.h"

// Dialog styles.
inline constexpr DWORD DS_ABSALIGN = 0x0001;
inline constexpr DWORD DS_SYSMODAL = 0x0002;
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD DS_NOFAILCREATE = 0x0010;
inline constexpr DWORD DS_LOCALEDIT = 0x0020;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_NOIDLEMSG = 0x0100;
inline constexpr DWORD DS_SETFOREGROUND = 0x0200;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;
inline constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

// The class of every dialog window.
inline constexpr const char kDialogClass[] = "#32770";

// The default handling of dialogs: background by WM_CTLCOLORDLG, WM_CLOSE as IDCANCEL,
// the focus kept across activation, WM_SETFONT/WM_GETFONT, WM_NEXTDLGCTL, DM_GETDEFID and
// DM_SETDEFID; everything else as DefWindowProcA.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Handles the dialog keys of a message aimed at the dialog or a descendant (WM_KEYDOWN of
// Tab, Enter and Escape unless the focus control asks for them with WM_GETDLGCODE);
// TRUE when it did, so the message is not dispatched.
BOOL IsDialogMessageA(HWND dialog, MSG* msg);
// The next (or previous) visible, enabled WS_TABSTOP child after control, cyclically.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// Converts a rectangle from the dialog's units (its font) to pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);

namespace platform::app {

// Registers "#32770" (double clicks reach the dialog: CS_DBLCLKS).
void RegisterDialogClass();
// The dialog's base units for MapDialogRect (set when its template is applied).
void SetDialogBaseUnits(HWND dialog, SIZE units);
// The base units of a font: the average width of the 52 letters and the character height.
SIZE DialogBaseUnitsOf(HFONT font);
// The control the dialog gives the focus to when it is activated next.
void SetDialogFocusTarget(HWND dialog, HWND control);

}  // namespace platform::app
