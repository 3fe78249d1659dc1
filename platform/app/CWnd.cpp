/*
 * Binds window handles to CWnd objects and routes their messages. AfxWndProc finds the object in
 * HandleMap, or claims the one CreateEx left in pendingInit, and AfxCallWndProc runs its
 * WindowProc. That tries the message map through OnWndMsg and otherwise falls back to
 * DefWindowProc, which calls the procedure kept in m_pfnSuper. Commands, notifications and colour
 * requests are offered first to the attached control they come from. The message being handled,
 * the pending object and the temporary wrappers are kept per thread. After WM_NCDESTROY,
 * FinishNcDestroy undoes the binding.
 */
#include "platform/app/CWnd.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/app/CDataExchange.h"
#include "platform/app/CMenu.h"
#include "platform/app/CWinApp.h"
#include "platform/app/DialogApi.h"
#include "platform/app/TempWrapperMap.h"
#include "platform/kernel/Dbcs.h"
#include "platform/kernel/MessageBox.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

const CWnd CWnd::wndTop(HWND_TOP);
// These markers carry a special z-order value as their handle. They are not in HandleMap, so their
// destructor returns without destroying anything.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace {

// The head of every WM_NOTIFY structure.
struct NotifyHead {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

// Attached objects by handle. Read from any thread; changed on the windows' threads.
class HandleMap {
 public:
  static HandleMap& Get() {
    static HandleMap map;
    return map;
  }
  CWnd* Find(HWND hwnd) {
    // The lock covers the map only, not the life of the object returned.
    std::lock_guard<std::mutex> guard(lock_);
    auto it = map_.find(hwnd);
    return it == map_.end() ? nullptr : it->second;
  }
  bool Add(HWND hwnd, CWnd* wnd) {
    std::lock_guard<std::mutex> guard(lock_);
    // emplace leaves an existing entry alone, so a handle has at most one object; false means it
    // is taken.
    return map_.emplace(hwnd, wnd).second;
  }
  void Remove(HWND hwnd, CWnd* wnd) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = map_.find(hwnd);
    // Only the object that owns the entry can remove it; a temporary wrapper for the same handle
    // leaves it in place.
    if (it != map_.end() && it->second == wnd) map_.erase(it);
  }

 private:
  std::mutex lock_;
  std::unordered_map<HWND, CWnd*> map_;
};

// Kept per thread and so without a lock: a window's messages are handled on the thread that
// created it.
struct ThreadState {
  MSG lastSent{};               // the message being handled (Default)
  CWnd* pendingInit = nullptr;  // CreateEx: the object the next new window belongs to
  // The function blanks a wrapper's handle; ~CWnd then returns at its first test and leaves the
  // window alone.
  platform::app::TempWrapperMap<HWND, CWnd> temps{[](CWnd& w) { w.m_hWnd = nullptr; }};
  int tempLocks = 0;  // AfxLockTempMaps
};

thread_local ThreadState t_state;

// Makes the lookup key for a class name, because window class names ignore case: "Button" and
// "BUTTON" share one entry. Double-byte pairs are skipped, since a trail byte can have the value
// of a small letter.
std::string FoldClassName(const char* name) {
  std::string out = name ? name : "";
  for (size_t i = 0; i < out.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<unsigned char>(out[i]))) {
      ++i;
      continue;
    }
    if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 32);
  }
  return out;
}

// Classes whose procedure is AfxWndProc, with the procedure that gives their default
// handling: our own classes, and the same-named copies of other classes (the controls)
// registered under kSuperInstance so that CreateEx sees their windows from the first
// message on.
class SuperClasses {
 public:
  static SuperClasses& Get() {
    static SuperClasses classes;
    return classes;
  }
  // Null means that the class was never recorded here.
  WNDPROC ProcOf(const char* className) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = procs_.find(FoldClassName(className));
    return it == procs_.end() ? nullptr : it->second;
  }
  void Set(const char* className, WNDPROC proc) {
    std::lock_guard<std::mutex> guard(lock_);
    procs_[FoldClassName(className)] = proc;
  }

 private:
  std::mutex lock_;
  std::unordered_map<std::string, WNDPROC> procs_;
};

// A private instance token: classes registered with it shadow the global ones of the
// same name for CreateEx only.
HINSTANCE const kSuperInstance = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x5AFE0000));

