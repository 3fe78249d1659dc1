/*
 * Runs one outgoing TCP connection on a private completion port. Init starts the workers,
 * ConnectToServer connects, posts the single receive and runs the layers' exchanges, and the
 * workers then pass each frame through the layer chain to OnParsing. Sends take a context, build a
 * frame in it and post it; the worker that sees the completion frees the context. State, current
 * socket and the close lock are shared between callers and workers, and each context remembers the
 * socket it was posted on, so a late completion can be told from one of the present connection.
 */
#include "socket/IOCPConnecter.h"

#include <cstring>

#include "base/HighResClock.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"
#include "socket/ErrorLog.h"
#include "socket/FrameCutter.h"
#include "socket/LayerHeaders.h"
#include "socket/LayerTimeSynchronal.h"

using namespace sock::wire;

namespace sock {

namespace {

constexpr const char* kWorkerModule = "_Connecter_CompletionRoutine";
constexpr const char* kSendModule = "IOCPConnecter::SendData(...)";

}  // namespace

IOCPConnecter::IOCPConnecter() {
  SetLayerHead(&m_layerHead);
  WSADATA data;
  const int started = WSAStartup(MAKEWORD(2, 2), &data);
  if (started != 0) {
    Log("CSimpleSocket::Init(...)", started, 0, "调用函数WSAStartup()返回错误");
  } else {
    m_bStarted = true;
  }
}

// The workers stop before the contexts are released, because a worker may still be using one.
// WSACleanup comes last and only pairs with a WSAStartup that succeeded.
IOCPConnecter::~IOCPConnecter() {
  StopWorkers();
  IO_Release();
  if (m_bStarted) WSACleanup();
}

void IOCPConnecter::StopWorkers() {
  if (m_bStopped) return;
  m_bStopped = true;
  // The exchange hands the socket to one closer only, here or in Close. Receives and sends that
  // end because of this find m_socket changed in CloseIfCurrent, so they do not report a close.
  const SOCKET s = m_socket.exchange(INVALID_SOCKET);
  if (s != INVALID_SOCKET) closesocket(s);
  if (m_state.load() == 2) m_state.store(1);
  StopIoWorkers(m_hPort.Get(), m_workers);
  m_hPort.Reset();
}

int IOCPConnecter::Init() {
  if (m_state.load() != 0) return 0;
  m_hPort.Reset(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 0));
  if (!m_hPort) return -2;
  const int count = IoWorkerCount();
  if (!StartIoWorkers(m_hPort.Get(), count, &_Connecter_CompletionRoutine, this, m_workers)) {
    m_hPort.Reset();
    return -3;
  }
  Log("IOCPConnecter::Init()", count, 0, "启动_ParsingThread线程的数目");
  // Stored last, so that ConnectToServer is refused until the workers run. A failed Init leaves
  // state 0 and can be tried again.
  m_state.store(1);
  return 0;
}

