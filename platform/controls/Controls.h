#pragma once
// The standard controls of the platform layer: window classes with the Windows names,
// messages and notifications (ControlTypes.h), registered by the init calls below.
//
// Every control sends its notifications to its parent (WM_COMMAND with the control's id
// and the code, or WM_NOTIFY with an NMHDR), asks its parent for its colours and brush
// (WM_CTLCOLOR*) and draws plainly; skinned classes subclass the windows and paint over
// them. A control's state lives in an object that the window's class procedure owns, so
// subclassing and CallWindowProcA work as they do on Windows.
//
// Threads: a control runs on the thread that created its window, like any window; the
// init calls may be made from any thread.

#include "platform/controls/ControlTypes.h"

// Registers the standard classes (edit, button, static, combo box and its list, scroll bar)
// and the common controls the flags ask for (list view and header, progress bar, tooltip).
// Safe to call any number of times.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
// The standard classes and every common control.
void InitCommonControls();
BOOL GetComboBoxInfo(HWND combo, COMBOBOXINFO* info);

namespace platform::controls {

// The rich edit library's initialisation: registers "RichEdit20A" (and the standard
// classes). Safe to call any number of times.
bool InitRichEdit();

}  // namespace platform::controls

// Inserts a copy of the bitmap at the rich edit's selection as one character.
inline BOOL RichEdit_InsertImage(HWND richEdit, HBITMAP bitmap) {
  return static_cast<BOOL>(SendMessageA(richEdit, EM_INSERTIMAGE, 0, reinterpret_cast<LPARAM>(bitmap)));
}

// Inserts the pieces at the rich edit's selection one after the other, the text starting
// again at the line limit (EM_INSERTPIECES); the pieces done.
inline UINT RichEdit_InsertPieces(HWND richEdit, const RICHEDITPIECE* pieces, UINT count, LONG lineLimit = 0) {
  const RICHEDITPIECES batch{pieces, count, lineLimit};
  return static_cast<UINT>(SendMessageA(richEdit, EM_INSERTPIECES, 0, reinterpret_cast<LPARAM>(&batch)));
}