// The instance to create a window of this class with, so that AfxWndProc gets its
// messages; null when the class does not exist.
bool ClassInstanceFor(const char* className, HINSTANCE* instance) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  if (!GetClassInfoExA(nullptr, className, &wc)) return false;
  // One of our own classes already reports to AfxWndProc and needs no copy.
  if (wc.lpfnWndProc == AfxWndProc) {
    *instance = wc.hInstance;
    return true;
  }
  static std::mutex registering;  // one copy per class, also when two threads create at once
  std::lock_guard<std::mutex> guard(registering);
  WNDCLASSEXA mine{};
  mine.cbSize = sizeof mine;
  // A lookup under kSuperInstance can also answer with the global class of that name, so the
  // instance in the answer is compared too.
  if (!GetClassInfoExA(kSuperInstance, className, &mine) || mine.hInstance != kSuperInstance) {
    const WNDPROC original = wc.lpfnWndProc;
    // Apart from procedure, instance and name, the copy keeps what the original had, such as its
    // styles and extra window bytes, which the original procedure may depend on.
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = kSuperInstance;
    wc.lpszClassName = className;
    // Recorded before the copy is registered, so the first message of the first such window
    // already finds its default handling.
    SuperClasses::Get().Set(className, original);
    if (!RegisterClassExA(&wc)) return false;
  }
  *instance = kSuperInstance;
  return true;
}

// The default handling of a window whose class procedure is AfxWndProc.
WNDPROC SuperProcOf(HWND hwnd) {
  char name[256];
  // A handle whose class name can't be read gets the system's default handling.
  if (!GetClassNameA(hwnd, name, sizeof name)) return DefWindowProcA;
  if (WNDPROC proc = SuperClasses::Get().ProcOf(name)) return proc;
  return DefWindowProcA;
}

// The seven colour messages are numbered in a row, from 0x0132 to 0x0138, so a range test covers
// them.
bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

}  // namespace

bool AfxRegisterClass(const WNDCLASSA& wc, WNDPROC defaultProc) {
  static std::mutex registering;
  std::lock_guard<std::mutex> guard(registering);
  // A name already recorded counts as registered, which lets PreCreateWindow call this for every
  // window it sets up.
  if (SuperClasses::Get().ProcOf(wc.lpszClassName)) return true;
  WNDCLASSA mine = wc;
  // The procedure in wc is replaced; messages that no object handles go to defaultProc instead.
  mine.lpfnWndProc = AfxWndProc;
  SuperClasses::Get().Set(wc.lpszClassName, defaultProc);
  return RegisterClassA(&mine) != 0;
}

// ---------------------------------------------------------------------------- procedure

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (!wnd && t_state.pendingInit) {
    // The first message of a window CreateEx is making: its object from now on.
    wnd = t_state.pendingInit;
    // Cleared before any handler runs, so a window created from within one isn't taken for this
    // object. CreateEx also reads the cleared value as the sign that its window was claimed.
    t_state.pendingInit = nullptr;
    wnd->Attach(hwnd);
    // Must be known before the first message is handled, or a control would miss its own procedure
    // during creation.
    wnd->m_pfnSuper = SuperProcOf(hwnd);
  }
  // A window without an object, such as one whose CWnd is being destroyed, still behaves as its
  // class does.
  if (!wnd) return CallWindowProcA(SuperProcOf(hwnd), hwnd, message, wParam, lParam);
  return AfxCallWndProc(wnd, hwnd, message, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handlers send messages themselves, and each nested one overwrites lastSent. If a WM_SIZE
  // handler sets a text, WM_SETTEXT passes through here; restoring the saved value lets a later
  // Default() still forward WM_SIZE.
  const MSG saved = t_state.lastSent;
  t_state.lastSent = MSG{hwnd, message, wParam, lParam, 0, {0, 0}};
  const LRESULT result = wnd->WindowProc(message, wParam, lParam);
  // From here on wnd may be gone, since a handler can delete or detach it. It is used again only
  // if the map still gives it for this handle.
  t_state.lastSent = saved;
  // The object stays attached until its window's very last message has been handled.
  if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == wnd) wnd->FinishNcDestroy();
  return result;
}

// ---------------------------------------------------------------------------- life

CWnd::CWnd() = default;

