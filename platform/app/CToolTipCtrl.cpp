/*
 * Turns each call into a message to the tooltip control that carries a tool record. ToolInfo
 * builds the record, and the pair of window and id in it names the tool, so deleting, retitling or
 * moving one takes the same pair that AddTool got.
 */
#include "platform/app/CToolTipCtrl.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, "", WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->GetSafeHwnd() : nullptr, nullptr);
}

TTTOOLINFOA CToolTipCtrl::ToolInfo(CWnd* wnd, UINT_PTR id, LPCTSTR text) {
  TTTOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = wnd ? wnd->GetSafeHwnd() : nullptr;
  // With id 0 the window itself is the tool: its handle stands in for the id, and the flag tells
  // the control to read it so.
  if (id == 0) {
    ti.uFlags = TTF_IDISHWND;
    ti.uId = reinterpret_cast<UINT_PTR>(ti.hwnd);
  } else {
    ti.uId = id;
  }
  ti.lpszText = const_cast<LPSTR>(text);
  return ti;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCTSTR text, LPCRECT rect, UINT_PTR id) {
  TTTOOLINFOA ti = ToolInfo(wnd, id, text ? text : "");
  // An explicit rectangle wins; otherwise the tool covers the client area.
  if (rect)
    ti.rect = *rect;
  else if (wnd)
    wnd->GetClientRect(&ti.rect);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR id) {
  TTTOOLINFOA ti = ToolInfo(wnd, id);
  SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR id) {
  TTTOOLINFOA ti = ToolInfo(wnd, id, text ? text : "");
  SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR id, LPCRECT rect) {
  TTTOOLINFOA ti = ToolInfo(wnd, id);
  if (rect) ti.rect = *rect;
  SendMessage(TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
}
