/*
 * Runs one client connection at a time with two threads that outlive it: one reads the stream,
 * cuts it into frames and hands them up, the other sends queued frames. m_state guides the calls:
 * 0 before Init, 1 ready, 2 connected. A successful connect keeps the connect lock for the life of
 * the connection; the receive thread gives it back in ClosePath, after OnClose. Close therefore
 * only flags and closes the socket, and the receive thread, failing in recv, does the rest. Direct
 * sends and the send thread meet in BaseSend, whose lock keeps frames whole.
 */
#include "socket/SimpleSocket.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/HighResClock.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"
#include "socket/BigDataBufferInfo.h"
#include "socket/ErrorLog.h"
#include "socket/FrameCutter.h"
#include "socket/LayerHeaders.h"
#include "socket/LayerTimeSynchronal.h"

using namespace sock::wire;

namespace sock {

namespace {

constexpr const char* kInitModule = "CSimpleSocket::Init(...)";
constexpr const char* kCreateEventFailed = "调用函数CreateEvent()返回错误";
constexpr const char* kCreateThreadFailed = "调用函数CreateThread()返回错误";
constexpr const char* kReceiveModule = "_RcvDataThread::OnParsing(...)";

// recv errors that end the connection.
bool IsFatalReceiveError(int error) {
  switch (error) {
    case WSAEINTR: case WSAEINVAL: case WSAENOTSOCK: case WSAEOPNOTSUPP: case WSAENETDOWN:
    case WSAECONNABORTED: case WSAECONNRESET: case WSAENOTCONN: case WSAESHUTDOWN:
    case WSANOTINITIALISED:
      return true;
    default:
      return false;
  }
}

bool IsIgnorableReceiveError(int error) {
  // WSAEINPROGRESS and WSAEMSGSIZE are passed over here, yet they end the connection on the
  // sending side.
  return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS || error == WSAEMSGSIZE;
}

// send errors after which the connection is closed first.
bool IsFatalSendError(int error) {
  switch (error) {
    case WSAEINTR: case WSAEFAULT: case WSAEINVAL: case WSAEINPROGRESS: case WSAENOTSOCK:
    case WSAEMSGSIZE: case WSAEOPNOTSUPP: case WSAENETDOWN: case WSAENETRESET:
    case WSAECONNABORTED: case WSAECONNRESET: case WSAENOBUFS: case WSAENOTCONN:
    case WSAESHUTDOWN: case WSANOTINITIALISED:
      return true;
    default:
      return false;
  }
}

}  // namespace

CSimpleSocket::CSimpleSocket() {
  // With its own chain head, this socket also has its own handshake state, so its waits do not mix
  // with those of other sockets.
  SetLayerHead(&m_layerHead);
  WSADATA data;
  const int started = WSAStartup(MAKEWORD(2, 2), &data);
  if (started != 0) {
    Log(kInitModule, started, 0, "调用函数WSAStartup()返回错误");
  } else {
    // Remembered so that WSACleanup is called only to match a WSAStartup that succeeded.
    m_bStarted = true;
  }
}

CSimpleSocket::~CSimpleSocket() {
  // The threads use the send queue, the buffers and the connect lock, so they must be gone before
  // any of these is released.
  StopThreads();
  m_hConnectLock.Reset();
  SND_Release();
  if (m_bStarted) WSACleanup();
}

void CSimpleSocket::StopThreads() {
  // A second call does nothing, so a call made before destruction does not clash with the one in
  // the destructor.
  if (m_bStopped) return;
  m_bStopped = true;
  // Set before the socket is closed: it makes the receive loop go back to its wait, where the exit
  // event can be seen, instead of reading on.
  m_bExiting.store(true);
  // The flag is not cleared first: a Close by the program may still be on its way to the
  // receive thread, which must report it as the program's own.
  if (m_state.load() >= 1) {
    {
      std::lock_guard<std::mutex> guard(m_connectionLock);
      if (m_socket.load() != INVALID_SOCKET) {
        m_bCloseMe.store(true);
        CloseSocket(m_socket);
      }
    }
    m_state.store(1);
  }
  // Each thread is joined before its handle and its events go.
  if (m_hSndThread) {
    SetEvent(m_hSndExit.Get());
    WaitForSingleObject(m_hSndThread.Get(), INFINITE);
    m_hSndThread.Reset();
  }
  m_hSndReady.Reset();
  m_hSndExit.Reset();
  if (m_hRcvThread) {
    SetEvent(m_hRcvExit.Get());
    WaitForSingleObject(m_hRcvThread.Get(), INFINITE);
    m_hRcvThread.Reset();
  }
  m_hConnected.Reset();
  m_hRcvExit.Reset();
}

int CSimpleSocket::Init(unsigned long layerFlags) {
  // Calling Init again after success returns 0 and leaves the layers as they are, even with other
  // flags.
  if (m_state.load() != 0) return 0;
  if (layerFlags != kKeepLayers) {
    // Only the low 16 bits count, for the stored flags and the chain alike: 0x10008 becomes
    // 0x0008.
    m_layerFlags.store(static_cast<std::uint16_t>(layerFlags));
    m_layerHead.SetLayerName(static_cast<std::uint32_t>(layerFlags & 0xFFFF));
  }
  // A retry after a failure creates only what is still missing.
  if (m_sndBlocks.empty() && SND_Init() != 0) {
    Log(kInitModule, WSAGetLastError(), 0, "调用函数SND_Init()返回错误");
    return -2;
  }
  // Made in this order; the result of a failure tells which one failed.
  struct Made {
    KernelHandle& handle;
    bool manualReset;
    bool signalled;
    int failure;
    bool networkError;
  };
  // The connected event is manual-reset because it stays set as long as there is something to
  // read. The connect lock is an auto-reset event that starts signalled, so one wait takes it. It
  // is an event rather than a mutex because the receive thread gives back what a connecting thread
  // took.
  const Made events[] = {
      {m_hConnected, true, false, -2, true},   {m_hRcvExit, true, false, -3, false},
      {m_hSndReady, false, false, -2, true},   {m_hSndExit, true, false, -3, false},
      {m_hConnectLock, false, true, -3, false},
  };
  for (const Made& made : events) {
    if (made.handle) continue;
    made.handle.Reset(CreateEventA(nullptr, made.manualReset, made.signalled, nullptr));
    if (!made.handle) {
      Log(kInitModule, made.networkError ? WSAGetLastError() : errno, 0, kCreateEventFailed);
      return made.failure;
    }
  }
  KernelHandle* threads[] = {&m_hRcvThread, &m_hSndThread};
  LPTHREAD_START_ROUTINE routines[] = {&_RcvDataThread, &_SndDataThread};
  for (int i = 0; i < 2; ++i) {
    if (*threads[i]) continue;
    threads[i]->Reset(CreateThread(nullptr, 0, routines[i], this, 0, nullptr));
    if (!*threads[i]) {
      Log(kInitModule, errno, 0, kCreateThreadFailed);
      return -4;
    }
  }
  // Set last: a connect is refused until all events and both threads exist.
  m_state.store(1);
  return 0;
}

void CSimpleSocket::SetRelayAddress(ULONG address, unsigned short port) {
  m_relayAddress = address;
  m_relayPort = port;
}

int CSimpleSocket::ConnectToServer(const unsigned char* host, unsigned short port,
                                   unsigned short localPort) {
  if (!host) return -1;
  const char* hostText = reinterpret_cast<const char*>(host);
  std::uint64_t connection = 0;

  // The relay is used only when both its address and port are set and the target is not on the
  // relay's own port. With a relay port of 9000, a connect to port 8000 goes through it and one to
  // port 9000 goes direct.
  if (m_relayAddress != INADDR_NONE && m_relayPort != 0xFFFF && port != m_relayPort) {
    in_addr relay;
    relay.s_addr = m_relayAddress;
    char relayText[16];
    std::snprintf(relayText, sizeof relayText, "%s", inet_ntoa(relay));
    // Any failure towards the relay, a failed handshake included, is reported as -5, not with
    // ConnectDirect's own code.
    if (ConnectDirect(relayText, m_relayPort, kNoLocalPort, connection) != 0) return -5;
    RelayRequest request;
    request.head = {DFLayerName_Bridges, 0, sizeof(RelayRequest)};
    request.port = port;
    request.address = inet_addr(hostText);
    request.localPort = localPort;
    unsigned char bytes[sizeof request];
    Store(bytes, request);
    // A relay that never got the request would leave a connection to nowhere.
    if (DirectSend(bytes, sizeof bytes, 1) != static_cast<int>(sizeof bytes)) {
      CloseIfCurrent(connection);
      return -5;
    }
    return 0;
  }
  return ConnectDirect(hostText, port, localPort, connection);
}

int CSimpleSocket::ConnectDirect(const char* hostText, unsigned short port, unsigned short localPort,
                                 std::uint64_t& connection) {
  // Fails with -2 before Init, or when an earlier connection is not fully wound up in time. A
  // connect made inside OnClose on the receive thread also ends here, because the lock goes back
  // only after OnClose returns.
  if (!m_hConnectLock || WaitForSingleObject(m_hConnectLock.Get(), kConnectLockWaitMs) != WAIT_OBJECT_0) {
    return -2;
  }
  if (m_state.load() != 1) {
    // From here on, each failure before the connection stands must give the lock back itself, or
    // no later connect could get it.
    SetEvent(m_hConnectLock.Get());
    return -3;
  }
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    Log("CSimpleSocket::ConnectToServer(...)", 0, 0, "调用函数socket()返回错误");
    SetEvent(m_hConnectLock.Get());
    return -4;
  }

