#pragma once
// The window class of the framework: one C++ object per window, attached to its handle.
//
// Attachment: windows made by Create/CreateEx get their object from their very first
// message on (WM_NCCREATE, WM_CREATE reach the message map); windows that exist already
// are attached with SubclassWindow/SubclassDlgItem (or DDX_Control), which routes their
// messages through the object and keeps their own procedure as the default handling
// (Default, DefWindowProc). FromHandle answers the attached object, or a temporary one of
// the calling thread for a window without object (dropped at the thread's next idle
// moment, AfxDeleteTempMaps).
//
// Messages go WindowProc -> OnWndMsg (message map, commands, notifications, reflection)
// -> DefWindowProc. Control notifications (WM_COMMAND from a control, WM_NOTIFY,
// WM_CTLCOLOR*) are offered to the sending control's object first (MessageMap.h).
//
// Lifetime: the object outlives its window. When the window goes (WM_NCDESTROY), the
// object is detached and PostNcDestroy runs; destroying the main window asks the thread to
// quit. A window that still exists when its object is destroyed is detached first and
// then destroyed, so none of the object's handlers runs during that destruction.
//
// Threads: an object is used on its window's thread. The handle map itself may be read
// from any thread (FromHandlePermanent).

#include <memory>

#include "platform/app/CCmdTarget.h"
#include "platform/app/CDC.h"
#include "platform/app/CRect.h"
#include "platform/app/CString.h"
#include "platform/controls/ControlTypes.h"
#include "platform/user/Menu.h"

class CDataExchange;
class CScrollBar;
class CMenu;

using LPCREATESTRUCT = CREATESTRUCTA*;
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// CWnd::m_nFlags.
inline constexpr UINT WF_CONTINUEMODAL = 0x0001;  // a modal loop runs and goes on
inline constexpr UINT WF_MODALLOOP = 0x0002;      // a modal loop runs

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  // ---- the handle map ----
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);
  // The attached object when it is a T, else a temporary T of the calling thread (the
  // wrappers' typed answers, such as a list view's header or a scroll bar argument).
  template <typename T>
  static T* FromHandleAs(HWND hwnd);
  BOOL Attach(HWND hwnd);
  HWND Detach();
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  // ---- creation and destruction ----
  // className null: the framework's own window class "AfxWnd" (double clicks, arrow).
  virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      void* context = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width, int height,
                HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);

  // ---- message handling ----
  // Every queued message aimed at this window or a descendant, before it is dispatched;
  // TRUE when it was handled (and is not dispatched).
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A notification this control sent to its parent; the default reflects it into the
  // control's own map (WM_REFLECT_BASE entries).
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Offers the message being handled to the child's object; TRUE when it took it.
  static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);
  // The default handling of the message being handled now.
  LRESULT Default();

  // ---- data exchange (DDX) ----
  virtual void DoDataExchange(CDataExchange* dx);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  // ---- window state ----
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }
  // With flags, SetWindowPos(SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags).
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
  BOOL IsChild(const CWnd* wnd) const { return wnd && ::IsChild(m_hWnd, wnd->m_hWnd); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  int SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, id)); }
  void SetWindowText(LPCTSTR text) { ::SetWindowTextA(m_hWnd, text); }
  int GetWindowText(LPTSTR buffer, int size) const { return ::GetWindowTextA(m_hWnd, buffer, size); }
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  HICON SetIcon(HICON icon, BOOL big);
  void SetRedraw(BOOL redraw = TRUE) { ::SendMessageA(m_hWnd, WM_SETREDRAW, redraw, 0); }

  // ---- relatives ----
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  CWnd* GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
  CWnd* GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
  CWnd* GetWindow(UINT command) const { return FromHandle(::GetWindow(m_hWnd, command)); }
  CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
  void SetDlgItemText(int id, LPCTSTR text) { ::SetWindowTextA(::GetDlgItem(m_hWnd, id), text); }
  int GetDlgItemText(int id, CString& text) const;
  static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }

  // ---- geometry ----
  void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
  void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
  void ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
  void ClientToScreen(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
  void ScreenToClient(LPRECT rect) const;
  void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
  }
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
  }
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
  }
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
  }
  // Centres a top-level window on its owner (the screen's work area when the owner is
  // hidden, minimised or missing) and a child window on its parent's client area; the
  // window stays inside the work area.
  void CenterWindow(CWnd* alternateOwner = nullptr);
  int SetWindowRgn(HRGN region, BOOL redraw) { return ::SetWindowRgn(m_hWnd, region, redraw); }
  int GetWindowRgn(HRGN region) const { return ::GetWindowRgn(m_hWnd, region); }
  BOOL BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }

  // ---- painting ----
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
  void InvalidateRgn(CRgn* region, BOOL erase = TRUE) {
    ::InvalidateRgn(m_hWnd, region ? static_cast<HRGN>(*region) : nullptr, erase);
  }
  void ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  BOOL RedrawWindow(LPCRECT rect = nullptr, CRgn* region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    return ::RedrawWindow(m_hWnd, rect, region ? static_cast<HRGN>(*region) : nullptr, flags);
  }
  // A temporary DC of the client area; give it back with ReleaseDC.
  CDC* GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
  CDC* GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
  int ReleaseDC(CDC* dc);

  // ---- input, activation, timers, messages ----
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
  CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
  static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
  BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
  CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
  static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr) {
    return ::SetTimer(m_hWnd, id, elapseMs, proc);
  }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
  }
  int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = 0);

  // ---- the window's own scroll bars ----
  BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL) const;
  BOOL SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw = TRUE) {
    return ::SetScrollInfo(m_hWnd, bar, info, redraw);
  }
  int GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
  void SetScrollRange(int bar, int min, int max, BOOL redraw = TRUE) {
    ::SetScrollRange(m_hWnd, bar, min, max, redraw);
  }
  void ShowScrollBar(UINT bar, BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }

  // Walks from msg->hwnd up through its parents (owners for popups), asking every
  // attached object's PreTranslateMessage, and stops after stop. TRUE when one took it.
  static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);

  // Modal state (CDialog and message loops of the framework).
  UINT m_nFlags = 0;
  int m_nModalResult = -1;
  void EndModalLoop(int result);
  BOOL ContinueModal() const;

  // Insert-after values for SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

 protected:
  // Default handlers (afx_msg): each does the window's default handling.
  virtual void PreSubclassWindow();
  virtual void PostNcDestroy();

  int OnCreate(LPCREATESTRUCT cs);
  void OnDestroy();
  void OnNcDestroy();
  void OnClose();
  void OnPaint();
  void OnNcPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnSize(UINT type, int cx, int cy);
  void OnMove(int x, int y);
  void OnShowWindow(BOOL show, UINT status);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnMButtonDown(UINT flags, CPoint point);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnMouseLeave();
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  LRESULT OnNcHitTest(CPoint point);
  void OnContextMenu(CWnd* wnd, CPoint point);
  void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnTimer(UINT_PTR id);
  HCURSOR OnQueryDragIcon();
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  // Owner-drawn menus go to their CMenu object (MeasureItem, DrawItem); everything else
  // gets the default handling.
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);

  WNDPROC m_pfnSuper = nullptr;  // the window's own procedure: the default handling

  DECLARE_MESSAGE_MAP()

 private:
  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT AfxCallWndProc(CWnd*, HWND, UINT, WPARAM, LPARAM);
  // WM_NCDESTROY has been handled: detach, end a modal loop, quit for the main window.
  void FinishNcDestroy();
  static CWnd* FindTemporary(HWND hwnd, CWnd* (*match)(CWnd*));
  static CWnd* KeepTemporary(std::unique_ptr<CWnd> wnd);
  // Constant insert-after markers (wndTop, ...).
  explicit CWnd(HWND marker);

  bool subclassed_ = false;  // SubclassWindow replaced the window's procedure
};

