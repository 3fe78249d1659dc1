#pragma once
// I/O completion ports in the Windows shape, over epoll.
//
// A port is a kernel handle (CloseHandle closes it) with a queue of completion packets.
// Overlapped socket operations (WinSock.h: WSARecv, WSASend, WSARecvFrom, WSASendTo,
// AcceptEx) of a socket tied to a port queue one packet each when they end; an operation
// that ends at once still queues its packet. PostQueuedCompletionStatus queues a packet of
// the caller's; a worker that dequeues a packet without key or overlapped takes it as its
// signal to stop (the servers post one per worker).
//
// The socket I/O itself is done by the threads that wait in GetQueuedCompletionStatus:
// whichever of them finds the queue empty polls the port's epoll set and moves the bytes
// of the sockets that became ready; the others wait for packets. Nothing runs while no
// thread waits on the port, so a port needs at least one waiting thread for its sockets to
// make progress (the servers keep a pool of workers waiting).
//
// Operation status: the overlapped block's Internal holds ERROR_IO_PENDING while the
// operation runs, then 0 or the WSA error number; InternalHigh the bytes moved. A failed
// packet reports, through GetLastError, ERROR_OPERATION_ABORTED (995) for an operation
// ended by closesocket, ERROR_NETNAME_DELETED (64) for a connection that was reset or
// ended, and the WSA error number for anything else.
//
// The concurrency value of CreateIoCompletionPort is accepted and not used.
//
// Threads: every call may be made from any thread.

#include "platform/kernel/Sync.h"
#include "platform/kernel/WinError.h"
#include "platform/kernel/WinTypes.h"

struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  union {
    struct {
      DWORD Offset;
      DWORD OffsetHigh;
    } s;
    void* Pointer;
  } u;
  HANDLE hEvent;  // signalled when the operation ends (may be null)
};
using LPOVERLAPPED = OVERLAPPED*;


// fileHandle INVALID_HANDLE_VALUE with no existing port: a new port. fileHandle a socket
// (a SOCKET value cast to HANDLE) with a port: ties the socket to the port with the key,
// and returns the port; a socket tied before is tied anew. Null on failure (GetLastError).
HANDLE CreateIoCompletionPort(HANDLE fileHandle, HANDLE existingPort, ULONG_PTR key,
                              DWORD concurrency);
// Dequeues one packet. TRUE for a successful operation or a posted packet. FALSE with
// *overlapped set for a failed operation (GetLastError as above); FALSE with *overlapped
// null on a time-out (WAIT_TIMEOUT) or when the port was closed (ERROR_ABANDONED_WAIT_0).
BOOL GetQueuedCompletionStatus(HANDLE port, DWORD* bytes, ULONG_PTR* key, OVERLAPPED** overlapped,
                               DWORD milliseconds);
BOOL PostQueuedCompletionStatus(HANDLE port, DWORD bytes, ULONG_PTR key, OVERLAPPED* overlapped);

// Not of the Windows API: the calling thread is a completion worker from now on (or no
// longer): a loop that asks its port for the next packet as soon as it has handled one. A
// completion that the worker's own post ends at once, while it handles a packet of that
// port, is kept for it as its next packet: no other waiter is woken for it and the queue
// is not locked. One packet is kept at a time (later ones are queued as usual); a worker
// that ends with one queues it.
void SetCompletionWorker(BOOL worker);
