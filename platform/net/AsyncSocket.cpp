#include "platform/net/AsyncSocket.h"

#include <atomic>
#include <cstring>

#include "platform/net/SocketTable.h"

namespace platform::net {

namespace {

bool WouldBlock(long result, int error) { return result < 0 && error == WSAEWOULDBLOCK; }

// The pieces of a send from its first unwritten byte on.
int Remaining(const AsyncOp& op, posix::IoVec out[AsyncOp::kMaxPieces]) {
  std::size_t skip = op.done;
  int n = 0;
  for (int i = 0; i < op.count; ++i) {
    const posix::IoVec& piece = op.pieces[i];
    if (skip >= piece.length) {
      skip -= piece.length;
      continue;
    }
    out[n].data = static_cast<char*>(piece.data) + skip;
    out[n].length = piece.length - skip;
    skip = 0;
    ++n;
  }
  return n;
}

void StoreAddress(const posix::Endpoint& endpoint, char* at) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = endpoint.port;
  address.sin_addr.s_addr = endpoint.address;
  std::memcpy(at, &address, sizeof address);
}

}  // namespace

void AsyncSocket::Complete(AsyncOp& op, DWORD status, DWORD bytes) {
  OVERLAPPED* overlapped = op.overlapped;
  std::atomic_ref<ULONG_PTR>(overlapped->InternalHigh).store(bytes, std::memory_order_relaxed);
  std::atomic_ref<ULONG_PTR>(overlapped->Internal).store(status, std::memory_order_release);
  // The block may be reused as soon as its owner learns of the end: not touched below.
  const HANDLE event = overlapped->hEvent;
  if (event) SetEvent(event);
  if (op.port) op.port->Push({bytes, op.key, overlapped, status}, true);
}

void AsyncSocket::NoteRead(long result, int error, std::size_t asked) {
  // A stream read that got less than it asked for, or nothing, emptied the socket's
  // buffer; an end of input (0) or an error is seen again by the next read.
  if (WouldBlock(result, error) || (result > 0 && static_cast<std::size_t>(result) < asked)) {
    mayRead_ = false;
  } else {
    mayRead_ = true;
  }
}

void AsyncSocket::SetBacklog(int backlog) {
  std::lock_guard<std::mutex> guard(lock_);
  backlog_ = backlog;
  listenedWith_ = backlog;
}

void AsyncSocket::Associate(int fd, std::shared_ptr<PortCore> port, ULONG_PTR key) {
  std::lock_guard<std::mutex> guard(lock_);
  if (poller_ && poller_ != port) {
    posix::PollerRemove(poller_->Poller(), fd);
    poller_.reset();
  }
  port_ = std::move(port);
  key_ = key;
  EnsurePolled(fd, nullptr);
}

void AsyncSocket::Target(AsyncOp& op) {
  std::lock_guard<std::mutex> guard(lock_);
  op.port = port_;
  op.key = key_;
}

void AsyncSocket::EnsurePolled(int fd, const std::shared_ptr<PortCore>& fallback) {
  if (poller_) return;
  poller_ = port_ ? port_ : fallback ? fallback : PortCore::EventService();
  posix::PollerAdd(poller_->Poller(), fd, handle_);
}