CWnd::CWnd(HWND marker) : m_hWnd(marker) {}

CWnd::~CWnd() {
  // Temporaries and markers hold a handle without being in the map, so they end here and their
  // window lives on.
  if (!m_hWnd || FromHandlePermanent(m_hWnd) != this) return;
  HWND hwnd = m_hWnd;
  if (subclassed_ && m_pfnSuper) ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  // Detached before the window is destroyed: the derived parts of the object are gone by now, and
  // the messages DestroyWindow sends must not reach it.
  Detach();
  // Without its object the window gets only its default handling while it goes.
  if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) { return hwnd ? HandleMap::Get().Find(hwnd) : nullptr; }

// The result may be a temporary wrapper, which dies at this thread's next AfxDeleteTempMaps, so
// callers must not keep the pointer. A null handle gives null.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
  if (CWnd* found = FindTemporary(hwnd, [](CWnd* w) { return w; })) return found;
  auto temp = std::make_unique<CWnd>();
  temp->m_hWnd = hwnd;  // not in the permanent map: never destroys or detaches the window
  return KeepTemporary(std::move(temp));
}

CWnd* CWnd::FindTemporary(HWND hwnd, CWnd* (*match)(CWnd*)) {
  // One handle can have several temporaries; the first that match accepts is returned, as the
  // pointer match gives back.
  for (const auto& t : t_state.temps.Of(hwnd))
    if (CWnd* m = match(t.get())) return m;
  return nullptr;
}

CWnd* CWnd::KeepTemporary(std::unique_ptr<CWnd> wnd) {
  // Read before the move, because the order in which arguments are evaluated is not fixed and wnd
  // could already be empty.
  const HWND hwnd = wnd->m_hWnd;
  return t_state.temps.Keep(hwnd, std::move(wnd));
}

// Pointers this thread got from FromHandle for windows without an attached object are dead after
// this call.
void AfxDeleteTempMaps() {
  t_state.temps.Clear();
  AfxDeleteTempDCs();
  AfxDeleteTempGdiObjects();
}

void AfxLockTempMaps() { ++t_state.tempLocks; }

BOOL AfxUnlockTempMaps(BOOL deleteTemps) {
  // An unlock without a lock is refused, so the count can't go below zero.
  if (t_state.tempLocks <= 0) return FALSE;
  // Only the last unlock counts: after two locks the first unlock goes from 2 to 1 and returns
  // FALSE, the second reaches 0 and may delete the wrappers.
  if (--t_state.tempLocks > 0) return FALSE;
  if (deleteTemps) AfxDeleteTempMaps();
  return TRUE;
}

bool AfxTempMapsLocked() { return t_state.tempLocks > 0; }

namespace platform::app {

std::size_t TemporaryObjectCount() {
  return t_state.temps.Count() + TemporaryDCCount() + TemporaryGdiObjectCount();
}

}  // namespace platform::app

BOOL CWnd::Attach(HWND hwnd) {
  // An object holds one window at a time; it must be detached before it can take another.
  if (!hwnd || m_hWnd) return FALSE;
  // m_hWnd is set only once the map has accepted the pair, so a failed call leaves the object
  // unbound.
  if (!HandleMap::Get().Add(hwnd, this)) return FALSE;
  m_hWnd = hwnd;
  return TRUE;
}

