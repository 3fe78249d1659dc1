#include "ui/standard/StandardControl.h"

#include "platform/app/CPen.h"
#include "ui/res/ResMgr.h"
#include "ui/util/DcState.h"

namespace ui {

void ApplyFontIndex(CWnd& window, const ScriptNode& node) {
  CUIFont* font = CResMgr::GetInstance().GetFont(node.Int("FontIndex", 0, 0, 0xFFFF));
  if (font && font->GetHFont() && window.GetSafeHwnd())
    window.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetHFont()), TRUE);
}

bool HasNonClientEdge(HWND window) {
  RECT outer{};
  POINT client{0, 0};
  if (!::GetWindowRect(window, &outer) || !::ClientToScreen(window, &client)) return false;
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