bool AsyncSocket::TryReceive(int fd, AsyncOp& op) {
  int error = 0;
  switch (op.kind) {
    case AsyncOp::Kind::Receive: {
      const long n = posix::TryRecv(fd, op.pieces, op.count, &error);
      NoteRead(n, error, op.total);
      if (WouldBlock(n, error)) return false;
      if (n < 0) {
        Complete(op, static_cast<DWORD>(error), 0);
      } else {
        Complete(op, 0, static_cast<DWORD>(n));
      }
      return true;
    }
    case AsyncOp::Kind::ReceiveFrom: {
      posix::Endpoint from;
      const long n = posix::TryRecvFrom(fd, op.pieces, op.count, &from, &error);
      if (WouldBlock(n, error)) return false;
      if (n >= 0 || error == WSAEMSGSIZE) {
        if (op.from && op.fromLength && *op.fromLength >= static_cast<int>(sizeof(sockaddr_in))) {
          StoreAddress(from, reinterpret_cast<char*>(op.from));
          *op.fromLength = sizeof(sockaddr_in);
        }
      }
      if (n < 0) {
        // A datagram that did not fit filled the buffers whole.
        Complete(op, static_cast<DWORD>(error), error == WSAEMSGSIZE ? static_cast<DWORD>(op.total) : 0);
      } else {
        Complete(op, 0, static_cast<DWORD>(n));
      }
      return true;
    }
    case AsyncOp::Kind::AcceptData: {
      posix::IoVec piece{op.acceptBuffer, op.dataLength};
      const long n = posix::TryRecv(fd, &piece, 1, &error);
      if (WouldBlock(n, error)) return false;
      if (n < 0) {
        Complete(op, static_cast<DWORD>(error), 0);
      } else {
        WriteAcceptAddresses(fd, op);
        Complete(op, 0, static_cast<DWORD>(n));
      }
      return true;
    }
    default:
      return true;
  }
}

bool AsyncSocket::TrySend(int fd, AsyncOp& op) {
  int error = 0;
  if (op.kind == AsyncOp::Kind::SendTo) {
    const long n = posix::TrySendTo(fd, op.pieces, op.count, op.to, &error);
    if (WouldBlock(n, error)) return false;
    Complete(op, n < 0 ? static_cast<DWORD>(error) : 0, n < 0 ? 0 : static_cast<DWORD>(n));
    return true;
  }
  while (op.done < op.total) {
    posix::IoVec rest[AsyncOp::kMaxPieces];
    const int pieces = Remaining(op, rest);
    const long n = posix::TrySend(fd, rest, pieces, &error);
    if (WouldBlock(n, error)) return false;
    if (n < 0) {
      Complete(op, static_cast<DWORD>(error), static_cast<DWORD>(op.done));
      return true;
    }
    op.done += static_cast<std::size_t>(n);
  }
  Complete(op, 0, static_cast<DWORD>(op.total));
  return true;
}

int AsyncSocket::PostReceive(int fd, AsyncOp op, DWORD* bytes) {
  std::lock_guard<std::mutex> guard(lock_);
  if (closed_) return WSAENOTSOCK;
  op.port = port_;
  op.key = key_;
  if (receives_.empty()) {
    int error = 0;
    // A failure before anything moved is the call's own result (no packet).
    if (op.kind == AsyncOp::Kind::Receive) {
      // Drained at the last read: the data that comes next brings a readiness edge, and
      // a worker's receive waits for it (the worker is back at its port at once, where
      // the poll finds it). Any other thread gets what is there now, as a read would.
      if (!mayRead_ && IsCompletionWorker()) {
        EnsurePolled(fd, nullptr);
        receives_.push_back(std::move(op));
        return WSA_IO_PENDING;
      }
      const long n = posix::TryRecv(fd, op.pieces, op.count, &error);
      NoteRead(n, error, op.total);
      if (n >= 0) {
        if (bytes) *bytes = static_cast<DWORD>(n);
        Complete(op, 0, static_cast<DWORD>(n));
        return 0;
      }
      if (error != WSAEWOULDBLOCK) return error;
    } else if (TryReceive(fd, op)) {
      if (bytes) *bytes = static_cast<DWORD>(op.overlapped->InternalHigh);
      return 0;
    }
  }
  EnsurePolled(fd, nullptr);
  receives_.push_back(std::move(op));
  return WSA_IO_PENDING;
}

