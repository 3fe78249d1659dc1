#pragma once
// Message maps: the tables that route window messages, commands and notifications to
// member functions, with the MFC macros (DECLARE_MESSAGE_MAP, BEGIN_MESSAGE_MAP,
// ON_WM_PAINT, ON_MESSAGE, ON_COMMAND, ON_NOTIFY, ON_NOTIFY_REFLECT, ...).
//
// Every entry carries a small thunk made by its macro: it casts the target to the class
// whose map holds the entry, unpacks the message's parameters the way the handler expects
// them and calls the handler. A class's map ends with a link to its base class's map, so
// a derived class handles what it lists and inherits the rest.
//
// Reflection: notifications a control sends to its parent (WM_COMMAND with a control
// handle, WM_NOTIFY, WM_CTLCOLOR*) are first offered to the control's own object under
// message WM_REFLECT_BASE + the message (ON_CONTROL_REFLECT, ON_NOTIFY_REFLECT,
// ON_WM_CTLCOLOR_REFLECT); only when it does not handle them does the parent's map see
// them.
//
// Threads: the tables are constant; a window's handlers run on its thread.

#include <functional>

#include "platform/user/User.h"

class CCmdTarget;

// The legacy combined colour message: map entries for every WM_CTLCOLOR* message.
inline constexpr UINT WM_CTLCOLOR = 0x0019;
inline constexpr UINT CTLCOLOR_MSGBOX = 0;
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_SCROLLBAR = 5;
inline constexpr UINT CTLCOLOR_STATIC = 6;
// Messages reflected to the control that sent them.
inline constexpr UINT WM_REFLECT_BASE = 0xBC00;
// The notification code of a menu or accelerator command (ON_COMMAND).
inline constexpr UINT CN_COMMAND = 0;

// What the thunk of a WM_CTLCOLOR entry receives as lParam.
struct AFX_CTLCOLOR {
  HWND hWnd;  // the control
  HDC hDC;
  UINT nCtlType;  // CTLCOLOR_*
};

// Calls the handler; false when the handler declined (the _EX reflections), so the message
// goes on to the next taker.
using AFX_PMSG_THUNK = BOOL (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;             // message; WM_COMMAND and WM_NOTIFY for commands and notifications
  UINT nCode;                // notification code (commands and notifications)
  UINT nID;                  // first control or command id
  UINT nLastID;              // last id of a range
  const UINT* pnRegistered;  // ON_REGISTERED_MESSAGE: the variable holding the number
  AFX_PMSG_THUNK pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// ---- declaring and defining a map ----

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass = theClass;                                                     \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY afxMessageEntries[] = {
#define END_MESSAGE_MAP()                                                                            \
  { 0, 0, 0, 0, nullptr, nullptr }                                                                   \
  }                                                                                                  \
  ;                                                                                                  \
  static const AFX_MSGMAP afxMessageMap = {&TheBaseClass::GetThisMessageMap, &afxMessageEntries[0]}; \
  return &afxMessageMap;                                                                             \
  }

// A thunk whose body may use self (the target as ThisClass*), wParam, lParam and
// afxResult (LRESULT*).
#define AFX_THUNK(body)                                                                 \
  [](CCmdTarget* afxTarget, WPARAM wParam, LPARAM lParam, LRESULT* afxResult) -> BOOL { \
    ThisClass* self = static_cast<ThisClass*>(afxTarget);                               \
    (void)self;                                                                         \
    (void)wParam;                                                                       \
    (void)lParam;                                                                       \
    (void)afxResult;                                                                    \
    body;                                                                               \
    return TRUE;                                                                        \
  }

#define AFX_MSG_ENTRY(message, body) {message, 0, 0, 0, nullptr, AFX_THUNK(body)},