int IOCPConnecter::ConnectToServer(const unsigned char* host, unsigned short port) {
  if (!host) return -1;
  if (m_state.load() != 1) return -2;
  const char* hostText = reinterpret_cast<const char*>(host);
  const SOCKET s = WSASocketA(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
  if (s == INVALID_SOCKET) return -11;
  if (CreateIoCompletionPort(reinterpret_cast<HANDLE>(s), m_hPort.Get(), reinterpret_cast<ULONG_PTR>(this), 0) !=
      m_hPort.Get()) {
    closesocket(s);
    return -12;
  }
  const sockaddr_in server = ServerAddress(hostText, port);
  if (connect(s, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
    closesocket(s);
    return -2;
  }
  _PER_IO_CONTEXT* context = IO_GetFree();
  if (!context) {
    Log("IOCPConnecter::ConnectToServer", 0, 0, "IO_GetFree返回NULL.无法创建IO包");
    closesocket(s);
    return -3;
  }
  // Connected before the receive is posted, so that a peer that closes at once is seen
  // closing this connection.
  m_socket.store(s);
  // The socket is stored before the state: a sender that sees state 2 loads m_socket next, and in
  // the other order could find INVALID_SOCKET.
  m_state.store(2);
  // One receive only: several would complete on several workers at once and could hand
  // the frames over out of order.
  context->m_Socket = s;
  IO_EnterRcvList(context);
  DoWSARecv(context);

  // The layers' own exchanges: the handshake, then the layers that answer names.
  if (!ConnectChain(m_layerHead)) {
    // Only this attempt's connection: the peer may have ended it during the wait.
    CloseIfCurrent(s, CECloseMode_Program);
    return -6;
  }
  return 0;
}

int IOCPConnecter::Close(CECloseMode mode) {
  if (m_state.load() == 0) return 0;
  std::lock_guard<std::recursive_mutex> guard(m_closeLock);
  // Checked again under the lock: of two threads closing together, the second finds state 1 here
  // and returns without calling OnClose.
  if (m_state.load() != 2) return 0;
  const int reported = OnClose(mode);
  if (reported != 0) Log("IOCPConnecter::Close()", reported, 0, "调用OnClose()时返回失败!");
  const SOCKET s = m_socket.exchange(INVALID_SOCKET);
  const int result = s != INVALID_SOCKET && closesocket(s) != 0 ? -1 : 0;
  m_state.store(1);
  // A handshake waiting for this connection's answer fails at once.
  m_layerHead.CancelHandshake();
  return result;
}

// Receives behind the bytes already held: with m_nHeld 100, new data lands at m_Buffer + 100 and
// may fill kBufferSize - 100 bytes. On false the context has already gone back to the free list,
// so the caller must not touch it.
bool IOCPConnecter::DoWSARecv(_PER_IO_CONTEXT* context) {
  context->m_Operation = IoRead;
  context->m_Overlapped = OVERLAPPED{};
  context->m_wsaBuf.buf = reinterpret_cast<char*>(context->m_Buffer + context->m_nHeld);
  context->m_wsaBuf.len = static_cast<ULONG>(_PER_IO_CONTEXT::kBufferSize - context->m_nHeld);
  DWORD flags = 0;
  if (WSARecv(context->m_Socket, &context->m_wsaBuf, 1, nullptr, &flags, &context->m_Overlapped,
              nullptr) == 0 ||
      WSAGetLastError() == WSA_IO_PENDING) {
    return true;
  }
  // A receive that could not be posted brings no completion, so its context has to be ended here;
  // it counts as a close by the peer.
  EndOperation(context, true, false);
  return false;
}

DWORD IOCPConnecter::_Connecter_CompletionRoutine(void* self) {
  static_cast<IOCPConnecter*>(self)->WorkerLoop();
  return 0;
}

void IOCPConnecter::WorkerLoop() {
  for (IoCompletion done; TakeIoCompletion(m_hPort.Get(), kWorkerModule, done);) {
    _PER_IO_CONTEXT* context = done.context;
    context->m_LastTime = HighResClock::GetInstance().Sample();
    if (!done.ok) {
      LogFailedCompletion(kWorkerModule, context, done.error);
      // A receive that fails is the receiving side's error, a send's the sender's.
      EndOperation(context, context->m_Operation == IoRead, context->m_Operation == IoWrite);
      continue;
    }
    if (context->m_Operation == IoRead) {
      OnReceiveDone(context, done.bytes);
    } else {
      // For a send, m_nHeld is the whole frame with its head. A differing count is only logged;
      // the context is freed and the connection stays open.
      if (done.bytes != static_cast<DWORD>(context->m_nHeld)) {
        Log("_Connecter_CompletionRoutine:: case IoWrite", static_cast<int>(done.bytes),
            context->m_nHeld, "发送的数据完成通知时长度不一致");
      }
      EndOperation(context, false, false);
    }
  }
}

void IOCPConnecter::OnReceiveDone(_PER_IO_CONTEXT* context, DWORD bytes) {
  // A receive of zero bytes means that the peer has ended its side of the stream.
  if (bytes == 0) {
    EndOperation(context, true, false);
    return;
  }
  context->m_nHeld += static_cast<int>(bytes);
  const char* module = "_Connecter_CompletionRoutine:: case IoRead";
  context->m_nHeld = CutFrames(context->m_Buffer, context->m_nHeld, context->m_nSkip, module,
                               [this, module](unsigned char* frame, int length) {
                                 const int consumed = _OnParsing(frame + kFrameHeadSize, length, 0);
                                 if (consumed != length) {
                                   Log(module, consumed, length,
                                       "IOCPConnecter::_OnParsing()调用失败 返回值与代入值不同");
                                 }
                               });
  // Posted only after the handlers have returned, which keeps the frames in order; a slow
  // OnParsing therefore delays the next receive. If a handler closed the connection, posting fails
  // and DoWSARecv frees the context.
  DoWSARecv(context);
}

void IOCPConnecter::CloseIfCurrent(SOCKET s, CECloseMode mode) {
  if (s == INVALID_SOCKET) return;
  // A new connection needs state 1 to begin; while this holds, none can.
  std::lock_guard<std::recursive_mutex> guard(m_closeLock);
  if (m_state.load() != 2 || m_socket.load() != s) return;
  Close(mode);
}

void IOCPConnecter::EndOperation(_PER_IO_CONTEXT* context, bool closeAsPeer, bool closeAsSender) {
  // Copied first: once on the free list, the context may be taken and cleared by another thread.
  const SOCKET s = context->m_Socket;
  if (context->m_Operation == IoWrite) IO_RmvSnd(context);
  IO_EnterFree(context);
  // Only the connection the operation belonged to, if it is still the one open.
  if (closeAsPeer || closeAsSender) {
    CloseIfCurrent(s, closeAsPeer ? CECloseMode_Peer : CECloseMode_SendError);
  }
}

// Returns length when all was consumed, by the layers or by OnParsing. With length 20 and 16 bytes
// left after the layers, an OnParsing result of 16 becomes 20, while 10 is returned as 10 and
// logged by the caller as a mismatch. The chain lock is dropped before OnParsing runs.
int IOCPConnecter::_OnParsing(const unsigned char* data, int length, unsigned int user) {
  unsigned char* cursor = const_cast<unsigned char*>(data);  // our own receive buffer
  int left = length;
  {
    auto chain = m_layerHead.LockChain();
    // data[-1] is the last byte of the frame head, where the sender wrote the header count; data
    // must therefore point into a whole frame, just behind its head.
    if (UnpackChain(m_layerHead, false, cursor, left, data[-1], nullptr) == 1) return length;
  }
  if (left <= 0) return length;
  const int result = OnParsing(cursor, left, user);
  return result == left ? length : result;
}

// Takes over the context whatever the result: the completion frees it, or this method does when
// posting fails.
int IOCPConnecter::PostFrame(_PER_IO_CONTEXT* context, const char* module) {
  const SOCKET s = m_socket.load();
  context->m_Socket = s;
  context->m_Operation = IoWrite;
  // Listed before WSASend, since a worker may handle the completion and free the context before
  // that call returns.
  IO_EnterSndList(context);
  DWORD sent = 0;
  if (WSASend(s, &context->m_wsaBuf, 1, &sent, 0, &context->m_Overlapped, nullptr) == 0) return 0;
  const int error = WSAGetLastError();
  if (error == WSA_IO_PENDING) return 0;
  Log(module, error, 0, "进行WSASend时返回错误");
  IO_RmvSnd(context);
  IO_EnterFree(context);
  if (IsFatalOverlappedSendError(error)) {
    CloseIfCurrent(s, CECloseMode_SendError);
    return -4;
  }
  return error == WSAEWOULDBLOCK ? 0 : -4;
}

int IOCPConnecter::SendData(const unsigned char* data, int length, unsigned int user) {
  if (!data || length < 1 || length > kMaxBody) return 0;
  if (m_state.load() != 2) return -1;
  _PER_IO_CONTEXT* context = nullptr;
  unsigned char* cursor = nullptr;
  int frameLength = length;
  int count;
  {
    // The room is the chain's that packs the frame: checked and packed under one lock.
    auto chain = m_layerHead.LockChain();
    if (length + ChainRoom(m_layerHead) > kMaxFrameSize) return 0;
    context = IO_GetFree();
    if (!context) {
      Log(kSendModule, 0, 0, "取得一个新单IO数据时调用函数IO_GetFree()返回NULL");
      return -3;
    }
    // The payload sits at the buffer's end, so the layers' headers and the frame head can be
    // written in front of it without moving it.
    unsigned char* payload = context->m_Buffer + _PER_IO_CONTEXT::kBufferSize - length;
    std::memcpy(payload, data, static_cast<std::size_t>(length));
    cursor = payload;
    count = PackChain(m_layerHead, false, cursor, frameLength, payload, length);
  }
  cursor -= kFrameHeadSize;
  // The length in the head covers the layers' headers and the payload but not the head itself: 100
  // bytes of payload with 8 of headers store 108. frameLength grows by the head only afterwards.
  Store<std::uint32_t>(cursor, static_cast<std::uint32_t>(frameLength));
  cursor[4] = static_cast<unsigned char>(count);
  frameLength += kFrameHeadSize;
  context->m_wsaBuf.buf = reinterpret_cast<char*>(cursor);
  context->m_wsaBuf.len = static_cast<ULONG>(frameLength);
  context->m_nHeld = frameLength;
  const int posted = PostFrame(context, "IOCPConnecter::SendData");
  return posted == 0 ? length : posted;
}

// Sends the body as given, without running the chain, so headerCount must match the headers
// already in data.
int IOCPConnecter::_SendData(const unsigned char* data, int length, unsigned int user,
                             unsigned char headerCount) {
  if (!data || length < 1 || length > kMaxBody) return 0;
  if (m_state.load() != 2) return -1;
  _PER_IO_CONTEXT* context = IO_GetFree();
  if (!context) {
    Log(kSendModule, 0, 0, "取得一个新单IO数据时调用函数IO_GetFree()返回NULL");
    return -3;
  }
  Store<std::uint32_t>(context->m_Buffer, static_cast<std::uint32_t>(length));
  context->m_Buffer[4] = headerCount;
  std::memcpy(context->m_Buffer + kFrameHeadSize, data, static_cast<std::size_t>(length));
  context->m_wsaBuf.buf = reinterpret_cast<char*>(context->m_Buffer);
  context->m_wsaBuf.len = static_cast<ULONG>(length + kFrameHeadSize);
  context->m_nHeld = length + kFrameHeadSize;
  const int posted = PostFrame(context, "IOCPConnecter::SendData");
  return posted == 0 ? length : posted;
}

// On -1 the context is untouched and stays the caller's; after any other result it is no longer
// the caller's to use.
int IOCPConnecter::SendData(ULONG_PTR contextValue) {
  auto* context = reinterpret_cast<_PER_IO_CONTEXT*>(contextValue);
  if (!context || m_state.load() != 2) return -1;
  // Read before posting, because a worker may already have freed the context when PostFrame
  // returns.
  const int held = context->m_nHeld;
  const int posted = PostFrame(context, "IOCPConnecter::SendData");
  return posted == 0 ? held : posted;
}

float IOCPConnecter::GetServerTime() {
  // The lock is held until the offset has been read, so the layer found stays in the chain
  // meanwhile.
  auto chain = m_layerHead.LockChain();
  auto* time = static_cast<CLayerTimeSynchronal*>(m_layerHead.FindLayer(DFLayerName_TimeSynchronal));
  if (!time) return 0.0f;
  return static_cast<float>(HighResClock::GetInstance().Sample() - time->GetOffset());
}

}  // namespace sock