int AsyncSocket::PostSend(int fd, AsyncOp op, DWORD* bytes) {
  std::lock_guard<std::mutex> guard(lock_);
  if (closed_) return WSAENOTSOCK;
  op.port = port_;
  op.key = key_;
  if (sends_.empty()) {
    int error = 0;
    if (op.kind == AsyncOp::Kind::SendTo) {
      const long n = posix::TrySendTo(fd, op.pieces, op.count, op.to, &error);
      if (n >= 0) {
        if (bytes) *bytes = static_cast<DWORD>(n);
        Complete(op, 0, static_cast<DWORD>(n));
        return 0;
      }
      if (error != WSAEWOULDBLOCK) return error;
    } else {
      const long n = posix::TrySend(fd, op.pieces, op.count, &error);
      if (n < 0 && error != WSAEWOULDBLOCK) return error;
      if (n > 0) op.done = static_cast<std::size_t>(n);
      if (op.done == op.total) {
        if (bytes) *bytes = static_cast<DWORD>(op.total);
        Complete(op, 0, static_cast<DWORD>(op.total));
        return 0;
      }
      // Part of it went out: the rest is written before any later send.
      if (TrySend(fd, op)) return WSA_IO_PENDING;
    }
  }
  EnsurePolled(fd, nullptr);
  sends_.push_back(std::move(op));
  return WSA_IO_PENDING;
}

void AsyncSocket::ServeReceives(int fd) {
  while (!receives_.empty()) {
    if (!TryReceive(fd, receives_.front())) return;
    receives_.pop_front();
  }
}

void AsyncSocket::ServeSends(int fd) {
  while (!sends_.empty()) {
    if (!TrySend(fd, sends_.front())) return;
    sends_.pop_front();
  }
}

int AsyncSocket::PostAccept(int fd, SOCKET acceptSocket, AsyncOp op) {
  std::vector<Accepted> accepted;
  std::shared_ptr<PortCore> poller;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (closed_) return WSAENOTSOCK;
    op.port = port_;
    op.key = key_;
    posix::SetNonBlocking(fd);
    EnsurePolled(fd, nullptr);
    accepts_.push_back({acceptSocket, std::move(op)});
    const int wanted = backlog_ + static_cast<int>(accepts_.size());
    if (wanted > listenedWith_) {
      // In steps, so that a burst of posts costs few calls.
      const int next = wanted + 64;
      int error = 0;
      if (posix::Listen(fd, next, &error) == 0) listenedWith_ = next;
    }
    // Connections already waiting are taken now: no readiness edge will come for them.
    ServeAccepts(fd, accepted);
    poller = poller_;
  }
  for (Accepted& a : accepted) Install(a, poller);
  return WSA_IO_PENDING;
}

int AsyncSocket::SelectAccept(int fd, HANDLE event) {
  std::lock_guard<std::mutex> guard(lock_);
  if (closed_) return WSAENOTSOCK;
  acceptEvent_ = event;
  posix::SetNonBlocking(fd);
  EnsurePolled(fd, nullptr);
  // The event service watches the socket too, so the event comes also while no thread
  // waits on the socket's port (its workers are all busy, or it has none).
  if (event && !eventPoller_ && poller_ != PortCore::EventService()) {
    eventPoller_ = PortCore::EventService();
    posix::PollerAdd(eventPoller_->Poller(), fd, handle_);
  }
  if (event && accepts_.empty() && posix::IsReadable(fd)) SetEvent(event);
  return 0;
}

void AsyncSocket::ServeAccepts(int fd, std::vector<Accepted>& accepted) {
  while (!accepts_.empty()) {
    int error = 0;
    posix::Endpoint peer;
    const int client = posix::TryAccept(fd, &peer, &error);
    if (client < 0) {
      if (error == WSAECONNABORTED || error == WSAECONNRESET) continue;  // gone before we took it
      break;  // nothing waits, or no descriptor now: the next post tries again
    }
    accepted.push_back({client, peer, std::move(accepts_.front())});
    accepts_.pop_front();
  }
  if (accepts_.empty() && acceptEvent_ && posix::IsReadable(fd)) SetEvent(acceptEvent_);
}

