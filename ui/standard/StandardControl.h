#pragma once
// What the skinned standard controls (list view, edit field, combo box, chat box) share:
// each is a window of the platform's control class that its dialog creates or attaches
// first and then loads from a UI script node. These helpers read the keys they all read
// alike, Pos and Size (ui::Placement) and FontIndex (a u16 index into the font table), and
// draw the one-pixel border they draw alike.
//
// Threads: the UI thread.

#include "platform/app/CWnd.h"
#include "ui/core/Placement.h"
#include "ui/core/ScriptNode.h"
#include "ui/res/TImage.h"

namespace ui {

// WM_SETFONT (with redraw) of the font table's font for the node's FontIndex (0 when the
// key is missing).
void ApplyFontIndex(CWnd& window, const ScriptNode& node);

// True when the window has a non-client edge: its client area starts right of its left edge.
bool HasNonClientEdge(HWND window);
// The outermost pixel ring of the window in the colour, drawn on its window DC when it has
// a non-client edge (nothing else is touched).
void DrawBorderRing(HWND window, COLORREF color);

// The whole image stretched into the rectangle as a plain copy (no blending).
void StretchCopy(HDC dc, const CTImage* image, const RECT& dest);

}  // namespace ui