  const BOOL on = TRUE;
  const int bufferSize = 65536;
  // Closing may linger up to ten seconds for data still to be sent. A refused option is only
  // logged; the connect goes on without it.
  const linger lingerTen{1, 10};
  if (setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on) != 0) {
    Log(kInitModule, WSAGetLastError(), 0, "调用函数setsockopt(SO_KEEPALIVE)返回错误");
  }
  if (setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&bufferSize),
                 sizeof bufferSize) != 0) {
    Log(kInitModule, WSAGetLastError(), 0, "调用函数setsockopt(SO_SNDBUF)返回错误");
  }
  if (setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bufferSize),
                 sizeof bufferSize) != 0) {
    Log(kInitModule, WSAGetLastError(), 0, "调用函数setsockopt(SO_RCVBUF)返回错误");
  }
  if (setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&lingerTen),
                 sizeof lingerTen) != 0) {
    Log(kInitModule, WSAGetLastError(), 0, "调用函数setsockopt(SO_LINGER)返回错误");
  }
  if (localPort != kNoLocalPort) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(localPort);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local);  // a failure is ignored
  }

  const sockaddr_in server = ServerAddress(hostText, port);
  m_serverAddr = server;

  // A new connection starts unflagged; the handle is published first so that a Close
  // from another thread can abort the connect.
  {
    std::lock_guard<std::mutex> guard(m_connectionLock);
    m_bCloseMe.store(false);
    m_socket.store(s);
    // The number names this connection for CloseIfCurrent. It changes together with the handle
    // under the lock, so a number never pairs with another connection's socket.
    connection = ++m_connectionNumber;
  }
  if (connect(s, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
    {
      std::lock_guard<std::mutex> guard(m_connectionLock);
      CloseSocket(m_socket);
    }
    // The connected event was never set, so the receive thread will not run ClosePath for this
    // attempt and the lock is released here.
    SetEvent(m_hConnectLock.Get());
    return -5;
  }

  // Connected before the receive thread starts reading, so no early frame is dropped.
  m_state.store(2);
  SetEvent(m_hConnected.Get());

  CParseLayerBase& shake = CParseLayerBase::GetShakeLayer();
  // Blocks until the receive thread has taken the answer, for at most 5000 ms. The connected event
  // must be set by now, or that thread would not be reading.
  if (!shake.GetFunctions().C_OnConnect(&shake, this, 0)) {
    // When the peer ended this connection during the wait, another thread may have
    // connected since: only this connection is closed.
    CloseIfCurrent(connection);
    return -6;
  }
  return 0;
}

