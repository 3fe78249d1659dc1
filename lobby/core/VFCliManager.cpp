/*
 * Owns the log-in and hall connectors and runs the work they share. A periodic timer sends one
 * time request to each connector in the live list, while Run steps the time and has the dispatcher
 * deliver queued packages. The live list holds plain pointers under its own lock, because the
 * timer callback walks it while other threads add and remove entries; a second lock orders timer
 * restarts against shutdown. The object functions at the end choose a table by the kind in a key
 * and pass its index on.
 */
#include "lobby/core/VFCliManager.h"

#include <cstring>

#include "base/HighResClock.h"
#include "framework/VFVarRef.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/LobbyWire.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFNCLobbyCommands.h"
#include "lobby/core/VFPayload.h"
#include "lobby/core/VFServerText.h"
#include "ui/core/ScriptNode.h"
#include "platform/kernel/File.h"
#include "platform/net/WinSock.h"
#include "socket/LayerBigData.h"
#include "socket/LayerBridges.h"
#include "socket/LayerDataEncrypt.h"
#include "socket/LayerDataValidity.h"
#include "socket/LayerTables.h"
#include "socket/ParseLayerBase.h"
#include "socket/LayerTimeSynchronal.h"

namespace {

// Set as the constructor's last step and cleared as the destructor's first, so Existing() gives
// null while a manager is being made or torn down.
std::atomic<VFCliManager*> g_instance{nullptr};
// Guards making the instance and taking it away.
std::mutex g_lifeLock;

// The owner of the instance. It is made with the first manager, after the protocol layers
// that manager's constructor makes, so at process exit it goes before them.
std::unique_ptr<VFCliManager>& Owner(VFCliManager* (*make)()) {
  // The first call runs make once; later calls ignore their argument. EndInstance can therefore
  // pass null, having seen under g_lifeLock that an instance was already made.
  static std::unique_ptr<VFCliManager> owner(make());
  return owner;
}

// config.ini's list of log-in servers.
const char kLoginServerListPath[] = "游戏[\"LoginServerList\"]";

}  // namespace

VFCliManager* VFCliManager::GetInstance() {
  if (VFCliManager* manager = g_instance.load()) return manager;
  std::lock_guard<std::mutex> guard(g_lifeLock);
  std::unique_ptr<VFCliManager>& owner = Owner([] { return new VFCliManager(); });
  // After EndInstance the static owner exists but is empty, and its initialiser does not run
  // again, so a new manager is made here.
  if (!owner) owner.reset(new VFCliManager());
  return owner.get();
}

void VFCliManager::EndInstance() {
  // Declared outside the locked block, so the manager is destroyed after g_lifeLock is released;
  // its destructor stops the timer and closes connections without holding up that lock.
  std::unique_ptr<VFCliManager> gone;
  {
    std::lock_guard<std::mutex> guard(g_lifeLock);
    if (!g_instance.load()) return;
    gone = std::move(Owner(nullptr));
  }
}

VFCliManager* VFCliManager::Existing() { return g_instance.load(); }

VFCliManager::VFCliManager() {
  // The socket library's protocol layers are process-wide objects made on first use. Made
  // here, before this manager, they go after it at process exit, so a connector of the
  // manager (or its time request) never frames through a layer that is already gone.
  LayerTables::GetInstance();
  CLayerBridges::GetInstance();
  CLayerBigData::GetInstance();
  CLayerTimeSynchronal::GetInstance();
  CLayerDataEncrypt::GetInstance();
  CLayerDataValidity::GetInstance();
  CParseLayerBase::GetShakeLayer();
  // The timer may fire before the constructor ends; the live list is still empty then, so the
  // callback returns at once.
  GetTimer().Start(kTimeSyncPeriodMs, kTimeSyncResolutionMs, reinterpret_cast<DWORD_PTR>(this),
                   &VFCliManager::TimeSyncTimerProc, TIME_PERIODIC);
  if (GetFileAttributesA("Log") == INVALID_FILE_ATTRIBUTES) CreateDirectoryA("Log", nullptr);
  GetMainLog().Open(MTS::_String("Log/Client"), true);
  // An empty handler selects OnTextCommand for sub-command 0; sub-command 1 gets its own handler
  // on the next line.
  SetTextCommandHandler(VField::VFOnNetEvt{});
  GetDispatcher()->SetEventHandler(LobbyCode::kServerText, 1, VField::VFOnNetEvt{this, &OnTextCommandAck});
  g_instance.store(this);
}

