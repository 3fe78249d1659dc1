#pragma once
// Dialog templates defined in code: the frame (styles, position and size in dialog units,
// caption, font) and the standard child controls with their ids, styles and places. The
// program registers its templates by resource id at start-up; CDialog finds them there.
// Dialog units are converted with the template font: x * average letter width / 4,
// y * character height / 8.
//
// Threads: register before the dialogs are made; lookups from any thread.

#include <string>
#include <vector>

#include "platform/kernel/WinTypes.h"

namespace platform::app {

struct DialogItem {
  std::string className;  // "EDIT", "BUTTON", "COMBOBOX", ...
  std::string text;       // GBK
  int id = 0;
  DWORD style = 0;  // WS_CHILD is added
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct DialogTemplate {
  DWORD style = 0;  // WS_POPUP | WS_CAPTION | DS_SETFONT | ...; WS_VISIBLE shows it at creation
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // client area in dialog units
  std::string caption;               // GBK
  std::string fontFace;              // with DS_SETFONT; GBK
  int pointSize = 9;
  std::vector<DialogItem> items;
};

class DialogTemplates {
 public:
  // Replaces the template of an id.
  static void Register(UINT id, DialogTemplate dialogTemplate);
  // A copy of the template of an id; false when there is none.
  static bool Find(UINT id, DialogTemplate* out);
};

}  // namespace platform::app
