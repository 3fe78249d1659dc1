// Registration of the control classes and the small API calls around them.

#include "platform/controls/Controls.h"

#include "platform/controls/EditControl.h"

namespace {

using platform::controls::Control;

void Register(const char* name, WNDPROC proc, const char* cursor, UINT style) {
  WNDCLASSA existing{};
  if (GetClassInfoA(nullptr, name, &existing)) return;
  WNDCLASSA wc{};
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.hCursor = LoadCursorA(nullptr, cursor);
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

void RegisterStandardClasses() {
  Register(WC_EDITA, Control::Proc<platform::controls::EditControl>, IDC_IBEAM, CS_DBLCLKS);
}

}  // namespace

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (!init || init->dwSize < sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  RegisterStandardClasses();
  return TRUE;
}

void InitCommonControls() {
  INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&init);
}

namespace platform::controls {

bool InitRichEdit() {
  RegisterStandardClasses();
  return true;
}

}  // namespace platform::controls