int CSimpleSocket::Close(CECloseMode mode) {
  if (m_state.load() == 0) return -1;
  std::lock_guard<std::mutex> guard(m_connectionLock);
  // Returns without waiting for the connection to be wound up: OnClose comes later, from the
  // receive thread.
  return CloseLocked();
}

void CSimpleSocket::CloseIfCurrent(std::uint64_t connection) {
  std::lock_guard<std::mutex> guard(m_connectionLock);
  // If connection 3 gives up its handshake after another thread has opened connection 4, 3 differs
  // from 4 and nothing is closed.
  if (connection == m_connectionNumber && m_socket.load() != INVALID_SOCKET) CloseLocked();
}

int CSimpleSocket::CloseLocked() {
  // Flagged only when there is a connection to close: a flag left over would make the
  // next connection's peer close look like the program's own.
  if (m_socket.load() != INVALID_SOCKET) m_bCloseMe.store(true);
  const int result = CloseSocket(m_socket);
  m_state.store(1);
  return result;
}

void CSimpleSocket::ClosePath() {
  bool byProgram;
  {
    std::lock_guard<std::mutex> guard(m_connectionLock);
    // Read and cleared under the same lock Close uses to set it, so the flag belongs to the
    // connection ending now. When it is set, the program's close has already closed the socket.
    byProgram = m_bCloseMe.load();
    if (!byProgram) CloseSocket(m_socket);
    m_state.store(1);
    m_bCloseMe.store(false);
    // Puts the receive loop to sleep until the next connect; left set, the loop would call recv on
    // the closed socket again and again.
    ResetEvent(m_hConnected.Get());
  }
  // A count left over would swallow the first bytes of the next connection.
  m_skip = 0;
  // Nothing half-received outlives its connection: the next server's chunks of the same
  // number must not complete it.
  GetBigDataInbox().Clear();
  // A handshake still waiting for this connection's answer fails now; the connect lock
  // goes back only after that, so no newer connection's wait can be the one ended.
  m_layerHead.CancelHandshake();
  OnClose(byProgram ? CECloseMode_Program : CECloseMode_Peer);
  SetEvent(m_hConnectLock.Get());
}