template <typename T>
T* CWnd::FromHandleAs(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (T* attached = dynamic_cast<T*>(FromHandlePermanent(hwnd))) return attached;
  if (CWnd* found = FindTemporary(hwnd, [](CWnd* w) -> CWnd* { return dynamic_cast<T*>(w); }))
    return static_cast<T*>(found);
  auto temp = std::make_unique<T>();
  temp->m_hWnd = hwnd;  // not attached: it never destroys or detaches the window
  return static_cast<T*>(KeepTemporary(std::move(temp)));
}

// The window procedure of every window with an object.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The framework's window class: "AfxWnd" (CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, arrow).
inline constexpr const char kAfxWndClass[] = "AfxWnd";
// Registers a window class whose procedure is AfxWndProc (wc.lpfnWndProc is replaced);
// defaultProc gives the default handling of its windows. Once per class name.
bool AfxRegisterClass(const WNDCLASSA& wc, WNDPROC defaultProc);
// Drops the calling thread's temporary window, DC and GDI wrappers.
void AfxDeleteTempMaps();
// A thread without a message loop has no idle moment: it brackets work that makes
// temporaries (an animation frame drawn from the tick thread) with a lock, and the last
// unlock drops them (deleteTemps). While a lock is held, the idle moment keeps them.
void AfxLockTempMaps();
// TRUE when this unlock was the last one.
BOOL AfxUnlockTempMaps(BOOL deleteTemps = TRUE);
bool AfxTempMapsLocked();

namespace platform::app {
// The calling thread's temporary wrappers of every kind, for tests.
std::size_t TemporaryObjectCount();
}  // namespace platform::app