// Only the binding is undone. The window procedure stays as it is; UnsubclassWindow is the call
// that restores it.
HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd) HandleMap::Get().Remove(hwnd, this);
  m_hWnd = nullptr;
  return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!::IsWindow(hwnd) || !Attach(hwnd)) return FALSE;
  // Overrides run with m_hWnd valid, but before the procedure is swapped and m_pfnSuper is known.
  PreSubclassWindow();
  const auto old =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  // The window already used AfxWndProc. Keeping that as the default would make it call itself
  // without end, so the default comes from the class name, and there is nothing to put back later.
  if (old == AfxWndProc) {
    m_pfnSuper = SuperProcOf(hwnd);
    subclassed_ = false;
  } else {
    m_pfnSuper = old;
    subclassed_ = true;
  }
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!parent) return FALSE;
  HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  // Only a procedure that was really swapped is put back; a window whose class uses AfxWndProc
  // keeps it.
  if (subclassed_ && m_pfnSuper) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  subclassed_ = false;
  m_pfnSuper = nullptr;
  // The window lives on without its object, and the caller gets the handle.
  return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs) {
  // A window created without a class name gets the general one. It has no background brush, so
  // default handling erases nothing and the window paints its own background.
  if (!cs.lpszClass) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kAfxWndClass;
    AfxRegisterClass(wc, DefWindowProcA);
    cs.lpszClass = kAfxWndClass;
  }
  return TRUE;
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
  // A rectangle of 10, 20, 110, 70 becomes position 10, 20 and size 100 by 50. The id travels in
  // the menu parameter, where Windows expects the id of a child.
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  if (m_hWnd) return FALSE;
  // The structure lists height before width and y before x, so the order here differs from the
  // parameters.
  CREATESTRUCTA cs{param,      nullptr,   idOrMenu, parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  // An override may change cs or refuse the window. No WM_NCDESTROY will follow a refusal, so
  // PostNcDestroy is called by hand for classes that free themselves there, and the object isn't
  // touched afterwards.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  HINSTANCE instance = nullptr;
  if (!ClassInstanceFor(cs.lpszClass, &instance)) {
    PostNcDestroy();
    return FALSE;
  }
  // Creations can nest; an outer one still waiting for its first message gets its object back
  // below.
  CWnd* const outer = t_state.pendingInit;
  t_state.pendingInit = this;
  HWND hwnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, instance, cs.lpCreateParams);
  // Still pending means that no message of the new window came through AfxWndProc.
  const bool unclaimed = t_state.pendingInit == this;
  t_state.pendingInit = outer;
  if (!hwnd) {
    // A window refused in WM_NCCREATE/WM_CREATE has gone with its object detached.
    if (m_hWnd) Detach();
    return FALSE;
  }
  if (unclaimed) SubclassWindow(hwnd);  // a class that bypasses AfxWndProc
  // FALSE also when the object lost the window while it was being created.
  return m_hWnd == hwnd ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  // WM_NCDESTROY arrives within this call, so an attached object's PostNcDestroy has already run
  // when it returns.
  return ::DestroyWindow(m_hWnd);
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

void CWnd::FinishNcDestroy() {
  // Losing the main window ends the application: the pointer is cleared so nobody uses it, and the
  // loop gets WM_QUIT with code 0.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  // A modal window that is destroyed directly ends its loop with the result stored so far.
  if (m_nFlags & WF_CONTINUEMODAL) EndModalLoop(m_nModalResult);
  // Needs m_hWnd, so it comes before Detach.
  if (subclassed_ && m_pfnSuper) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  subclassed_ = false;
  Detach();
  // Must stay last, as an override may delete the object here.
  PostNcDestroy();
}

