// The overlapped socket calls and the completion-port calls (WinSock.h,
// IoCompletionPort.h) over AsyncSocket and PortCore.

#include <atomic>
#include <cstring>

#include "platform/kernel/Thread.h"
#include "platform/net/AsyncSocket.h"
#include "platform/net/PortCore.h"
#include "platform/net/SocketTable.h"
#include "platform/net/WinSock.h"

namespace {

using platform::net::AsyncOp;
using platform::net::AsyncSocket;
using platform::net::PortCore;
using platform::net::SocketTable;

// Sets the error and yields SOCKET_ERROR in one statement. AcceptEx returns BOOL, so it uses this
// for the error alone and returns FALSE itself.
int Fail(int error) {
  WSASetLastError(error);
  return SOCKET_ERROR;
}

// A use of a socket together with its overlapped state.
class AsyncUse {
 public:
  explicit AsyncUse(SOCKET s) : fd_(SocketTable::Get().AcquireAsync(s, &index_, &async_, true)) {}
  // Only a successful acquire is given back. A descriptor that came without overlapped state still
  // counts as acquired, so the test is on fd_ and not on Valid().
  ~AsyncUse() {
    if (fd_ >= 0) SocketTable::Get().Release(index_, false);
  }
  // A copy would release the same use twice.
  AsyncUse(const AsyncUse&) = delete;
  AsyncUse& operator=(const AsyncUse&) = delete;

  bool Valid() const { return fd_ >= 0 && async_; }
  int Fd() const { return fd_; }
  AsyncSocket& Socket() const { return *async_; }
  const std::shared_ptr<AsyncSocket>& Shared() const { return async_; }

 private:
  std::uint32_t index_ = 0;
  std::shared_ptr<AsyncSocket> async_;
  // Must stay declared after index_ and async_: members are initialized in declaration order, and
  // AcquireAsync writes those two while fd_ is being initialized. Declared first, it would have
  // its results wiped by their own initializers.
  int fd_;
};

// Takes over the buffer descriptions, not the bytes: the pieces point into the caller's memory,
// which has to stay valid while the operation runs. Buffers of 100 and 50 bytes give count 2 and
// total 150. A count of 0 is accepted, even with a null array, and gives total 0.
bool FillPieces(AsyncOp& op, const WSABUF* buffers, DWORD count) {
  if (count > static_cast<DWORD>(AsyncOp::kMaxPieces) || (count > 0 && !buffers)) return false;
  op.count = static_cast<int>(count);
  op.total = 0;
  for (DWORD i = 0; i < count; ++i) {
    op.pieces[i].data = buffers[i].buf;
    op.pieces[i].length = buffers[i].len;
    op.total += buffers[i].len;
  }
  return true;
}

// Has to run before the operation is posted. Another thread may finish it at once, and marking it
// afterwards would overwrite the final status with pending and reset an event that was already
// set.
void MarkPending(OVERLAPPED* overlapped) {
  std::atomic_ref<ULONG_PTR>(overlapped->InternalHigh).store(0, std::memory_order_relaxed);
  // Stored last and with release order, so a thread that reads this value with acquire also sees
  // the cleared byte count.
  std::atomic_ref<ULONG_PTR>(overlapped->Internal).store(ERROR_IO_PENDING, std::memory_order_release);
  if (overlapped->hEvent) ResetEvent(overlapped->hEvent);
}

// A post's result in the Windows form.
int Posted(int result) {
  if (result == 0) return 0;
  return Fail(result);
}

// Accepts an IPv4 name of at least sizeof(sockaddr_in) bytes; a longer one is fine. The copy
// avoids relying on the alignment of the caller's pointer. Address and port stay in network byte
// order, as Endpoint carries them.
bool ReadAddress(const sockaddr* name, int length, platform::net::posix::Endpoint* endpoint) {
  if (!name || length < static_cast<int>(sizeof(sockaddr_in))) return false;
  sockaddr_in address;
  std::memcpy(&address, name, sizeof address);
  if (address.sin_family != AF_INET) return false;
  endpoint->address = address.sin_addr.s_addr;
  endpoint->port = address.sin_port;
  return true;
}

// Windows reports a connection that broke under an operation as ERROR_NETNAME_DELETED.
DWORD PacketError(DWORD status) {
  // Translates a socket error into the code a completion port reports: WSAECONNRESET and
  // WSAETIMEDOUT both come out as ERROR_NETNAME_DELETED, and an unlisted status passes through
  // unchanged.
  switch (status) {
    case WSA_OPERATION_ABORTED: return ERROR_OPERATION_ABORTED;
    case WSAECONNRESET: case WSAECONNABORTED: case WSAENETRESET: case WSAESHUTDOWN:
    case WSAENOTCONN: case WSAETIMEDOUT: case WSAENETDOWN:
      return ERROR_NETNAME_DELETED;
    case WSAEMSGSIZE: return ERROR_MORE_DATA;
    default: return status;
  }
}

}  // namespace

