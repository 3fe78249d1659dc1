/*
 * Receives datagrams on several threads and sends them with overlapped calls that block until they
 * complete. Build opens the socket and starts threads that run ReceiveLoop; each datagram passes
 * through the address form of _OnParsing, then that of OnParsing, to the device interface's
 * OnParsing. The sender's address travels beside that path in a thread-local pointer, which the
 * send forms with a user value read back. The send forms all end in the address form of _SendData.
 * StopThreads undoes Build and joins the threads.
 */
#include "socket/UDPSocket.h"

#include <algorithm>
#include <thread>

#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"
#include "socket/ErrorLog.h"

namespace sock {

namespace {

// Not owned. One pointer per thread lets several receive threads answer different peers at once.
thread_local const sockaddr_in* t_replyAddress = nullptr;

// The event of the calling thread's sends, made on its first send.
class SendEvent {
 public:
  // If the event can't be created, event_ stays empty and the thread's next send tries again.
  HANDLE Get() {
    if (!event_) event_.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    return event_.Get();
  }

 private:
  KernelHandle event_;
};

thread_local SendEvent t_sendEvent;

}  // namespace

// Saves the outer address before replacing it, so scopes can nest: the destructor puts the outer
// one back.
CUDPSocket::ReplyScope::ReplyScope(const sockaddr_in* address) : previous_(t_replyAddress) {
  t_replyAddress = address;
}

CUDPSocket::ReplyScope::~ReplyScope() { t_replyAddress = previous_; }

const sockaddr_in* CUDPSocket::ReplyAddress() { return t_replyAddress; }

CUDPSocket::CUDPSocket() = default;

CUDPSocket::~CUDPSocket() {
  // The threads must be gone before WSACleanup, since they still make Winsock calls.
  StopThreads();
  if (m_bNetStarted) WSACleanup();
}

int CUDPSocket::InitNet() {
  // Each successful WSAStartup needs one WSACleanup; m_bNetStarted keeps the pair at one per
  // object.
  if (m_bNetStarted) return 0;
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return -1;
  m_bNetStarted = true;
  return 0;
}

int CUDPSocket::Build(unsigned port, int threads) {
  if (InitNet() != 0) return -1;
  if (m_bBuilt) {
    // OnClose runs while the receive threads are still working; they are joined only by the next
    // call.
    OnClose(CECloseMode_Program);
    StopThreads();
  }
  const SOCKET s = WSASocketA(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_OVERLAPPED);
  if (s == INVALID_SOCKET) return -2;
  // With port 0 the socket stays unbound here, and Windows picks a local port at the first send.
  if (port != 0) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<USHORT>(port));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
      closesocket(s);
      return -3;
    }
  }
  m_port = port;
  // The socket, the stop flag and the stop event must be in place before the first thread starts,
  // because ReceiveLoop reads all three.
  m_socket.store(s);
  m_bStop.store(false);
  m_hStop.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  // hardware_concurrency may return 0, which counts as 1: 8 processors give 18 threads, an unknown
  // number gives 4.
  const int count = threads > 0 ? threads : static_cast<int>(2 * std::max(1u, std::thread::hardware_concurrency()) + 2);
  for (int i = 0; i < count; ++i) {
    KernelHandle thread(CreateThread(nullptr, 0, &_RecvFromThread, this, 0, nullptr));
    // A failed creation ends the loop but not Build: the threads made so far stay, and
    // GetThreadCount tells how many.
    if (!thread) break;
    m_threads.push_back(std::move(thread));
  }
  Log("CUDPSocket::Build(...)", static_cast<int>(m_threads.size()), 0, "启动接受数据线程的数目!");
  m_bBuilt = true;
  return 0;
}

void CUDPSocket::StopThreads() {
  if (!m_bBuilt) return;
  m_bBuilt = false;
  // Set before the socket closes, so a thread whose receive fails because of the close leaves
  // quietly instead of logging an error.
  m_bStop.store(true);
  // The socket goes first: it ends the receives the threads have posted into their own
  // buffers, which must not be written once a thread has left.
  const SOCKET s = m_socket.exchange(INVALID_SOCKET);
  if (s != INVALID_SOCKET) closesocket(s);
  if (m_hStop) SetEvent(m_hStop.Get());
  // Waits without a time limit, so a receive thread must not get here: it would wait for itself.
  for (const KernelHandle& thread : m_threads) WaitForSingleObject(thread.Get(), INFINITE);
  m_threads.clear();
  m_hStop.Reset();
  m_port = 0;
}

int CUDPSocket::Close(CECloseMode mode) {
  // Closes nothing itself; the socket and its threads go on unless an override of OnClose stops
  // them.
  OnClose(mode);
  return 0;
}

DWORD CUDPSocket::_RecvFromThread(void* self) {
  static_cast<CUDPSocket*>(self)->ReceiveLoop();
  return 0;
}

