/*
 * Runs one accepted TCP connection: it takes over the socket, posts sends as overlapped writes,
 * passes received bytes to the unpacking and closes. Data to be framed goes through PostFrame,
 * which reserves the handle and fills an IO context; ready contexts skip that step, and both ways
 * end in Post. Accepted has to succeed before anything is posted; until then a set m_onParsing
 * receives the data of the send methods that take bytes. m_socket decides who closes: the thread
 * that exchanges it out does.
 */
#include "socket/Connecter.h"

#include <algorithm>
#include <cstring>

#include "base/HighResClock.h"
#include "platform/kernel/Sync.h"
#include "socket/BigDataBufferInfo.h"
#include "socket/ErrorLog.h"
#include "socket/IOCPBase.h"
#include "socket/LayerHeaders.h"

using namespace sock::wire;

namespace sock {

namespace {

constexpr const char* kSendModule = "CConnecter::SendData(...)";
constexpr const char* kNoContext = "取得一个新单IO数据时调用函数IO_GetFree()返回NULL";

float Now() { return static_cast<float>(HighResClock::GetInstance().Sample()); }


}  // namespace

// The idle event is manual-reset and starts signalled, so destroying a connecter that never sent
// anything does not block.
CConnecter::CConnecter(IOCPBase* server)
    : m_pServer(server), m_hSendIdle(CreateEventA(nullptr, TRUE, TRUE, nullptr)) {
  // A server's connections answer hellos with the flags configured for the server.
  if (server) SetLayerHead(server->GetLayerHead());
}

CConnecter::~CConnecter() {
  // Taken out by exchange, as in Close, so the socket is closed only once. OnClose is not called
  // from here.
  const SOCKET s = m_socket.exchange(INVALID_SOCKET);
  if (s != INVALID_SOCKET) closesocket(s);
  // No thread is left inside a send of this object when it goes.
  if (m_hSendIdle) WaitForSingleObject(m_hSendIdle.Get(), INFINITE);
}

int CConnecter::GetLayerName() { return m_pServer ? m_pServer->GetLayerName() : 0; }

void CConnecter::StartSend() {
  if (m_inSend.fetch_add(1) == 0 && m_hSendIdle) ResetEvent(m_hSendIdle.Get());
}

void CConnecter::EndSend() {
  if (m_inSend.fetch_sub(1) == 1 && m_hSendIdle) SetEvent(m_hSendIdle.Get());
}

// On a negative return the socket has been neither stored nor closed, so it is still the caller's.
// A failure to set TCP_NODELAY is only logged.
int CConnecter::Accepted(SOCKET s, const SOCKET* listening, const sockaddr_in* peer, bool withData) {
  constexpr const char* kModule = "CConnecter::Accepted(...)";
  if (s == INVALID_SOCKET || !listening || !peer) return -1;
  if (m_state.load() == kStateConnected) {
    Log(kModule, 0, 0, "试图Accepted一个m_State为DFConnecterState_Connected的CConnecter实例");
    return -2;
  }
  if (setsockopt(s, SOL_SOCKET, SO_UPDATE_ACCEPT_CONTEXT, reinterpret_cast<const char*>(listening),
                 sizeof *listening) != 0) {
    Log(kModule, WSAGetLastError(), 0, "setsockopt(SO_UPDATE_ACCEPT_CONTEXT)调用错误");
    return -3;
  }
  const BOOL on = TRUE;
  setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on);
  if (setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on) != 0) {
    Log(kModule, WSAGetLastError(), 0, "setsockopt(TCP_NODELAY)调用错误");
  }
  const linger lingerTen{1, 10};
  setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&lingerTen), sizeof lingerTen);
  // The system's buffers stay as they are: zero-size buffers (so that overlapped sends go
  // straight from the caller's memory) only save a copy where the system supports it;
  // Linux would instead send and receive a few bytes per round trip.
  m_peerAddress.store(peer->sin_addr.s_addr);
  // The port is kept in host order, the address in network order as inet_ntoa takes it.
  m_peerPort.store(ntohs(peer->sin_port));
  const float now = Now();
  m_acceptTime.store(now);
  // Zero stands for no data yet; GetTimeOfNoData then counts from the accept time.
  m_lastDataTime.store(withData ? now : 0.0f);
  GetBigDataInbox().Clear();  // nothing of an earlier connection of this connecter
  m_socket.store(s);
  // Stored last, so that a thread that sees the connected state also finds the socket, the peer
  // and the times filled in.
  m_state.store(kStateConnected);
  return 0;
}

