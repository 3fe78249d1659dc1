#include "lobby/core/VFCliConnector.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/HighResClock.h"
#include "base/MTLBase.h"
#include "framework/VFNCSynTime.h"
#include "framework/VFNetDispatcher.h"
#include "framework/VFRNetBuffer.h"
#include "lobby/core/LobbyWire.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFSocketEventHandle.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"

namespace {

// Every connector between its construction and the start of its destruction.
struct LiveConnectors {
  std::mutex lock;
  std::vector<VFCliConnector*> all;

  // With the lock held: the connector that is the package's source, or null.
  VFCliConnector* Find(const VField::VFRNetBuffer* package) {
    for (VFCliConnector* connector : all)
      if (connector->IsSourceOf(package)) return connector;
    return nullptr;
  }
};

std::uint64_t NextSerial() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

// Never destroyed: receive threads and the tick thread may look sources up during exit.
LiveConnectors& Live() { return MTS::detail::ProcessWide<LiveConnectors>(); }

}  // namespace

struct VFCliConnector::Attempt {
  VFCliConnector* connector;
  unsigned number;
};

VFCliConnector::VFCliConnector() : m_serial(NextSerial()) {
  LiveConnectors& live = Live();
  std::lock_guard<std::mutex> guard(live.lock);
  live.all.push_back(this);
}

VFCliConnector::~VFCliConnector() {
  KillConnectThread();
  if (VFCliManager* manager = VFCliManager::Existing()) manager->RemoveConnector(this);
  {
    LiveConnectors& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    live.all.erase(std::remove(live.all.begin(), live.all.end(), this), live.all.end());
  }
  {
    std::unique_lock<std::mutex> lock(m_lock);
    m_threadGone.wait(lock, [this] { return m_connectThreads == 0; });
  }
  StopThreads();
}

// ---- receiving ----

int VFCliConnector::OnParsing(const unsigned char* data, int length, unsigned int user) {
  if (!data || length < 2) return length;
  const std::uint16_t code = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
  if (code == LobbyCode::kSocketEvent) {
    // Connection events are raised here only; a server that sends one is not believed.
    VField::VFGSManager::GetMainLog().Printf("丢弃服务器发来的连接事件消息, 长度%d", length);
    return length;
  }
  if (code != LobbyCode::kTime) {
    Queue(data, length);
    return length;
  }
  if (length < static_cast<int>(sizeof(VFRTimeSyncPacket))) return length;
  if (data[2] == 0) {
    // The server asks for this side's time: answered at once, no window sees it.
    unsigned char answer[VField::VFRNetBuffer::kPayloadSize];
    const int n = length < VField::VFRNetBuffer::kPayloadSize ? length : VField::VFRNetBuffer::kPayloadSize;
    std::memcpy(answer, data, static_cast<std::size_t>(n));
    if (VField::VFNCSynTime::AnswerRequest(answer, n)) SendData(answer, n, 0);
  } else if (data[2] == 1) {
    TakeTimePackage(data, length);
  }
  return length;
}

void VFCliConnector::TakeTimePackage(const unsigned char* data, int length) {
  double roundTrip = 0.0;
  if (!VField::VFNCSynTime::TakeShorterReply(data, length, &roundTrip)) return;
  VFCliManager* manager = VFCliManager::Existing();
  if (!manager) return;
  if (roundTrip < kSynchronisedRoundTrip) manager->SetTimeSynchronised(1);
  if (roundTrip < kRestartTimerRoundTrip) manager->RestartTimeSyncTimer();
}

int VFCliConnector::OnClose(CECloseMode closer) {
  if (VFCliManager* manager = VFCliManager::Existing()) manager->RemoveConnector(this);
  if (closer != CECloseMode_Program) {
    VFRConnectionClosed event;
    event.closer = static_cast<std::uint8_t>(closer);
    Queue(&event, sizeof event);
  }
  return 0;
}

void VFCliConnector::Queue(const void* data, int length) {
  VFNetDispatcher::GetInstance().QueueCopy(data, length, this, m_serial);
}

bool VFCliConnector::IsSourceOf(const VField::VFRNetBuffer* package) const {
  return package && package->source == static_cast<const VField::VFPureDevice*>(this) &&
         package->sourceSerial == m_serial;
}

// ---- sending ----

int VFCliConnector::SendData(const unsigned char* data, int length, unsigned int user) {
  std::lock_guard<std::mutex> guard(m_sendLock);
  return VField::VFClientConnector::SendData(data, length, user);
}