int WSASend(SOCKET s, WSABUF* buffers, DWORD count, DWORD* bytesSent, DWORD flags,
            OVERLAPPED* overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine) {
  AsyncOp op;
  op.kind = AsyncOp::Kind::Send;
  // Only the overlapped form without a completion routine is accepted. All argument checks come
  // before MarkPending, so a rejected call leaves the OVERLAPPED untouched.
  if (!overlapped || routine || flags != 0 || !FillPieces(op, buffers, count)) return Fail(WSAEINVAL);
  // Holds the socket's table entry until the post has returned.
  AsyncUse use(s);
  if (!use.Valid()) return Fail(WSAENOTSOCK);
  op.overlapped = overlapped;
  MarkPending(overlapped);
  return Posted(use.Socket().PostSend(use.Fd(), std::move(op), bytesSent));
}

int WSARecv(SOCKET s, WSABUF* buffers, DWORD count, DWORD* bytesReceived, DWORD* flags,
            OVERLAPPED* overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine) {
  AsyncOp op;
  op.kind = AsyncOp::Kind::Receive;
  if (!overlapped || routine || (flags && *flags != 0) || !FillPieces(op, buffers, count)) {
    return Fail(WSAEINVAL);
  }
  AsyncUse use(s);
  if (!use.Valid()) return Fail(WSAENOTSOCK);
  // A datagram socket needs the ReceiveFrom kind even when the caller asks for no sender. The type
  // is known only once the socket is acquired, so the kind is corrected here.
  if (use.Socket().IsDatagram()) op.kind = AsyncOp::Kind::ReceiveFrom;
  op.overlapped = overlapped;
  MarkPending(overlapped);
  return Posted(use.Socket().PostReceive(use.Fd(), std::move(op), bytesReceived));
}

int WSASendTo(SOCKET s, WSABUF* buffers, DWORD count, DWORD* bytesSent, DWORD flags,
              const sockaddr* to, int toLength, OVERLAPPED* overlapped,
              LPWSAOVERLAPPED_COMPLETION_ROUTINE routine) {
  AsyncOp op;
  op.kind = AsyncOp::Kind::SendTo;
  if (!overlapped || routine || flags != 0 || !FillPieces(op, buffers, count)) return Fail(WSAEINVAL);
  // The destination is copied into the operation, so the caller's sockaddr need not outlive this
  // call.
  if (!ReadAddress(to, toLength, &op.to)) return Fail(WSAEFAULT);
  AsyncUse use(s);
  if (!use.Valid()) return Fail(WSAENOTSOCK);
  op.overlapped = overlapped;
  MarkPending(overlapped);
  return Posted(use.Socket().PostSend(use.Fd(), std::move(op), bytesSent));
}