void CConnecter::ActiveData() {
  if (m_state.load() == kStateConnected) {
    m_lastDataTime.store(Now());
  } else {
    Log("CConnecter::ActiveData(...)", m_state.load(), 0,
        "试图ActiveData一个m_State为DFConnecterState_Connected的CConnecter实例");
  }
}

float CConnecter::GetTimeOfNoData() {
  if (m_state.load() != kStateConnected) return -1.0f;
  const float last = m_lastDataTime.load();
  // A connection accepted at 100 without data gives 30 at time 130; if data came at 120, it gives
  // 10.
  return Now() - (last != 0.0f ? last : m_acceptTime.load());
}

MTS::_String CConnecter::GetClientIP() {
  if (m_state.load() != kStateConnected) return MTS::_String();
  in_addr address;
  address.s_addr = m_peerAddress.load();
  return MTS::_String(inet_ntoa(address));
}

unsigned short CConnecter::GetClientPort() {
  return m_state.load() == kStateConnected ? m_peerPort.load() : 0;
}

int CConnecter::Close(CECloseMode mode) {
  // Whoever takes the socket out closes the connection; any other Close finds none.
  const SOCKET s = m_socket.exchange(INVALID_SOCKET);
  if (s == INVALID_SOCKET) {
    // With no socket left, a set m_onParsing gets null data and a last argument of 1; the send
    // methods call it with 0.
    if (m_onParsing.IsSet()) m_onParsing(nullptr, 0, this, 1);
    return 0;
  }
  // The slot stays this connection's until the close is over, so no new connection can
  // take the connecter while it is still being closed.
  _PER_HANDLE_CONTEXT* handle = m_pHandle;
  const bool held = handle && handle->AcquireOperation();
  closesocket(s);
  // Runs before the peer and the state are cleared, so a handler can still ask a connected
  // connecter for its address.
  OnClose(mode);
  m_peerAddress.store(0);
  m_peerPort.store(0);
  m_acceptTime.store(0.0f);
  m_lastDataTime.store(0.0f);
  m_state.store(kStateNotConnected);
  if (held) m_pServer->ReleaseOperation(handle);
  return 0;
}

int CConnecter::_OnParsing(const unsigned char* data, int length, unsigned int user) {
  CRUnpackParams params;
  params.user = user;
  unsigned char* cursor = nullptr;
  int delivered = 0;
  const _EMParseResult parsed = Unpack_S_Layer(data, length, cursor, delivered, &params);
  // Read after the unpacking, so that a close during it is noticed.
  const bool open = m_state.load() == kStateConnected;
  return DeliverUnpacked(parsed, cursor, delivered, length, params, open, [](CSocketBase* self) {
    static_cast<CConnecter*>(self)->ActiveData();
  });
}

// The default takes the whole message, reporting its full length, and does nothing with it.
int CConnecter::OnParsingBigData(CRBigDataBufferInfo* record, unsigned int user) {
  return record ? static_cast<int>(record->GetTotalLength()) : 0;
}