DWORD CSimpleSocket::_RcvDataThread(void* self) {
  static_cast<CSimpleSocket*>(self)->ReceiveLoop();
  return 0;
}

DWORD CSimpleSocket::_SndDataThread(void* self) {
  static_cast<CSimpleSocket*>(self)->SendLoop();
  return 0;
}

void CSimpleSocket::LogWaitError(const char* module, int error) {
  const char* text = nullptr;
  switch (error) {
    case WSA_INVALID_HANDLE: text = "lphEvents数组中的一个或多个值不是合法的事件对象句柄。"; break;
    case WSA_NOT_ENOUGH_MEMORY: text = "无足够内存完成该操作。"; break;
    case WSA_INVALID_PARAMETER: text = "cEvents参数未包含合法的句柄数目。"; break;
    case WSAENETDOWN: text = "网络子系统失效。"; break;
    case WSANOTINITIALISED: text = "在调用本API之前应成功调用WSAStartup()。"; break;
    default: return;
  }
  Log(module, error, 0, text);
}

void CSimpleSocket::ReceiveLoop() {
  unsigned char buffer[kReceiveBufferSize];
  int have = 0;
  // When both are signalled the lower index is reported. During a stop the connected event may
  // thus win once more; recv then fails on the closed socket, ClosePath resets that event, and the
  // next wait reports the exit.
  const WSAEVENT events[2] = {m_hConnected.Get(), m_hRcvExit.Get()};
  bool wait = true;
  for (;;) {
    // After a read that brought bytes the connected event is still set (only this thread
    // resets it) and the exit event is not, unless StopThreads has begun: the wait would
    // return at once, so it is skipped.
    if (wait || m_bExiting.load()) {
      const DWORD waited = WSAWaitForMultipleEvents(2, events, FALSE, WSA_INFINITE, FALSE);
      if (waited == WSA_WAIT_EVENT_0 + 1) {
        Log("_RcvDataThread", 0, 0, "收到退出事件通知, 线程_RcvDataThread退出");
        return;
      }
      if (waited != WSA_WAIT_EVENT_0) {
        LogWaitError("_RcvDataThread::WSAWaitForMultipleEvents()", WSAGetLastError());
        continue;
      }
    }
    wait = true;
    // New bytes go behind the unfinished frame that the last cut left at the front of the buffer.
    const int got = recv(m_socket.load(), reinterpret_cast<char*>(buffer) + have, kReadSize, 0);
    if (got == SOCKET_ERROR) {
      const int error = WSAGetLastError();
      have = 0;
      if (IsIgnorableReceiveError(error)) {
        Log("_RcvDataThread::recv(...)", error, 0, "调用函数recv()返回错误.错误被忽略");
      } else if (IsFatalReceiveError(error)) {
        ClosePath();
        Log("_RcvDataThread::recv(...)", error, 1, "调用函数recv()返回错误.错误导致关闭Socket");
      } else {
        // An error nobody expects would repeat forever: the connection ends here too.
        ClosePath();
        Log("_RcvDataThread::recv(...)", error, 1, "调用函数recv()返回错误.errorCode未知");
      }
      continue;
    }
    if (got == 0) {
      have = 0;
      ClosePath();
      continue;
    }
    // What remains is the count of bytes not yet forming a whole frame. If 300 bytes arrive and
    // 260 of them make up complete frames, have becomes 40.
    have = CutFrames(buffer, have + got);
    wait = false;
  }
}

