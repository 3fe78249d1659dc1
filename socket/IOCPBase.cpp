/*
 * Runs a TCP server on one completion port. Init creates the port, the workers, the listening
 * socket and the first connecters; StartServer then binds, posts accepts and starts the accept
 * thread, which posts more accepts and sweeps out silent or idle clients. An accept that completes
 * with data takes a connection slot, and its context becomes that connection's one receive
 * context, reposted after each read until the connection ends. Slots move from the free list to
 * the connected list and return when their last operation is released.
 */
#include "socket/IOCPBase.h"

#include <algorithm>
#include <cstring>

#include "base/HighResClock.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "socket/ErrorLog.h"
#include "socket/FrameCutter.h"
#include "socket/LayerHeaders.h"
#include "socket/LayerTables.h"
#include "socket/LayerTimeSynchronal.h"

using namespace sock::wire;

namespace sock {

namespace {

constexpr const char* kWorkerModule = "_CompletionRoutine";
constexpr const char* kStartModule = "IOCPBase::StartServer()";

double Now() { return HighResClock::GetInstance().Sample(); }

}  // namespace

IOCPBase::IOCPBase() {
  WSADATA data;
  const int started = WSAStartup(MAKEWORD(2, 2), &data);
  if (started != 0) {
    Log("CSimpleSocket::Init(...)", started, 0, "调用函数WSAStartup()返回错误");
  } else {
    m_bStarted = true;
  }
  m_layerHead.SetLayerName(1);
  // The seed that this server's handshake answers carry.
  BuildLayerTables(GetTickCount());
}

IOCPBase::~IOCPBase() {
  // The order matters: the workers use the contexts and slots, so they stop first; the slots point
  // at the connecters, so the lists go before m_connecters; Winsock ends after the sockets are
  // closed.
  StopServer();
  SH_Release();
  IO_Release();
  m_connecters.clear();
  if (m_bStarted) WSACleanup();
}

unsigned long IOCPBase::CreateConnecter(CConnecter** out, unsigned long count) {
  // Ownership passes to the caller as raw pointers; SH_Create puts them into m_connecters.
  for (unsigned long i = 0; i < count; ++i) out[i] = std::make_unique<CConnecter>(this).release();
  return count;
}

int IOCPBase::Init(unsigned long layerFlags) {
  // Works only from state 0 with no port, so a second Init on a running server changes nothing.
  if (m_state.load() != 0 || m_hPort) return -1;
  // 255 keeps the flags already set. Other values are cut to their low 16 bits, so 0x10003 becomes
  // 3, and go to both m_layerFlags and the layer head.
  if (layerFlags != 255) {
    m_layerFlags.store(static_cast<int>(layerFlags & 0xFFFF));
    m_layerHead.SetLayerName(static_cast<std::uint32_t>(layerFlags & 0xFFFF));
  }
  m_hPort.Reset(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 0));
  if (!m_hPort) return -1;
  const int count = m_workerCount > 0 ? m_workerCount : IoWorkerCount();
  if (!StartIoWorkers(m_hPort.Get(), count, &_CompletionRoutine, this, m_workers)) {
    // The workers that did start have stopped again, so that a later Init begins afresh.
    m_hPort.Reset();
    return -2;
  }
  Log("IOCPBase::Init()", count, 0, "启动_ParsingThread线程的数目");
  const int winsock = InitWinsock();
  if (winsock != 0) {
    Log("IOCPBase::Init()", winsock, 0, "InitWinsock()失败");
    StopServer();
    // StopServer set the flag; clearing it lets a later StopServer, the destructor's included, do
    // its work again.
    m_bStopped = false;
    // Shifts the socket errors clear of Init's own codes: -2 becomes -12 and -6 becomes -16.
    return winsock - 10;
  }
  if (SH_Create(kInitialConnecters) != static_cast<int>(kInitialConnecters)) {
    Log("IOCPBase::Init()", -1, 0, "SH_Init()初始化单句柄数据池失败失败");
    StopServer();
    m_bStopped = false;
    return -21;
  }
  m_state.store(1);
  return 0;
}