int WSARecvFrom(SOCKET s, WSABUF* buffers, DWORD count, DWORD* bytesReceived, DWORD* flags,
                sockaddr* from, int* fromLength, OVERLAPPED* overlapped,
                LPWSAOVERLAPPED_COMPLETION_ROUTINE routine) {
  AsyncOp op;
  op.kind = AsyncOp::Kind::ReceiveFrom;
  if (!overlapped || routine || (flags && *flags != 0) || !FillPieces(op, buffers, count)) {
    return Fail(WSAEINVAL);
  }
  // A null from means the sender is not wanted, and fromLength is then not checked.
  if (from && (!fromLength || *fromLength < static_cast<int>(sizeof(sockaddr_in)))) return Fail(WSAEFAULT);
  AsyncUse use(s);
  if (!use.Valid()) return Fail(WSAENOTSOCK);
  // Just the pointers are kept: both targets must live until the operation has ended.
  op.from = from;
  op.fromLength = fromLength;
  op.overlapped = overlapped;
  MarkPending(overlapped);
  return Posted(use.Socket().PostReceive(use.Fd(), std::move(op), bytesReceived));
}

BOOL WSAGetOverlappedResult(SOCKET s, OVERLAPPED* overlapped, DWORD* bytes, BOOL wait, DWORD* flags) {
  if (!overlapped || !bytes) {
    WSASetLastError(WSAEFAULT);
    return FALSE;
  }
  // Acquire order makes everything written before a release store of the status visible here,
  // which is why the byte count below can be loaded relaxed.
  auto status = [&] {
    return std::atomic_ref<ULONG_PTR>(overlapped->Internal).load(std::memory_order_acquire);
  };
  if (wait && status() == ERROR_IO_PENDING && overlapped->hEvent) {
    WaitForSingleObject(overlapped->hEvent, INFINITE);
  }
  // Read afresh, because the operation may have ended during the wait. If it is still pending,
  // *bytes is not written.
  const ULONG_PTR result = status();
  if (result == ERROR_IO_PENDING) {
    WSASetLastError(WSA_IO_INCOMPLETE);
    return FALSE;
  }
  *bytes = static_cast<DWORD>(std::atomic_ref<ULONG_PTR>(overlapped->InternalHigh).load(std::memory_order_relaxed));
  if (flags) *flags = 0;
  // The byte count is already stored, so a failed operation reports its count too.
  if (result != 0) {
    WSASetLastError(static_cast<int>(result));
    return FALSE;
  }
  return TRUE;
}

// Returns FALSE on every path; the caller learns the outcome from the last error, which the final
// Fail sets to PostAccept's result.
BOOL AcceptEx(SOCKET listenSocket, SOCKET acceptSocket, void* buffer, DWORD dataLength,
              DWORD localAddressLength, DWORD remoteAddressLength, DWORD* bytesReceived,
              OVERLAPPED* overlapped) {
  // 16 bytes of sockaddr_in and 16 more: each address area must have at least 32 bytes.
  constexpr DWORD kAddressField = sizeof(sockaddr_in) + 16;
  if (!overlapped || !buffer || localAddressLength < kAddressField ||
      remoteAddressLength < kAddressField) {
    Fail(WSAEINVAL);
    return FALSE;
  }
  // Both sockets stay acquired until the accept is posted, since it involves the state of each.
  AsyncUse listening(listenSocket);
  AsyncUse accepting(acceptSocket);
  if (!listening.Valid() || !accepting.Valid()) {
    Fail(WSAENOTSOCK);
    return FALSE;
  }
  if (bytesReceived) *bytesReceived = 0;
  AsyncOp op;
  op.kind = AsyncOp::Kind::AcceptData;
  op.overlapped = overlapped;
  op.acceptBuffer = static_cast<char*>(buffer);
  op.dataLength = dataLength;
  op.localLength = localAddressLength;
  op.remoteLength = remoteAddressLength;
  MarkPending(overlapped);
  // Known to the accepting socket first, so that its closesocket can cancel the accept.
  accepting.Socket().SetAcceptOwner(listening.Shared());
  Fail(listening.Socket().PostAccept(listening.Fd(), acceptSocket, std::move(op)));
  return FALSE;
}