int CSimpleSocket::CutFrames(unsigned char* buffer, int have) {
  return sock::CutFrames(buffer, have, m_skip, kReceiveModule, [this](unsigned char* frame, int length) {
    // The handler gets the bytes behind the frame head and must return exactly their number; a
    // difference is logged, but cutting goes on.
    const int consumed = _OnParsing(frame + kFrameHeadSize, length, 0);
    if (consumed != length) Log(kReceiveModule, consumed, length, "调用函数OnParsing()返回值错误");
  });
}

void CSimpleSocket::SendLoop() {
  const WSAEVENT events[2] = {m_hSndReady.Get(), m_hSndExit.Get()};
  for (;;) {
    const DWORD waited = WSAWaitForMultipleEvents(2, events, FALSE, WSA_INFINITE, FALSE);
    if (waited == WSA_WAIT_EVENT_0 + 1) {
      Log("_SndDataThread", 0, 0, "收到退出事件通知, 线程_SndDataThread退出");
      return;
    }
    if (waited != WSA_WAIT_EVENT_0) {
      LogWaitError("_SndDataThread::WSAWaitForMultipleEvents()", WSAGetLastError());
      continue;
    }
    // Drains the whole queue for each wake-up: the event is auto-reset, so three quick ThreadSend
    // calls may signal only once.
    while (_PER_SND_CONTEXT* context = SND_GetSnd()) {
      const int sent = BaseSend(context->buffer, context->length);
      if (sent != context->length) {
        Log("_SndDataThread::SendToServer(...)", sent, context->length,
            "发送数据时调用函数SendToServer()返回值与代入值不同");
      }
      // The buffer goes back whether or not the send worked; a failed frame is logged and not
      // tried again.
      SND_EnterFree(context);
    }
  }
}

int CSimpleSocket::_OnParsing(const unsigned char* data, int length, unsigned int user) {
  CRUnpackParams params;
  params.user = user;
  unsigned char* cursor = nullptr;
  int delivered = 0;
  const _EMParseResult parsed = Unpack_C_Layer(data, length, cursor, delivered, &params);
  // Whether the socket is still connected is read after unpacking, since the connection may end
  // meanwhile.
  return DeliverUnpacked(parsed, cursor, delivered, length, params, m_state.load() == 2);
}

int CSimpleSocket::OnParsingBigData(CRBigDataBufferInfo* record, unsigned int user) {
  // Without an override, a complete large message counts as fully consumed.
  return record ? static_cast<int>(record->GetTotalLength()) : 0;
}