VFCliManager::~VFCliManager() {
  // Cleared first because a connector's destructor and OnClose ask Existing() for the manager to
  // leave its list; with null they skip that call into a manager being destroyed.
  g_instance.store(nullptr);
  {
    // From here on no restart: the timer stays stopped while everything goes.
    std::lock_guard<std::mutex> guard(m_timerLock);
    // Set under the lock that RestartTimeSyncTimer takes, so a restart waiting on a receive thread
    // finds the flag and leaves the timer stopped.
    m_timerStopped = true;
    GetTimer().Stop();
  }
  {
    std::lock_guard<std::mutex> guard(m_liveLock);
    m_live.Clear();
  }
  for (std::unique_ptr<VFCliConnector>* slot : {&m_loginConnector, &m_hallConnector}) {
    // A close by the program queues no closed event, so shutdown is not reported as a lost
    // connection.
    if (*slot && (*slot)->IsConnected()) (*slot)->Close(CECloseMode_Program);
    slot->reset();
  }
}

// ---- commands and configuration ----

void VFCliManager::RegisterCommands() {
  RegisterLobbyCommands(GetCommandTree());
  ReadLoginServerList();
}

void VFCliManager::ReadLoginServerList() {
  // Emptied first, so reading the list again replaces the servers instead of adding them twice.
  m_loginServers.Clear();
  for (const ui::ScriptNode& element : ui::ScriptNode::AtPath(MTS::_String(kLoginServerListPath)).Children()) {
    if (!element.Has("IP") || !element.Has("Port")) continue;  // an element without either is skipped
    VFRServerIPPort server;
    server.address = inet_addr(element.Text("IP").GetString());
    // A text where the number belongs gives 0, as a missing number would.
    server.port = static_cast<std::uint16_t>(element.Int("Port", 0, 0, 0xFFFF));
    m_loginServers.Add(server);
  }
}

// ---- connectors ----

VFCliConnector* VFCliManager::CreateConnector(std::unique_ptr<VFCliConnector>& slot) {
  if (!slot) {
    slot = std::make_unique<VFCliConnector>();
    slot->Init(1);
    // Gives a new connector the current window; SetMainWindow updates those already made, so
    // either order of calls works. The connector is not live yet: it gets time requests once
    // AddConnector lists it.
    slot->SetNotifyWnd(m_mainWindow.load());
  }
  return slot.get();
}

VFCliConnector* VFCliManager::CreateLoginConnector() { return CreateConnector(m_loginConnector); }
VFCliConnector* VFCliManager::CreateHallConnector() { return CreateConnector(m_hallConnector); }

void VFCliManager::SetMainWindow(HWND window) {
  m_mainWindow.store(window);
  for (VFCliConnector* connector : {m_loginConnector.get(), m_hallConnector.get()})
    if (connector) connector->SetNotifyWnd(window);
}

void VFCliManager::AddConnector(VFCliConnector* connector) {
  if (!connector) return;
  std::lock_guard<std::mutex> guard(m_liveLock);
  // A second entry for the same connector would send it two requests per timer period.
  for (unsigned i = 0; i < m_live.GetCount(); ++i)
    if (m_live.GetAt(i) == connector) return;
  m_live.Add(connector);
}

void VFCliManager::RemoveConnector(VFCliConnector* connector) {
  std::lock_guard<std::mutex> guard(m_liveLock);
  // Runs from the end so a removal cannot skip an entry: with A, B, C, removing index 1 moves C
  // there, and C was already checked.
  for (unsigned i = m_live.GetCount(); i-- > 0;)
    if (m_live.GetAt(i) == connector) m_live.RemoveAt(i);
}

// Compares addresses without dereferencing them, so a pointer to a destroyed connector may be
// asked about.
bool VFCliManager::IsLive(const VFCliConnector* connector) {
  std::lock_guard<std::mutex> guard(m_liveLock);
  for (unsigned i = 0; i < m_live.GetCount(); ++i)
    if (m_live.GetAt(i) == connector) return true;
  return false;
}

// ---- time synchronisation ----

