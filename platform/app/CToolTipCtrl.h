#pragma once
// The tooltip wrapper ("tooltips_class32"): tools over windows or rectangles of them,
// shown on hover (RelayEvent) or tracked at a place the owner chooses.
// Threads: the window's thread.

#include "platform/app/CWnd.h"

class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)

 public:
  // A top-most popup owned by parent's top-level window.
  BOOL Create(CWnd* parent, DWORD style = 0);
  // A tool over rect of wnd (the whole window with rect null and id 0).
  BOOL AddTool(CWnd* wnd, LPCTSTR text, LPCRECT rect = nullptr, UINT_PTR id = 0);
  void DelTool(CWnd* wnd, UINT_PTR id = 0);
  void UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR id = 0);
  void SetToolRect(CWnd* wnd, UINT_PTR id, LPCRECT rect);
  void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
  void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
  void SetDelayTime(DWORD which, int milliseconds) { SendMessage(TTM_SETDELAYTIME, which, milliseconds); }
  int GetDelayTime(DWORD which) const { return static_cast<int>(SendMessage(TTM_GETDELAYTIME, which)); }
  int SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
  void SetTipBkColor(COLORREF color) { SendMessage(TTM_SETTIPBKCOLOR, color); }
  void SetTipTextColor(COLORREF color) { SendMessage(TTM_SETTIPTEXTCOLOR, color); }
  BOOL SetTitle(UINT icon, LPCTSTR title) {
    return static_cast<BOOL>(SendMessage(TTM_SETTITLEA, icon, reinterpret_cast<LPARAM>(title)));
  }
  void TrackActivate(BOOL activate, TTTOOLINFOA* tool) {
    SendMessage(TTM_TRACKACTIVATE, activate, reinterpret_cast<LPARAM>(tool));
  }
  void TrackPosition(int x, int y) { SendMessage(TTM_TRACKPOSITION, 0, MAKELPARAM(x, y)); }
  void Pop() { SendMessage(TTM_POP); }
  int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }

  // A tool record for wnd and id, as AddTool builds it (TTF_IDISHWND for id 0).
  static TTTOOLINFOA ToolInfo(CWnd* wnd, UINT_PTR id, LPCTSTR text = nullptr);
};