// ---- window messages ----
#define ON_WM_CREATE() AFX_MSG_ENTRY(WM_CREATE, *afxResult = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)))
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, self->OnDestroy())
#define ON_WM_NCDESTROY() AFX_MSG_ENTRY(WM_NCDESTROY, self->OnNcDestroy())
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, self->OnClose())
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, self->OnPaint())
#define ON_WM_NCPAINT() AFX_MSG_ENTRY(WM_NCPAINT, self->OnNcPaint())
#define ON_WM_ERASEBKGND() \
  AFX_MSG_ENTRY(WM_ERASEBKGND, *afxResult = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))))
#define ON_WM_SIZE() \
  AFX_MSG_ENTRY(WM_SIZE, self->OnSize(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))
#define ON_WM_MOVE() AFX_MSG_ENTRY(WM_MOVE, self->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))
#define ON_WM_SHOWWINDOW() \
  AFX_MSG_ENTRY(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)))
#define ON_WM_GETMINMAXINFO() \
  AFX_MSG_ENTRY(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)))
#define ON_WM_ACTIVATE()                                                                                        \
  AFX_MSG_ENTRY(WM_ACTIVATE, self->OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), \
                                              static_cast<BOOL>(HIWORD(wParam))))
#define ON_WM_SETFOCUS() AFX_MSG_ENTRY(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))
#define ON_WM_KILLFOCUS() \
  AFX_MSG_ENTRY(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))
#define AFX_MOUSE_ENTRY(message, fn) \
  AFX_MSG_ENTRY(message, self->fn(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MOUSEWHEEL()                                                                                     \
  AFX_MSG_ENTRY(WM_MOUSEWHEEL, *afxResult = self->OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), \
                                                               CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
#define ON_WM_MOUSELEAVE() AFX_MSG_ENTRY(WM_MOUSELEAVE, self->OnMouseLeave())
#define ON_WM_SETCURSOR()                                                                                      \
  AFX_MSG_ENTRY(WM_SETCURSOR, *afxResult = self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), \
                                                             LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_NCHITTEST() \
  AFX_MSG_ENTRY(WM_NCHITTEST, *afxResult = self->OnNcHitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
#define ON_WM_CONTEXTMENU()                                                                           \
  AFX_MSG_ENTRY(WM_CONTEXTMENU, self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), \
                                                    CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
#define AFX_KEY_ENTRY(message, fn)                                                              \
  AFX_MSG_ENTRY(message, self->fn(static_cast<UINT>(wParam), static_cast<UINT>(LOWORD(lParam)), \
                                  static_cast<UINT>(HIWORD(lParam))))
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(wParam)))
#define ON_WM_QUERYDRAGICON() \
  AFX_MSG_ENTRY(0x0037 /* WM_QUERYDRAGICON */, *afxResult = reinterpret_cast<LRESULT>(self->OnQueryDragIcon()))
#define AFX_SCROLL_ENTRY(message, fn)                                                                    \
  AFX_MSG_ENTRY(message, self->fn(LOWORD(wParam), static_cast<UINT>(static_cast<short>(HIWORD(wParam))), \
                                  CWnd::FromHandleAs<CScrollBar>(reinterpret_cast<HWND>(lParam))))
#define ON_WM_HSCROLL() AFX_SCROLL_ENTRY(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() AFX_SCROLL_ENTRY(WM_VSCROLL, OnVScroll)
#define ON_WM_DRAWITEM()                                                                                             \
  AFX_MSG_ENTRY(WM_DRAWITEM, self->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); \
                *afxResult = TRUE)
#define ON_WM_MEASUREITEM()                                                                                   \
  AFX_MSG_ENTRY(WM_MEASUREITEM,                                                                               \
                self->OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); \
                *afxResult = TRUE)
#define ON_WM_NCCALCSIZE()     \
  AFX_MSG_ENTRY(WM_NCCALCSIZE, \
                self->OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)))
#define ON_WM_CTLCOLOR()                                                                                   \
  AFX_MSG_ENTRY(WM_CTLCOLOR, const AFX_CTLCOLOR* afxColor = reinterpret_cast<const AFX_CTLCOLOR*>(lParam); \
                *afxResult = reinterpret_cast<LRESULT>(self->OnCtlColor(                                   \
                    CDC::FromHandle(afxColor->hDC), CWnd::FromHandle(afxColor->hWnd), afxColor->nCtlType)))

