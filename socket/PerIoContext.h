#pragma once
// sock::_PER_IO_CONTEXT: one posted operation of the completion-port sockets (an accept, a
// receive or a send) with its 8192-byte buffer. A context lives in a node of the locked
// lists of an IoContextStore and is on exactly one of them at a time: free, posted
// accepts, receives, or sends.
//
// Threads: a context belongs to the thread that posted it until its completion is taken,
// then to the worker that took it. The pending count of a send shared by several
// connections (SendMulSocket) is changed atomically by the senders and the workers.

#include <atomic>
#include <cstdint>
#include <vector>

#include "base/DLinkNode.h"
#include "platform/net/WinSock.h"
#include "socket/KernelHandle.h"

namespace sock {

struct _PER_HANDLE_CONTEXT;

enum _EMIoOperation : int {
  IoAccept = 0,
  IoRead = 1,
  IoWrite = 2,
};

struct _PER_IO_CONTEXT {
  static constexpr int kBufferSize = 8192;

  // First: a completion hands back its address, which is the context's.
  OVERLAPPED m_Overlapped;
  // Sends that still use the context (a frame packed once and sent to several connections).
  LONG m_nPending;
  unsigned char m_Buffer[kBufferSize];
  // Received bytes not yet cut into frames, or the length of the frame to send.
  int m_nHeld;
  WSABUF m_wsaBuf;
  int m_Operation;
  // Clock seconds of its last completion.
  double m_LastTime;
  // The connection (none for accepts and for shared sends).
  _PER_HANDLE_CONTEXT* m_pHandle;
  unsigned m_nSequence;
  SOCKET m_Socket;
  // A receive: bytes still to drop of a frame whose head announced too much.
  std::uint64_t m_nSkip;

  // Ready for a new operation.
  void Clear() {
    m_Overlapped = OVERLAPPED{};
    m_nPending = 0;
    m_nHeld = 0;
    m_wsaBuf = WSABUF{};
    m_Operation = IoRead;
    m_LastTime = 0.0;
    m_pHandle = nullptr;
    m_nSequence = 0;
    m_Socket = INVALID_SOCKET;
    m_nSkip = 0;
  }
  // Changes the pending count and returns the new value.
  LONG AddPending(LONG delta) {
    return std::atomic_ref<LONG>(m_nPending).fetch_add(delta, std::memory_order_acq_rel) + delta;
  }

  static _PER_IO_CONTEXT* FromOverlapped(OVERLAPPED* overlapped) {
    return reinterpret_cast<_PER_IO_CONTEXT*>(overlapped);
  }
};

static_assert(offsetof(_PER_IO_CONTEXT, m_Overlapped) == 0);

// Worker threads of a completion port: 2 x processors + 2 of them.
int IoWorkerCount();
// Starts count workers running routine(self); when one cannot start, the ones that did are
// stopped again and false is returned.
bool StartIoWorkers(HANDLE port, int count, DWORD (*routine)(void*), void* self,
                    std::vector<KernelHandle>& workers);
// Posts each worker its empty stop packet (when there is a port) and joins them all.
void StopIoWorkers(HANDLE port, std::vector<KernelHandle>& workers);

// One completion taken from a port by a worker thread.
struct IoCompletion {
  _PER_IO_CONTEXT* context = nullptr;
  DWORD bytes = 0;
  BOOL ok = FALSE;
  DWORD error = 0;  // when !ok
};

// Waits for the next completion; false for a posted empty packet or a port that is gone,
// which ends the worker (logged under its routine's name).
bool TakeIoCompletion(HANDLE port, const char* routine, IoCompletion& out);

// Logs a completion that failed, by its error, under the worker's routine; the errors of
// a connection that went away or an operation cancelled by a close are not logged.
void LogFailedCompletion(const char* routine, const _PER_IO_CONTEXT* context, DWORD error);

// WSASend errors after which an overlapped connection is closed.
inline bool IsFatalOverlappedSendError(int error) {
  switch (error) {
    case WSAEINTR: case WSAEACCES: case WSAEFAULT: case WSAEINVAL: case WSAEINPROGRESS:
    case WSAENOTSOCK: case WSAEDESTADDRREQ: case WSAEMSGSIZE: case WSAEOPNOTSUPP:
    case WSAEAFNOSUPPORT: case WSAEADDRNOTAVAIL: case WSAENETDOWN: case WSAENETUNREACH:
    case WSAENETRESET: case WSAECONNABORTED: case WSAECONNRESET: case WSAENOBUFS:
    case WSAENOTCONN: case WSAESHUTDOWN: case WSANOTINITIALISED:
      return true;
    default:
      return false;
  }
}

}  // namespace sock