// ---- connecting ----

bool VFCliConnector::IsConnectThreadRunning() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_hConnectThread && WaitForSingleObject(m_hConnectThread, 0) == WAIT_TIMEOUT;
}

bool VFCliConnector::ConnectAsync(std::uint32_t address, std::uint16_t port) {
  std::unique_lock<std::mutex> guard(m_lock);
  if (m_hConnectThread && WaitForSingleObject(m_hConnectThread, 0) == WAIT_TIMEOUT) return false;
  // An abandoned attempt's thread still works on this object's socket, address and port
  // until its aborted connect or handshake returns, which the kill's close makes prompt.
  // A new attempt begun beside it could have its fresh socket closed by the old one.
  if (!m_threadGone.wait_for(guard, std::chrono::milliseconds(kAbandonedAttemptWaitMs),
                             [this] { return m_connectThreads == 0; }))
    return false;
  if (IsConnected()) return false;
  if (m_hConnectThread) {
    CloseHandle(m_hConnectThread);
    m_hConnectThread = nullptr;
  }
  m_address = address;
  m_port = port;
  if (GetState() == 0) Init(1);
  auto attempt = std::make_unique<Attempt>(Attempt{this, ++m_attempt});
  HANDLE thread = CreateThread(nullptr, 0, &ConnectThreadProc, attempt.get(), 0, nullptr);
  if (!thread) return false;
  attempt.release();  // the thread owns it now
  m_hConnectThread = thread;
  ++m_connectThreads;
  return true;
}

void VFCliConnector::Disconnect() {
  KillConnectThread();
  if (IsConnected()) Close(CECloseMode_Program);
}

void VFCliConnector::KillConnectThread() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_hConnectThread) return;
  if (WaitForSingleObject(m_hConnectThread, 0) == WAIT_TIMEOUT) {
    ++m_attempt;  // the running attempt is no longer the one that may report
    // Ends a connect or a handshake under way promptly; the close is the program's own,
    // so it raises no event.
    Close(CECloseMode_Program);
  }
  CloseHandle(m_hConnectThread);
  m_hConnectThread = nullptr;
}

DWORD VFCliConnector::ConnectThreadProc(void* parameter) {
  std::unique_ptr<Attempt> attempt(static_cast<Attempt*>(parameter));
  attempt->connector->RunAttempt(attempt->number);
  return 0;
}

void VFCliConnector::RunAttempt(unsigned number) {
  if (GetState() == 0) Init(1);
  const std::uint8_t* a = reinterpret_cast<const std::uint8_t*>(&m_address);
  char host[16];
  std::snprintf(host, sizeof host, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
  ConnectToServer(reinterpret_cast<const unsigned char*>(host), m_port, kNoLocalPort);
  std::lock_guard<std::mutex> guard(m_lock);
  // An abandoned attempt reports nothing. Should it have connected after all (the abort
  // came before its socket existed), the connection is left standing: the next
  // ConnectAsync then answers false and the caller uses it, and no close from here can
  // reach a newer attempt's connection.
  if (number == m_attempt) OnConnectDone();
  --m_connectThreads;
  m_threadGone.notify_all();
}

int VFCliConnector::OnConnectDone() {
  // Called with m_lock held, so a KillConnectThread either came before (and this attempt
  // is not the current one) or comes after the result is queued.
  VFRConnectResult event;
  event.connected = IsConnected() ? 1 : 0;
  Queue(&event, sizeof event);
  if (m_hConnectThread) {
    CloseHandle(m_hConnectThread);
    m_hConnectThread = nullptr;
  }
  return 0;
}

// ---- delivery to windows ----

HWND VFCliConnector::NotifyWindowOf(const VField::VFRNetBuffer* package) {
  LiveConnectors& live = Live();
  std::lock_guard<std::mutex> guard(live.lock);
  VFCliConnector* connector = live.Find(package);
  return connector ? connector->GetNotifyWnd() : nullptr;
}

LRESULT VFCliConnector::RouteNetEvent(WPARAM code, LPARAM payload) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(payload);
  const VField::VFRNetBuffer* package = VField::VFRNetBuffer::FromPayload(bytes);
  if (!package) return 0;
  VFSocketEventHandle* handler = nullptr;
  {
    LiveConnectors& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    if (VFCliConnector* connector = live.Find(package)) handler = connector->GetEventHandle();
  }
  if (handler) handler->OnSocketEvent(static_cast<std::uint16_t>(code), bytes);
  return 0;
}