// ---------------------------------------------------------------------------- messages

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Default handling runs only if nothing in the map took the message; otherwise the handler's
  // result stands.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT r = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    // A handled command answers 1, whatever its handler did.
    if (result) *result = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    const auto* head = reinterpret_cast<const NotifyHead*>(lParam);
    if (!head || !OnNotify(wParam, lParam, &r)) return FALSE;
    if (result) *result = r;
    return TRUE;
  }
  if (IsCtlColor(message)) {
    // The seven messages share one WM_CTLCOLOR entry and differ by the type, their offset from the
    // first: for WM_CTLCOLORSTATIC 0x0138 - 0x0132 = 6. wParam brings the DC and lParam the
    // control.
    AFX_CTLCOLOR color{reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
    // The control chooses its own colours first.
    CWnd* child = FromHandlePermanent(color.hWnd);
    // A dialog receives WM_CTLCOLORDLG with its own handle; without the test against this it would
    // be asked as its own child.
    if (child && child != this && child->OnChildNotify(message, wParam, lParam, &r)) {
      if (result) *result = r;
      return TRUE;
    }
    if (!DispatchToMap(WM_CTLCOLOR, 0, 0, wParam, reinterpret_cast<LPARAM>(&color), &r)) return FALSE;
    if (result) *result = r;
    return TRUE;
  }
  if (!DispatchToMap(message, 0, 0, wParam, lParam, &r)) return FALSE;
  if (result) *result = r;
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // An attached window without a recorded procedure falls through to the system's default.
  if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  // Forwards the message as it arrived, not the values a handler may have changed, and so makes
  // sense only while this thread is inside a handler of this object.
  const MSG& m = t_state.lastSent;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // With wParam 0x000103E9 the id is 1001 and the code 1.
  UINT code = HIWORD(wParam);
  const HWND control = reinterpret_cast<HWND>(lParam);
  if (control) {
    if (ReflectLastMsg(control)) return TRUE;  // the control handled its own notification
  } else {
    // Menus put 0 in the high word and accelerators 1; one shared code lets a single map entry
    // serve both.
    code = CN_COMMAND;  // menus and accelerators alike
  }
  return DispatchToMap(WM_COMMAND, code, id, wParam, lParam, nullptr) ? TRUE : FALSE;
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* head = reinterpret_cast<const NotifyHead*>(lParam);
  // A control that handles its own notification also supplies the result; otherwise this window's
  // map is searched by code and id.
  if (head->hwndFrom && ReflectLastMsg(head->hwndFrom, result)) return TRUE;
  return DispatchToMap(WM_NOTIFY, head->code, static_cast<UINT>(head->idFrom), wParam, lParam, result) ? TRUE : FALSE;
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
  CWnd* wnd = FromHandlePermanent(child);
  // A control without an attached object can't answer, so its message goes on to the parent's map.
  if (!wnd) return FALSE;
  // What is reflected is the message being handled, not the caller's arguments, so this works only
  // from inside the handling of that message.
  const MSG& m = t_state.lastSent;
  LRESULT ignored = 0;
  return wnd->OnChildNotify(m.message, m.wParam, m.lParam, result ? result : &ignored);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // WM_REFLECT_BASE keeps a control's own notifications apart from those its children send it. The
  // id is 0 because the control is speaking of itself.
  if (message == WM_COMMAND)
    return DispatchToMap(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0, wParam, lParam, result) ? TRUE : FALSE;
  if (message == WM_NOTIFY) {
    const auto* head = reinterpret_cast<const NotifyHead*>(lParam);
    return DispatchToMap(WM_REFLECT_BASE + WM_NOTIFY, head->code, 0, wParam, lParam, result) ? TRUE : FALSE;
  }
  if (IsCtlColor(message)) {
    AFX_CTLCOLOR color{m_hWnd, reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
    return DispatchToMap(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, wParam, reinterpret_cast<LPARAM>(&color), result) ? TRUE
                                                                                                                : FALSE;
  }
  return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
  // The innermost window is asked first: for a key in a dialog's edit field, the field and then
  // the dialog. GetParent gives the owner for a popup, so the walk can go on from a dialog to its
  // owner.
  for (HWND hwnd = msg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
    if (CWnd* wnd = FromHandlePermanent(hwnd); wnd && wnd->PreTranslateMessage(msg)) return TRUE;
    // Tested after the offer, so stop itself has its turn. With stop null the walk runs to the
    // top.
    if (hwnd == stop) break;
  }
  return FALSE;
}

void CWnd::EndModalLoop(int result) {
  // Stored even when no loop is running.
  m_nModalResult = result;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    // Wakes a loop that waits in GetMessage, so it sees the end at once.
    if (m_hWnd) ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
  }
}

// A loop also has to end when its window is detached or destroyed without EndModalLoop.
BOOL CWnd::ContinueModal() const { return (m_nFlags & WF_CONTINUEMODAL) && m_hWnd && ::IsWindow(m_hWnd); }

// ---------------------------------------------------------------------------- data exchange

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  // TRUE moves values from the controls to the members, FALSE the other way. DoDataExchange
  // reports a failure through m_bFailed.
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return dx.m_bFailed ? FALSE : TRUE;
}

// ---------------------------------------------------------------------------- operations

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  const DWORD style = GetStyle();
  // Removal comes first, so a bit named in both ends up set. Style 6 with remove 2 and add 8
  // becomes 4, then 12.
  const DWORD changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
  // A new style alone doesn't redo the frame; callers pass SWP_FRAMECHANGED for that. Size,
  // position and z-order stay as they are.
  if (flags)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  const DWORD style = GetExStyle();
  const DWORD changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(changed));
  if (flags)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}

