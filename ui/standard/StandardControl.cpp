/*
 * Gives the standard controls their shared colours, font, border and image copy. FieldColors reads
 * the colours from a script node and keeps matching brushes for Answer to hand out; the free
 * functions work directly on a window or DC.
 */
#include "ui/standard/StandardControl.h"

#include "platform/app/CPen.h"
#include "ui/core/ScriptKeys.h"
#include "ui/res/ResMgr.h"
#include "ui/util/DcState.h"

namespace ui {

// The old brushes go first, since each object holds one handle. Code that changes back or disabled
// must call this again, or the brushes keep the old colours.
void FieldColors::MakeBrushes() {
  back_.DeleteObject();
  disabled_.DeleteObject();
  back_.CreateSolidBrush(back);
  disabled_.CreateSolidBrush(disabled);
}

void FieldColors::Read(const ScriptNode& node) {
  static const KeyTable<FieldColors> keys{
      ColorKey("TextColor", &FieldColors::text, 0),
      ColorKey("BkColor", &FieldColors::back, 0xFFFFFF),
      ColorKey("DisableColor", &FieldColors::disabled, 0xEFE5D6),
      ColorKey("BorderColor", &FieldColors::border, 0),
  };
  keys.Read(*this, node);
  MakeBrushes();
}

HBRUSH FieldColors::Answer(CDC& dc, bool enabled) const {
  dc.SetTextColor(text);
  dc.SetBkColor(enabled ? back : disabled);
  return enabled ? back_ : disabled_;
}

void ApplyFontIndex(CWnd& window, const ScriptNode& node) {
  CUIFont* font = CResMgr::GetInstance().GetFont(node.Int("FontIndex", 0, 0, 0xFFFF));
  if (font && font->GetHFont() && window.GetSafeHwnd())
    window.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetHFont()), TRUE);
}

bool HasNonClientEdge(HWND window) {
  RECT outer{};
  POINT client{0, 0};
  if (!::GetWindowRect(window, &outer) || !::ClientToScreen(window, &client)) return false;
  // A window at x = 100 with a 2-pixel edge has its client area at 102, so it counts.
  return client.x != outer.left;
}

void DrawBorderRing(HWND window, COLORREF color) {
  if (!HasNonClientEdge(window)) return;
  RECT outer{};
  ::GetWindowRect(window, &outer);
  HDC dc = ::GetWindowDC(window);
  if (!dc) return;
  CPen pen(PS_SOLID, 1, color);
  {
    // The inner scope deselects the pen before the DC is released and the pen deleted.
    SelectedObject selectedPen(dc, pen);
    SelectedObject hollow(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, 0, 0, outer.right - outer.left, outer.bottom - outer.top);
  }
  ::ReleaseDC(window, dc);
}

void StretchCopy(HDC dc, const CTImage* image, const RECT& dest) {
  if (!image || image->IsNull() || dest.right <= dest.left || dest.bottom <= dest.top) return;
  HDC source = image->GetDC();
  if (!source) return;
  ::StretchBlt(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source, 0, 0,
               image->GetWidth(), image->GetHeight(), SRCCOPY);
  image->ReleaseDC();
}

}  // namespace ui
