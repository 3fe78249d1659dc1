#pragma once
// The application object: one per process, made by static construction. AfxWinMain runs
// it: InitApplication, InitInstance, then the message loop (Run) and ExitInstance.
//
// The loop takes every message, offers it to PreTranslateMessage (the attached windows
// from the target up to the main window, then the main window for messages of other
// top-level windows) and dispatches it. It ends when WM_QUIT arrives, at once when
// start-up left no main window, and when the main window is destroyed.
//
// Constructing the application installs the window message boxes (MessageBoxWindow.h)
// as the handler of MessageBoxA, unless a handler (a test's recorder) is installed.
//
// Threads: the UI thread, which runs AfxWinMain.

#include "platform/app/CCmdTarget.h"
#include "platform/app/CString.h"

class CWnd;

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(LPCTSTR appName = nullptr);
  ~CWinApp() override;

  CWnd* m_pMainWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPTSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWDEFAULT;
  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszProfileName = nullptr;
  MSG m_msgCur{};

  virtual BOOL InitApplication();
  virtual BOOL InitInstance();
  virtual int Run();
  virtual int ExitInstance();
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Called while the queue is empty; the base drops the temporary wrappers. TRUE asks for
  // another call before waiting.
  virtual BOOL OnIdle(LONG count);
  // Takes one message (waiting for it) and handles it; FALSE on WM_QUIT.
  BOOL PumpMessage();

  CWnd* GetMainWnd() const { return m_pMainWnd; }
  // The settings live under HKEY_CURRENT_USER\Software\<key>\<application name>.
  void SetRegistryKey(LPCTSTR key);
  // Icons of the program's resources have no picture on this platform's borderless
  // windows: every id gives the system's application icon.
  HICON LoadIcon(UINT id) const;
  HCURSOR LoadStandardCursor(LPCTSTR name) const;
  HICON LoadStandardIcon(LPCTSTR name) const;

 private:
  CString appName_;
  CString commandLine_;
  friend int AfxWinMain(HINSTANCE, HINSTANCE, LPTSTR, int);
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// The framework's entry: runs the application object.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPTSTR commandLine, int showCommand);
// One message of the calling thread taken and handled as the application's loop does
// (modal loops use it); FALSE on WM_QUIT, which it leaves for the caller.
BOOL AfxPumpMessage(MSG* msg);
// Offers a message to the application's PreTranslateMessage (or, without an application
// or on another thread, to the attached windows from the target upwards).
BOOL AfxPreTranslateMessage(MSG* msg);
// Web pages need no control container here (CHtmlView draws them itself): nothing to do.
void AfxEnableControlContainer();
// Registers the rich edit window class.
BOOL AfxInitRichEdit2();
