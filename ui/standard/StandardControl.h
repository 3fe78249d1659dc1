#pragma once
// What the skinned standard controls (list view, edit field, combo box, chat box) share:
// each is a window of the platform's control class that its dialog creates or attaches
// first and then loads from a UI script node. These helpers read the keys they all read
// alike, Pos and Size (ui::Placement) and FontIndex (a u16 index into the font table), and
// draw the one-pixel border they draw alike.
//
// Threads: the UI thread.

#include "platform/app/CBrush.h"
#include "platform/app/CDC.h"
#include "platform/app/CWnd.h"
#include "ui/core/Placement.h"
#include "ui/core/ScriptNode.h"
#include "ui/res/TImage.h"

namespace ui {

// The colours of a field the player types into (the edit field, the combo box's edit part)
// and the brushes of its two backgrounds: TextColor (0), BkColor (0xFFFFFF, while enabled),
// DisableColor (0xEFE5D6, the background while disabled) and BorderColor (0). The text keeps
// its colour when the field is disabled.
class FieldColors {
 public:
  FieldColors() { MakeBrushes(); }
  FieldColors(const FieldColors&) = delete;
  FieldColors& operator=(const FieldColors&) = delete;

  // Reads the four keys (each missing one gets its default) and remakes the brushes.
  void Read(const ScriptNode& node);
  // The answer to the field's colour question: the DC gets the text colour and the
  // background of the state, the brush of that background comes back.
  HBRUSH Answer(CDC& dc, bool enabled) const;
  CBrush& Background(bool enabled) { return enabled ? back_ : disabled_; }

  COLORREF text = 0;
  COLORREF back = 0xFFFFFF;
  COLORREF disabled = 0xEFE5D6;
  COLORREF border = 0;

 private:
  void MakeBrushes();

  CBrush back_;
  CBrush disabled_;
};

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
