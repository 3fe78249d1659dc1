#pragma once
// Internal to platform/net: the overlapped operations of one socket.
//
// Operations wait in three queues: receives (stream receives, datagram receives, and the
// first-data wait of an accepted socket), sends, and, on a listening socket, posted
// accepts. Each call first tries its I/O at once (without blocking); only what cannot move
// now waits, and the socket then joins the epoll set of its port (or of the event service)
// edge-triggered, so that every later readiness reaches OnReady. Because a post tries
// first, a readiness that came while nothing waited is never lost; the one exception, a
// completion worker's stream receive after a read that drained the socket, needs no try:
// the data that comes next brings a readiness of its own.
//
// Sends complete whole and in posted order: the front send is written until it is done
// before the next one starts. An operation ends by queuing a packet on the port the socket
// was tied to when it was posted and by signalling its overlapped block's event, if any.
//
// Threads: any; every member runs under the socket's lock. Callers hold a use of the
// socket (SocketTable) for the descriptor they pass.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/net/PortCore.h"
#include "platform/net/PosixSocket.h"
#include "platform/net/WinSock.h"

namespace platform::net {

struct AsyncOp {
  enum class Kind : std::uint8_t { Receive, Send, ReceiveFrom, SendTo, AcceptData };
  static constexpr int kMaxPieces = 16;

  Kind kind = Kind::Receive;
  OVERLAPPED* overlapped = nullptr;
  posix::IoVec pieces[kMaxPieces]{};
  int count = 0;
  std::size_t total = 0;  // bytes of all pieces
  std::size_t done = 0;   // bytes of a send written so far
  sockaddr* from = nullptr;
  int* fromLength = nullptr;
  posix::Endpoint to;
  // An accept: the buffer that receives the first data and the two addresses.
  char* acceptBuffer = nullptr;
  DWORD dataLength = 0;
  DWORD localLength = 0;
  DWORD remoteLength = 0;
  posix::Endpoint peer;
  // Where the operation's packet goes (null: its event only).
  std::shared_ptr<PortCore> port;
  ULONG_PTR key = 0;
};

class AsyncSocket : public std::enable_shared_from_this<AsyncSocket> {
 public:
  AsyncSocket(SOCKET handle, bool datagram) : handle_(handle), datagram_(datagram) {}
  AsyncSocket(const AsyncSocket&) = delete;
  AsyncSocket& operator=(const AsyncSocket&) = delete;

  bool IsDatagram() const { return datagram_; }

  // listen() succeeded with this backlog.
  void SetBacklog(int backlog);
  // Ties the socket to a port; operations posted from now on report there.
  void Associate(int fd, std::shared_ptr<PortCore> port, ULONG_PTR key);
  // The packet's destination for an operation posted now.
  void Target(AsyncOp& op);

  // 0 when the operation ended at once (*bytes set), WSA_IO_PENDING, or the WSA error of an
  // operation that never started.
  int PostReceive(int fd, AsyncOp op, DWORD* bytes);
  int PostSend(int fd, AsyncOp op, DWORD* bytes);
  int PostAccept(int fd, SOCKET acceptSocket, AsyncOp op);
  int SelectAccept(int fd, HANDLE event);

  // The poller found the descriptor ready.
  void OnReady(int fd, bool readable, bool writable);
  // closesocket: every waiting operation ends with WSA_OPERATION_ABORTED.
  void Abort(int fd);

  // The accepting side: this socket was posted to an accept of `owner`.
  void SetAcceptOwner(const std::shared_ptr<AsyncSocket>& owner);
  // The accepting side: the connection is now this socket's; wait for its first data.
  void BeginAcceptData(int fd, AsyncOp op, const std::shared_ptr<PortCore>& poller);

  static void Complete(AsyncOp& op, DWORD status, DWORD bytes);

 private:
  struct PendingAccept {
    SOCKET acceptSocket;
    AsyncOp op;
  };
  struct Accepted {
    int fd;
    posix::Endpoint peer;
    PendingAccept pending;
  };

  void EnsurePolled(int fd, const std::shared_ptr<PortCore>& fallback);
  // Each returns true when the operation ended (it has been completed).
  bool TryReceive(int fd, AsyncOp& op);
  // Keeps mayRead_ after a stream read of `asked` bytes.
  void NoteRead(long result, int error, std::size_t asked);
  bool TrySend(int fd, AsyncOp& op);
  void ServeReceives(int fd);
  void ServeSends(int fd);
  void ServeAccepts(int fd, std::vector<Accepted>& accepted);
  void CancelAccept(SOCKET acceptSocket);
  static void Install(Accepted& accepted, const std::shared_ptr<PortCore>& poller);
  static void WriteAcceptAddresses(int fd, AsyncOp& op);

  const SOCKET handle_;
  const bool datagram_;
  std::mutex lock_;
  bool closed_ = false;
  // False once a stream receive found the socket drained: until the next readiness, a
  // posted receive waits for it instead of trying a read that would find nothing.
  bool mayRead_ = true;
  std::shared_ptr<PortCore> port_;   // the port the socket is tied to
  ULONG_PTR key_ = 0;
  std::shared_ptr<PortCore> poller_; // the epoll set that holds the descriptor
  std::shared_ptr<PortCore> eventPoller_;  // the event service too, for the accept event
  std::deque<AsyncOp> receives_;
  std::deque<AsyncOp> sends_;
  std::deque<PendingAccept> accepts_;
  HANDLE acceptEvent_ = nullptr;
  // On Windows a connection that a posted accept takes never waits in the backlog; Linux
  // queues every connection there first, so the backlog grows by the posted accepts.
  int backlog_ = 0;
  int listenedWith_ = 0;
  std::weak_ptr<AsyncSocket> acceptOwner_;
};

}  // namespace platform::net