void VFCliManager::TimeSyncTimerProc(DWORD_PTR user) {
  auto* manager = reinterpret_cast<VFCliManager*>(user);
  // Held through all the sends: once RemoveConnector returns, this callback no longer uses the
  // removed connector, which may then be freed.
  std::lock_guard<std::mutex> guard(manager->m_liveLock);
  if (manager->m_live.GetCount() == 0) return;
  VFRTimeSyncPacket request{};
  request.code = LobbyCode::kTime;
  request.state = 0;
  request.t1 = HighResClock::GetInstance().Sample();
  request.t2 = 0.0;
  unsigned char bytes[sizeof request];
  std::memcpy(bytes, &request, sizeof request);
  // The index advances past kept entries only; after a removal the next entry has moved into the
  // same place.
  for (unsigned i = 0; i < manager->m_live.GetCount();) {
    VFCliConnector* connector = manager->m_live.GetAt(i);
    if (!connector) {
      manager->m_live.RemoveAt(i);
      continue;
    }
    connector->SendData(bytes, sizeof bytes, 0);
    ++i;
  }
}

void VFCliManager::RestartTimeSyncTimer() {
  // The callback needs m_liveLock, so a caller holding that lock would deadlock with the wait in
  // Start.
  std::lock_guard<std::mutex> guard(m_timerLock);
  if (m_timerStopped) return;
  // Start stops the running timer first, waiting for a callback under way.
  GetTimer().Start(kTimeSyncPeriodMs, kRestartedResolutionMs, reinterpret_cast<DWORD_PTR>(this),
                   &VFCliManager::TimeSyncTimerProc, TIME_PERIODIC);
}

// ---- the per-tick step ----

void VFCliManager::Run(float seconds) {
  StepTime(seconds, true);
  VFNetDispatcher* dispatcher = GetDispatcher();
  dispatcher->DispatchIncoming(this);
  dispatcher->DispatchPending(this);
  // Recycling follows both dispatch passes, when the handlers they called have returned.
  dispatcher->RecycleBuffers();
}

bool VFCliManager::FetchPackages() { return GetDispatcher()->MoveIncomingToWork(); }

void VFCliManager::ReleasePackage(VField::VFRNetBuffer* package) { GetDispatcher()->MoveToDone(package); }

void VFCliManager::SetTextCommandHandler(const VField::VFOnNetEvt& handler) {
  // A handler without a function restores the built-in one, which shows announcements in the main
  // window.
  const VField::VFOnNetEvt chosen = handler.function ? handler : VField::VFOnNetEvt{this, &OnTextCommand};
  GetDispatcher()->SetEventHandler(LobbyCode::kServerText, 0, chosen);
}

int VFCliManager::OnTextCommand(void*, std::uint8_t* payload, int length) {
  for (const MTS::_String& announcement : lobby::ParseServerText(lobby::ServerTextScript(VFPayload(payload, length)))) {
    // The window is looked up inside the step, on its own thread; when there is none, the
    // announcement is dropped.
    lobby::RunOnMainWindowThread([&announcement] {
      if (ILobbyMainWindow* main = lobby::MainWindow()) main->ShowAnnouncement(announcement);
    });
  }
  return 0;
}

// ---- the object factory ----

VField::GSObjectPure* VFCliManager::FindObject(const VField::GSGlobalID& key) {
  switch (key.kind) {
    case ObjectKind::kServerObject: return GSNPCObject::GetByIndex(key.index);
    case ObjectKind::kPlayer: return VFPlayerObject::GetByIndex(key.index);
    default: return nullptr;  // items are no server objects: FindItem answers them
  }
}

VField::GSObjectPure* VFCliManager::CreateObject(const VField::GSGlobalID& key) {
  switch (key.kind) {
    case ObjectKind::kServerObject: return GSNPCObject::CreateAt(key.index);
    case ObjectKind::kPlayer:
      // 0xFFFF would take any free place, whose number no server knows.
      return key.index == ObjectKind::kNoIndex ? nullptr : VFPlayerObject::Create(key.index);
    default: return nullptr;
  }
}

void VFCliManager::ReleaseObject(const VField::GSGlobalID& key) {
  switch (key.kind) {
    case ObjectKind::kServerObject: GSNPCObject::ReleaseAt(key.index); break;
    case ObjectKind::kPlayer:
      // An index with no player is ignored, so releasing the same key twice does no harm.
      if (VFPlayerObject* object = VFPlayerObject::GetByIndex(key.index)) delete object;
      break;
    case ObjectKind::kItem:
      if (m_itemCatalogue) m_itemCatalogue->ReleaseItem(key.index);
      break;
    default: break;
  }
}

VFPropInfo* VFCliManager::FindItem(const VField::GSGlobalID& key) {
  if (key.kind != ObjectKind::kItem || !m_itemCatalogue) return nullptr;
  return m_itemCatalogue->FindItem(key.index);
}
