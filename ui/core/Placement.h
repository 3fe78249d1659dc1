#pragma once
// ui::Placement: the Pos and Size keys of a node that places a real window (a dialog, a
// web view, a skinned standard control). The window moves only when both sizes are above 0;
// coordinates are kept in the range the window system takes (absurd script values only).
//
// Threads: the UI thread.

#include "platform/app/CWnd.h"
#include "ui/core/ScriptNode.h"

namespace ui {

struct Placement {
  POINT pos{0, 0};
  POINT size{0, 0};

  static Placement Read(const ScriptNode& node);
  // Moves and sizes the window (with repaint) when it exists and width and height are both
  // above 0.
  void Apply(CWnd& window) const;
};

}  // namespace ui