void CWnd::GetWindowText(CString& text) const {
  const int n = ::GetWindowTextLengthA(m_hWnd);
  // One byte more for the NUL that GetWindowTextA writes.
  std::string buffer(static_cast<size_t>(n) + 1, '\0');
  const int got = ::GetWindowTextA(m_hWnd, buffer.data(), n + 1);
  // Cut to what was really copied, since the length asked for beforehand may be larger than the
  // text.
  buffer.resize(static_cast<size_t>(std::max(0, got)));
  text = CString(buffer);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
  CWnd* item = GetDlgItem(id);
  if (!item) {
    // A missing control clears the text, so the caller doesn't go on with an old one.
    text.Empty();
    return 0;
  }
  item->GetWindowText(text);
  return text.GetLength();
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
  ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? static_cast<HFONT>(*font) : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
  return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_SETICON, big ? 1 : 0, reinterpret_cast<LPARAM>(icon)));
}

// A RECT is two points in a row, left/top and right/bottom, so each corner is converted in place
// as a POINT.
void CWnd::ClientToScreen(LPRECT rect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

void CWnd::ScreenToClient(LPRECT rect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  const DWORD style = GetStyle();
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT self;
  ::GetWindowRect(m_hWnd, &self);
  const int w = self.right - self.left, h = self.bottom - self.top;
  RECT area;
  RECT bounds;
  HWND center = alternateOwner ? alternateOwner->m_hWnd : nullptr;
  if (style & WS_CHILD) {
    HWND parent = ::GetParent(m_hWnd);
    ::GetClientRect(parent, &area);
    // A child is positioned in its parent's client coordinates, so the bounds use them, and
    // another window to centre on is converted to them.
    bounds = area;
    if (center && center != parent) {
      ::GetWindowRect(center, &area);
      ::ScreenToClient(parent, reinterpret_cast<POINT*>(&area.left));
      ::ScreenToClient(parent, reinterpret_cast<POINT*>(&area.right));
    }
  } else {
    // Without an alternate the owner is used; if it is hidden or minimised, its rectangle is no
    // useful place and the work area serves instead.
    if (!center) center = ::GetWindow(m_hWnd, GW_OWNER);
    if (center && ::IsWindowVisible(center) && !::IsIconic(center))
      ::GetWindowRect(center, &area);
    else
      area = work;
    bounds = work;
  }
  // In an area from 100 to 500 a window 200 wide gets x = (600 - 200) / 2 = 200 and spans 200 to
  // 400.
  int x = (area.left + area.right - w) / 2;
  int y = (area.top + area.bottom - h) / 2;
  // Kept inside the bounds where it fits.
  if (x + w > bounds.right) x = bounds.right - w;
  // Tested after the right edge, so a window wider than the bounds keeps its left edge in view;
  // the top is treated the same way below.
  if (x < bounds.left) x = bounds.left;
  if (y + h > bounds.bottom) y = bounds.bottom - h;
  if (y < bounds.top) y = bounds.top;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::ReleaseDC(CDC* dc) {
  if (!dc) return 0;
  // Detach takes the handle out of dc, so the object no longer holds a DC that has been released.
  return ::ReleaseDC(m_hWnd, dc->Detach());
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
  // A null caption would bring up the system's own default title.
  return ::MessageBoxA(m_hWnd, text, caption ? caption : "", type);
}

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) const {
  // Size and mask are filled in here, so callers needn't prepare the structure.
  info->cbSize = sizeof(SCROLLINFO);
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, bar, info);
}

// ---------------------------------------------------------------------------- default handlers

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// The base handlers ignore their arguments and forward the message being handled. An override that
// calls its base with other values therefore still passes on the original ones.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
  // For a menu item hwndItem holds the menu's handle. A menu with an attached CMenu draws itself;
  // owner-drawn controls go to default handling.
  if (dis && dis->CtlType == ODT_MENU) {
    if (CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(dis->hwndItem))) {
      menu->DrawItem(dis);
      return;
    }
  }
  Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
  // Unlike a draw request, a measure request doesn't say which menu it is for, so it is looked up
  // by the window.
  if (mis && mis->CtlType == ODT_MENU) {
    // The menu this window tracks right now (CMenu::TrackPopupMenu).
    if (CMenu* menu = CMenu::FromHandlePermanent(CMenu::TrackedMenuOf(m_hWnd))) {
      menu->MeasureItem(mis);
      return;
    }
  }
  Default();
}