// ---- messages by number ----
#define ON_MESSAGE(message, memberFxn) \
  {message, 0, 0, 0, nullptr, AFX_THUNK(*afxResult = std::invoke(memberFxn, self, wParam, lParam))},
#define ON_REGISTERED_MESSAGE(variable, memberFxn) \
  {0xC000, 0, 0, 0, &(variable), AFX_THUNK(*afxResult = std::invoke(memberFxn, self, wParam, lParam))},

// ---- commands and control notifications (thunk: wParam and lParam of WM_COMMAND) ----
#define ON_CONTROL(code, id, memberFxn) \
  {WM_COMMAND,                          \
   static_cast<UINT>(code),             \
   static_cast<UINT>(id),               \
   static_cast<UINT>(id),               \
   nullptr,                             \
   AFX_THUNK(std::invoke(memberFxn, self))},
#define ON_COMMAND(id, memberFxn) ON_CONTROL(CN_COMMAND, id, memberFxn)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND,                                  \
   CN_COMMAND,                                  \
   static_cast<UINT>(id),                       \
   static_cast<UINT>(idLast),                   \
   nullptr,                                     \
   AFX_THUNK(std::invoke(memberFxn, self, static_cast<UINT>(LOWORD(wParam))))},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)

// ---- WM_NOTIFY (thunk: lParam is the NMHDR) ----
#define ON_NOTIFY(code, id, memberFxn) \
  {WM_NOTIFY,                          \
   static_cast<UINT>(code),            \
   static_cast<UINT>(id),              \
   static_cast<UINT>(id),              \
   nullptr,                            \
   AFX_THUNK(std::invoke(memberFxn, self, reinterpret_cast<NMHDR*>(lParam), afxResult))},

// ---- reflected to the control that sent them ----
#define ON_CONTROL_REFLECT(code, memberFxn) \
  {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, nullptr, AFX_THUNK(std::invoke(memberFxn, self))},
#define ON_NOTIFY_REFLECT(code, memberFxn) \
  {WM_REFLECT_BASE + WM_NOTIFY,            \
   static_cast<UINT>(code),                \
   0,                                      \
   0,                                      \
   nullptr,                                \
   AFX_THUNK(std::invoke(memberFxn, self, reinterpret_cast<NMHDR*>(lParam), afxResult))},
// The handler answers whether it handled the notification; when not, the parent sees it too.
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                                        \
  {WM_REFLECT_BASE + WM_NOTIFY,                                                                                      \
   static_cast<UINT>(code),                                                                                          \
   0,                                                                                                                \
   0,                                                                                                                \
   nullptr,                                                                                                          \
   [](CCmdTarget* afxTarget, WPARAM, LPARAM lParam, LRESULT* afxResult) -> BOOL {                                    \
     return std::invoke(memberFxn, static_cast<ThisClass*>(afxTarget), reinterpret_cast<NMHDR*>(lParam), afxResult); \
   }},
// A null brush means not handled: the parent then chooses the colours.
#define ON_WM_CTLCOLOR_REFLECT()                                                                           \
  {WM_REFLECT_BASE + WM_CTLCOLOR,                                                                          \
   0,                                                                                                      \
   0,                                                                                                      \
   0,                                                                                                      \
   nullptr,                                                                                                \
   [](CCmdTarget* afxTarget, WPARAM, LPARAM lParam, LRESULT* afxResult) -> BOOL {                          \
     const AFX_CTLCOLOR* afxColor = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);                         \
     HBRUSH afxBrush =                                                                                     \
         static_cast<ThisClass*>(afxTarget)->CtlColor(CDC::FromHandle(afxColor->hDC), afxColor->nCtlType); \
     *afxResult = reinterpret_cast<LRESULT>(afxBrush);                                                     \
     return afxBrush != nullptr;                                                                           \
   }},