int CConnecter::Post(_PER_IO_CONTEXT* context, bool shared, const char* module) {
  // If a Close came first this is INVALID_SOCKET; WSASend then fails and the clean-up below gives
  // the context back.
  const SOCKET s = m_socket.load();
  // A shared context is set up once by its packager: the workers read it while other
  // sends of it are still being posted.
  if (!shared) {
    context->m_Socket = s;
    context->m_Operation = IoWrite;
    m_pServer->IO_EnterSndList(context);
  }
  // Read before the send: once it has completed a worker may free the context.
  const int held = context->m_nHeld;
  // The count covers only the WSASend call itself, not the time until the overlapped send
  // completes.
  StartSend();
  DWORD sent = 0;
  const int result = WSASend(s, &context->m_wsaBuf, 1, &sent, 0, &context->m_Overlapped, nullptr);
  const int error = result == 0 ? 0 : WSAGetLastError();
  EndSend();
  if (result == 0 || error == WSA_IO_PENDING) {
    if (result == 0 && sent != static_cast<DWORD>(held)) {
      Log(module, static_cast<int>(sent), held, "进行WSASend时返回成功 但发送的字节数与代入的不同");
    }
    return 0;
  }
  // The send never started: no completion will come for it.
  Log(module, error, 0, "进行WSASend时返回错误");
  if (shared) {
    // Gives back the one pending send that SendPackage added for this connection.
    m_pServer->UnPackageSendData(context);
  } else {
    // Read before the context returns to the free list, where another send may pick it up. The
    // operation taken by PostFrame or SendData is released last.
    _PER_HANDLE_CONTEXT* handle = context->m_pHandle;
    m_pServer->IO_RmvSnd(context);
    m_pServer->IO_EnterFree(context);
    m_pServer->ReleaseOperation(handle);
  }
  if (IsFatalOverlappedSendError(error)) {
    Close(CECloseMode_SendError);
    return -4;
  }
  return error == WSAEWOULDBLOCK ? 0 : -4;
}

// Returns the whole frame's length, headers included, or a negative code; callers that promise the
// payload length translate it. The handle's operation taken here covers the send, and Post
// releases it if the send fails to start.
int CConnecter::PostFrame(const unsigned char* data, int length, bool raw, unsigned char headerCount,
                          const CRPackParams* params, const char* module) {
  _PER_HANDLE_CONTEXT* handle = m_pHandle;
  if (!handle || !handle->AcquireOperation()) return -1;  // the connection has ended
  _PER_IO_CONTEXT* context = m_pServer->IO_GetFree();
  if (!context) {
    Log(kSendModule, 0, 0, kNoContext);
    m_pServer->ReleaseOperation(handle);
    return -3;
  }
  unsigned char* frame;
  int frameLength;
  if (raw) {
    frame = context->m_Buffer;
    // A raw frame starts with the length of the body alone, so 100 bytes of data store 100,
    // followed by the header count in the fifth byte.
    Store<std::uint32_t>(frame, static_cast<std::uint32_t>(length));
    frame[4] = headerCount;
    std::memcpy(frame + kFrameHeadSize, data, static_cast<std::size_t>(length));
    frameLength = length + kFrameHeadSize;
  } else {
    // The payload is put at the very end of the buffer, which leaves everything in front of it
    // free for the layer headers.
    unsigned char* payload = context->m_Buffer + _PER_IO_CONTEXT::kBufferSize - length;
    std::memcpy(payload, data, static_cast<std::size_t>(length));
    // The big-data layer is added for this frame only, when the parameters carry a chunk header;
    // the server's own flags stay unchanged.
    const unsigned short flags = static_cast<unsigned short>(
        GetLayerName() | (params && params->bigDataHeader ? DFLayerName_BigData : 0));
    Pack_S_Layer(flags, payload, length, frame, frameLength, const_cast<CRPackParams*>(params));
  }
  context->m_wsaBuf.buf = reinterpret_cast<char*>(frame);
  context->m_wsaBuf.len = static_cast<ULONG>(frameLength);
  context->m_nHeld = frameLength;
  context->m_pHandle = handle;
  context->m_nPending = 1;
  const int posted = Post(context, false, module);
  return posted == 0 ? frameLength : posted;
}

