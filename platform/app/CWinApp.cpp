/*
 * Keeps the application object reachable through g_app and drives it on one thread. The
 * constructor publishes the object; AfxWinMain then fills in its start-up fields and runs it. Run
 * alternates idle work with PumpMessage, whose core, AfxPumpMessage, also serves modal loops.
 * g_appThread is set only while AfxWinMain runs and decides whether a message is offered to the
 * application or just to the windows above its target.
 */
#include "platform/app/CWinApp.h"

#include <atomic>

#include "platform/app/CWnd.h"
#include "platform/app/MessageBoxWindow.h"
#include "platform/controls/Controls.h"
#include "platform/kernel/Thread.h"
#include "platform/shell/Registry.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {

std::atomic<CWinApp*> g_app{nullptr};
std::atomic<DWORD> g_appThread{0};

}  // namespace

CWinApp::CWinApp(LPCTSTR appName) : appName_(appName ? appName : "hall") {
  // Both names point into appName_'s own buffer and hold only while that string is unchanged.
  m_pszAppName = appName_;
  m_pszProfileName = appName_;
  g_app = this;
  platform::app::InstallWindowMessageBoxes();
}

CWinApp::~CWinApp() {
  CWinApp* self = this;
  // Clears the global only if it still names this object, so an application constructed later
  // stays registered.
  g_app.compare_exchange_strong(self, nullptr);
}

BOOL CWinApp::InitApplication() { return TRUE; }

BOOL CWinApp::InitInstance() { return TRUE; }

BOOL CWinApp::OnIdle(LONG) {
  // While the lock is held, a caller further up may still be using temporary wrappers.
  if (!AfxTempMapsLocked()) AfxDeleteTempMaps();
  return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
  // A handler in the walk can destroy the main window, which clears m_pMainWnd; hence the second
  // test of it below.
  HWND main = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
  if (CWnd::WalkPreTranslateTree(main, msg)) return TRUE;
  // Messages of other top-level windows (modeless dialogs) get the main window's turn too.
  if (main && msg->hwnd && ::GetAncestor(msg->hwnd, GA_ROOT) != main && m_pMainWnd)
    return m_pMainWnd->PreTranslateMessage(msg);
  return FALSE;
}

BOOL CWinApp::PumpMessage() {
  if (!AfxPumpMessage(&m_msgCur)) return FALSE;
  return TRUE;
}

int CWinApp::Run() {
  // Start-up that left no main window ends the loop at once.
  if (!m_pMainWnd) ::PostQuitMessage(0);
  for (;;) {
    LONG idle = 0;
    MSG peek;
    // The peek leaves the message for PumpMessage. OnIdle gets 0, 1, 2 and so on while it returns
    // TRUE; after FALSE, PumpMessage blocks until a message comes.
    while (!::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idle++)) break;
    }
    if (!PumpMessage()) break;
  }
  return ExitInstance();
}

// After WM_QUIT, m_msgCur holds the code given to PostQuitMessage; it is 0 if nothing was ever
// pumped.
int CWinApp::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

void CWinApp::SetRegistryKey(LPCTSTR key) { platform::SetAppRegistryKey(key, m_pszProfileName); }

HICON CWinApp::LoadIcon(UINT) const { return ::LoadIconA(nullptr, IDI_APPLICATION); }

HCURSOR CWinApp::LoadStandardCursor(LPCTSTR name) const { return ::LoadCursorA(nullptr, name); }

HICON CWinApp::LoadStandardIcon(LPCTSTR name) const { return ::LoadIconA(nullptr, name); }

CWinApp* AfxGetApp() { return g_app.load(); }

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_hInstance : nullptr;
}

HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

BOOL AfxPreTranslateMessage(MSG* msg) {
  CWinApp* app = AfxGetApp();
  if (app && g_appThread.load() == GetCurrentThreadId()) return app->PreTranslateMessage(msg);
  return CWnd::WalkPreTranslateTree(nullptr, msg);
}

BOOL AfxPumpMessage(MSG* msg) {
  // GetMessageA returns 0 for WM_QUIT and -1 on an error; both end the loop.
  if (::GetMessageA(msg, nullptr, 0, 0) <= 0) return FALSE;
  if (!AfxPreTranslateMessage(msg)) {
    ::TranslateMessage(msg);
    ::DispatchMessageA(msg);
  }
  return TRUE;
}

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPTSTR commandLine, int showCommand) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  g_appThread = GetCurrentThreadId();
  app->m_hInstance = instance;
  app->commandLine_ = commandLine ? commandLine : "";
  // GetBuffer(0) changes nothing and hands out a writable pointer, valid while commandLine_ is
  // left alone.
  app->m_lpCmdLine = app->commandLine_.GetBuffer(0);
  app->m_nCmdShow = showCommand;
  int result;
  if (!app->InitApplication() || !app->InitInstance()) {
    // A refused start skips the loop but still gets its ExitInstance.
    result = app->ExitInstance();
  } else {
    result = app->Run();
  }
  AfxDeleteTempMaps();
  g_appThread = 0;
  return result;
}

void AfxEnableControlContainer() {}

BOOL AfxInitRichEdit2() { return platform::controls::InitRichEdit() ? TRUE : FALSE; }