// Accept completions are queued to the port the listening socket belongs to, so it has to join the
// port before the first AcceptEx. m_listenSocket is set only on success; on failure the socket is
// closed here.
int IOCPBase::InitWinsock() {
  const SOCKET s = ReBuildSocket();
  if (s == INVALID_SOCKET) return -2;
  // AcceptEx and GetAcceptExSockaddrs are called directly: the platform provides them, so
  // looking them up cannot fail (-3, -4, -5 do not occur).
  if (CreateIoCompletionPort(reinterpret_cast<HANDLE>(s), m_hPort.Get(), reinterpret_cast<ULONG_PTR>(this), 0) !=
      m_hPort.Get()) {
    closesocket(s);
    return -6;
  }
  m_listenSocket.store(s);
  return 0;
}

SOCKET IOCPBase::ReBuildSocket() {
  return WSASocketA(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
}

int IOCPBase::StartServer(unsigned short port, long address) {
  if (m_state.load() != 1) return -1;
  const SOCKET listening = m_listenSocket.load();
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  // The address is taken in host byte order; 0 binds to all local interfaces.
  local.sin_addr.s_addr = htonl(static_cast<ULONG>(address));
  if (bind(listening, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    Log(kStartModule, WSAGetLastError(), 0, "监听绑定错误");
    return -2;
  }
  if (listen(listening, kBacklog) != 0) {
    Log(kStartModule, WSAGetLastError(), 0, "监听失败");
    return -3;
  }
  sockaddr_in bound{};
  int boundLength = sizeof bound;
  // With port 0 the system picks a free one at bind, so the real number is read back for the log
  // and m_port.
  if (getsockname(listening, reinterpret_cast<sockaddr*>(&bound), &boundLength) == 0) port = ntohs(bound.sin_port);
  m_hAcceptEvent.Reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  if (!m_hAcceptEvent) {
    Log(kStartModule, 0, 0, "CreateEvent()失败");
    return -4;
  }
  // FD_ACCEPT is signalled when a client arrives and no posted AcceptEx is left to take it, which
  // tells AcceptLoop to post more.
  if (WSAEventSelect(listening, m_hAcceptEvent.Get(), FD_ACCEPT) != 0) {
    Log(kStartModule, WSAGetLastError(), 0, "WSAEventSelect()失败");
    return -5;
  }
  if (DoAcceptEx(kAcceptsPerPost) < kAcceptsPerPost) {
    Log(kStartModule, 0, 0, "DoAcceptEx()失败");
    return -7;
  }
  // Manual reset, unlike the accept event: once set, the exit request stays visible to the accept
  // thread.
  m_hAcceptExit.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!m_hAcceptExit) {
    Log(kStartModule, 0, 0, "初始化AcceptEx线程 CreateEvent()退出事件失败");
    return -8;
  }
  // Set before the thread starts, because AcceptLoop reads it without a lock.
  m_lastIdleCheck = Now();
  m_hAcceptThread.Reset(CreateThread(nullptr, 0, &_AcceptExThread, this, 0, nullptr));
  if (!m_hAcceptThread) {
    Log(kStartModule, 0, 0, "启动AcceptEx线程 CreateThread()退出事件失败");
    return -9;
  }
  Log(kStartModule, port, 0, "启动成功");
  m_port.store(port);
  // Until this store PackageSendData refuses to pack anything.
  m_state.store(2);
  return 0;
}

void IOCPBase::StopServer() {
  if (m_bStopped) return;
  m_bStopped = true;
  // The accept thread goes first, so that no new accepts are posted while the sockets below are
  // being closed.
  if (m_hAcceptThread) {
    SetEvent(m_hAcceptExit.Get());
    WaitForSingleObject(m_hAcceptThread.Get(), INFINITE);
    m_hAcceptThread.Reset();
  }
  m_hAcceptExit.Reset();
  // Closing the sockets ends their operations at once, with packets queued ahead of the
  // workers' stop packets: posted accepts (their sockets too) and open connections.
  const SOCKET listening = m_listenSocket.exchange(INVALID_SOCKET);
  if (listening != INVALID_SOCKET) closesocket(listening);
  for (const auto& [context, s] : m_contexts.AcceptSockets()) closesocket(s);
  // Close runs over a copy of the connected list, since workers take slots off the real one
  // meanwhile.
  for (CConnecter* connecter : GetConnected()) connecter->Close(CECloseMode_Program);
  StopIoWorkers(m_hPort.Get(), m_workers);
  // The port must outlive the workers, which take their completions from it.
  m_hPort.Reset();
  m_hAcceptEvent.Reset();
  m_port.store(0);
  m_state.store(0);
}

// Posts up to count accepts and returns how many are outstanding. Running out of contexts or
// sockets ends the loop early, while a refused AcceptEx is undone and the next one tried.
int IOCPBase::DoAcceptEx(int count) {
  const SOCKET listening = m_listenSocket.load();
  int posted = 0;
  for (int i = 0; i < count; ++i) {
    _PER_IO_CONTEXT* context = IO_GetFree();
    if (!context) break;
    context->m_Operation = IoAccept;
    const SOCKET s = ReBuildSocket();
    if (s == INVALID_SOCKET) {
      IO_EnterFree(context);
      break;
    }
    context->m_Socket = s;
    context->m_LastTime = Now();
    // Listed before AcceptEx, because a worker may get the completion before the call returns, and
    // OnAcceptDone drops a context that is not on the list.
    IO_EnterAcceptEx(context);
    DWORD bytes = 0;
    // The end of the buffer is kept for the local and remote address. As the data length is not 0,
    // the accept completes only when the first bytes arrive or the client leaves, so a client that
    // connects and stays silent holds its context until CheckAcceptExList closes it.
    const DWORD dataLength = _PER_IO_CONTEXT::kBufferSize - 2 * kAddressField;
    // FALSE with WSA_IO_PENDING is the normal case: the accept is under way and its context now
    // belongs to the system.
    if (!AcceptEx(listening, s, context->m_Buffer, dataLength, kAddressField, kAddressField, &bytes,
                  &context->m_Overlapped) &&
        WSAGetLastError() != WSA_IO_PENDING) {
      IO_ExitAcceptEx(context);
      closesocket(s);
      IO_EnterFree(context);
      continue;
    }
    ++posted;
  }
  return posted;
}

DWORD IOCPBase::_AcceptExThread(void* self) {
  static_cast<IOCPBase*>(self)->AcceptLoop();
  return 0;
}

void IOCPBase::AcceptLoop() {
  const HANDLE events[2] = {m_hAcceptEvent.Get(), m_hAcceptExit.Get()};
  for (;;) {
    // The accept event has the lower index and so wins when both are signalled; the exit event is
    // then seen on the next round.
    const DWORD waited = WaitForMultipleObjects(2, events, FALSE, kAcceptWaitMs);
    if (waited == WAIT_OBJECT_0) {
      const int posted = DoAcceptEx(kAcceptsPerPost);
      Log("_AcceptExThread::DoAcceptEx(...)", posted, kAcceptsPerPost, "调用DoAcceptEx函数");
      if (posted != kAcceptsPerPost) {
        Log("_AcceptExThread::DoAcceptEx(...)", posted, kAcceptsPerPost, "调用DoAcceptEx函数返回值与代入值不同");
      }
      continue;
    }
    if (waited == WAIT_OBJECT_0 + 1) {
      Log("_AcceptExThread", 0, 0, "收到退出事件通知, 线程_AcceptExThread退出");
      return;
    }
    if (waited == WAIT_TIMEOUT) {
      // Both sweeps run only when a wait ends with no event, and the connected list is looked at
      // no more than once per kIdleCheckSeconds.
      const int silent = CheckAcceptExList();
      if (silent > 0) {
        Log("_AcceptExThread::CheckAcceptExList(...)", silent, 0, "连接成功但是没有发送数据的客户端个数");
      }
      const double now = Now();
      if (now - m_lastIdleCheck >= kIdleCheckSeconds) {
        m_lastIdleCheck = now;
        const int idle = CheckConnectedList();
        if (idle > 0) {
          Log("_AcceptExThread::CheckConnectedList(...)", idle, 0,
              "有连接成功(有数据收到)但是在一定时间没有数据活动的客户端个数");
        }
      }
      continue;
    }
    const DWORD error = GetLastError();
    if (error == 6) Log("_AcceptExThread", static_cast<int>(error), 0, "无效的 lphEvents 参数");
    if (error == 87) Log("_AcceptExThread", static_cast<int>(error), 0, "无效的 CEvents 参数");
    Sleep(100);  // a wait that cannot succeed must not spin
  }
}

int IOCPBase::CheckAcceptExList() {
  int closed = 0;
  for (const auto& [context, s] : m_contexts.AcceptSockets()) {
    DWORD seconds = 0xFFFFFFFFu;
    int length = sizeof seconds;
    if (getsockopt(s, SOL_SOCKET, SO_CONNECT_TIME, reinterpret_cast<char*>(&seconds), &length) != 0) continue;
    // SO_CONNECT_TIME gives 0xFFFFFFFF for a socket with no client yet. Such an accept is still
    // waiting and must stay posted.
    if (seconds == 0xFFFFFFFFu || seconds <= kSilentAcceptSeconds) continue;
    // Its accept then ends with ERROR_OPERATION_ABORTED and the worker frees the context.
    closesocket(s);
    ++closed;
  }
  return closed;
}

int IOCPBase::CheckConnectedList() {
  int closed = 0;
  const float now = static_cast<float>(Now());
  for (CConnecter* connecter : GetConnected()) {
    const int state = connecter->GetState();
    // A connecter marked for closing goes whatever its idle time.
    if (state == CConnecter::kStateToClose) {
      connecter->Close(CECloseMode_Program);
      ++closed;
      continue;
    }
    if (state != CConnecter::kStateConnected) continue;
    const float idle = connecter->GetTimeOfNoData();
    // Both the silence and the age of the connection must reach the limit. A connecter closed
    // since the state check reports -1 and is skipped here.
    if (idle < kIdleSeconds || now - connecter->GetAcceptTime() < kIdleSeconds) continue;
    Log("IOCPBase::CheckConnectedList(...)", static_cast<int>(idle), static_cast<int>(kIdleSeconds),
        "关闭超时没有数据活动的连接对象!");
    connecter->Close(CECloseMode_Program);
    ++closed;
  }
  return closed;
}

DWORD IOCPBase::_CompletionRoutine(void* self) {
  static_cast<IOCPBase*>(self)->WorkerLoop();
  return 0;
}

void IOCPBase::WorkerLoop() {
  // Each worker runs this loop until TakeIoCompletion returns false. A failed operation still owns
  // a context and perhaps a slot, so it goes to OnFailed for clean-up.
  for (IoCompletion done; TakeIoCompletion(m_hPort.Get(), kWorkerModule, done);) {
    _PER_IO_CONTEXT* context = done.context;
    // A shared send's completions may come on several workers at once.
    std::atomic_ref<double>(context->m_LastTime).store(Now(), std::memory_order_relaxed);
    if (!done.ok) {
      OnFailed(context, done.error);
      continue;
    }
    switch (context->m_Operation) {
      case IoAccept: OnAcceptDone(context, done.bytes); break;
      case IoRead: OnReceiveDone(context, done.bytes); break;
      case IoWrite: OnSendDone(context, done.bytes); break;
      default: break;
    }
  }
}

void IOCPBase::CloseAcceptSocket(_PER_IO_CONTEXT* context) {
  if (context->m_Socket != INVALID_SOCKET) closesocket(context->m_Socket);
  // Resetting the field makes a second call do nothing, so the handle is not closed twice.
  context->m_Socket = INVALID_SOCKET;
}

// Turns a completed accept into a served connection. Until Accepted succeeds, each way out must
// close the socket and give back the context, and also the slot once SH_GetFree has supplied one.
void IOCPBase::OnAcceptDone(_PER_IO_CONTEXT* context, DWORD bytes) {
  context->m_nHeld = bytes == 0 ? 0 : context->m_nHeld + static_cast<int>(bytes);
  if (!IO_ExitAcceptEx(context)) {
    Log(kWorkerModule, 0, 0, "收到操作为IoAccept的单IO数据,调用IO_ExitAcceptEx()发现已经不在队列中");
    CloseAcceptSocket(context);
    IO_EnterFree(context);
    return;
  }
  if (bytes == 0) {
    // The client left before sending anything: its socket goes too, not only the context.
    CloseAcceptSocket(context);
    IO_EnterFree(context);
    return;
  }
  _PER_HANDLE_CONTEXT* handle = SH_GetFree();
  if (!handle) {
    Log(kWorkerModule, 0, 0, "SH_GetFree()函数返回NULL");
    CloseAcceptSocket(context);
    IO_EnterFree(context);
    return;
  }
  CConnecter* connecter = handle->m_pConnecter;
  sockaddr* local = nullptr;
  sockaddr* remote = nullptr;
  int localLength = 0, remoteLength = 0;
  // These lengths must equal those passed to AcceptEx, or the addresses are looked for in the
  // wrong place.
  const DWORD dataLength = _PER_IO_CONTEXT::kBufferSize - 2 * kAddressField;
  GetAcceptExSockaddrs(context->m_Buffer, dataLength, kAddressField, kAddressField, &local, &localLength,
                       &remote, &remoteLength);
  sockaddr_in peer;
  std::memcpy(&peer, remote, sizeof peer);
  char ip[16];
  std::snprintf(ip, sizeof ip, "%s", inet_ntoa(peer.sin_addr));
  const unsigned short port = ntohs(peer.sin_port);

  // Valid only before the connecter has taken the socket. After that the connection is ended
  // through Close and EndReceive.
  auto refuse = [&] {
    CloseAcceptSocket(context);
    IO_EnterFree(context);
    SH_EnterFree(handle);
  };
  if (!BeforeAccept(ip, port)) {
    refuse();
    return;
  }
  if (!connecter->OnAcceptPre(ip, port)) {
    Log(kWorkerModule, 0, 0, "CConnecter::OnAcceptPre()拒绝连接处理");
    refuse();
    return;
  }
  const SOCKET listening = m_listenSocket.load();
  if (connecter->Accepted(context->m_Socket, &listening, &peer, true) != 0) {
    // A connection the connecter did not take is not served.
    Log(kWorkerModule, 0, 0, "CConnecter::Accepted()调用失败");
    refuse();
    return;
  }
  // From here the slot is in use: it joins the connected list, where the idle sweep and StopServer
  // find it, and the accept context is turned into its receive context.
  handle->BeginConnection();
  SH_EnterConnected(handle);
  context->m_Operation = IoRead;
  context->m_pHandle = handle;
  IO_EnterRcvList(context);
  // The accepted socket needs its own association with the port; without it the completions of its
  // receives and sends would not reach the workers.
  if (CreateIoCompletionPort(reinterpret_cast<HANDLE>(context->m_Socket), m_hPort.Get(),
                             reinterpret_cast<ULONG_PTR>(handle), 0) != m_hPort.Get()) {
    Log(kWorkerModule, 0, 0, "将Accepted的套接字关联到完成端口时CreateIoCompletionPort()调用失败");
    connecter->Close(CECloseMode_Program);
    EndReceive(context);
    return;
  }
  // Bytes that came with the accept are served before the first receive is posted, which keeps the
  // frames in order.
  CutFrames(context, connecter, true);
  if (!connecter->OnAccepted(context->m_Buffer, context->m_nHeld, ip, port)) {
    Log(kWorkerModule, 0, 0, "被CConnecter::OnAccepted()否决");
  }
  // Leftover bytes are only logged here. They stay at the start of the buffer, and the next
  // receive appends to them.
  if (context->m_nHeld > 0 && context->m_nHeld <= kFrameHeadSize) {
    Log(kWorkerModule, context->m_nHeld, 0, "数据长度小于4，数据包无效");
  } else if (context->m_nHeld > kFrameHeadSize) {
    Log(kWorkerModule, context->m_nHeld, 0, "数据长度小于用户指定的长度，数据包无效");
  }
  DoWSARecv(context);
}

void IOCPBase::CutFrames(_PER_IO_CONTEXT* context, CConnecter* connecter, bool withAccept) {
  context->m_nHeld = sock::CutFrames(
      context->m_Buffer, context->m_nHeld, context->m_nSkip, kWorkerModule,
      [this, connecter, withAccept](unsigned char* frame, int length) {
        // BeforeParse sees head and body, _OnParsing the body alone: for a 10-byte body they get
        // 15 and 10 bytes. A frame that BeforeParse rejects is dropped, but cutting goes on behind
        // it.
        if (withAccept && !BeforeParse(frame, length + kFrameHeadSize)) return;
        const int consumed = connecter->_OnParsing(frame + kFrameHeadSize, length, 0);
        if (consumed != length) {
          Log(kWorkerModule, consumed, length, "CConnecter::_OnParsing()调用失败 返回值与代入值不同");
        }
      });
}

// Posts the connection's next receive. Only one is outstanding at a time, which keeps the bytes in
// order and lets the parser run without a lock of its own. After true is returned another worker
// may already hold the context, so the caller must not touch it.
bool IOCPBase::DoWSARecv(_PER_IO_CONTEXT* context) {
  CConnecter* connecter = context->m_pHandle->m_pConnecter;
  context->m_Operation = IoRead;
  context->m_Socket = connecter->GetSocket();
  // The system wrote the result of the previous operation into this structure, so it is cleared
  // before reuse.
  context->m_Overlapped = OVERLAPPED{};
  // New bytes go behind the m_nHeld bytes of an incomplete frame, so the cutter sees the frame
  // whole.
  context->m_wsaBuf.buf = reinterpret_cast<char*>(context->m_Buffer + context->m_nHeld);
  context->m_wsaBuf.len = static_cast<ULONG>(_PER_IO_CONTEXT::kBufferSize - context->m_nHeld);
  DWORD flags = 0;
  // A receive that succeeds at once still queues a completion, so it is treated just like a
  // pending one and not processed here.
  if (WSARecv(context->m_Socket, &context->m_wsaBuf, 1, nullptr, &flags, &context->m_Overlapped,
              nullptr) == 0 ||
      WSAGetLastError() == WSA_IO_PENDING) {
    return true;
  }
  Log(kWorkerModule, WSAGetLastError(), 0, "进行Recive投递时调用WSARecv()失败");
  // A receive that cannot be posted is an error of the receiving side.
  connecter->Close(CECloseMode_Peer);
  EndReceive(context);
  return false;
}

void IOCPBase::OnReceiveDone(_PER_IO_CONTEXT* context, DWORD bytes) {
  CConnecter* connecter = context->m_pHandle->m_pConnecter;
  // Zero bytes on a stream socket mean that the peer has finished sending.
  if (bytes == 0) {
    connecter->Close(CECloseMode_Peer);
    EndReceive(context);
    return;
  }
  context->m_nHeld += static_cast<int>(bytes);
  CutFrames(context, connecter, false);
  DoWSARecv(context);
}

void IOCPBase::OnSendDone(_PER_IO_CONTEXT* context, DWORD bytes) {
  if (bytes != static_cast<DWORD>(context->m_nHeld)) {
    Log(kWorkerModule, static_cast<int>(bytes), context->m_nHeld, "发送的数据完成通知时长度不一致");
  }
  // Read before UnPackageSendData, which may free the context for reuse. A context without a slot
  // has no operation to release.
  _PER_HANDLE_CONTEXT* handle = context->m_pHandle;
  UnPackageSendData(context);
  if (handle) ReleaseOperation(handle);
}

void IOCPBase::OnFailed(_PER_IO_CONTEXT* context, DWORD error) {
  LogFailedCompletion(kWorkerModule, context, error);
  // The operation has ended all the same: its context and connection are wound up below
  // rather than lost.
  switch (context->m_Operation) {
    case IoAccept:
      // Off the accept list first: the sweeps read its socket there.
      IO_ExitAcceptEx(context);
      CloseAcceptSocket(context);
      IO_EnterFree(context);
      break;
    case IoRead: {
      // Our own close (the operation was aborted) or the peer's reset.
      CConnecter* connecter = context->m_pHandle->m_pConnecter;
      connecter->Close(error == ERROR_OPERATION_ABORTED ? CECloseMode_Program : CECloseMode_Peer);
      EndReceive(context);
      break;
    }
    case IoWrite:
      // The held length is passed as the byte count, so that the failure already logged is not
      // reported again as a length mismatch.
      OnSendDone(context, static_cast<DWORD>(context->m_nHeld));
      break;
    default:
      break;
  }
}

// Ends the receive side of a connection. The slot leaves the connected list first, so that sweeps
// no longer find it, and the handle is kept in a local because the context is given away. The
// release comes last, as it may put the slot up for reuse.
void IOCPBase::EndReceive(_PER_IO_CONTEXT* context) {
  _PER_HANDLE_CONTEXT* handle = context->m_pHandle;
  SH_RmvConnected(handle);
  IO_EnterFree(context);
  ReleaseOperation(handle);
}

void IOCPBase::ReleaseOperation(_PER_HANDLE_CONTEXT* handle) {
  // Only the release that ends the slot's last operation frees it, so a send still outstanding
  // keeps the slot from the next connection.
  if (handle && handle->ReleaseOperation()) SH_EnterFree(handle);
}

// Packs data once into a context that can be sent to many connections. Null means that nothing was
// packed: server not started, length outside 1 to kMaxBody, no room for the headers, or no free
// context. The caller ends its use with UnPackageSendData.
_PER_IO_CONTEXT* IOCPBase::PackageSendData(const unsigned char* data, int length) {
  if (m_state.load() != 2 || !data || length < 1 || length > kMaxBody) return nullptr;
  if (length + CSocketBase::HeaderRoom(static_cast<unsigned>(GetLayerName())) > kMaxFrameSize) return nullptr;
  _PER_IO_CONTEXT* context = IO_GetFree();
  if (!context) return nullptr;
  // The payload sits at the very end of the buffer, which leaves the room before it for the
  // headers that packing adds.
  unsigned char* payload = context->m_Buffer + _PER_IO_CONTEXT::kBufferSize - length;
  std::memcpy(payload, data, static_cast<std::size_t>(length));
  unsigned char* frame = nullptr;
  int frameLength = 0;
  m_packer.Pack_S_Layer(static_cast<unsigned short>(GetLayerName()), payload, length, frame, frameLength,
                        nullptr);
  context->m_Operation = IoWrite;
  context->m_wsaBuf.buf = reinterpret_cast<char*>(frame);
  context->m_wsaBuf.len = static_cast<ULONG>(frameLength);
  context->m_nHeld = frameLength;
  // This count keeps the context alive while sends are still being added. With three connecters it
  // can reach 4; even if all three complete early, 1 remains until the packager lets go.
  context->m_nPending = 1;  // the packager's own
  IO_EnterSndList(context);
  return context;
}

void IOCPBase::UnPackageSendData(_PER_IO_CONTEXT* context) {
  if (!context) return;
  // Only the call that brings the count to 0 frees the context, whichever thread makes it.
  if (context->AddPending(-1) == 0) {
    IO_RmvSnd(context);
    IO_EnterFree(context);
  }
}

int IOCPBase::SendMulSocket(const unsigned char* data, int length,
                            const std::vector<CConnecter*>& connecters) {
  _PER_IO_CONTEXT* context = PackageSendData(data, length);
  if (!context) return 0;
  for (CConnecter* connecter : connecters) {
    if (!connecter) continue;
    // A local end gets the plain data, not the packed frame, and does not touch the pending count.
    if (connecter->GetState() == CConnecter::kStateNotConnected && connecter->GetOnParsingFunc().IsSet()) {
      connecter->GetOnParsingFunc()(data, length, connecter, 0);
    } else {
      connecter->SendPackage(context);
    }
  }
  UnPackageSendData(context);
  // 0 means that the data could not be packed; otherwise this is the size of the list, null
  // entries included.
  return static_cast<int>(connecters.size());
}

void IOCPBase::SetCurrTime(float serverTime) {
  if (!(GetLayerName() & DFLayerName_TimeSynchronal)) return;
  // Server connections answer with the process-wide time layer.
  CLayerTimeSynchronal::GetInstance().SetServerOffset(Now() - static_cast<double>(serverTime));
}

int IOCPBase::SH_Create(unsigned long count) {
  if (count == 0) return 0;
  std::vector<CConnecter*> made(count, nullptr);
  // The smaller value keeps the loop inside the array, whatever an override of CreateConnecter
  // returns.
  const unsigned long n = std::min(count, CreateConnecter(made.data(), count));
  // SH_GetFree calls this with the same lock held, so the lock has to allow re-entry by its owner.
  // It also guards m_connecters, which GetSlotCount reads under it.
  MTS::_AutoLock guard(m_freeHandles.GetLock());
  for (unsigned long i = 0; i < n; ++i) {
    if (!made[i]) continue;
    m_connecters.emplace_back(made[i]);
    HandleNode* node = m_freeHandles.AddNew(nullptr);
    node->payload.m_pConnecter = made[i];
    node->payload.m_pServer = this;
    // Slot and connecter point at each other from now on, so a list node must keep its address
    // when it moves between lists.
    made[i]->SetHandleContext(&node->payload);
  }
  return static_cast<int>(n);
}

int IOCPBase::SH_Init() {
  return SH_Create(kInitialConnecters) == static_cast<int>(kInitialConnecters) ? 0 : -1;
}

_PER_HANDLE_CONTEXT* IOCPBase::SH_GetFree() {
  HandleNode* node;
  {
    MTS::_AutoLock guard(m_freeHandles.GetLock());
    // The lock is held while a new batch is made, so two workers that find the list empty do not
    // both add one.
    if (!m_freeHandles.GetHead() &&
        SH_Create(kMoreConnecters) != static_cast<int>(kMoreConnecters)) {
      return nullptr;
    }
    node = m_freeHandles.GetHead();
    if (!node) return nullptr;
    m_freeHandles.Remove(node);
  }
  // The slot is on no list now and belongs to this thread alone, so the hook runs outside the
  // lock.
  node->payload.m_pConnecter->Construct();
  return &node->payload;
}

void IOCPBase::SH_EnterFree(_PER_HANDLE_CONTEXT* handle) {
  if (!handle) return;
  // Destruct must run before the slot is listed, since another worker may take it and call
  // Construct right after.
  handle->m_pConnecter->Destruct();
  HandleNode* node = NodeOf(handle);
  if (node->owner) node->owner->Remove(node);
  // Added at the tail while SH_GetFree takes the head, so a slot just closed waits behind those
  // already free.
  m_freeHandles.AddTail(node);
}

void IOCPBase::SH_EnterConnected(_PER_HANDLE_CONTEXT* handle) {
  if (!handle) return;
  HandleNode* node = NodeOf(handle);
  if (node->owner) node->owner->Remove(node);
  m_connectedHandles.AddTail(node);
}

void IOCPBase::SH_RmvConnected(_PER_HANDLE_CONTEXT* handle) {
  if (!handle) return;
  HandleNode* node = NodeOf(handle);
  MTS::_AutoLock guard(m_connectedHandles.GetLock());
  // Test and removal happen under one lock. A slot on another list, or on none, is left alone, so
  // calling this twice does no harm.
  if (node->owner == &m_connectedHandles) m_connectedHandles.Remove(node);
}

// Drops the slots only; the connecters belong to m_connecters, which the destructor clears
// afterwards.
void IOCPBase::SH_Release() {
  m_connectedHandles.Clear();
  m_freeHandles.Clear();
}

// Returns a copy, so callers can close connections without holding the list's lock. The connecters
// exist until the destructor, but one may have been closed or reused by the time it is looked at.
std::vector<CConnecter*> IOCPBase::GetConnected() {
  std::vector<CConnecter*> connected;
  MTS::_AutoLock guard(m_connectedHandles.GetLock());
  for (HandleNode* node = m_connectedHandles.GetHead(); node; node = node->next) {
    connected.push_back(node->payload.m_pConnecter);
  }
  return connected;
}

unsigned IOCPBase::GetFreeSlotCount() {
  MTS::_AutoLock guard(m_freeHandles.GetLock());
  return m_freeHandles.GetCount();
}

unsigned IOCPBase::GetSlotCount() {
  MTS::_AutoLock guard(m_freeHandles.GetLock());
  return static_cast<unsigned>(m_connecters.size());
}

}  // namespace sock