int CSimpleSocket::SendData(const unsigned char* data, int length, unsigned int user) {
  if (!data || length < 1 || length > kMaxBody) return 0;
  // Read once, so that the room check and the packing agree even if Init's flags change in
  // between.
  const unsigned short flags = m_layerFlags.load();
  if (length + HeaderRoom(flags) > kMaxFrameSize) return 0;
  unsigned char frame[kMaxFrameSize];
  // The payload sits at the very end of the frame and the layers write their headers in front of
  // it, moving the start back without copying. A 100-byte payload starts at kMaxFrameSize - 100,
  // and HeaderRoom has made sure the headers fit before it.
  unsigned char* payload = frame + kMaxFrameSize - length;
  std::memcpy(payload, data, static_cast<std::size_t>(length));
  unsigned char* out = nullptr;
  int outLength = 0;
  Pack_C_Layer(flags, payload, length, out, outLength, nullptr);
  return BaseSend(out, outLength);
}

int CSimpleSocket::_SendData(const unsigned char* data, int length, unsigned int user,
                             unsigned char headerCount) {
  // Handshake messages take this way because they must not pass through the layers they are about
  // to set up.
  return DirectSend(data, length, headerCount);
}

int CSimpleSocket::DirectSend(const unsigned char* data, int length, unsigned char headerCount) {
  if (!data || length < 1 || length > kMaxBody) return 0;
  unsigned char frame[kMaxFrameSize];
  // The head is the body length in four bytes followed by the header count; the length does not
  // include the head itself.
  Store<std::uint32_t>(frame, static_cast<std::uint32_t>(length));
  frame[4] = headerCount;
  std::memcpy(frame + kFrameHeadSize, data, static_cast<std::size_t>(length));
  const int total = length + kFrameHeadSize;
  const int sent = BaseSend(frame, total);
  // On success the caller gets the body length back, so a 3-byte hello returns 3, as the handshake
  // expects. Otherwise BaseSend's code passes through.
  return sent == total ? length : sent;
}

int CSimpleSocket::BaseSend(const unsigned char* frame, int length) {
  if (!frame || length < 1) return 0;
  // Results: 0 for nothing to send, -1 when not connected, -2 when too long, -3 when send failed,
  // else the full length.
  if (m_state.load() != 2) return -1;
  if (length > kMaxFrameSize) return -2;
  // Held for the whole frame, since send may take only a part: of 1000 bytes perhaps 600, then
  // 400. Another thread's bytes between the two would break the stream.
  std::lock_guard<std::mutex> guard(m_sendLock);
  int sent = 0;
  while (sent < length) {
    const int result = send(m_socket.load(), reinterpret_cast<const char*>(frame) + sent,
                            length - sent, 0);
    if (result == SOCKET_ERROR) {
      // Part of a frame on the wire leaves the stream out of step: close it as well.
      if (IsFatalSendError(WSAGetLastError()) || sent > 0) Close(CECloseMode_SendError);
      return -3;
    }
    sent += result;
  }
  return length;
}


// Queues a frame without any layer headers. The returned length means queued, not sent: a later
// failure shows only in the log.
int CSimpleSocket::ThreadSend(const unsigned char* data, int length) {
  if (!data || length < 1 || length > kMaxBody) return 0;
  if (m_state.load() != 2) return -1;
  _PER_SND_CONTEXT* context = SND_GetFree();
  if (!context) {
    Log("CSimpleSocket::ThreadSend(...)", 0, 0, "调用函数SND_GetFree返回NULL");
    return -1;
  }
  Store<std::uint32_t>(context->buffer, static_cast<std::uint32_t>(length));
  context->buffer[4] = 0;
  std::memcpy(context->buffer + kFrameHeadSize, data, static_cast<std::size_t>(length));
  context->length = length + kFrameHeadSize;
  SND_EnterSnd(context);
  // Signalled after the frame is queued; the other way round, the send thread could find the queue
  // empty and sleep with the frame left in it.
  SetEvent(m_hSndReady.Get());
  return length;
}