// Returns the payload length once posted, and 0 when the data is missing or too long, with nothing
// sent. A connection marked to close is closed by the next send, before its data is looked at.
int CConnecter::SendData(const unsigned char* data, int length, unsigned int user) {
  const std::uint8_t state = m_state.load();
  if (state == kStateToClose) {
    Close(CECloseMode_Program);
    return -1;
  }
  if (!data || length < 1 || length > kMaxBody) return 0;
  if (state == kStateNotConnected && m_onParsing.IsSet()) {
    m_onParsing(data, length, this, 0);
    return length;
  }
  if (state != kStateConnected) return -1;
  if (!m_pServer) return -2;
  // The layers enlarge the frame, so a body within kMaxBody can still be too long with them.
  if (length + HeaderRoom(static_cast<unsigned>(GetLayerName())) > kMaxFrameSize) return 0;
  const int result = PostFrame(data, length, false, 0, nullptr, kSendModule);
  return result > 0 ? length : result;
}

// Sends data that already carries its layer headers, headerCount of them: Pack_S_Layer is skipped
// and only the frame head is put in front.
int CConnecter::_SendData(const unsigned char* data, int length, unsigned int user,
                          unsigned char headerCount) {
  const std::uint8_t state = m_state.load();
  if (state == kStateToClose) {
    Close(CECloseMode_Program);
    return -1;
  }
  if (!data || length < 1 || length > kMaxBody) return 0;
  if (state == kStateNotConnected && m_onParsing.IsSet()) {
    m_onParsing(data, length, this, 0);
    return length;
  }
  if (state != kStateConnected) return -1;
  if (!m_pServer) return -2;
  const int result = PostFrame(data, length, true, headerCount, nullptr, kSendModule);
  return result > 0 ? length : result;
}

// Sends a context whose buffer and m_nHeld the caller has filled in. With -1 the context was not
// touched and remains the caller's; with -4 Post has already returned it to the free list.
int CConnecter::SendData(ULONG_PTR contextValue) {
  auto* context = reinterpret_cast<_PER_IO_CONTEXT*>(contextValue);
  if (!context || m_state.load() != kStateConnected || !m_pServer) return -1;
  _PER_HANDLE_CONTEXT* handle = m_pHandle;
  if (!handle || !handle->AcquireOperation()) return -1;
  context->m_pHandle = handle;
  context->m_nPending = 1;
  const int held = context->m_nHeld;
  const int posted = Post(context, false, kSendModule);
  return posted == 0 ? held : posted;
}

int CConnecter::SendPackage(_PER_IO_CONTEXT* context) {
  if (!context || m_state.load() != kStateConnected || !m_pServer) return -1;
  // Counted before the send, because its completion may run on a worker before Post returns. The
  // early return above leaves the count as it was.
  context->AddPending(1);
  const int held = context->m_nHeld;
  const int posted = Post(context, true, kSendModule);
  return posted == 0 ? held : posted;
}

// Has no upper length limit of its own, as SendInChunks divides the data. A missing server gives
// -1 here, not -2 as in SendData.
int CConnecter::SendBigData(const unsigned char* data, int length, unsigned int user) {
  if (!data || length < 1) return 0;
  const std::uint8_t state = m_state.load();
  if (state == kStateToClose) {
    Close(CECloseMode_Program);
    return -1;
  }
  if (state == kStateNotConnected && m_onParsing.IsSet()) {
    m_onParsing(data, length, this, 0);
    return length;
  }
  if (state != kStateConnected || !m_pServer) return -1;

  // Each chunk becomes a frame of its own with its own IO context; the chunk's parameters make
  // PostFrame add the big-data layer.
  return SendInChunks(data, length, [this](const unsigned char* chunk, int n, CRPackParams& params) {
    Log("CConnecter::SendBigData: ", 0, 0, "采用大数据发送");
    return PostFrame(chunk, n, false, 0, &params, kSendModule);
  });
}

}  // namespace sock
