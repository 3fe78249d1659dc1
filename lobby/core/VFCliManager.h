#pragma once
// VFCliManager: the lobby's framework manager, a process-wide singleton. It owns the
// log-in and hall connectors, keeps the live connections that get a time request every
// 30 seconds (the hall after entering it, each room after entering it; never the log-in
// connection), reads the log-in server list from config.ini, writes the client log
// "Log/Client", registers the lobby's command classes and makes and finds the player
// objects by key. Its Run, called every 25 ms by the tick thread, lets the network
// dispatcher execute every queued package in arrival order.
//
// Threads:
// - UI thread: construction, RegisterCommands, the connector creation, AddConnector,
//   the object factory, the server list, the hooks.
// - Tick thread: Run, and through it everything the dispatcher executes.
// - Receive threads: RemoveConnector (from a connector's OnClose), RestartTimeSyncTimer
//   and SetTimeSynchronised (a quick time answer).
// - The timer thread: TimeSyncTimerProc.
// The live list has a lock of its own, held by add, remove and the timer's walk (which
// sends under it). The timer lock guards starting and stopping the time-synchronisation
// timer; the timer's callback never takes it, and no thread holds the live-list lock or a
// connector's lock while it takes it, so a restart that waits for a running callback
// cannot close a cycle. Lock order: timer lock, then (inside the callback) the live-list
// lock, then a connector's send lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "base/ArrayList.h"
#include "framework/VFGSManager.h"
#include "framework/VFNetDispatcher.h"
#include "lobby/core/LobbyHooks.h"
#include "platform/user/UserTypes.h"

class VFCliConnector;

// One log-in server of config.ini: the address as inet_addr gives it (network byte
// order; 0xFFFFFFFF for a text that is no dotted address) and the port.
struct VFRServerIPPort {
  std::uint32_t address = 0;
  std::uint16_t port = 0;
};

class VFCliManager : public VField::VFGSManager {
 public:
  static constexpr unsigned kTimeSyncPeriodMs = 30000;
  static constexpr unsigned kTimeSyncResolutionMs = 10;
  static constexpr unsigned kRestartedResolutionMs = 300;

  // The instance, constructed on the first call (on the UI thread during start-up).
  static VFCliManager* GetInstance();
  // The instance when it exists and is not being destroyed, else null; never creates
  // it (connectors and their threads ask through this).
  static VFCliManager* Existing();
  // Destroys the instance, if there is one: its connections close, and everything a
  // program run left in it (connectors, handlers, the loaded config.ini, the hooks) goes
  // with it, so the next GetInstance starts from nothing. UI thread, with no tick thread
  // running (the end of a program run).
  static void EndInstance();

  // ---- virtual operations, in the order of the manager contract ----
  ~VFCliManager() override;
  VField::GSObjectPure* FindObject(const VField::GSGlobalID& key) override;
  VField::GSObjectPure* CreateObject(const VField::GSGlobalID& key) override;
  void ReleaseObject(const VField::GSGlobalID& key) override;
  void Run(float seconds) override;
  bool FetchPackages() override;
  void ReleasePackage(VField::VFRNetBuffer* package) override;

  // Registers the twelve command classes, then reads the log-in server list from the
  // loaded config.ini (游戏["LoginServerList"]; an element without IP or Port is skipped).
  void RegisterCommands();
  void ReadLoginServerList();
  const MTLN::_ArrayList<VFRServerIPPort>& GetLoginServers() const { return m_loginServers; }
  // The variable config.ini is loaded into (start-up loads it; the log-in dialog writes it).
  VField::VFFileVarBase* GetConfigFile() { return GetRootFile(); }

  // Each makes its connector once: Init (1) at once (its socket threads start) and the
  // notify window set to the main window.
  VFCliConnector* CreateLoginConnector();
  VFCliConnector* CreateHallConnector();
  VFCliConnector* GetLoginConnector() const { return m_loginConnector.get(); }
  VFCliConnector* GetHallConnector() const { return m_hallConnector.get(); }
  // The window that receives WM_NETEVENT for this manager's connectors (start-up's main
  // window); connectors made before get it too.
  void SetMainWindow(HWND window);
  HWND GetMainWindow() const { return m_mainWindow.load(); }

  // ---- live connections ----
  void AddConnector(VFCliConnector* connector);
  void RemoveConnector(VFCliConnector* connector);
  bool IsLive(const VFCliConnector* connector);

  // ---- time synchronisation ----
  // Every 30 s: a 25-byte request 1/0 with t1 := the clock's raw time on every live
  // connection. user: the manager.
  static void TimeSyncTimerProc(DWORD_PTR user);
  // Starts the timer again (period 30000 ms, resolution 300 ms), so the next request
  // follows 30 s from now. Any thread that holds neither the live-list lock nor a
  // connector's lock; nothing after the manager began to go away.
  void RestartTimeSyncTimer();

  // ---- hooks the upper layers fill ----
  // The item catalogue that answers item keys (kind 7); none until the services set it.
  void SetItemCatalogue(IItemCatalogue* catalogue) { m_itemCatalogue = catalogue; }
  // The definition of an item key from the catalogue, or null.
  VFPropInfo* FindItem(const VField::GSGlobalID& key);
  // The server's text commands (2/0) go to OnTextCommand unless a handler replaces it
  // (an empty handler restores it).
  void SetTextCommandHandler(const VField::VFOnNetEvt& handler);
  // The handler of 2/0: its "msg" announcements reach the main window's ShowAnnouncement
  // on the UI thread, in order, while the dispatcher waits (nothing without a main
  // window). The parsing runs on the dispatcher's thread. 0.
  static int OnTextCommand(void* user, std::uint8_t* payload, int length);
  // The handler of 2/1: consumed without effect. 0.
  static int OnTextCommandAck(void* user, std::uint8_t* payload, int length) { return 0; }

 private:
  VFCliManager();
  VFCliConnector* CreateConnector(std::unique_ptr<VFCliConnector>& slot);

  MTLN::_ArrayList<VFRServerIPPort> m_loginServers;
  std::unique_ptr<VFCliConnector> m_loginConnector;
  std::unique_ptr<VFCliConnector> m_hallConnector;
  std::mutex m_liveLock;
  MTLN::_ArrayList<VFCliConnector*> m_live;
  std::mutex m_timerLock;
  bool m_timerStopped = false;  // under m_timerLock: no restart after the manager began to go
  std::atomic<HWND> m_mainWindow{nullptr};
  IItemCatalogue* m_itemCatalogue = nullptr;
};