int CSimpleSocket::SendBigData(const unsigned char* data, int length, unsigned int user) {
  if (!data || length < 1) return 0;
  // The large-message layer is switched on for these frames only; the stored flags do not change.
  const unsigned short flags = static_cast<unsigned short>(m_layerFlags.load() | DFLayerName_BigData);
  // Each chunk is packed as a frame of its own, with its prepared header passed in params.
  // m_sendLock is held per chunk, so other sends may go out between them.
  return SendInChunks(data, length, [this, flags](const unsigned char* chunk, int n, CRPackParams& params) {
    unsigned char frame[kMaxFrameSize];
    unsigned char* payload = frame + kMaxFrameSize - n;
    std::memcpy(payload, chunk, static_cast<std::size_t>(n));
    unsigned char* out = nullptr;
    int outLength = 0;
    Pack_C_Layer(flags, payload, n, out, outLength, &params);
    return BaseSend(out, outLength);
  });
}

double CSimpleSocket::GetServerTime() {
  if (!(m_layerFlags.load() & DFLayerName_TimeSynchronal)) return 0.0;
  // The offset is local minus server clock, so subtracting it gives server time: 100.0 here with
  // an offset of 40.0 means 60.0 there. Until an answer has arrived the offset is 0 and the result
  // is plain local time.
  return HighResClock::GetInstance().Sample() - CLayerTimeSynchronal::GetInstance().GetOffset();
}

int CSimpleSocket::SND_Init() { return SND_Create(24) == 24 ? 0 : -1; }

int CSimpleSocket::SND_Create(int count) {
  if (count <= 0) return 0;
  std::unique_ptr<_PER_SND_CONTEXT[]> block;
  try {
    block = std::make_unique<_PER_SND_CONTEXT[]>(static_cast<std::size_t>(count));  // zeroed
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // SND_GetFree calls this with m_freeLock already held, so the lock must let the same thread
  // enter twice.
  MTS::_AutoLock guard(m_freeLock);
  for (int i = 0; i < count; ++i) {
    block[i].next = m_freeHead;
    m_freeHead = &block[i];
  }
  // Moving the block's owner does not move the contexts, so the pointers just linked stay valid.
  // Blocks are given up only together, in SND_Release.
  m_sndBlocks.push_back(std::move(block));
  return count;
}

_PER_SND_CONTEXT* CSimpleSocket::SND_GetFree() {
  MTS::_AutoLock guard(m_freeLock);
  // The pool grows on demand: with the first 24 contexts all in use, the 25th request adds 12
  // more, making 36.
  if (!m_freeHead && SND_Create(12) != 12) return nullptr;
  _PER_SND_CONTEXT* context = m_freeHead;
  m_freeHead = context->next;
  std::memset(context->buffer, 0, sizeof context->buffer);
  context->length = 0;
  context->next = nullptr;
  return context;
}

void CSimpleSocket::SND_EnterFree(_PER_SND_CONTEXT* context) {
  if (!context) return;
  MTS::_AutoLock guard(m_freeLock);
  context->next = m_freeHead;
  m_freeHead = context;
}

void CSimpleSocket::SND_EnterSnd(_PER_SND_CONTEXT* context) {
  if (!context) return;
  // The free list is a stack, but this queue appends at the tail so that frames leave in the order
  // they were queued.
  MTS::_AutoLock guard(m_sndLock);
  context->next = nullptr;
  if (m_sndTail) {
    m_sndTail->next = context;
  } else {
    m_sndHead = context;
  }
  m_sndTail = context;
}

_PER_SND_CONTEXT* CSimpleSocket::SND_GetSnd() {
  MTS::_AutoLock guard(m_sndLock);
  _PER_SND_CONTEXT* context = m_sndHead;
  if (!context) return nullptr;
  m_sndHead = context->next;
  // Without this the next SND_EnterSnd would link its frame behind a context already handed out,
  // and m_sndHead would never reach it.
  if (!m_sndHead) m_sndTail = nullptr;
  context->next = nullptr;
  return context;
}

void CSimpleSocket::SND_Release() {
  {
    MTS::_AutoLock guard(m_sndLock);
    // Both lists point into the blocks, so they are emptied before the memory goes. Frames still
    // queued are dropped unsent. The caller must have ended the send thread, which may hold a
    // context that is in neither list.
    m_sndHead = m_sndTail = nullptr;
  }
  MTS::_AutoLock guard(m_freeLock);
  m_freeHead = nullptr;
  m_sndBlocks.clear();
}

}  // namespace sock