// Computes pointers into the AcceptEx buffer and copies nothing, so the results live as long as
// that buffer. The lengths must be those given to AcceptEx: with 100 data bytes and a local area
// of 32, the local address is at offset 100 and the remote one at 132.
void GetAcceptExSockaddrs(void* buffer, DWORD dataLength, DWORD localAddressLength,
                          DWORD remoteAddressLength, sockaddr** local, int* localLength,
                          sockaddr** remote, int* remoteLength) {
  char* bytes = static_cast<char*>(buffer);
  if (local) *local = reinterpret_cast<sockaddr*>(bytes + dataLength);
  if (localLength) *localLength = sizeof(sockaddr_in);
  if (remote) *remote = reinterpret_cast<sockaddr*>(bytes + dataLength + localAddressLength);
  if (remoteLength) *remoteLength = sizeof(sockaddr_in);
}

int WSAEventSelect(SOCKET s, WSAEVENT event, long networkEvents) {
  // FD_ACCEPT is the one event supported; any other bit refuses the whole call. A mask of 0 passes
  // and ends the selection through a null event.
  if (networkEvents & ~FD_ACCEPT) return Fail(WSAEINVAL);
  AsyncUse use(s);
  if (!use.Valid()) return Fail(WSAENOTSOCK);
  return Posted(use.Socket().SelectAccept(use.Fd(), networkEvents ? event : nullptr));
}

HANDLE CreateIoCompletionPort(HANDLE fileHandle, HANDLE existingPort, ULONG_PTR key,
                              DWORD concurrency) {
  // INVALID_HANDLE_VALUE asks for a new port; any other value is a socket to tie to existingPort.
  if (fileHandle == INVALID_HANDLE_VALUE) {
    if (existingPort) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    auto core = std::make_shared<PortCore>();
    if (!core->Valid()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    // The handle's object closes the core when it is destroyed, which wakes the waiters. The core
    // itself may live longer through other shared pointers.
    return platform::RegisterHandle(new platform::net::PortObject(std::move(core)));
  }
  std::shared_ptr<PortCore> port = platform::net::PortFromHandle(existingPort);
  if (!port) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  AsyncUse use(static_cast<SOCKET>(reinterpret_cast<std::uintptr_t>(fileHandle)));
  if (!use.Valid()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  use.Socket().Associate(use.Fd(), std::move(port), key);
  // The same handle comes back, not a second one, so there is no extra handle to close.
  return existingPort;
}

// FALSE has two meanings, told apart by *overlapped. Null means no packet was taken (time-out,
// closed port or bad handle) and bytes and key are not set; non-null means a packet of a failed
// operation was taken, with all three outputs filled.
BOOL GetQueuedCompletionStatus(HANDLE port, DWORD* bytes, ULONG_PTR* key, OVERLAPPED** overlapped,
                               DWORD milliseconds) {
  if (!bytes || !key || !overlapped) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *overlapped = nullptr;
  // The raw pointer is kept alive by this thread's cache, and only until the thread looks up
  // another port.
  PortCore* core = platform::net::CachedPortFromHandle(port);
  if (!core) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  platform::net::CompletionPacket packet;
  switch (core->Get(milliseconds, &packet)) {
    case PortCore::Got::Timeout:
      SetLastError(WAIT_TIMEOUT);
      return FALSE;
    case PortCore::Got::Closed:
      SetLastError(ERROR_ABANDONED_WAIT_0);
      return FALSE;
    case PortCore::Got::Packet:
      break;
  }
  *bytes = packet.bytes;
  *key = packet.key;
  *overlapped = packet.overlapped;
  if (packet.status != 0) {
    SetLastError(PacketError(packet.status));
    return FALSE;
  }
  return TRUE;
}

void SetCompletionWorker(BOOL worker) { platform::net::SetCompletionWorker(worker != FALSE); }

BOOL PostQueuedCompletionStatus(HANDLE port, DWORD bytes, ULONG_PTR key, OVERLAPPED* overlapped) {
  PortCore* core = platform::net::CachedPortFromHandle(port);
  if (!core) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Status 0 makes Get's caller see a success. The overlapped pointer is passed on without being
  // read, so it may be null or serve as a plain marker.
  core->Push({bytes, key, overlapped, 0});
  return TRUE;
}
