#include "lobby/app/CLobbyClientApp.h"

#include <cstdlib>
#include <ctime>

#include "base/HighResClock.h"
#include "framework/DataFile.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFGSManager.h"
#include "framework/VFNetDispatcher.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/CLoginDlg.h"
#include "lobby/app/StartupSteps.h"
#include "lobby/core/CCityMgr.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/CPolicy.h"
#include "lobby/core/CSoundManager.h"
#include "lobby/core/CStringManager.h"
#include "lobby/core/LobbyMessages.h"
#include "lobby/core/LobbyTemplates.h"
#include "lobby/core/TextFile.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "platform/app/Afx.h"
#include "platform/kernel/File.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Thread.h"
#include "ui/core/UiLog.h"
#include "ui/res/ResMgr.h"
#include "ui/util/ProgramStrings.h"

namespace {

void ToClientLog(const char* line) { VField::VFGSManager::GetMainLog().Printf("%s", line); }

// A file the program cannot run without: missing or not readable as a data file, it gets
// the one box that names it.
// includeText receives the file's include lines (config.ini is written back with them).
bool LoadRequired(const char* file, VField::VFFileVarBase** variable, const char* failure,
                  MTS::_String* includeText = nullptr) {
  if (lobby::LoadPresentDataFile(file, variable, includeText)) return true;
  MessageBoxA(nullptr, failure, "文件错误", MB_OK);
  return false;
}

}  // namespace

CLobbyClientApp::CLobbyClientApp() : m_pRootConfig(new VField::VFFileVarBase()) {
  // The number every part of the program (and the game program) shares, known before
  // start-up.
  LobbyGameMessage();
}

CLobbyClientApp::~CLobbyClientApp() {
  StopTickThread();
  m_pLoginDlg.reset();
  m_pMainDlg.reset();
  delete m_pRootConfig;
}

BOOL CLobbyClientApp::InitInstance() {
  // Controls, the string table, the registry key, the dialog templates.
  INITCOMMONCONTROLSEX controls{8, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  CWinAppEx::InitInstance();
  AfxEnableControlContainer();
  AfxInitRichEdit2();
  SetRegistryKey("应用程序向导生成的本地应用程序");
  ui::InstallProgramStrings();
  ui::InstallProgramBitmaps();
  RegisterLobbyTemplates();

  // The skin needs 32 bits per pixel.
  HDC screen = GetDC(nullptr);
  const int bits = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  if (!lobby::EnsureColourDepth(m_displayModes, bits)) return TRUE;

  // The random generator, the game manager and the sound manager (which explains a
  // missing sound device in a box of its own and goes on silent).
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  CGameManager::GetInstance();
  CSoundManager::GetInstance();

  if (!LoadConfig()) return TRUE;

  // The main window, hidden until the hall has sent the game list; its construction
  // swaps in the updater's new version and extends PATH.
  m_pMainDlg = std::make_unique<CLobbyClientDlg>();
  if (!m_pMainDlg->Create(LobbyTemplate::kMainWindow, nullptr)) {
    m_pMainDlg.reset();
    return TRUE;
  }
  // Its box has been shown and the quit posted: no log-in dialog, no connector, no tick
  // thread, and nothing that an automatic log-in could send.
  if (m_pMainDlg->HaveTypeFilesFailed()) return TRUE;
  m_pMainWnd = m_pMainDlg.get();
  VFCliManager* manager = VFCliManager::GetInstance();
  manager->SetMainWindow(m_pMainDlg->GetSafeHwnd());

  // The log-in dialog, owned by the main window, shown and focused.
  m_pLoginDlg = std::make_unique<CLoginDlg>(m_pMainDlg.get());
  if (!m_pLoginDlg->Create(LobbyTemplate::kLogin, m_pMainDlg.get())) {
    m_pLoginDlg.reset();
    ::PostQuitMessage(0);
    return TRUE;
  }
  m_pMainDlg->SetForegroundWindow();
  m_pMainDlg->SetActiveWindow();
  m_pLoginDlg->ShowWindow(SW_SHOW);
  m_pLoginDlg->SetFocus();

  // The connectors report to the main window; the log-in connection's events go to the
  // log-in dialog.
  manager->CreateLoginConnector()->SetEventHandle(m_pLoginDlg.get());
  manager->CreateHallConnector();

  // The stop event, then the tick thread.
  m_hStopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (m_hStopEvent)
    m_hTickThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &AppTickThread, this, 0, nullptr));

  // 11. Automatic log-in.
  m_pLoginDlg->AutoLogin();
  return TRUE;
}