void AsyncSocket::Install(Accepted& accepted, const std::shared_ptr<PortCore>& poller) {
  AsyncOp& op = accepted.pending.op;
  std::uint32_t index;
  std::shared_ptr<AsyncSocket> target;
  const int targetFd =
      SocketTable::Get().AcquireAsync(accepted.pending.acceptSocket, &index, &target, true);
  if (targetFd < 0) {
    posix::Close(accepted.fd);
    Complete(op, WSA_OPERATION_ABORTED, 0);
    return;
  }
  int error = 0;
  if (posix::ReplaceDescriptor(targetFd, accepted.fd, &error) != 0) {
    Complete(op, static_cast<DWORD>(error), 0);
  } else {
    SocketTable::Get().SetConnected(index);
    op.peer = accepted.peer;
    target->BeginAcceptData(targetFd, std::move(op), poller);
  }
  SocketTable::Get().Release(index, false);
}

void AsyncSocket::SetAcceptOwner(const std::shared_ptr<AsyncSocket>& owner) {
  std::lock_guard<std::mutex> guard(lock_);
  acceptOwner_ = owner;
}

void AsyncSocket::BeginAcceptData(int fd, AsyncOp op, const std::shared_ptr<PortCore>& poller) {
  std::lock_guard<std::mutex> guard(lock_);
  acceptOwner_.reset();
  if (closed_) {
    Complete(op, WSA_OPERATION_ABORTED, 0);
    return;
  }
  op.kind = AsyncOp::Kind::AcceptData;
  if (op.dataLength == 0) {
    WriteAcceptAddresses(fd, op);
    Complete(op, 0, 0);
    return;
  }
  // The descriptor now names the accepted connection: a registration of the socket it
  // replaced went with that socket.
  poller_.reset();
  mayRead_ = true;
  if (TryReceive(fd, op)) return;
  // Its first data is awaited in the listening socket's set, which its port's waiters poll.
  EnsurePolled(fd, poller);
  receives_.push_back(std::move(op));
}

void AsyncSocket::WriteAcceptAddresses(int fd, AsyncOp& op) {
  posix::Endpoint local;
  int error = 0;
  posix::LocalEndpoint(fd, &local, &error);
  StoreAddress(local, op.acceptBuffer + op.dataLength);
  StoreAddress(op.peer, op.acceptBuffer + op.dataLength + op.localLength);
}

void AsyncSocket::CancelAccept(SOCKET acceptSocket) {
  AsyncOp cancelled;
  bool found = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto at = accepts_.begin(); at != accepts_.end(); ++at) {
      if (at->acceptSocket == acceptSocket) {
        cancelled = std::move(at->op);
        accepts_.erase(at);
        found = true;
        break;
      }
    }
  }
  if (found) Complete(cancelled, WSA_OPERATION_ABORTED, 0);
}

void AsyncSocket::OnReady(int fd, bool readable, bool writable) {
  std::vector<Accepted> accepted;
  std::shared_ptr<PortCore> poller;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (closed_) return;
    if (readable) {
      mayRead_ = true;
      if (!accepts_.empty() || acceptEvent_) ServeAccepts(fd, accepted);
      ServeReceives(fd);
    }
    if (writable) ServeSends(fd);
    poller = poller_;
  }
  for (Accepted& a : accepted) Install(a, poller);
}

void AsyncSocket::Abort(int fd) {
  std::deque<AsyncOp> receives, sends;
  std::deque<PendingAccept> accepts;
  std::shared_ptr<AsyncSocket> owner;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (closed_) return;
    closed_ = true;
    if (poller_) posix::PollerRemove(poller_->Poller(), fd);
    if (eventPoller_) posix::PollerRemove(eventPoller_->Poller(), fd);
    poller_.reset();
    eventPoller_.reset();
    receives.swap(receives_);
    sends.swap(sends_);
    accepts.swap(accepts_);
    owner = acceptOwner_.lock();
    acceptOwner_.reset();
    acceptEvent_ = nullptr;
  }
  for (AsyncOp& op : receives) Complete(op, WSA_OPERATION_ABORTED, 0);
  for (AsyncOp& op : sends) Complete(op, WSA_OPERATION_ABORTED, static_cast<DWORD>(op.done));
  for (PendingAccept& pending : accepts) Complete(pending.op, WSA_OPERATION_ABORTED, 0);
  // An accept this socket was posted to, and that has not taken a connection yet.
  if (owner) owner->CancelAccept(handle_);
}

}  // namespace platform::net
