// Registration of the control classes and the small API calls around them.

#include "platform/controls/Controls.h"

#include "platform/controls/ButtonControl.h"
#include "platform/controls/ComboBoxControl.h"
#include "platform/controls/ComboListControl.h"
#include "platform/controls/EditControl.h"
#include "platform/controls/HeaderControl.h"
#include "platform/controls/ListViewControl.h"
#include "platform/controls/ProgressControl.h"
#include "platform/controls/RichEditControl.h"
#include "platform/controls/ScrollBarControl.h"
#include "platform/controls/StaticControl.h"
#include "platform/controls/ToolTipControl.h"

namespace {

using platform::controls::Control;

// Registers one process-wide class unless the name is already taken, so repeated init calls leave
// the first registration in place. It returns nothing; a caller that needs the outcome looks the
// class up afterwards, as InitRichEdit does.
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
  using namespace platform::controls;
  // Without CS_DBLCLKS a window gets a second WM_LBUTTONDOWN instead of WM_LBUTTONDBLCLK, and the
  // edit field's selection of a word by double click would not work.
  Register(WC_EDITA, Control::Proc<EditControl>, IDC_IBEAM, CS_DBLCLKS);
  Register(WC_BUTTONA, Control::Proc<ButtonControl>, IDC_ARROW, CS_DBLCLKS);
  Register(WC_STATICA, Control::Proc<StaticControl>, IDC_ARROW, CS_DBLCLKS);
  Register(WC_SCROLLBARA, Control::Proc<ScrollBarControl>, IDC_ARROW, CS_DBLCLKS);
  Register(WC_COMBOBOXA, Control::Proc<ComboBoxControl>, IDC_ARROW, CS_DBLCLKS);
  Register(WC_COMBOLBOXA, Control::Proc<ComboListControl>, IDC_ARROW, CS_SAVEBITS);
}

void RegisterCommonClasses(DWORD flags) {
  using namespace platform::controls;
  if (flags & ICC_PROGRESS_CLASS) Register(PROGRESS_CLASSA, Control::Proc<ProgressControl>, IDC_ARROW, 0);
  if (flags & ICC_BAR_CLASSES) Register(TOOLTIPS_CLASSA, Control::Proc<ToolTipControl>, IDC_ARROW, CS_SAVEBITS);
  // The list view flag brings in the header class as well; no flag here asks for the header alone.
  if (flags & ICC_LISTVIEW_CLASSES) {
    Register(WC_LISTVIEWA, Control::Proc<ListViewControl>, IDC_ARROW, CS_DBLCLKS);
    Register(WC_HEADERA, Control::Proc<HeaderControl>, IDC_ARROW, CS_DBLCLKS);
  }
}

}  // namespace

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  // A structure larger than the one known here is accepted, a smaller one is refused before dwICC
  // is read.
  if (!init || init->dwSize < sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  RegisterStandardClasses();
  RegisterCommonClasses(init->dwICC);
  return TRUE;
}

void InitCommonControls() {
  // ICC_WIN95_CLASSES contains the progress, bar and list view bits, so every branch of
  // RegisterCommonClasses runs. The standard classes are registered whatever the flags say.
  INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&init);
}

BOOL GetComboBoxInfo(HWND combo, COMBOBOXINFO* info) {
  return SendMessageA(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(info)) ? TRUE : FALSE;
}

namespace platform::controls {

bool InitRichEdit() {
  RegisterStandardClasses();
  Register(RICHEDIT_CLASSA, Control::Proc<RichEditControl>, IDC_IBEAM, CS_DBLCLKS);
  WNDCLASSA wc{};
  // Looking the class up gives the same answer for a first and a repeated call.
  return GetClassInfoA(nullptr, RICHEDIT_CLASSA, &wc) != FALSE;
}

}  // namespace platform::controls