bool CLobbyClientApp::LoadConfig() {
  CCityMgr::GetInstance().Load(MTS::_String("city.txt"));
  CPolicy::GetInstance().Load(MTS::_String("policy.ini"));
  CStringManager::GetInstance().Load(MTS::_String("Strings.ini"));
  CResMgr::GetInstance().LoadFont(MTS::_String("UIFont.ini"));

  VFCliManager* manager = VFCliManager::GetInstance();
  // From here the toolkit's trace lines (scripts, classes, images) go to the client log.
  ui::SetLogSink(&ToClientLog);
  VField::VFFileVarBase* config = manager->GetConfigFile();
  if (!LoadRequired("config.ini", &config, "服务器配置文件config.ini不存在或格式错误,请先修复游戏",
                    &manager->GetHeaderText()))
    return false;
  manager->RegisterCommands();
  return LoadRequired("UIConfig.ini", &m_pRootConfig,
                      "UI资源配置文件UIConfig.ini不存在或格式错误,请检查是否游戏正确安装");
}

void CLobbyClientApp::Tick() {
  VFCliManager::GetInstance()->Run(0);
  HighResClock& clock = HighResClock::GetInstance();
  clock.Update();
  const float seconds = static_cast<float>(clock.GetSeconds());
  CResMgr::GetInstance().GetUpdateManager().Tick(seconds);
  CSoundManager::GetInstance().Update(seconds);
}

unsigned AppTickThread(void* app) {
  auto* self = static_cast<CLobbyClientApp*>(app);
  while (WaitForSingleObject(self->m_hStopEvent, 0) != WAIT_OBJECT_0) {
    self->Tick();
    Sleep(CLobbyClientApp::kTickPauseMs);
  }
  return 0;
}

void CLobbyClientApp::StopTickThread() {
  if (m_hTickThread) {
    SetEvent(m_hStopEvent);
    // The tick thread leaves the batch it is dispatching: under a flood it could hold
    // thousands of packages.
    VFCliManager* manager = VFCliManager::Existing();
    VFNetDispatcher* dispatcher = manager ? manager->GetDispatcher() : nullptr;
    if (dispatcher) dispatcher->SetStopping(true);
    // The tick thread may be inside a WM_NETEVENT sent to a window of this thread: the
    // wait serves sent messages until the thread has ended.
    for (;;) {
      const DWORD woke = MsgWaitForMultipleObjects(1, &m_hTickThread, FALSE, INFINITE, QS_SENDMESSAGE);
      if (woke != WAIT_OBJECT_0 + 1) break;
    }
    CloseHandle(m_hTickThread);
    m_hTickThread = nullptr;
    if (dispatcher) dispatcher->SetStopping(false);
  }
  if (m_hStopEvent) {
    CloseHandle(m_hStopEvent);
    m_hStopEvent = nullptr;
  }
}

int CLobbyClientApp::ExitInstance() {
  // The program is ending: what its connections still report (a hall that goes away while
  // the tick thread stops) reaches no window, which would otherwise stop the exit with a
  // box. The connection manager outlives the dialogs, so its connectors must not name
  // them any more either.
  if (VFCliManager* manager = VFCliManager::Existing()) {
    for (VFCliConnector* connector : {manager->GetLoginConnector(), manager->GetHallConnector()}) {
      if (!connector) continue;
      VFSocketEventHandle* handle = connector->GetEventHandle();
      if ((m_pLoginDlg && handle == m_pLoginDlg.get()) || (m_pMainDlg && handle == m_pMainDlg.get()))
        connector->SetEventHandle(nullptr);
    }
  }
  StopTickThread();
  if (m_pLoginDlg && m_pLoginDlg->GetSafeHwnd()) m_pLoginDlg->DestroyWindow();
  if (m_pMainDlg && m_pMainDlg->GetSafeHwnd()) m_pMainDlg->DestroyWindow();
  if (m_pMainWnd == m_pMainDlg.get()) m_pMainWnd = nullptr;
  delete m_pRootConfig;
  m_pRootConfig = nullptr;
  m_pLoginDlg.reset();
  m_pMainDlg.reset();
  // The connection and game managers end with the run. In a program's only run the process
  // ends next anyway; one that runs the program again (the tests) would otherwise find the
  // last run's connections, handlers naming its windows, config.ini as then loaded, and
  // its players.
  VFCliManager::EndInstance();
  CGameManager::GetInstance().Reset();
  ui::SetLogSink(nullptr);
  return CWinAppEx::ExitInstance();
}