void CUDPSocket::ReceiveLoop() {
  constexpr const char* kModule = "CUDPSocket::_RecvFromThread(...)";
  // Reused for every datagram of this thread, so a handler must copy what it wants to keep after
  // it returns.
  unsigned char buffer[kMaxDatagram];
  const KernelHandle receivedEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  const HANDLE received = receivedEvent.Get();
  const SOCKET s = m_socket.load();
  while (!m_bStop.load()) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = received;
    sockaddr_in sender{};
    int senderLength = sizeof sender;
    WSABUF piece{kMaxDatagram, reinterpret_cast<char*>(buffer)};
    DWORD flags = 0;
    // WSA_IO_PENDING is the normal case. A receive that completes at once also signals the event,
    // so both cases go on to the same wait.
    if (WSARecvFrom(s, &piece, 1, nullptr, &flags, reinterpret_cast<sockaddr*>(&sender), &senderLength,
                    &overlapped, nullptr) != 0 &&
        WSAGetLastError() != WSA_IO_PENDING) {
      if (m_bStop.load()) break;
      Log(kModule, WSAGetLastError(), 0, "WSARecvFrom(...)调用错误");
      Sleep(10);  // a socket that keeps failing must not make this thread spin
      continue;
    }
    const HANDLE events[2] = {received, m_hStop.Get()};
    const DWORD waited = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    DWORD bytes = 0;
    const BOOL done = WSAGetOverlappedResult(s, &overlapped, &bytes, waited != WAIT_OBJECT_0, &flags);
    // Closing the socket can complete the receive too, and the wait then reports index 0 even if
    // the stop event is set; hence the second test.
    if (waited != WAIT_OBJECT_0 || m_bStop.load()) break;
    // The failure concerns one datagram, so the loop goes on: WSAEMSGSIZE for one longer than the
    // buffer, or WSAECONNRESET after a send to a port where nobody listens.
    if (!done) {
      Log(kModule, WSAGetLastError(), 0, "WSAGetOverlappedResult(...)调用错误");
      continue;
    }
    // UDP allows empty datagrams; they are dropped here and don't reach the handlers.
    if (bytes == 0) continue;
    try {
      // Points at this iteration's sender, so the reply address is valid only during the handler
      // and only on this thread.
      ReplyScope reply(&sender);
      _OnParsing(buffer, static_cast<int>(bytes), &sender);
    } catch (...) {
      // A handler's exception must not end the receive thread.
    }
  }
}

int CUDPSocket::_OnParsing(const unsigned char* data, int length, const sockaddr_in* sender) {
  return OnParsing(data, length, sender);
}

int CUDPSocket::OnParsing(const unsigned char* data, int length, const sockaddr_in* sender) {
  // The user value is 0, so a handler at this level can answer only through the reply address.
  return OnParsing(data, length, 0u);
}

int CUDPSocket::_SendData(const unsigned char* data, int length, const sockaddr_in* address,
                          unsigned char headerCount) {
  constexpr const char* kModule = "CUDPSocket::_SendData(...)";
  const SOCKET s = m_socket.load();
  if (!m_bBuilt || s == INVALID_SOCKET) return -1;
  if (!data || !address || length < 1) return -2;
  // The datagram limit itself: an advanced socket's datagrams carry its header and layers
  // beyond the payload limit that its GetMaxSendSize reports.
  if (length > kMaxDatagram) return -3;
  // Each thread waits on its own event, so parallel sends can't wake each other.
  HANDLE event = t_sendEvent.Get();
  if (!event) return -5;
  OVERLAPPED overlapped{};
  overlapped.hEvent = event;
  WSABUF piece{static_cast<ULONG>(length), reinterpret_cast<char*>(const_cast<unsigned char*>(data))};
  if (WSASendTo(s, &piece, 1, nullptr, 0, reinterpret_cast<const sockaddr*>(address), sizeof *address,
                &overlapped, nullptr) != 0 &&
      WSAGetLastError() != WSA_IO_PENDING) {
    Log(kModule, WSAGetLastError(), 0, "WSASendTo(...)调用错误");
    return -4;
  }
  // The OVERLAPPED is on this stack and the data belongs to the caller, so both must last until
  // the send completes.
  if (WaitForSingleObject(event, INFINITE) != WAIT_OBJECT_0) return -5;
  DWORD bytes = 0, flags = 0;
  if (!WSAGetOverlappedResult(s, &overlapped, &bytes, FALSE, &flags)) return -6;
  if (bytes != static_cast<DWORD>(length)) return -7;
  return length;
}

int CUDPSocket::SendData(const unsigned char* data, int length, const sockaddr_in* address) {
  return _SendData(data, length, address, 0);
}

int CUDPSocket::SendData(const unsigned char* data, int length, unsigned int user) {
  // The user value is ignored; without a reply address the null pointer ends in -2.
  return SendData(data, length, ReplyAddress());
}

int CUDPSocket::_SendData(const unsigned char* data, int length, unsigned int user,
                          unsigned char headerCount) {
  return _SendData(data, length, ReplyAddress(), headerCount);
}

}  // namespace sock
